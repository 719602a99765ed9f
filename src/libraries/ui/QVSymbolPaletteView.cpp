/*
 * Shows symbol paths in a fixed grid and keeps one selected index, which the mouse, the delegate
 * and outside notifications can change. A refill asks a provider for paths already placed in their
 * cells, then sizes the widget, checks the selection and collects tooltips. Drawing, hit testing,
 * scrolling and tooltips work from the same cell size, padding and column count, so a zoom change
 * needs a refill before they agree again. A press selects at once, and the release confirms the
 * pick or puts the earlier one back.
 */
#include "libraries/ui/QVSymbolPaletteView.h"

#include "libraries/QVSymbolPaletteViewDelegate.h"
#include "platform/Geometry.h"
#include "platform/PainterStateGuard.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>

QVSymbolPaletteView::QVSymbolPaletteView(QWidget *parent) : QWidget(parent)
{
    // Qt no longer clears the background with this attribute, so drawRect has to fill the whole
    // exposed rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(MinimumSide, MinimumSide);
}

QVSymbolPaletteView::~QVSymbolPaletteView()
{
    // The observers capture this, so they must be gone before the view is.
    for (const ObserverToken &token : _tokens)
        NotificationCenter::defaultCenter().removeObserver(token);
}

void QVSymbolPaletteView::initNotifications()
{
    // A second registration would run both handlers twice for one notification.
    if (_listeningToNotifications)
        return;
    _listeningToNotifications = true;
    NotificationCenter &center = NotificationCenter::defaultCenter();
    _tokens.append(center.addObserverForName(SymbolsChangedNotification, nullptr,
                                             [this](const Notification &note) { resetSymbols(note); }));
    _tokens.append(center.addObserverForName(SymbolShouldBeSelectedNotification, nullptr,
                                             [this](const Notification &note) { shouldSelectSymbol(note); }));
}

void QVSymbolPaletteView::setPaths(const QList<BezierPath> &paths)
{
    // Replaces the drawings alone: size, row count, tooltips and selection stay as they are.
    _paths = paths;
    update();
}

void QVSymbolPaletteView::setZoomLevel(int level)
{
    // Neither repaints nor resizes: the paths in hand are still laid out for the former cell size.
    switch (level) {
    case 1:
        _symbolsAcross = 3;
        _cellSize = 32;
        _preferredScale = 0.75;
        break;
    case 2:
        _symbolsAcross = 2;
        _cellSize = 48;
        _preferredScale = 1.0;
        break;
    default:
        _symbolsAcross = 4;
        _cellSize = 24;
        _preferredScale = 0.5;
        break;
    }
}

void QVSymbolPaletteView::setPathsWithSymbolProvider(const QVSymbolPaletteViewDataProvider &provider)
{
    const int c = _cellSize, p = _padding, n = _symbolsAcross;
    // The middle of the first symbol's square. With cells of 24 and padding 4 it is (16, 16), as
    // the square runs from 4 to 28.
    const QPointF origin(c / 2 + p, c / 2 + p);
    _paths = provider.symbolPathArrayAtPoint(origin, n, QSizeF(c, c), _preferredScale, p);
    const qint64 count = _paths.size();
    // Rounds up to whole rows and keeps at least one: 9 symbols at 4 across give (9 + 3) / 4 = 3.
    _rows = int(std::max<qint64>(1, (count + n - 1) / n));
    // At the three zoom levels the width comes to 120, 116 or 112, so the minimum decides it and
    // only the height grows with the rows.
    setFixedSize(std::max(MinimumSide, n * (c + p) + 2 * p), std::max(MinimumSide, _rows * (c + p) + 2 * p));
    // A selection past the new end is dropped. The change is also posted when nothing was selected
    // before.
    if (_selected < 0 || _selected >= count)
        setSelectedIndex(-1, true);
    _tooltips.clear();
    for (qint64 i = 0; i < count; ++i) {
        const QString text = provider.symbolToolTipStringForIndex(i);
        if (!text.isEmpty())
            _tooltips.append({i, text});
    }
    update();
}

void QVSymbolPaletteView::setSelectedIndex(qint64 index, bool broadcast)
{
    const qint64 count = _delegate ? _delegate->symbolCount() : 0;
    // Without a delegate the count is 0, so no index from 0 up can be selected.
    _selected = index < count ? index : -1;
    if (broadcast)
        NotificationCenter::defaultCenter().post(SelectedSymbolChangedNotification, this);
    update();
}

void QVSymbolPaletteView::scrollToSelection()
{
    QWidget *viewport = parentWidget();
    // A widget inside a QScrollArea is a child of the area's viewport, hence the two steps up.
    auto *area = viewport ? qobject_cast<QScrollArea *>(viewport->parentWidget()) : nullptr;
    if (!area || _selected < 0)
        return;
    const qint64 row = _selected / _symbolsAcross;
    area->horizontalScrollBar()->setValue(0);
    // At the default sizes index 9 is in row 2 and scrolls to 2 * 28 = 56. The scroll bar limits a
    // value beyond its range.
    area->verticalScrollBar()->setValue(int(row * (_cellSize + _padding)));
}

