// QVModelDataController: the beam-model data sheet ("ModelDataSheet") of an instrument's "glr"
// text: shutter cuts on four sides, the shutter rotation, the pattern's rotation, use, negative
// and inset, and a high-shadow-bias switch. It turns the text into control values and the values
// back into text, and applies every change at once to the selection (the context property set,
// then setWithInfoProperty: one undo step each); Cancel applies the opening text again as a
// further step. The controls live in the window (ui/QVModelDataSheet); the values here
// (QVModelDataText, with the text's format) are what they show, so it runs without one.
//
// Control ranges (the window's): cuts 0 to 100 in steps of 0.1, the shutter rotation slider -45
// to 45 in steps of 0.1, the pattern inset a whole number. A value read from a text is kept as it
// stands even beyond a slider's range, so an untouched control writes back what it read.
#pragma once

#include "inspector/QVModelDataEditor.h"
#include "sections/QVModelDataText.h"

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class QVModelDataController : public QVModelDataEditor, public QVModelDataText
{
public:
    static constexpr double CutMaximum = 100;
    // OK within this time of typing in a field is the Return that ended the typing.
    static constexpr qint64 OkGuardMilliseconds = 500;

    // What the window does for the controller: show the values again (after a text was read or
    // a rotation folded), end editing in its fields, and end the sheet.
    class View
    {
    public:
        virtual ~View() = default;
        virtual void showValues() = 0;
        virtual void endEditing() {}
        virtual void endSheet(int returnCode) = 0;
    };

    QVModelDataController() = default;
    void setView(View *view) { _view = view; }

    // QVModelDataEditor.
    void setupUsingString(const QString &text) override;
    void setContext(const std::shared_ptr<QVSelectionInfoProperty> &property) override { _context = property; }
    void setSelectionManager(QVDocumentSelection *selection) override { _selection = selection; }
    int runSheet(QObject *window) override;
    void cancelClicked() override;

    const QString &initialString() const { return _initialString; }
    const QString &returnString() const { return _returnString; }

    // The text of the values, kept as the return string.
    QString generateReturnString();
    // The context takes the text and the selection applies it, as one undo step.
    void applyString(const QString &text);
    void doApply();
    // The value typed into the field; the field and the slider show it folded.
    void setShutterRotationField(double value);

    // The controls' actions.
    void parameterChanged();
    void shutterSliderChanged() { doApply(); }
    void strictShadowsClicked() { doApply(); }
    void rotateShuttersChanged(double typed);
    void rotateShuttersSliderChanged(double value);
    void applyClicked();
    // False (the sheet stays) within OkGuardMilliseconds of typing in a field.
    bool okClicked();
    // Milliseconds on a clock that only goes forward; tests give their own.
    using Clock = std::function<qint64()>;
    void setClock(Clock clock) { _clock = std::move(clock); }

    // Shows the sheet modal to the window and waits; the window side registers the runner.
    // Without one the sheet answers Cancel.
    using SheetRunner = std::function<int(QVModelDataController &, QObject *window)>;
    static void setSheetRunner(SheetRunner runner);

private:
    void endSheet(int returnCode);

    View *_view = nullptr;
    QString _initialString;
    QString _returnString;
    bool _applied = false;
    // What the instrument holds as this sheet last wrote or read it.
    QString _lastApplied;
    std::shared_ptr<QVSelectionInfoProperty> _context;
    QVDocumentSelection *_selection = nullptr;
    Clock _clock = [] {
        return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count());
    };
    std::optional<qint64> _lastActionTime;
};
