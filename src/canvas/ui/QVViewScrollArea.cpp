/*
 * Hosts a canvas view in a scrolling viewport and translates between Qt's events and pixels and
 * the view's document coordinates. documentTransform, built from the scroll bar values and the
 * scale, is the shared mapping: painting, mouse input, drops and the field editor go through it or
 * its inverse, and visibleRect and scrollToPoint must agree with it. The area owns the view and
 * acts as its surface, so calls run both ways: events go into the view, which asks back for
 * repaints, scrolling and scale changes. The extent is held in scaled pixels, so it has to change
 * along with the scale.
 */
#include "canvas/ui/QVViewScrollArea.h"

#include "canvas/QVSelectionManager.h"
#include "canvas/QVView.h"
#include "canvas/ui/QVRulerView.h"
#include "document/QVDocument.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVViewSettingsModel.h"
#include "foundation/ZQGraphicUtilities.h"

#include "canvas/ui/QVFontPanel.h"
#include "canvas/ui/QVWidgetFieldEditor.h"
#include "document/QVUserViewManager.h"
#include "platform/Strings.h"
#include "platform/ui/QtMenuItems.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QNativeGestureEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

QVViewScrollArea::QVViewScrollArea(std::unique_ptr<QVView> view, QWidget *parent)
    : QAbstractScrollArea(parent), _view(std::move(view))
{
    // The rulers must exist before syncWithDocument below, which shows, hides and places them.
    _horizontalRuler = new QVRulerView(this, QVRulerView::Horizontal);
    _verticalRuler = new QVRulerView(this, QVRulerView::Vertical);
    _view->setSurface(this);
    _view->setRulers(_horizontalRuler, _verticalRuler);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    // Moves without a pressed button arrive only with tracking on; they feed the view's
    // mouseMoved.
    viewport()->setMouseTracking(true);
    viewport()->setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    // Editors are children of the viewport, so their geometry is in the same pixels that
    // documentTransform produces.
    _view->setEditorMaker([this](int kind, const QRectF &frame) {
        return std::make_shared<QVWidgetFieldEditor>(QVFieldEditor::Kind(kind), frame, viewport());
    });
    _view->fieldEditorChanged = [this](QVFieldEditor *editor) { placeFieldEditor(editor); };
    syncWithDocument();
    resetCursorRects();
}

QVViewScrollArea::~QVViewScrollArea()
{
    // Editing ends first, while the callback and the surface are still connected. The links are
    // then cut because the callbacks capture this area, and the view is destroyed only after this
    // body has run.
    _view->endEditing();
    _view->fieldEditorChanged = nullptr;
    _view->setEditorMaker(nullptr);
    _view->setSurface(nullptr);
    _view->setRulers(nullptr, nullptr);
}

void QVViewScrollArea::syncWithDocument()
{
    // The view's own settings and page: the plot's, or a section's sheet.
    QVDocument *document = _view->document();
    const QVViewSettingsModel *settings = document ? _view->viewSettings() : nullptr;
    double zoom = settings ? settings->zoom() : 1.0;
    // A zoom a damaged file stored is brought within the limits the view keeps.
    if (!std::isfinite(zoom) || zoom < QVView::kMinimumZoom || zoom > _view->maximumZoom()) {
        _view->setDocumentZoom(std::isfinite(zoom) ? zoom : 1.0);
        // The zoom is read back from the settings instead of assuming that the requested value was
        // stored.
        zoom = settings ? settings->zoom() : 1.0;
    }
    _scale = zoom;
    // The page size in scaled pixels: 612 by 792 at zoom 2 gives 1224 by 1584. Without a document
    // world it is empty and nothing scrolls.
    _extent = document && document->world() ? _view->viewBounds().size() * zoom : QSizeF();
    setRulersVisible(settings && settings->showRulers());
    updateScrollBars();
    viewport()->update();
}

