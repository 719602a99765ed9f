#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

// Asks for one line of text on top of a window and hands it to the delegate: OK calls it with
// the entered text (possibly empty), Cancel calls nothing. The request returns at once; the sheet
// runs from the main loop through the shared Dialogs, and the manager keeps itself alive until
// it ends.
class ZQTextEntrySheetManager : public std::enable_shared_from_this<ZQTextEntrySheetManager>
{
public:
    using Delegate = std::function<void(const QString &input)>;

    static std::shared_ptr<ZQTextEntrySheetManager>
    runTextEntrySheetWithWindow(QObject *window, Delegate delegate, const QString &message,
                                const QString &detail, const QString &defaultInput);

    void initWithWindow(QObject *window, Delegate delegate, const QString &message, const QString &detail,
                        const QString &defaultInput);
    void beginSheet();
    // 1 is OK, -1 Cancel.
    void didEndSheet(int returnCode);

    QString message() const { return m_message; }
    void setMessage(const QString &message) { m_message = message; }
    QString detail() const { return m_detail; }
    void setDetail(const QString &detail) { m_detail = detail; }
    QString input() const { return m_input; }
    void setInput(const QString &input) { m_input = input; }
    QObject *modalWindow() const { return m_window; }
    void setModalWindow(QObject *window);
    const Delegate &delegate() const { return m_delegate; }
    void setDelegate(Delegate delegate) { m_delegate = std::move(delegate); }

private:
    void runSheet();

    QString m_message, m_detail, m_input;
    QPointer<QObject> m_window;
    bool m_hadWindow = false;
    Delegate m_delegate;
    // Held while the sheet runs.
    std::shared_ptr<ZQTextEntrySheetManager> m_self;
};