QRectF QVSymbolPaletteView::rectAtIndex(qint64 index) const
{
    if (index == NotFound)
        return QRectF();
    const int c = _cellSize, p = _padding;
    const qint64 column = index % _symbolsAcross, row = index / _symbolsAcross;
    // The rectangle includes the padding, so neighbours touch without a gap: index 5 at the
    // default sizes is column 1, row 1, at (32, 32) and 28 wide and high.
    return QRectF(double(column * (c + p) + p), double(row * (c + p) + p), c + p, c + p);
}

qint64 QVSymbolPaletteView::indexWithPoint(QPointF point) const
{
    for (qint64 i = 0; i < _paths.size(); ++i) {
        if (pointInRect(point, rectAtIndex(i)))
            return i;
    }
    return -1;
}

QString QVSymbolPaletteView::toolTipAtPoint(QPointF point) const
{
    // Cells without a text have no entry, so the stored index, not the place in the list, names
    // the cell.
    for (const auto &[index, text] : _tooltips) {
        if (pointInRect(point, rectAtIndex(index)))
            return text;
    }
    return {};
}

// Compares two addresses, which differ when the delegate interface is not at the start of the
// object: the interface's own, and that of the complete object, which dynamic_cast to void finds.
bool QVSymbolPaletteView::isDelegate(const void *object) const
{
    // Posted with the delegate's own address, whichever base it posts from.
    return _delegate && object &&
           (object == static_cast<const void *>(_delegate) ||
            object == dynamic_cast<const void *>(_delegate));
}

void QVSymbolPaletteView::resetSymbols(const Notification &notification)
{
    // A delegate that posts under its own address serves as the provider itself; otherwise the
    // sender must be the object the delegate names for its provider. Other senders are ignored.
    if (isDelegate(notification.object)) {
        setPathsWithSymbolProvider(*_delegate);
    } else if (_delegate && notification.object &&
               notification.object == _delegate->symbolPaletteDataProviderObject()) {
        if (const QVSymbolPaletteViewDataProvider *provider = _delegate->symbolPaletteDataProvider())
            setPathsWithSymbolProvider(*provider);
    }
}

void QVSymbolPaletteView::shouldSelectSymbol(const Notification &notification)
{
    // The delegate's request is answered without a broadcast and only if the index differs, while
    // one from its current document selects and broadcasts each time.
    if (isDelegate(notification.object)) {
        const qint64 index = _delegate->indexOfSelectedSymbol();
        if (index != _selected) {
            setSelectedIndex(index, false);
            scrollToSelection();
        }
    } else if (_delegate && notification.object && notification.object == _delegate->currentDocument()) {
        setSelectedIndex(_delegate->indexOfSelectedSymbol(), true);
        scrollToSelection();
    }
}

void QVSymbolPaletteView::drawRect(QPainter &painter, const QRectF &rect) const
{
    painter.fillRect(rect, Qt::white);
    {
        const PainterStateGuard saved(painter);
        painter.setRenderHint(QPainter::Antialiasing);
        for (const BezierPath &path : _paths) {
            // Takes the path's own pen settings but replaces its width, so lines are equally thin
            // at each scale.
            QPen pen = path.toQPen(Qt::black);
            pen.setWidthF(1);
            painter.strokePath(path.toQPainterPath(), pen);
        }
    }
    if (_selected >= 0) {
        // A one-point frame just inside the cell.
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::NoBrush);
        // Half a unit inwards centres the pen within the edge: a cell starting at 4 gets its line
        // at 4.5, covering 4 to 5.
        painter.drawRect(rectAtIndex(_selected).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

void QVSymbolPaletteView::mouseDown(QPointF point, int clickCount)
{
    if (!_delegate || !_delegate->canSelectSymbol())
        return;
    // Kept for mouseUp: with 5 selected, a press on 2 saves 5, and a release over 3 restores it.
    _saveSelected = _selected;
    // A press outside the cells gives -1 and so clears the selection. The selection is set before
    // the double-click call, so the delegate acts on the new one.
    setSelectedIndex(indexWithPoint(point), true);
    if (clickCount > 1)
        _delegate->doSymbolPaletteDoubleClick();
}

void QVSymbolPaletteView::mouseUp(QPointF point)
{
    if (!_delegate || !_delegate->canSelectSymbol())
        return;
    const qint64 index = indexWithPoint(point);
    if (index == _selected) {
        // Posts again on release, so a completed click is announced twice.
        setSelectedIndex(index, true);
    } else {
        // Released elsewhere: the pick is called off, quietly.
        _selected = _saveSelected;
        update();
    }
}

void QVSymbolPaletteView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    drawRect(painter, QRectF(event->rect()));
}

void QVSymbolPaletteView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        mouseDown(event->position(), 1);
}

void QVSymbolPaletteView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        mouseDown(event->position(), 2);
}

void QVSymbolPaletteView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        mouseUp(event->position());
}

bool QVSymbolPaletteView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString text = toolTipAtPoint(help->pos());
        if (text.isEmpty()) {
            // Takes down the text of a cell the mouse has just left.
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), text, this);
        }
        return true;
    }
    return QWidget::event(event);
}