// Measures the room for a window of the given size from the parts around the canvas. The size is
// passed in because the area's own may be out of date.
QVZoomGeometry QVViewScrollArea::zoomGeometry(const QSize &shownSize) const
{
    QVZoomGeometry g;
    g.windowFrame = QRectF(window()->frameGeometry());
    // The border is room the canvas does not get; the area may be a hidden page that last had
    // another size.
    const int border = 2 * frameWidth();
    g.scrollFrame = QRectF(QPointF(), QSizeF(shownSize.width() - border, shownSize.height() - border));
    // Fractions of a pixel are rounded up, 612.3 to 613, so the page's last sliver is counted; an
    // extent that is not finite counts as 0.
    const auto whole = [](double extent) { return std::isfinite(extent) ? std::ceil(extent) : 0.0; };
    g.canvasBounds = QRectF(0, 0, whole(_extent.width()), whole(_extent.height()));
    // isVisibleTo tells whether the bar would show if this area did, so the answer holds for a
    // hidden page too.
    if (verticalScrollBar()->isVisibleTo(this))
        g.verticalScrollerWidth = verticalScrollBar()->sizeHint().width();
    if (horizontalScrollBar()->isVisibleTo(this))
        g.horizontalScrollerHeight = horizontalScrollBar()->sizeHint().height();
    if (_rulersVisible) {
        g.verticalRulerWidth = QVRulerView::kThickness;
        g.horizontalRulerHeight = QVRulerView::kThickness;
    }
    return g;
}

double QVViewScrollArea::documentHeight() const
{
    const QVDocument *document = _view->document();
    return document && document->world() ? _view->viewBounds().height() : 0;
}

// Maps document points to viewport pixels; a point is scaled first and then moved. For a y-up view
// the pixel is (height - y) * scale - scroll: with height 792, scale 2 and scroll 100, y = 742
// lands on pixel 0, the top of the viewport.
QTransform QVViewScrollArea::documentTransform() const
{
    QTransform t;
    t.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    if (_view->isFlipped()) {
        t.scale(_scale, _scale);
    } else {
        t.translate(0, documentHeight() * _scale);
        t.scale(_scale, -_scale);
    }
    return t;
}

QRectF QVViewScrollArea::visibleRect() const
{
    const QSize vp = viewport()->size();
    const double w = vp.width() / _scale, h = vp.height() / _scale;
    const double x = horizontalScrollBar()->value() / _scale;
    // With y up, the rectangle's y is its lowest edge. At height 792, scale 2, scroll 100 and a
    // viewport 400 pixels high it is 792 - 500 / 2 = 542, and the rectangle reaches up to 742.
    const double y = _view->isFlipped()
                         ? verticalScrollBar()->value() / _scale
                         : documentHeight() - (verticalScrollBar()->value() + vp.height()) / _scale;
    return QRectF(x, y, w, h);
}

// Brings the point to the origin of visibleRect: the top left corner in a flipped view, the bottom
// left with y up. Targets beyond the scroll range stop at its ends, and a coordinate that is not
// finite leaves its own axis alone.
void QVViewScrollArea::scrollToPoint(const QPointF &point)
{
    const double x = point.x() * _scale;
    const double y = _view->isFlipped() ? point.y() * _scale
                                        : (documentHeight() - point.y()) * _scale - viewport()->height();
    if (std::isfinite(x))
        horizontalScrollBar()->setValue(
            int(std::lround(std::clamp(x, 0.0, double(horizontalScrollBar()->maximum())))));
    if (std::isfinite(y))
        verticalScrollBar()->setValue(
            int(std::lround(std::clamp(y, 0.0, double(verticalScrollBar()->maximum())))));
}

