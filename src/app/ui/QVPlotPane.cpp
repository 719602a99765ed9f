/*
 * Shows one plot at a time in a canvas made for that plot and deleted with it. showDocument()
 * first has closeDocument() detach the earlier plot, then builds the scroll area and view,
 * registers the pane as the document's window side and makes the exporter. The layout and the View
 * menu outlive the plots, so the menu's actions look up the canvas when chosen and do nothing
 * without one. Queries about the canvas likewise answer null, an empty rectangle or no data while
 * no plot is shown.
 */
#include "app/ui/QVPlotPane.h"

#include "canvas/QVSelectionManager.h"
#include "canvas/QVView.h"
#include "canvas/ui/QVRulerView.h"
#include "canvas/ui/QVViewScrollArea.h"
#include "document/QVDocument.h"
#include "document/QVDocumentWorldSpace.h"
#include "foundation/ui/ZQMessageWindowController.h"
#include "platform/Strings.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

QVPlotPane::QVPlotPane(QWidget *parent) : QWidget(parent)
{
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    _placeholder = new QLabel(tr("No plot"), this);
    _placeholder->setAlignment(Qt::AlignCenter);
    _layout->addWidget(_placeholder, 1);
    _canvasIndex = 0;
    buildViewMenu();
}

// Without this call the members, and with them the pane's hold on the document, would go before
// QWidget deletes the scroll area, leaving a canvas whose document may be gone.
QVPlotPane::~QVPlotPane()
{
    closeDocument();
}

QVView *QVPlotPane::view() const
{
    return _scrollArea ? _scrollArea->view() : nullptr;
}

void QVPlotPane::addWidgetAbove(QWidget *widget)
{
    // _canvasIndex is the canvas's place in the layout, and each widget above moves it down by
    // one. With one widget above and one below it is 1, so a new canvas goes between them even
    // after the old one was deleted.
    _layout->insertWidget(_canvasIndex, widget);
    ++_canvasIndex;
}

void QVPlotPane::addWidgetBelow(QWidget *widget)
{
    _layout->addWidget(widget);
}

void QVPlotPane::closeDocument()
{
    if (!_document)
        return;
    // The manager would otherwise keep a pointer to a view about to be deleted. This and the
    // window side are cleared only while they still refer to this pane, so a pane that has since
    // taken the document over keeps its place.
    if (QVSelectionManager *manager = QVSelectionManager::selectionManagerOf(*_document);
        manager && manager->currentView() == view())
        manager->setCurrentView(nullptr);
    if (_document->windowSide() == this)
        _document->setWindowSide(nullptr);
    _exporter.reset();
    // The canvas goes before the document it draws.
    delete _scrollArea;
    _scrollArea = nullptr;
    _document.reset();
}

void QVPlotPane::showDocument(const std::shared_ptr<QVFileDocument> &file)
{
    auto document = std::dynamic_pointer_cast<QVDocument>(file);
    // Showing the same plot again keeps its canvas, zoom and scroll position.
    if (!document || document == _document)
        return;
    delete _placeholder;
    _placeholder = nullptr;
    closeDocument();
    _document = document;
    auto *area = new QVViewScrollArea(std::make_unique<QVView>(document.get()), this);
    _layout->insertWidget(_canvasIndex, area, 1);
    _scrollArea = area;
    document->setWindowSide(this);
    if (QVSelectionManager *manager = QVSelectionManager::selectionManagerOf(*document))
        manager->setCurrentView(area->view());
    area->syncWithDocument();
    // A new window opens at the page's top left.
    area->view()->setDocumentZoom(area->view()->zoom());
    // In an unflipped view y grows upward, so the top is the far end of the range; 1e30 lies
    // beyond any page height.
    area->scrollToPoint(QPointF(0, area->view()->isFlipped() ? 0 : 1e30));
    area->setFocus();
    _exporter = std::make_unique<QVDocumentExport>(*document, *this);
    // A disabled action's shortcut does not fire, so the items are validated now and not just when
    // the menu opens.
    updateViewMenu();
}

void QVPlotPane::clearMessageLog()
{
    if (ZQMessageWindowController *messages = ZQMessageWindowController::sharedMessages())
        messages->clearMessages();
}

QRectF QVPlotPane::windowFrame() const
{
    return QRectF(window()->frameGeometry());
}

