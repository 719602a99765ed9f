// QVModelDataController: the beam-model data sheet ("ModelDataSheet") of an instrument's "glr"
// text: shutter cuts on four sides, the shutter rotation, the pattern's rotation, use, negative
// and inset, and a high-shadow-bias switch. It turns the text into control values and the values
// back into text, and applies every change at once to the selection (the context property set,
// then setWithInfoProperty: one undo step each); Cancel applies the opening text again as a
// further step. The controls live in the window (ui/QVModelDataSheet); the values here are what
// they show, so the text logic runs and is tested without one.
//
// The text: empty, or "%;" and items separated by ";" in this order: l r t b (cuts, "%3.1f"),
// q (pattern rotation, its whole number as "%3.1f"), s (shutter rotation folded into [-45, 45]:
// a whole number "%i", zero nothing, else "%3.1f"), p or P (pattern, P for a negative, with the
// inset when not 0), w (high shadow bias, only after another item). Nothing but the bias on is
// the empty text; nothing at all is "%; ".
//
// Control ranges (the window's): cuts 0 to 100 in steps of 0.1, the shutter rotation slider -45
// to 45 in steps of 0.1, the pattern inset a whole number. A value read from a text is kept as it
// stands even beyond a slider's range, so an untouched control writes back what it read.
#pragma once

#include "inspector/QVModelDataEditor.h"

#include <QElapsedTimer>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class QVModelDataController : public QVModelDataEditor
{
public:
    enum Cut { Left, Right, Top, Bottom };
    static constexpr double CutMaximum = 100;
    static constexpr double RotationLimit = 45;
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

    // The values the controls show.
    double cut(Cut side) const { return _cuts[side]; }
    void setCut(Cut side, double value);
    // The value typed into the shutter rotation field (folded for showing), and what the field
    // shows.
    double shutterRotation() const { return _shutterRotation; }
    QString shutterRotationText() const { return shutterRotationString(foldRotation(_shutterRotation)); }
    double shutterSlider() const { return foldRotation(_shutterRotation); }
    double patternRotation() const { return _patternRotation; }
    void setPatternRotation(double value);
    bool patternUsed() const { return _patternUsed; }
    void setPatternUsed(bool used) { _patternUsed = used; }
    bool patternNegative() const { return _patternNegative; }
    void setPatternNegative(bool negative) { _patternNegative = negative; }
    qint64 patternInset() const { return _patternInset; }
    void setPatternInset(double value);
    bool highShadowBias() const { return _highShadowBias; }
    void setHighShadowBias(bool on) { _highShadowBias = on; }

    const QString &initialString() const { return _initialString; }
    const QString &returnString() const { return _returnString; }

    // The text of the values, kept as the return string.
    QString generateReturnString();
    // The context takes the text and the selection applies it, as one undo step.
    void applyString(const QString &text);
    void doApply();
    // The field and the slider show the folded value.
    void setShutterRotationField(double value);
    // Into [-45, 45] by steps of 90; a value that is not finite is 0.
    static double foldRotation(double value);
    static QString shutterRotationString(double value);

    // The controls' actions.
    void parameterChanged();
    void shutterSliderChanged() { doApply(); }
    void strictShadowsClicked() { doApply(); }
    void rotateShuttersChanged(double typed);
    void rotateShuttersSliderChanged(double value);
    void applyClicked();
    // False (the sheet stays) within OkGuardMilliseconds of typing in a field.
    bool okClicked();

    // Shows the sheet modal to the window and waits; the window side registers the runner.
    // Without one the sheet answers Cancel.
    using SheetRunner = std::function<int(QVModelDataController &, QObject *window)>;
    static void setSheetRunner(SheetRunner runner);

private:
    void endSheet(int returnCode);

    View *_view = nullptr;
    std::array<double, 4> _cuts{};
    double _shutterRotation = 0;
    double _patternRotation = 0;
    bool _patternUsed = false;
    bool _patternNegative = false;
    qint64 _patternInset = 0;
    bool _highShadowBias = false;
    QString _initialString;
    QString _returnString;
    bool _applied = false;
    std::shared_ptr<QVSelectionInfoProperty> _context;
    QVDocumentSelection *_selection = nullptr;
    std::optional<QElapsedTimer> _lastActionTime;
};