void QVViewScrollArea::scrollToVisibleRect(const QRectF &rect)
{
    // A rectangle with an area scrolls only when part of it is out of view. One without a width is
    // taken as a bare point and is scrolled to even if it already shows.
    if (rect.width() > 0 && isValidNonEmptyRect(rect)) {
        const QRectF visible = visibleRect();
        // With y up the corner is the rectangle's top, and the point to scroll to lies one
        // visible height below it.
        const QPointF corner = _view->isFlipped()
                                   ? rect.topLeft()
                                   : QPointF(rect.x(), rect.y() + rect.height() - visible.height());
        if (!visible.contains(rect))
            scrollToPoint(corner);
    } else if (isValidNonEmptyPoint(rect.topLeft())) {
        scrollToPoint(rect.topLeft());
    }
}

void QVViewScrollArea::setFrameSize(const QSizeF &size)
{
    _extent = size;
    // A new extent at the scale shown (a section's sheet grown or shrunk) reaches the scroll bars
    // at once; in a zoom the new scale follows, which keeps the visible origin as it sets them.
    const QVViewSettingsModel *settings = _view->document() ? _view->viewSettings() : nullptr;
    if (settings && settings->zoom() == _scale)
        updateScrollBars();
}

void QVViewScrollArea::setScale(double zoom)
{
    if (!std::isfinite(zoom) || zoom <= 0)
        return;
    // Keep the visible origin while the ranges change; the view scrolls right after.
    const QRectF before = visibleRect();
    _scale = zoom;
    // The ranges come before the scrolling, which clamps to the bars' maximum; with the old range
    // a zoom in could stop short.
    updateScrollBars();
    scrollToPoint(QPointF(before.x(), before.y()));
    viewport()->update();
    // The rulers are repainted here too, since scrollContentsBy does not run when the bar values
    // happen to stay the same.
    _horizontalRuler->update();
    _verticalRuler->update();
}

void QVViewScrollArea::updateScrollBars()
{
    const QSize vp = viewport()->size();
    const double w = std::isfinite(_extent.width()) ? _extent.width() : 0;
    const double h = std::isfinite(_extent.height()) ? _extent.height() : 0;
    const auto range = [](double extent, int page) {
        // Only the part that does not fit can scroll: an extent of 1224 in a viewport of 800 gives
        // 0 to 424, and a page smaller than the viewport gives 0. Clamping comes before the
        // conversion to int, which could not hold a huge value.
        return int(std::clamp(std::ceil(extent) - page, 0.0, QVView::kMaximumExtent));
    };
    horizontalScrollBar()->setRange(0, range(w, vp.width()));
    horizontalScrollBar()->setPageStep(vp.width());
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setRange(0, range(h, vp.height()));
    verticalScrollBar()->setPageStep(vp.height());
    verticalScrollBar()->setSingleStep(20);
}

void QVViewScrollArea::setNeedsDisplayInRect(const QRectF &rect)
{
    // A rectangle with just one side zero, or with a negative side, repaints everything. One with
    // both sides zero goes on and marks a few pixels around its point.
    if (!rect.isValid() && !rect.isNull()) {
        viewport()->update();
        return;
    }
    // Antialiased edges and hairlines reach a pixel beyond the rectangle.
    const QRect pixels = documentTransform().mapRect(rect).toAlignedRect().adjusted(-2, -2, 2, 2);
    viewport()->update(pixels.intersected(viewport()->rect()));
}

void QVViewScrollArea::setNeedsDisplay()
{
    viewport()->update();
}

void QVViewScrollArea::setRulersVisible(bool visible)
{
    _rulersVisible = visible;
    const int t = visible ? QVRulerView::kThickness : 0;
    // The margins are set first because layoutRulers and updateScrollBars both read the viewport
    // that they leave.
    setViewportMargins(t, t, 0, 0);
    _horizontalRuler->setVisible(visible);
    _verticalRuler->setVisible(visible);
    layoutRulers();
    updateScrollBars();
}

void QVViewScrollArea::layoutRulers()
{
    const QRect vp = viewport()->geometry();
    const int t = QVRulerView::kThickness;
    // The rulers fill the margins outside the viewport, so each shares its origin and length along
    // its axis and ruler position 0 meets the visible edge.
    _horizontalRuler->setGeometry(vp.x(), vp.y() - t, vp.width(), t);
    _verticalRuler->setGeometry(vp.x() - t, vp.y(), t, vp.height());
}