QVShapeView *QVPlotPane::mainView() const
{
    return view();
}

QRectF QVPlotPane::mainViewBounds() const
{
    const QVDocumentWorldSpace *space = _document ? _document->world() : nullptr;
    return space ? QRectF(QPointF(0, 0), space->documentSize()) : QRectF();
}

QRectF QVPlotPane::documentVisibleRect() const
{
    return _scrollArea ? _scrollArea->visibleRect() : QRectF();
}

void QVPlotPane::refreshAllViews()
{
    if (QVView *canvas = view())
        canvas->setNeedsDisplay();
}

// The passed size is not used: the scroll area takes its cue from the document.
void QVPlotPane::setMainViewFrameSize(QSizeF size)
{
    if (_scrollArea)
        _scrollArea->syncWithDocument();
}

void QVPlotPane::setupRulers()
{
    if (_scrollArea) {
        _scrollArea->horizontalRuler()->update();
        _scrollArea->verticalRuler()->update();
    }
}

void QVPlotPane::buildViewMenu()
{
    _viewMenu = new QMenu(tr("View"), this);
    auto add = [this](const QString &title, const QKeySequence &keys, void (QVView::*action)()) {
        QAction *item = _viewMenu->addAction(title, this, [this, action] {
            if (QVView *canvas = view())
                (canvas->*action)();
            updateViewMenu();
        });
        item->setShortcut(keys);
        item->setShortcutContext(Qt::WindowShortcut);
        return item;
    };
    add(tr("Zoom In"), QKeySequence::ZoomIn, &QVView::zoomIn);
    add(tr("Zoom Out"), QKeySequence::ZoomOut, &QVView::zoomOut);
    add(tr("Actual Size"), QKeySequence(Qt::CTRL | Qt::Key_0), &QVView::zoomActual);
    QMenu *presets = _viewMenu->addMenu(tr("Zoom To"));
    const std::pair<QString, void (QVView::*)()> steps[] = {{tr("50%"), &QVView::zoomFifty},
                                                            {tr("75%"), &QVView::zoomSeventyFive},
                                                            {tr("100%"), &QVView::zoomActual},
                                                            {tr("150%"), &QVView::zoomOneFifty},
                                                            {tr("200%"), &QVView::zoomTwoHundred}};
    // Structured bindings cannot be captured by name before C++20, hence the copy action = action.
    for (const auto &[title, action] : steps)
        presets->addAction(title, this, [this, action = action] {
            if (QVView *canvas = view())
                (canvas->*action)();
        });
    _viewMenu->addSeparator();
    // Object names are the actions the canvas validates.
    add(Strings::localized("show_rulers"), QKeySequence(Qt::CTRL | Qt::Key_R), &QVView::toggleRuler)
        ->setObjectName("toggleRuler:");
    add(Strings::localized("show_grid"), QKeySequence(Qt::CTRL | Qt::Key_G), &QVView::toggleGrid)
        ->setObjectName("toggleGrid:");
    QAction *snap = add(tr("Snap to Grid"), QKeySequence(), &QVView::toggleSnapToGrid);
    snap->setObjectName("toggleSnapToGrid:");
    // A checkable action flips its own mark before the slot runs; updateViewMenu() then has the
    // canvas validate it again.
    snap->setCheckable(true);
    QAction *breaks = add(tr("Show Page Breaks"), QKeySequence(), &QVView::toggleShowPageBreaks);
    breaks->setObjectName("toggleShowPageBreaks:");
    breaks->setCheckable(true);
    connect(_viewMenu, &QMenu::aboutToShow, this, &QVPlotPane::updateViewMenu);
    updateViewMenu();
}

void QVPlotPane::updateViewMenu()
{
    const QVView *canvas = view();
    // Only the menu's own entries are walked; the zoom presets sit in the submenu and are reached
    // through its entry, which is disabled without a canvas.
    for (QAction *item : _viewMenu->actions())
        item->setEnabled(canvas && canvas->validateMenuItem(item));
}

std::optional<QByteArray> QVPlotPane::planPreviewDataWithQuality(double quality) const
{
    QVView *canvas = view();
    return canvas ? canvas->previewDataWithQuality(quality) : std::nullopt;
}

std::optional<QByteArray> QVPlotPane::selectedTabPreviewDataWithQuality(double quality) const
{
    return planPreviewDataWithQuality(quality);
}
