/*
 * Hosts a section's view in a scroll area and carries out what the section controller asks of its
 * surface: showing, scrolling, framing, rulers and titles. Calls come in from the controller,
 * while closing and activation go back to it through closeEvent() and event(). The window and the
 * controller point at each other until dispose() or the destructor breaks the link. Frame and zoom
 * requests act only on a window of its own, not on a tab.
 */
#include "sections/ui/QVSectionWindow.h"

#include "canvas/QVStandardFrame.h"
#include "canvas/ui/QVRulerView.h"
#include "canvas/ui/QVViewScrollArea.h"
#include "document/QVDocument.h"
#include "document/QVSectionLayer.h"
#include "platform/ui/WindowConventions.h"
#include "sections/QVSectionView.h"

#include <QCloseEvent>
#include <QVBoxLayout>

QVSectionWindow::QVSectionWindow(QVSectionWindowController &controller, bool ownWindow)
    : QVAuxiliaryWindow(ownWindow, controller.windowTitle(), QSize(720, 480)), _controller(&controller)
{
    setObjectName(QStringLiteral("sectionWindow"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The view's ownership passes to the scroll area. Without a view _scrollArea stays null, which
    // is why the methods below test it first.
    if (std::unique_ptr<QVSectionView> view = controller.takeView()) {
        _scrollArea = new QVViewScrollArea(std::move(view), this);
        // The sheet's own size, as the last reload left it; the controller's reload sizes it again.
        if (const QVSectionLayer *layer = controller.sectionLayer())
            _scrollArea->setFrameSize(layer->sectionSize());
        layout->addWidget(_scrollArea);
    }
}

QVSectionWindow::~QVSectionWindow()
{
    // Skipped after dispose(), which has already told the controller and cleared the pointer.
    if (_controller)
        _controller->surfaceDestroyed();
}

void QVSectionWindow::registerSurfaceMaker(std::function<void(QVSectionWindow &)> decorateWindow)
{
    QVSectionWindowController::setSurfaceMaker(
        [decorateWindow](QVSectionWindowController &controller, bool tornOff) {
            // The decorator is copied into the maker, since the maker outlives this call and runs
            // for later windows too.
            auto *window = new QVSectionWindow(controller, tornOff);
            if (tornOff && decorateWindow)
                decorateWindow(*window);
            return window;
        });
}

void QVSectionWindow::makeViewFirstResponder()
{
    if (_scrollArea)
        _scrollArea->setFocus(Qt::OtherFocusReason);
}

void QVSectionWindow::setNeedsDisplay()
{
    if (_scrollArea)
        _scrollArea->setNeedsDisplay();
}

const void *QVSectionWindow::windowIdentity() const
{
    return ownWindowIdentity();
}

void QVSectionWindow::setupRulers(const QPointF &origin)
{
    if (!_scrollArea)
        return;
    _scrollArea->horizontalRuler()->setOriginOffset(origin.x());
    _scrollArea->verticalRuler()->setOriginOffset(origin.y());
}

QRectF QVSectionWindow::windowFrame() const
{
    return ownWindow() ? QRectF(geometry()) : QRectF();
}

void QVSectionWindow::setWindowFrame(const QRectF &frame)
{
    if (ownWindow())
        setGeometry(frame.toAlignedRect());
}

QRectF QVSectionWindow::visibleRect() const
{
    return _scrollArea ? _scrollArea->visibleRect() : QRectF();
}

void QVSectionWindow::scrollRectToVisible(const QRectF &rect)
{
    if (!_scrollArea)
        return;
    // Only the last request made before showing is kept; showWindow() carries it out.
    if (ownWindow() && !isVisible())
        _pendingVisible = rect;
    else
        _scrollArea->scrollToVisibleRect(rect);
}

QRectF QVSectionWindow::standardFrame(const QRectF &defaultFrame) const
{
    return _scrollArea ? standardFrameForZoom(_scrollArea->zoomGeometry(_scrollArea->size()), defaultFrame)
                       : defaultFrame;
}

void QVSectionWindow::zoomWindow(const QRectF &offered)
{
    if (ownWindow())
        WindowConventions::zoomWindow(
            this, [this](const QRectF &defaultFrame) { return standardFrame(defaultFrame); }, offered);
}

void QVSectionWindow::showWindow()
{
    showOwnWindow();
    // The exchange empties the pending position, so showing the window again does not scroll back
    // to it.
    if (const std::optional<QRectF> visible = std::exchange(_pendingVisible, std::nullopt);
        visible && _scrollArea) {
        // Runs the layout now, so that the scroll area has its size before the scroll is worked
        // out.
        if (layout())
            layout()->activate();
        _scrollArea->scrollToVisibleRect(*visible);
    }
}

void QVSectionWindow::hide()
{
    hideOwnWindow();
}

void QVSectionWindow::dispose()
{
    if (_controller)
        _controller->surfaceDestroyed();
    // Cleared so that neither a later event nor the destructor reaches a controller that has let
    // go.
    _controller = nullptr;
    disposeLater();
}

void QVSectionWindow::closeEvent(QCloseEvent *event)
{
    if (QVSectionWindowController *controller = _controller)
        controller->windowWillClose();
    QVAuxiliaryWindow::closeEvent(event);
}

bool QVSectionWindow::event(QEvent *event)
{
    // A tab sends neither notice, and the base class handles the event in either case.
    if (ownWindow() && _controller) {
        if (event->type() == QEvent::WindowActivate)
            _controller->windowDidBecomeMain();
        else if (event->type() == QEvent::WindowDeactivate)
            _controller->windowDidResignMain();
    }
    return QVAuxiliaryWindow::event(event);
}