void QVViewScrollArea::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().color(QPalette::Mid));
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before the transform, so the clip is in viewport pixels; the page clip further down is
    // in document coordinates and narrows this one.
    painter.setClipRect(event->rect());
    const QTransform t = documentTransform();
    painter.setTransform(t);
    // The view is the page: nothing it draws reaches the margin around a page smaller than the
    // viewport.
    const QVDocument *document = _view->document();
    const QRectF page = document && document->world() ? _view->viewBounds() : QRectF();
    // Empty when only the surrounding margin was exposed, and then the fill above is all there is
    // to paint.
    const QRectF dirty = t.inverted().mapRect(QRectF(event->rect())).intersected(page);
    if (dirty.isEmpty())
        return;
    painter.setClipRect(page, Qt::IntersectClip);
    _view->drawRect(painter, dirty, true);
}

void QVViewScrollArea::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The page step and the range depend on the viewport's size, and the rulers on its place.
    updateScrollBars();
    layoutRulers();
}

void QVViewScrollArea::wheelEvent(QWheelEvent *event)
{
    // One notch is one unit; with Alt some platforms turn the vertical wheel sideways.
    const QPoint angle = event->angleDelta();
    const bool option = event->modifiers() & Qt::AltModifier;
    // Qt reports 120 for a notch, so an angle of -240 gives -2. The sideways value counts only
    // when Alt is held and the vertical one is 0.
    const double delta = (angle.y() != 0 || !option ? angle.y() : angle.x()) / 120.0;
    if (_view->scrollWheel(delta, option)) {
        event->accept();
        return;
    }
    // What the view does not take scrolls the area in the usual way.
    QAbstractScrollArea::wheelEvent(event);
}

void QVViewScrollArea::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    // From here until the release, moves count as drags, and only a tracked press lets mouseUp
    // through.
    _tracking = true;
    _view->mouseDown(mouseInput(*event, 1));
    resetCursorRects();
}

void QVViewScrollArea::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Qt sends this event in place of the second press, so it has to start the tracking as well,
    // or the drag and release that follow would not reach the view.
    _tracking = true;
    _view->mouseDown(mouseInput(*event, 2));
    resetCursorRects();
}

void QVViewScrollArea::mouseMoveEvent(QMouseEvent *event)
{
    if (_tracking) {
        // Autoscroll: a drag past the edge brings that side into view.
        const QPoint at = event->position().toPoint();
        const QRect inside = viewport()->rect();
        // The scroll distance is the overshoot: a pointer at x = -12 moves the bar back by 12. It
        // happens once per move event, so a pointer held still outside does not keep scrolling.
        const int dx = at.x() < 0 ? at.x() : at.x() > inside.right() ? at.x() - inside.right() : 0;
        const int dy = at.y() < 0 ? at.y() : at.y() > inside.bottom() ? at.y() - inside.bottom() : 0;
        if (dx)
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() + dx);
        if (dy)
            verticalScrollBar()->setValue(verticalScrollBar()->value() + dy);
        // The input is built after the scrolling, so its location is the document point now under
        // the pointer.
        _view->mouseDragged(mouseInput(*event, 1));
        resetCursorRects();
    } else {
        _view->mouseMoved(mouseInput(*event, 0));
    }
}

void QVViewScrollArea::mouseReleaseEvent(QMouseEvent *event)
{
    // A release without a tracked press, or of another button, goes to the base class, so the view
    // gets mouseUp only after a mouseDown.
    if (event->button() != Qt::LeftButton || !_tracking) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    _tracking = false;
    _view->mouseUp(mouseInput(*event, 1));
    resetCursorRects();
}

