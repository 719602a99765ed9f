// The canvas's drawing: layers, grid, page breaks, selection, overlays and the editor's focus ring.

#include "canvas/QVView.h"

#include "document/QVDocument.h"
#include "document/QVDocumentSelection.h"
#include "document/QVDocumentViewSettingsManager.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "document/QVViewSettingsModel.h"
#include "platform/Geometry.h"
#include "platform/PainterStateGuard.h"
#include "platform/PointText.h"
#include "shapes/QVShape.h"

#include <QFont>
#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScopedValueRollback>

#include <cmath>

namespace
{
// Beyond this many lines per axis a grid or break pattern is a fill, whatever the output.
constexpr double kMaximumLines = 100000;

// Shared by the grid lines and the two axes through the origin, which are told apart by pen width
// alone: 0.25 against 0.5.
const QColor kGridColor(0, 0, 255);
const QColor kPageBreakColor(255, 0, 0);

// How many device pixels one document point covers on this painter.
double deviceScale(const QPainter &painter)
{
    // The determinant is the factor by which areas grow, so its root is the factor for lengths: a
    // uniform scale of 2 gives 4, then 2. The absolute value gives a y-up painter, whose
    // determinant is negative, the same answer.
    const double det = std::abs(painter.worldTransform().determinant());
    // A collapsed or non-finite transform counts as scale 1, so callers can divide by the result.
    return det > 0 && std::isfinite(det) ? std::sqrt(det) : 1.0;
}

// Spacing that draws: positive, finite, and at least a device pixel apart.
bool drawableSpacing(double spacing, double scale)
{
    // A spacing of 18 points at scale 0.05 covers 0.9 pixels and is refused; at scale 0.1 it
    // covers 1.8 and draws.
    return std::isfinite(spacing) && spacing > 0 && spacing * scale >= 1.0;
}

// The whole numbers i with lo <= i·step <= hi, bounded; none when the range is not finite.
bool indexRange(double lo, double hi, double step, double &first, double &last)
{
    // With lo 10, hi 50 and step 18 this gives first 1 and last 2, the lines at 18 and 36. A zero
    // step ends in infinity or NaN, which the return refuses.
    first = std::ceil(lo / step);
    last = std::floor(hi / step);
    return std::isfinite(first) && std::isfinite(last) && last >= first && last - first < kMaximumLines;
}

bool finitePoint(const QPointF &p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

bool finiteSize(const QSizeF &s)
{
    return std::isfinite(s.width()) && std::isfinite(s.height());
}

void strokeLines(QPainter &painter, const QPainterPath &path, const QColor &colour, double width)
{
    // The width is in painter units, so lines thicken with the zoom. strokePath takes its own pen
    // and leaves the painter's alone, so callers need not save state around this.
    QPen pen(colour, width);
    pen.setCapStyle(Qt::FlatCap);
    painter.strokePath(path, pen);
}
} // namespace

// One routine serves the screen, copying, the file preview and the exports, and member flags pick
// the route. Copying returns early; an export of one shape or one layer replaces the normal stack;
// otherwise come the layers, the selection and then the overlays, each over the one before.
void QVView::drawRect(QPainter &painter, const QRectF &dirty, bool toScreen)
{
    QVDocument *doc = document();
    if (!doc || doc->qvclosing())
        return;
    const PainterStateGuard saved(painter);
    // drawGridIfNeededInRect reads this member to decide on page breaks. The rollback restores the
    // former value on every exit, including an exception that drawExport catches further out.
    const QScopedValueRollback screen(_drawingToScreen, toScreen);
    QVDocumentSelection *selection = documentSelection();

    // A copy holds just the selected objects: neither the white page nor any overlay is painted
    // behind or over them.
    if (_isCopying) {
        if (selection)
            for (const std::shared_ptr<QVShape> &object : selection->selection())
                if (object->shouldDrawInRect(dirty, this))
                    object->draw(painter);
        return;
    }

    QRectF rect = dirty;
    const QVDocumentWorldSpace *space = world();
    // An export draws the whole page; its painter already maps the page onto the output.
    if (_isExportingPDF && !_dragShape && space)
        rect = QRectF(QPointF(0, 0), space->documentSize());
    // The page is filled before anything else is drawn, because a later fill would cover the
    // layers.
    if (space && finiteSize(space->documentSize()))
        painter.fillRect(QRectF(QPointF(0, 0), space->documentSize()), Qt::white);

    // Outside an export _dragShape is the object under the mouse, so the export flag has to be
    // tested with it. The shape is tested before the layer, which is why pdfDataForShape can leave
    // _rLayer as it is.
    if (_isExportingPDF && _dragShape) {
        _dragShape->draw(painter);
    } else if (_isExportingPDF && _rLayer) {
        _rLayer->drawAllInRect(painter, rect);
    } else {
        // The file preview wins over solo selection. In solo mode the layers get 0.75 here, and
        // drawSelectionInRect then draws the selected objects themselves on top.
        if (QVLayerManager *layers = doc->layerManager().get()) {
            if (_drawingFilePreview)
                layers->drawLayersForPreviewInRect(painter, rect);
            else if (_soloSelection)
                layers->drawLayersInRect(painter, rect, 0.75f);
            else
                layers->drawLayersInRect(painter, rect);
        }
        // Selection marks stay out of exports and also disappear while an object is held by the
        // mouse, since _dragShape is set from button down to button up.
        if (toScreen && !_dragShape)
            drawSelectionInRect(painter, rect);
        drawPointByPoint(painter);
        drawModelLocation(painter);
        drawMarquee(painter);
        if (fieldEditorHasFocusRing()) {
            const PainterStateGuard ring(painter);
            // Dividing by the scale keeps the ring three device pixels wide at any zoom: at scale
            // 2 the pen is 1.5 points.
            QPen pen(QColor(59, 153, 252, 200), 3 / deviceScale(painter));
            pen.setJoinStyle(Qt::RoundJoin);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            // Half the pen width, so the inner edge of the stroke touches the frame and does not
            // cover the text. The dereference below needs fieldEditorHasFocusRing to be true only
            // while a frame is set.
            const double out = 1.5 / deviceScale(painter);
            painter.drawRect(_fieldEditorFrame->adjusted(-out, -out, out, out));
        }
    }
}

void QVView::drawSelectionInRect(QPainter &painter, const QRectF &rect)
{
    const QVDocumentSelection *selection = documentSelection();
    if (!selection)
        return;
    // A snapshot: drawing never changes the selection, but the list is shared.
    const QList<std::shared_ptr<QVShape>> objects = selection->selection();
    for (const std::shared_ptr<QVShape> &object : objects) {
        if (!object->shouldDrawInRect(rect, this))
            continue;
        if (_soloSelection)
            object->draw(painter);
        else
            object->drawSelectionIndicationForView(painter, this);
    }
}

void QVView::drawGridIfNeededInRect(QPainter &painter, const QRectF &rect)
{
    const QVViewSettingsModel *settings = viewSettings();
    const QVDocumentWorldSpace *space = world();
    if (!settings || !space)
        return;
    if (settings->drawGrid()) {
        const QPointF offset = space->gridOffset();
        drawGridInRect(painter, space->spacing(), offset.x(), offset.y(), rect);
        const QPointF o = space->origin();
        const QSizeF size = space->documentSize();
        // The axes do not depend on the grid spacing, so they still show when the grid is too
        // dense to draw. They span the page, not the dirty rectangle.
        if (finitePoint(o) && finiteSize(size)) {
            QPainterPath axes;
            axes.moveTo(0, o.y());
            axes.lineTo(size.width(), o.y());
            axes.moveTo(o.x(), 0);
            axes.lineTo(o.x(), size.height());
            strokeLines(painter, axes, kGridColor, 0.5);
        }
    }
    // A plot that is scaled to one page before printing has no breaks to show.
    if (settings->showPageBreaks() && !space->scaleToOnePageBeforePrinting() && document()) {
        const QPageLayout layout = document()->effectivePrintInfo();
        // When printing follows the zoom, each sheet holds less of the plot, so the zoom shrinks
        // the distance between breaks.
        const double factor = space->allowZoomedPrinting() ? settings->zoom() : 1.0;
        drawPageBreaksInRect(painter, &layout, factor, space->documentSize().height(), rect, _drawingToScreen,
                             document()->printOptions().effectiveScalingFactor());
    }
}

void QVView::drawGridInRect(QPainter &painter, double spacing, double xOffset, double yOffset,
                            const QRectF &rect)
{
    if (!drawableSpacing(spacing, deviceScale(painter)) || !std::isfinite(xOffset) || !std::isfinite(yOffset))
        return;
    double first = 0, last = 0;
    QPainterPath path;
    // The offset is taken off before counting and added back for drawing. With spacing 18, offset
    // 5 and a rectangle from 0 to 50, the indexes run from 0 to 2 and the lines fall at 5, 23 and
    // 41.
    if (indexRange(minX(rect) - xOffset, maxX(rect) - xOffset, spacing, first, last))
        for (double i = first; i <= last; ++i) {
            const double x = i * spacing + xOffset;
            path.moveTo(x, minY(rect));
            path.lineTo(x, maxY(rect));
        }
    if (indexRange(minY(rect) - yOffset, maxY(rect) - yOffset, spacing, first, last))
        for (double j = first; j <= last; ++j) {
            const double y = j * spacing + yOffset;
            path.moveTo(minX(rect), y);
            path.lineTo(maxX(rect), y);
        }
    if (!path.isEmpty())
        strokeLines(painter, path, kGridColor, 0.25);
}

void QVView::drawPageBreaksInRect(QPainter &painter, const QPageLayout *printInfo, double zoomFactor,
                                  double documentHeight, const QRectF &rect, bool toScreen, double scaling)
{
    if (!printInfo || !toScreen)
        return;
    const QRectF paper = printInfo->fullRect(QPageLayout::Point);
    const QMarginsF margins = printInfo->margins(QPageLayout::Point);
    // Printable width in document points. Paper 612 wide with margins of 18 leaves 576; a scaling
    // of 0.5 makes that 1152, and a zoom of 2 brings it back to 576. A zero divisor gives a
    // non-finite value, which drawableSpacing refuses.
    const double w = (paper.width() - (margins.right() + margins.left())) / scaling / zoomFactor;
    const double h = (paper.height() - (margins.top() + margins.bottom())) / scaling / zoomFactor;
    const double scale = deviceScale(painter);
    if (!drawableSpacing(w, scale) || !drawableSpacing(h, scale) || !std::isfinite(documentHeight))
        return;
    QPainterPath path;
    double first = 0, last = 0;
    if (indexRange(minX(rect), maxX(rect), w, first, last))
        for (double t = first; t <= last; ++t) {
            path.moveTo(t * w, minY(rect));
            path.lineTo(t * w, maxY(rect));
        }
    // Rows are counted from documentHeight towards zero, so the rectangle's ends swap roles. With
    // height 1000 and rows of 700, a rectangle from 0 to 1000 gives u of 0 and 1, the breaks at
    // 1000 and 300.
    if (indexRange(documentHeight - maxY(rect), documentHeight - minY(rect), h, first, last))
        for (double u = first; u <= last; ++u) {
            const double y = documentHeight - u * h;
            path.moveTo(minX(rect), y);
            path.lineTo(maxX(rect), y);
        }
    if (!path.isEmpty())
        strokeLines(painter, path, kPageBreakColor, 0.25);
}

void QVView::drawPointByPoint(QPainter &painter)
{
    const QVDocumentViewSettingsManager *settings = docViewSettings();
    const QVDocumentWorldSpace *space = world();
    const QVLayerManager *layers = document() ? document()->layerManager().get() : nullptr;
    if (!settings || !space || !layers || !settings->showPointByPoint())
        return;
    const double step = space->usesMetricSystem() ? 28.35 : 27.0;
    const QSizeF bounds = space->documentSize();
    // Only the lattice points inside the painter's clip can show; the rest is skipped unasked.
    QRectF area(QPointF(0, 0), bounds);
    if (painter.hasClipping())
        area = area.intersected(painter.clipBoundingRect());
    double firstX = 0, lastX = 0, firstY = 0, lastY = 0;
    // Starting no lower than one step keeps the lattice off the zero edges. If the clip misses the
    // page, the area is empty, last becomes 0 against first 1, and nothing is drawn.
    if (!indexRange(std::max(step, minX(area)), maxX(area), step, firstX, lastX) ||
        !indexRange(std::max(step, minY(area)), maxY(area), step, firstY, lastY))
        return;
    QFont font;
    font.setPointSizeF(9);
    const PainterStateGuard saved(painter);
    PointText::setFont(painter, font);
    // A negative determinant means the y axis is mirrored, which would draw the numbers upside
    // down.
    const bool yUp = painter.worldTransform().determinant() < 0;
    // The strict comparison leaves out points on the far edges: with a step of 27 and a width of
    // 270, i stops at 9.
    for (double i = firstX; i <= lastX && i * step < bounds.width(); ++i)
        for (double j = firstY; j <= lastY && j * step < bounds.height(); ++j) {
            const QPointF p(i * step, j * step);
            const double value = layers->illuminationAtPoint(p, settings->illuminationNormalOption());
            // Written as a negation so that NaN is skipped too and never reaches llround.
            if (!(value > 0))
                continue;
            const PainterStateGuard text(painter);
            // Moving the origin to the point first makes the flip below turn the text about that
            // point.
            painter.translate(p);
            if (yUp)
                painter.scale(1, -1);
            painter.drawText(QPointF(0, 0), QString::number(std::llround(value)));
        }
}

void QVView::drawModelLocation(QPainter &painter)
{
    QVDocument *doc = document();
    const QVDocumentViewSettingsManager *settings = docViewSettings();
    if (!doc || !settings || !doc->shouldShowModelLocation())
        return;
    const QPointF m = settings->modelPoint();
    const PainterStateGuard saved(painter);
    painter.setPen(QPen(Qt::gray, 1));
    painter.setBrush(Qt::NoBrush);
    // The circle reaches 3 points from the location and the cross 4.
    // modelLocationNeedsDisplayUpdate repaints 5 each way, so enlarging the mark means enlarging
    // that rectangle.
    painter.drawEllipse(QRectF(m.x() - 3, m.y() - 3, 6, 6));
    painter.drawLine(QPointF(m.x() - 4, m.y() - 4), QPointF(m.x() + 4, m.y() + 4));
    painter.drawLine(QPointF(m.x() - 4, m.y() + 4), QPointF(m.x() + 4, m.y() - 4));
}

// Invalidates only the place where the point is now. Code that moves the point has to call this
// before and after the change, or the old mark stays on screen.
void QVView::modelLocationNeedsDisplayUpdate()
{
    if (const QVDocumentViewSettingsManager *settings = docViewSettings()) {
        const QPointF m = settings->modelPoint();
        setNeedsDisplayInRect(QRectF(m.x() - 5, m.y() - 5, 10, 10));
    }
}
