/*
 * Draws a ruler strip whose scale comes from the scroll area's zoom, visible rectangle and
 * document unit, read afresh at each paint. Painting goes from paintEvent through unitScale, which
 * yields pixels per unit, the zero's place and the label step, to the marks, labels and marker
 * lines. The ruler keeps only its marker positions and an optional origin offset, so a scroll or
 * zoom must be followed by update() from outside. All positions stay in ruler coordinates until
 * rulerTransform turns them into widget pixels.
 */
#include "canvas/ui/QVRulerView.h"

#include "canvas/QVView.h"
#include "canvas/ui/QVViewScrollArea.h"
#include "document/QVDocumentWorldSpace.h"
#include "platform/Geometry.h"
#include "platform/PainterStateGuard.h"
#include "platform/RulerUnits.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace
{
// Labels stand at least this far apart and, when the unit allows, not much further.
constexpr double kMinimumLabelPixels = 50;
constexpr double kMaximumLabelPixels = 150;
// Bounds the loops over marks, so that an extreme range or a tiny step cannot stall painting.
constexpr double kMaximumMarks = 10000;

// The units between labels: the unit's cycles stepped through until labels stand far enough
// apart and not much further.
double labelStepInUnits(const std::optional<RulerUnit> &unit, double pixelsPerUnit)
{
    // Without a usable cycle the step doubles or halves. At 18 pixels per unit it goes 1, 2, 4 and
    // stops at 72 pixels; at 288 pixels per unit it goes to 0.5, which is 144 pixels.
    const QList<double> up = unit && !unit->stepUpCycle.isEmpty() ? unit->stepUpCycle : QList<double>{2.0};
    const QList<double> down =
        unit && !unit->stepDownCycle.isEmpty() ? unit->stepDownCycle : QList<double>{0.5};
    double step = 1;
    for (int k = 0; step * pixelsPerUnit < kMinimumLabelPixels && k < 200; ++k) {
        const double ratio = up.at(k % up.size());
        // A ratio that would not enlarge the step is replaced by 2, so the loop makes progress;
        // the limit of 200 rounds ends it in any case.
        step *= ratio > 1 ? ratio : 2.0;
    }
    // The step shrinks only if the smaller one still keeps the minimum distance, so a coarse cycle
    // may leave labels more than 150 pixels apart.
    for (int k = 0; step * pixelsPerUnit * down.at(k % down.size()) >= kMinimumLabelPixels &&
                    step * pixelsPerUnit > kMaximumLabelPixels && k < 200;
         ++k) {
        const double ratio = down.at(k % down.size());
        step *= ratio < 1 && ratio > 0 ? ratio : 0.5;
    }
    return step;
}
} // namespace

QVRulerView::QVRulerView(QVViewScrollArea *scrollView, Orientation orientation)
    : QWidget(scrollView), _scrollView(scrollView), _orientation(orientation)
{
    // paintEvent fills the whole exposed rectangle itself, as this attribute requires.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QFont small = font();
    small.setPointSizeF(8);
    setFont(small);
}

QRectF QVRulerView::lineRectForFloat(double position) const
{
    return _orientation == Horizontal ? QRectF(position, 0, 1, kThickness)
                                      : QRectF(0, position, kThickness, 1);
}

void QVRulerView::moveLine(double &field, double position)
{
    // The old strip is marked before the field changes and the new one after it; without the
    // first, the line would stay painted at its former place.
    setNeedsDisplayInRect(lineRectForFloat(field));
    field = position;
    setNeedsDisplayInRect(lineRectForFloat(field));
}

QTransform QVRulerView::rulerTransform() const
{
    // A vertical ruler beside a y-up canvas counts upward from its bottom edge.
    const QVView *view = _scrollView ? _scrollView->view() : nullptr;
    // Maps y to height minus y: in a ruler 300 pixels high, position 0 falls on pixel 300 and
    // position 300 on pixel 0.
    if (_orientation == Vertical && view && !view->isFlipped())
        return QTransform(1, 0, 0, -1, 0, height());
    return QTransform();
}

void QVRulerView::setOriginOffset(std::optional<double> offset)
{
    if (_originOffset == offset)
        return;
    _originOffset = offset;
    update();
}

void QVRulerView::setNeedsDisplayInRect(const QRectF &rect)
{
    // The extra pixel on each side covers the outline of a marker line, which is stroked on the
    // strip's edges.
    update(rulerTransform().mapRect(rect).toAlignedRect().adjusted(-1, -1, 1, 1));
}