QVMouseInput QVViewScrollArea::mouseInput(const QMouseEvent &event, int clickCount) const
{
    QVMouseInput input;
    // The view sees document coordinates, not pixels. The event's time is in milliseconds and
    // becomes seconds, so 2500 gives 2.5.
    input.location = documentTransform().inverted().map(event.position());
    input.shift = event.modifiers() & Qt::ShiftModifier;
    input.option = event.modifiers() & Qt::AltModifier;
    input.clickCount = clickCount;
    input.timestamp = event.timestamp() / 1000.0;
    return input;
}

QVKeyInput QVViewScrollArea::keyInput(const QKeyEvent &event)
{
    QVKeyInput input;
    input.option = event.modifiers() & Qt::AltModifier;
    // Keys whose text is missing or varies get one fixed character each, and Return and Enter
    // become the same one. Other keys pass on the text Qt gives, which may be empty.
    switch (event.key()) {
    case Qt::Key_Up:
        input.characters = QString(QChar(QVFunctionKey::UpArrow));
        break;
    case Qt::Key_Down:
        input.characters = QString(QChar(QVFunctionKey::DownArrow));
        break;
    case Qt::Key_Left:
        input.characters = QString(QChar(QVFunctionKey::LeftArrow));
        break;
    case Qt::Key_Right:
        input.characters = QString(QChar(QVFunctionKey::RightArrow));
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        input.characters = QString(QChar(13));
        break;
    case Qt::Key_Tab:
        input.characters = QString(QChar(9));
        break;
    case Qt::Key_Escape:
        input.characters = QString(QChar(27));
        break;
    default:
        input.characters = event.text();
    }
    return input;
}

