// The sheet with one editable multi-line text, on which the inspector edits long information
// values. The controller holds the text and the client's context and hands the edited text back
// only on OK, so a client tells OK from Cancel by whether returnString() holds a text. The
// window side mirrors the text and is registered by the program.
#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class QObject;
class QVTextViewSheetController;

// The client the sheet registers with as it is made.
class QVTextViewSheetClient
{
public:
    virtual ~QVTextViewSheetClient() = default;
    virtual void setTextViewSheetController(QVTextViewSheetController *controller) = 0;
};

class QVTextViewSheetController
{
public:
    explicit QVTextViewSheetController(QVTextViewSheetClient *calledby = nullptr) : _calledby(calledby) {}

    // Clears returnString, then registers with the client.
    void awakeFromNib();

    // The whole content, as plain text.
    void setTextFromString(const QString &text) { _text = text; }
    QString text() const { return _text; }

    const QVariant &context() const { return _context; }
    void setContext(const QVariant &context) { _context = context; }
    const std::optional<QString> &returnString() const { return _returnString; }
    void setReturnString(const std::optional<QString> &text) { _returnString = text; }

    // OK hands back the text (an empty one too); Cancel leaves returnString as it is. Either, sent
    // from elsewhere (the inspector ends the sheet on a selection change or when the window
    // goes), also ends the open window.
    int okClicked();
    int cancelClicked();
    // Set by the open window, which mirrors its text here as it is typed; none once it closed.
    using SheetEnder = std::function<void(int returnCode)>;
    void setSheetEnder(SheetEnder ender) { _ender = std::move(ender); }

    // Shows the sheet modal to the window and waits; the window side registers the runner.
    // Without one the sheet answers Cancel.
    using SheetRunner = std::function<int(QVTextViewSheetController &, QObject *window)>;
    static void setSheetRunner(SheetRunner runner);
    int runSheet(QObject *window);

private:
    QVTextViewSheetClient *_calledby = nullptr;
    QString _text;
    std::optional<QString> _returnString;
    QVariant _context;
    SheetEnder _ender;
};
