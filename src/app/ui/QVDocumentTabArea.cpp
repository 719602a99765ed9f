/*
 * Lays out a document window's tab row above a stack of pages and opens the reports and sections
 * shown there. Opening makes a controller for the document and hands it to the window delegate;
 * the tab view gets pageForController to find the widget behind a controller.
 */
#include "app/ui/QVDocumentTabArea.h"

#include "app/QVAppDelegate.h"
#include "app/QVDocumentWindowDelegate.h"
#include "app/ui/QVDocumentTabView.h"
#include "document/QVDocument.h"
#include "document/QVLayerManager.h"
#include "document/QVSectionLayer.h"
#include "document/QVTabController.h"
#include "reports/QVReportWindowController.h"
#include "reports/ui/QVReportView.h"
#include "sections/QVSectionWindowController.h"
#include "sections/ui/QVSectionWindow.h"

#include <QStackedWidget>
#include <QVBoxLayout>

QVDocumentTabArea::QVDocumentTabArea(QVDocumentWindowDelegate &delegate, QWidget *planPage, QWidget *parent)
    : QWidget(parent), _delegate(delegate), _pages(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("documentTabArea"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _tabView = new QVDocumentTabView(delegate, _pages, planPage, &QVDocumentTabArea::pageForController, this);
    layout->addWidget(_tabView);
    layout->addWidget(_pages, 1);
}

QVDocumentTabArea::~QVDocumentTabArea() = default;

void QVDocumentTabArea::registerSurfaceMakers()
{
    QVReportView::registerSurfaceMaker();
    QVSectionWindow::registerSurfaceMaker();
    // With no application delegate the answer is false, so report controllers take the application
    // as running.
    QVReportWindowController::setTerminatingQuery([] {
        const QVAppDelegate *app = QVAppDelegate::shared();
        return app && app->terminating();
    });
}

QWidget *QVDocumentTabArea::pageForController(QVTabController *controller)
{
    if (!controller)
        return nullptr;
    // The kind decides the static cast, so anything but Report must be a section controller. The
    // dynamic cast gives null when the surface is missing or is not a widget.
    if (controller->tabKind() == QVTabController::Kind::Report)
        return dynamic_cast<QWidget *>(static_cast<QVReportWindowController *>(controller)->surface());
    return dynamic_cast<QWidget *>(static_cast<QVSectionWindowController *>(controller)->surface());
}

bool QVDocumentTabArea::openReport(QVDocumentWindowDelegate &delegate)
{
    std::shared_ptr<QVReportWindowController> controller =
        QVReportWindowController::initWithDocument(delegate.document());
    if (!controller)
        return false;
    delegate.addReportController(controller);
    return true;
}

// Unlike openReport, this does not add the controller to the delegate: the caller gets it, or null
// on failure, and decides who holds it.
std::shared_ptr<QVTabController> QVDocumentTabArea::openTornOffReport(QVDocumentWindowDelegate &delegate)
{
    return QVReportWindowController::initWithDocument(delegate.document());
}

bool QVDocumentTabArea::openSection(QVDocumentWindowDelegate &delegate, bool front, bool inWindow)
{
    QVDocument &doc = delegate.document();
    // The side must be set before currentSectionLayer is read below. The flag is inverted: front
    // true selects side false.
    doc.setCurrentSectionToSide(!front);
    // A section already open for that side is shown again instead of getting a second controller;
    // inWindow has no effect then.
    if (auto *existing = dynamic_cast<QVSectionWindowController *>(doc.sectionController(!front))) {
        existing->showWindow();
        return true;
    }
    QVSectionLayer *layer = doc.currentSectionLayer();
    if (!layer)
        return false;
    // A layer marked as torn off opens in its own window even when the caller did not ask for one.
    std::shared_ptr<QVSectionWindowController> controller =
        QVSectionWindowController::initWithDocument(doc, inWindow || layer->tornOff());
    if (!controller)
        return false;
    delegate.addReportController(controller);
    return true;
}

void QVDocumentTabArea::windowWillClose()
{
    _tabView->windowWillClose();
}