bool QVRulerView::unitScale(double &pixelsPerUnit, double &zero, double &labelStep) const
{
    const QVView *view = _scrollView ? _scrollView->view() : nullptr;
    const QVDocumentWorldSpace *space = view ? view->world() : nullptr;
    if (!space)
        return false;
    const std::optional<RulerUnit> unit = RulerUnits::unitNamed(space->rulerUnits());
    const double pointsPerUnit = unit ? unit->pointsPerUnit : 72.0;
    const double scale = _scrollView->scale();
    const QRectF visible = _scrollView->visibleRect();
    const QPointF origin = space->origin();
    pixelsPerUnit = pointsPerUnit * scale;
    const double offset = _originOffset.value_or(_orientation == Horizontal ? origin.x() : origin.y());
    // With the origin at 100, the visible edge at 40 and a scale of 2, the zero lies at 120
    // pixels. It is negative once the origin has scrolled out before the visible edge.
    zero = (offset - (_orientation == Horizontal ? minX(visible) : minY(visible))) * scale;
    if (!std::isfinite(pixelsPerUnit) || pixelsPerUnit <= 0 || !std::isfinite(zero))
        return false;
    labelStep = labelStepInUnits(unit, pixelsPerUnit);
    return true;
}

QList<QPair<double, QString>> QVRulerView::labelsForRange(double from, double to) const
{
    QList<QPair<double, QString>> labels;
    double pixelsPerUnit = 0, zero = 0, step = 1;
    if (!unitScale(pixelsPerUnit, zero, step))
        return labels;
    const double stepPixels = step * pixelsPerUnit;
    // Marks are counted in whole steps from the zero. With the zero at 120, 72 pixels a step and
    // the range 0 to 300, i runs from -1 to 2 and the marks lie at 48, 120, 192 and 264.
    const double first = std::ceil((from - zero) / stepPixels), last = std::floor((to - zero) / stepPixels);
    if (!std::isfinite(first) || !std::isfinite(last) || last - first > kMaximumMarks)
        return labels;
    for (double i = first; i <= last; ++i)
        labels.append({zero + i * stepPixels, QString::number(i * step, 'g', 6)});
    return labels;
}

void QVRulerView::drawHashMarksAndLabelsInRect(QPainter &painter, const QRectF &r)
{
    const bool horizontal = _orientation == Horizontal;
    const double from = horizontal ? minX(r) : minY(r);
    const double to = horizontal ? maxX(r) : maxY(r);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 0));
    double pixelsPerUnit = 0, zero = 0, step = 1;
    if (unitScale(pixelsPerUnit, zero, step)) {
        const double stepPixels = step * pixelsPerUnit;
        // Minor marks: quarters of a label step while they stay apart.
        const double minor = stepPixels / 4;
        if (minor >= 5) {
            const double first = std::ceil((from - zero) / minor), last = std::floor((to - zero) / minor);
            if (std::isfinite(first) && std::isfinite(last) && last - first < kMaximumMarks)
                for (double i = first; i <= last; ++i) {
                    const double p = zero + i * minor;
                    // Even quarters, the halves of a label step, get the longer mark. Every fourth
                    // one coincides with a label's full-height line.
                    const double length = std::fmod(std::abs(i), 2.0) == 0 ? 7 : 4;
                    painter.drawLine(horizontal ? QLineF(p, kThickness - length, p, kThickness)
                                                : QLineF(kThickness - length, p, kThickness, p));
                }
        }
        // Starts one step early because a label's text runs on from its mark and can reach into r
        // from a mark that lies before it.
        for (const auto &[p, text] : labelsForRange(from - stepPixels, to)) {
            painter.drawLine(horizontal ? QLineF(p, 0, p, kThickness) : QLineF(0, p, kThickness, p));
            // Labels read upright whichever way the ruler counts.
            const PainterStateGuard upright(painter);
            // The anchor is mapped to widget pixels before the transform is reset; text drawn
            // under the flipped transform would be mirrored.
            const QPointF at = painter.transform().map(horizontal ? QPointF(p + 2, 10) : QPointF(0, p));
            painter.resetTransform();
            if (horizontal) {
                painter.drawText(at, text);
            } else {
                painter.translate(at);
                painter.rotate(-90);
                painter.drawText(QPointF(2, 10), text);
            }
        }
    }
    // The range test also hides a line at -1, since the exposed rectangle starts at 0 or later.
    for (const double position : {_minlinepos, _midlinepos, _maxlinepos})
        if (position >= from && position <= to) {
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(lineRectForFloat(position));
        }
}

void QVRulerView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::Mid));
    // The edge line is drawn before the transform is set, in plain widget pixels.
    if (_orientation == Horizontal)
        painter.drawLine(0, height() - 1, width(), height() - 1);
    else
        painter.drawLine(width() - 1, 0, width() - 1, height());
    const QTransform t = rulerTransform();
    painter.setTransform(t);
    drawHashMarksAndLabelsInRect(painter, t.inverted().mapRect(QRectF(event->rect())));
}
