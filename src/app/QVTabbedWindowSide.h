// The part of a document window's QVDocumentWindowSide that its delegate answers: the tabs as
// the document stores and restores them, and the notices of activation, re-reads, scripts and
// auxiliary windows. A document window derives from it, gives it its delegate and implements the
// rest.
#pragma once

#include "app/QVDocumentWindowDelegate.h"
#include "document/QVDocumentWindowSide.h"

class QVTabbedWindowSide : public QVDocumentWindowSide
{
public:
    // The delegate that answers; the window owns it.
    virtual QVDocumentWindowDelegate &windowDelegate() const = 0;

    QList<Tab> tabs() const override;
    int selectedTabIndex() const override;
    void selectTabAtIndex(int index) override;
    void auxWindowBecameKeyOrMain(bool isDocumentWindow) override;
    void closeAuxiliaryWindows() override;
    void makeKeyAndOrderFrontWindow(const Notification &notification) override;
    void restoreAuxiliaryWindows() override;
    void restoreFromUpdatedRead() override;
    void scriptComplete() override;
    bool selectTabWithLabel(const QString &label) override;
    QVTabController *identifierForTabWithLabel(const QString &label) const override;
    void addTabViewItem(QVTabController *controller, const QString &label) override;
    void selectTabViewItemWithIdentifier(const void *identifier) override;
    bool hasTabWithIdentifier(const void *identifier) const override;
    void closeTabViewItemWithIdentifier(const void *identifier) override;
    void setTabLabel(const void *identifier, const QString &label) override;
    void removeReportController(QVTabController *controller) override;
    bool showReport(const std::shared_ptr<QVReport> &report) override;
    void reportWillBeRemoved(const QVReport *report) override;
    QString nameForAuxWindowTitle() const override;
};
