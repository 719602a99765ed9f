/*
 * Draws a library's entries side by side and turns a click into an entry index. The entries are
 * read through the owner at each paint and not kept here, while the strip's size is fixed by
 * setupFrameSize, which has to run again when the number of entries or the height of the scroll
 * area changes. A click goes to the owner, and the outline moves only when setSelectionIndex is
 * called.
 */
#include "libraries/ui/QVColorsView.h"

#include "libraries/QVColorLibrary.h"
#include "platform/Geometry.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>

namespace
{

// A scroll area puts its widget inside a viewport, so the area is the grandparent. Null when the
// view is not in one.
QScrollArea *enclosingScrollArea(QWidget *view)
{
    QWidget *viewport = view->parentWidget();
    return viewport ? qobject_cast<QScrollArea *>(viewport->parentWidget()) : nullptr;
}

} // namespace

QVColorsView::QVColorsView(QWidget *parent) : QWidget(parent) {}

void QVColorsView::awakeFromNib()
{
    setupFrameSize();
    setSelectionIndex(-1);
}

const QVColorLibrary *QVColorsView::library() const
{
    return _owner ? _owner->library() : nullptr;
}

void QVColorsView::setSelectionIndex(qint64 index)
{
    // The old outline is invalidated before the index changes, as its place is computed from that
    // index.
    if (_selectionindex >= 0)
        update(rectForIndex(_selectionindex).toAlignedRect());
    _selectionindex = index;
    if (index < 0)
        return;
    const QRectF swatch = rectForIndex(index);
    // The index is kept even when its swatch lies outside the strip; only the redraw and the
    // scrolling are skipped.
    if (isEmptyRect(swatch) || !rectsIntersect(swatch, QRectF(rect())))
        return;
    update(swatch.toAlignedRect());
    // The margin of one swatch width keeps the whole swatch in view: index 10 has its centre at
    // 126, so 114 to 138 is made visible.
    if (QScrollArea *area = enclosingScrollArea(this)) {
        const QPointF centre = swatch.center();
        area->ensureVisible(int(centre.x()), int(centre.y()), SwatchWidth, 0);
    }
}

void QVColorsView::setShowTransmissionColors(bool show)
{
    _showtranscolors = show;
    update();
}

void QVColorsView::toggleShowTransmissionColors()
{
    setShowTransmissionColors(!_showtranscolors);
}

void QVColorsView::setupFrameSize()
{
    if (QScrollArea *area = enclosingScrollArea(this))
        _swatchheight = area->viewport()->height();
    else
        _swatchheight = height();
    const qint64 count = library() ? library()->count() : 0;
    setFixedSize(int(count * SwatchWidth), _swatchheight);
    update();
}

QRectF QVColorsView::rectForIndex(qint64 index) const
{
    return QRectF(double(SwatchWidth * index), 0, SwatchWidth, _swatchheight);
}

void QVColorsView::drawRect(QPainter &painter, const QRectF &rect) const
{
    const QVColorLibrary *colors = library();
    if (!colors)
        return;
    const QVColorEntryList &entries = colors->entries();
    for (qint64 i = 0; i < entries.size(); ++i) {
        const QRectF swatch = rectForIndex(i);
        if (!rectsIntersect(swatch, rect))
            continue;
        // An entry without a colour of its own leaves its swatch to the background.
        if (const std::optional<Color> &screen = entries.at(i)->color())
            painter.fillRect(swatch, screen->toQColor());
        if (_showtranscolors) {
            // At a height of 100 the band runs from 14 to 86; at 28 or less nothing is left of it.
            const QRectF band = insetRect(swatch, 0, TransmissionBandInset);
            if (const std::optional<Color> spectrum = entries.at(i)->colorWithTransmissionValues();
                spectrum && !isEmptyRect(band))
                painter.fillRect(band, spectrum->toQColor());
        }
    }
    if (_selectionindex >= 0 && rectsIntersect(rectForIndex(_selectionindex), rect)) {
        // A one-point line along the inset rectangle.
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::NoBrush);
        // The inset keeps the line inside its own swatch, so redrawing that swatch alone erases
        // it.
        painter.drawRect(insetRect(rectForIndex(_selectionindex), 1, 1));
    }
}

void QVColorsView::mouseDown(QPointF point)
{
    // The division is cut to a whole index: x = 30 gives 2.5 and so entry 2.
    if (_owner)
        _owner->selectEntryAtIndex(qint64(point.x() / SwatchWidth));
}

void QVColorsView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    drawRect(painter, QRectF(event->rect()));
}

void QVColorsView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        mouseDown(event->position());
}
