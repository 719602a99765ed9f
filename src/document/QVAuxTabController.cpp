/*
 * Finds the document window through windowSide on each use instead of storing it, so a document
 * without one leaves these calls a fallback or nothing to do. Tokens from observe collect in one
 * list, which beginClosing and the destructor both empty through stopObserving.
 */
#include "document/QVAuxTabController.h"

#include "document/QVDocument.h"
#include "document/QVDocumentWindowSide.h"

QVAuxTabController::QVAuxTabController(QVDocument &document, bool tornOff) : _doc(&document), _tornOff(tornOff)
{
}

QVAuxTabController::~QVAuxTabController()
{
    stopObserving();
}

QString QVAuxTabController::auxWindowTitle(const QString &title) const
{
    QVDocumentWindowSide *window = windowSide();
    const QString name = window ? window->nameForAuxWindowTitle() : _doc ? _doc->displayName() : QString();
    return name + QLatin1Char('-') + title;
}

void QVAuxTabController::observe(const QString &name, const void *object,
                                 std::function<void(const Notification &)> handler)
{
    _observers.append(NotificationCenter::defaultCenter().addObserver(this, name, object, std::move(handler)));
}

void QVAuxTabController::stopObserving()
{
    for (const ObserverToken &token : std::as_const(_observers))
        NotificationCenter::defaultCenter().removeObserver(token);
    // Emptied so that the destructor's call after a close has no token left to remove twice.
    _observers.clear();
}

QVDocumentWindowSide *QVAuxTabController::windowSide() const
{
    return _doc ? _doc->windowSide() : nullptr;
}

void QVAuxTabController::showTabOrWindow(const std::function<void()> &showOwnWindow)
{
    QVDocumentWindowSide *window = windowSide();
    // A tab whose document has no window falls through to showOwnWindow, as a torn-off one does.
    if (!_tornOff && window)
        window->selectTabViewItemWithIdentifier(static_cast<QVTabController *>(this));
    else if (showOwnWindow)
        showOwnWindow();
}

bool QVAuxTabController::beginClosing()
{
    // A second close gets false, so the caller can skip its own closing steps.
    if (_closed)
        return false;
    _closed = true;
    stopObserving();
    return true;
}

void QVAuxTabController::leaveDocumentWindow()
{
    if (QVDocumentWindowSide *window = windowSide())
        window->removeReportController(this);
}