bool QVViewScrollArea::event(QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Tab is caught here because QWidget's event handling uses it to move the focus before
        // keyPressEvent would see it. If the view declines it, or a modifier is held, that focus
        // movement still happens.
        if (key->key() == Qt::Key_Tab &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) &&
            _view->keyDown(keyInput(*key))) {
            key->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void QVViewScrollArea::keyPressEvent(QKeyEvent *event)
{
    if (_view->keyDown(keyInput(*event))) {
        event->accept();
        return;
    }
    // Keys the view leaves, such as arrows or page keys, can still scroll the area.
    QAbstractScrollArea::keyPressEvent(event);
}

void QVViewScrollArea::contextMenuEvent(QContextMenuEvent *event)
{
    const QStringList titles = _view->contextMenuTitles();
    if (titles.isEmpty())
        return;
    QMenu menu(Strings::localized(QStringLiteral("Contextual Menu")), this);
    QVDocument *document = _view->document();
    for (qsizetype i = 0; i < titles.size(); ++i) {
        const QString &title = titles[i];
        if (title.isEmpty()) {
            // The last title is the command that saves the current view, an empty one is a
            // separator, and the others name saved views. With A, B, an empty title and a fourth,
            // index 3 saves and the first two select.
            menu.addSeparator();
        } else if (i == titles.size() - 1) {
            menu.addAction(title, [document] {
                if (document)
                    document->saveCurrentView();
            });
        } else {
            // A view's name is text: an ampersand is no mnemonic.
            menu.addAction(QtMenuItems::shownText(title), [document, title] {
                if (document)
                    document->selectSavedView(title);
            });
        }
    }
    menu.exec(event->globalPos());
}

void QVViewScrollArea::resetCursorRects()
{
    viewport()->setCursor(_view->cursorForCurrentTool());
}

// Puts the view's current editor on screen, or takes the last one off when none with a widget is
// given. Two callbacks then keep the frame in step: resized carries the widget's pixels into the
// document, placed carries a document frame to the widget.
void QVViewScrollArea::placeFieldEditor(QVFieldEditor *editor)
{
    auto *onScreen = dynamic_cast<QVWidgetFieldEditor *>(editor);
    if (!onScreen || !onScreen->widget()) {
        // Editing ended: the keyboard comes back to the canvas.
        if (auto *last = dynamic_cast<QVWidgetFieldEditor *>(_view->fieldEditor()); last && last->widget()) {
            // The callback is dropped before hiding, so a later frame from the text object cannot
            // move an editor that is no longer in use.
            last->placed = nullptr;
            last->widget()->hide();
        }
        setFocus();
        QVFontPanel::updateIfShown();
        return;
    }
    QWidget *widget = onScreen->widget();
    onScreen->setDisplayScale(_scale);
    onScreen->resized = [this, onScreen](const QRect &geometry) {
        const QRectF frame = documentTransform().inverted().mapRect(QRectF(geometry));
        onScreen->setFrame(frame);
        _view->setFieldEditorFrame(frame, onScreen->kind() == QVFieldEditor::RichTextView);
        viewport()->update();
    };
    // The text object gives a new frame as its box grows with the text; the editor may grow
    // beyond it to show its text, and then gives the frame it took.
    onScreen->placed = [this, onScreen](const QRectF &frame) {
        // The requested frame is stored before the widget is placed; if the editor takes a larger
        // one, its report through resized comes later and prevails.
        _view->setFieldEditorFrame(frame, onScreen->kind() == QVFieldEditor::RichTextView);
        onScreen->setGeometry(documentTransform().mapRect(frame).toAlignedRect());
        viewport()->update();
    };
    onScreen->setGeometry(documentTransform().mapRect(editor->frame()).toAlignedRect());
    widget->show();
    widget->setFocus();
    QVFontPanel::updateIfShown();
}

void QVViewScrollArea::dragEnterEvent(QDragEnterEvent *event)
{
    // Entering follows the same rule as moving, so the answer is given in one place.
    dragMoveEvent(event);
}

void QVViewScrollArea::dragMoveEvent(QDragMoveEvent *event)
{
    const Qt::DropAction action =
        QVSelectionManager::draggingEntered(event->mimeData(), event->possibleActions());
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    // The selection manager's choice replaces the action Qt proposed, hence accept() and not
    // acceptProposedAction().
    event->setDropAction(action);
    event->accept();
}

void QVViewScrollArea::dropEvent(QDropEvent *event)
{
    QVSelectionManager *selection = _view->selectionManager();
    if (!selection)
        return;
    // The canvas that takes the drop is the one the pictures go into.
    if (selection->currentView() != _view.get())
        selection->setCurrentView(_view.get());
    bool invertible = false;
    // For a matrix without an inverse Qt returns the identity, which would pass pixels off as
    // document points; the drop then goes to (0, 0).
    const QPointF point = documentTransform().inverted(&invertible).map(event->position());
    if (selection->performDragOperation(event->mimeData(), event->possibleActions(),
                                        invertible ? point : QPointF())) {
        // The drop is accepted only after it has been carried out, and it is reported as a copy,
        // so the source is not asked to remove its data.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}

// Repaints instead of shifting pixels, since documentTransform reads the new bar values. Marker
// lines are measured from the visible origin, so the view has to work them out again after each
// scroll.
void QVViewScrollArea::scrollContentsBy(int, int)
{
    viewport()->update();
    _horizontalRuler->update();
    _verticalRuler->update();
    _view->updateRulersForSelection();
}

bool QVViewScrollArea::viewportEvent(QEvent *event)
{
    // Native gestures reach the viewport, not the area itself. Begin and end bracket the zoom and
    // rotation values in between, and other gesture types go to the base class.
    if (event->type() == QEvent::NativeGesture) {
        const auto *gesture = static_cast<QNativeGestureEvent *>(event);
        switch (gesture->gestureType()) {
        case Qt::BeginNativeGesture:
            _view->beginGesture();
            return true;
        case Qt::ZoomNativeGesture:
            _view->magnify(gesture->value());
            return true;
        case Qt::RotateNativeGesture:
            _view->rotate(gesture->value());
            return true;
        case Qt::EndNativeGesture:
            _view->endGesture();
            return true;
        default:
            break;
        }
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void QVViewScrollArea::hideEvent(QHideEvent *event)
{
    // A gesture cut short by the window going away must not leave its undo group open.
    _view->cancelGesture();
    QAbstractScrollArea::hideEvent(event);
}
