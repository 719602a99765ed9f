// The plan canvas on screen: a virtual canvas in a QAbstractScrollArea, whose scroll extent is the
// document size times the zoom, with the two rulers beside the viewport. It paints the view in
// document points through one transform (y up unless the world is flipped) and hands it the
// wheel, trackpad gestures and mouse-down times. No widget is as large as the extent, so the
// zoom is limited only by what a scroll bar can hold (QVView::maximumZoom).
#pragma once

#include "canvas/QVStandardFrame.h"
#include "canvas/QVViewInput.h"
#include "canvas/QVViewSurface.h"

#include <QAbstractScrollArea>
#include <QTransform>

#include <memory>

class QVFieldEditor;
class QVRulerView;
class QVView;

class QVViewScrollArea : public QAbstractScrollArea, public QVViewSurface
{
    Q_OBJECT
public:
    // Takes the view (a plan canvas or a section view) and becomes its surface.
    explicit QVViewScrollArea(std::unique_ptr<QVView> view, QWidget *parent = nullptr);
    ~QVViewScrollArea() override;

    QVView *view() const { return _view.get(); }
    QVRulerView *horizontalRuler() const { return _horizontalRuler; }
    QVRulerView *verticalRuler() const { return _verticalRuler; }
    double scale() const { return _scale; }
    // Document points to viewport pixels.
    QTransform documentTransform() const;

    // QVViewSurface
    QRectF visibleRect() const override;
    void scrollToPoint(const QPointF &point) override;
    void setFrameSize(const QSizeF &size) override;
    void setScale(double zoom) override;
    void setNeedsDisplayInRect(const QRectF &rect) override;
    void setNeedsDisplay() override;
    void setRulersVisible(bool visible) override;
    const void *windowIdentity() const override { return window(); }
    void resetCursorRects() override;
    // The mouse event's location in document points with its modifiers, clicks and seconds.
    QVMouseInput mouseInput(const QMouseEvent &event, int clickCount) const;
    // The key event as the canvas reads it: its text, the arrows as function-key characters.
    static QVKeyInput keyInput(const QKeyEvent &event);
    QObject *alertWindow() const override { return window(); }

    // Takes the frame size, scale and rulers from the document's view settings.
    void syncWithDocument();
    // A stored visible rectangle back into view: its corner at the window's top left first, then
    // as much of it as fits; nothing when it is in view already. The scroll bars keep that corner
    // while the window is laid out, so a scroller that shows only until then leaves the canvas
    // where it was saved. A rectangle of no width is scrolled to by its origin.
    void scrollToVisibleRect(const QRectF &rect);

    // What the zoom command fits the window to: the window's frame, the room this area has when
    // it shows at that size (inside its border), the canvas at its zoom, and the scrollers and
    // rulers it shows.
    QVZoomGeometry zoomGeometry(const QSize &shownSize) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Tab goes to the canvas's keys first (the inspector's next field while something is
    // selected), and moves the focus only when the canvas leaves it.
    bool event(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    // Files and pictures dropped on the canvas, through the selection manager.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void updateScrollBars();
    void placeFieldEditor(QVFieldEditor *editor);
    void layoutRulers();
    double documentHeight() const;

    std::unique_ptr<QVView> _view;
    QVRulerView *_horizontalRuler = nullptr;
    QVRulerView *_verticalRuler = nullptr;
    QSizeF _extent;
    double _scale = 1;
    bool _rulersVisible = false;
    // A mouse button is down on the canvas: moves are drags.
    bool _tracking = false;
};
