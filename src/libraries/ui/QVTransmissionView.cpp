/*
 * Paints the transmission curve of the owner's selected entry, asking the owner anew on each
 * paint, so a changed selection shows only after a repaint. paintEvent() turns the painter over,
 * then drawRect() draws the grid, the sample lines and the curve from the bottom left corner.
 */
#include "libraries/ui/QVTransmissionView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

QVTransmissionView::QVTransmissionView(QWidget *parent) : QWidget(parent)
{
    // Qt then leaves the old pixels in place, so drawRect() must fill the whole view before it can
    // return.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void QVTransmissionView::drawRect(QPainter &painter, const QRectF &) const
{
    const double w = width(), h = height();
    painter.fillRect(QRectF(0, 0, w, h), Qt::white);
    const QVColorEntryPtr entry = _owner ? _owner->selectedEntry() : nullptr;
    if (!entry)
        return;
    // At height 120 a value of 50 is drawn at y 60.
    const double scale = h / 100;
    const QColor ink = Qt::black;
    painter.setPen(QPen(ink, 0.5));
    for (int percent : GridPercentages)
        painter.drawLine(QPointF(0, percent * scale), QPointF(w, percent * scale));
    const QList<double> &values = entry->transmissionValues();
    // A curve needs two samples to span the width; with fewer the grid is all there is.
    if (values.size() < 2)
        return;
    // Ten values have nine gaps: at width 270 they stand 30 apart, the last on the right edge.
    const double step = w / double(values.size() - 1);
    QPainterPath curve;
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QPointF point(double(i) * step, values.at(i) * scale);
        if (i == 0)
            curve.moveTo(point);
        else
            curve.lineTo(point);
        painter.drawLine(QPointF(point.x(), 0), QPointF(point.x(), h));
    }
    painter.strokePath(curve, QPen(ink, 1));
}

void QVTransmissionView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(0, height());
    painter.scale(1, -1);
    drawRect(painter, QRectF(event->rect()));
}
