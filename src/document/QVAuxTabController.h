// What the report and section controllers share: their document, whether they show in a tab or
// in a window of their own, the notifications they observe until they close, the title of their
// own window and leaving the document window when they end.
#pragma once

#include "document/QVTabController.h"
#include "platform/NotificationCenter.h"

#include <QList>
#include <QString>

#include <functional>

class QVDocument;
class QVDocumentWindowSide;

class QVAuxTabController : public QVTabController
{
public:
    ~QVAuxTabController() override;

    QVDocument *document() const { return _doc; }
    bool tornOff() const { return _tornOff; }
    bool isClosed() const { return _closed; }
    // "<the document's name for auxiliary windows>-<title>", joined without spaces.
    QString auxWindowTitle(const QString &title) const;

protected:
    QVAuxTabController(QVDocument &document, bool tornOff);

    // Observes the notification from the object (from any sender when none) until
    // stopObserving.
    void observe(const QString &name, const void *object, std::function<void(const Notification &)> handler);
    void stopObserving();
    // None without a document or a window.
    QVDocumentWindowSide *windowSide() const;
    // A tab selects itself in the document window; a torn-off controller shows its own window.
    void showTabOrWindow(const std::function<void()> &showOwnWindow);
    // Marks the controller closed (false when it already was), stops observing.
    bool beginClosing();
    // The document window lets the controller go.
    void leaveDocumentWindow();

    QVDocument *_doc;
    bool _tornOff;

private:
    bool _closed = false;
    QList<ObserverToken> _observers;
};
