/*
 * Paints a flat patch of one colour and turns a left click into a call to its delegate. Qt sends
 * the release to the widget that was pressed even when the pointer has left it, so the highlight
 * is cleared there in either case.
 */
#include "libraries/ui/QVColorSwatch.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

QVColorSwatch::QVColorSwatch(QWidget *parent) : QWidget(parent) {}

void QVColorSwatch::setColor(const Color &color)
{
    _color = color;
    update();
}

void QVColorSwatch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), _color.toQColor());
    if (_hilited) {
        // Centred on the edge, so half the width shows inside.
        painter.setPen(QPen(palette().color(QPalette::Highlight), HiliteWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()));
    }
}

void QVColorSwatch::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    _hilited = true;
    update();
}

void QVColorSwatch::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Called while hilited() is still true.
    if (rect().contains(event->position().toPoint()) && _delegate)
        _delegate->swatchSelected(this);
    _hilited = false;
    update();
}
