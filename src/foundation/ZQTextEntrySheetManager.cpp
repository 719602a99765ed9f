#include "foundation/ZQTextEntrySheetManager.h"

#include "platform/Dialogs.h"
#include "platform/RunLoop.h"

std::shared_ptr<ZQTextEntrySheetManager>
ZQTextEntrySheetManager::runTextEntrySheetWithWindow(QObject *window, Delegate delegate,
                                                     const QString &message, const QString &detail,
                                                     const QString &defaultInput)
{
    auto manager = std::make_shared<ZQTextEntrySheetManager>();
    manager->initWithWindow(window, std::move(delegate), message, detail, defaultInput);
    manager->beginSheet();
    return manager;
}

void ZQTextEntrySheetManager::initWithWindow(QObject *window, Delegate delegate, const QString &message,
                                             const QString &detail, const QString &defaultInput)
{
    setModalWindow(window);
    m_delegate = std::move(delegate);
    m_message = message;
    m_detail = detail;
    m_input = defaultInput;
}

void ZQTextEntrySheetManager::setModalWindow(QObject *window)
{
    m_window = window;
    m_hadWindow = window != nullptr;
}

void ZQTextEntrySheetManager::beginSheet()
{
    m_self = shared_from_this();
    RunLoop::performOnMain([self = m_self] { self->runSheet(); });
}

void ZQTextEntrySheetManager::runSheet()
{
    // The window the sheet belonged to has gone, and with it whatever asked.
    if (m_hadWindow && !m_window) {
        didEndSheet(-1);
        return;
    }
    const std::optional<QString> entered =
        Dialogs::shared().runTextEntry(TextEntryRequest{m_message, m_detail, m_input}, m_window);
    if (entered)
        m_input = *entered;
    didEndSheet(entered ? 1 : -1);
}

void ZQTextEntrySheetManager::didEndSheet(int returnCode)
{
    auto hold = std::move(m_self);
    if (returnCode == 1 && m_delegate)
        m_delegate(m_input);
    m_delegate = nullptr;
    m_window = nullptr;
}
