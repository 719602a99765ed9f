// The drawing side of the channel and circuit fields. Lighter drawing blends the colours on the
// painter only, so stored colours stay as they are and nothing asks for a repaint.
#include "text/QVChannelTextField.h"
#include "text/QVCircuitTextField.h"

#include "document/QVDocument.h"
#include "document/QVDocumentViewSettingsManager.h"
#include "foundation/ZQAppKitGraphicUtilities.h"
#include "platform/Geometry.h"
#include "platform/PainterStateGuard.h"
#include "platform/PointText.h"

#include <QPainter>

#include <cmath>

namespace
{

// One line of text with its lower left corner at the point, upright whatever the world's
// orientation, unturned.
void drawStringAtPoint(QPainter &painter, const QFont &font, const QString &value, const QPointF &point)
{
    const QString text = QVTextfield::shownLine(value);
    // The guard takes back the font and the transform, so a caller's next string starts from the
    // same coordinates.
    const PainterStateGuard saved(painter);
    PointText::setFont(painter, font);
    const QFontMetricsF metrics = PointText::metrics(font);
    QRectF where(point.x(), point.y(), metrics.horizontalAdvance(text), metrics.height());
    // A negative determinant means the world mirrors text. The origin then moves to the point and
    // y is turned over, so a box from -height to 0 covers the same area as before: with height 12
    // at y 20, local -12 to 0 lands on 20 to 32.
    if (painter.worldTransform().determinant() < 0) {
        painter.translate(point);
        painter.scale(1, -1);
        where = QRectF(0, -where.height(), where.width(), where.height());
    }
    painter.drawText(where, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

} // namespace

// Channel fields

std::optional<QRectF> QVChannelTextField::levelBarBounds() const
{
    // Channels joined by "&" share no single level, so they get no bar. An unset channel counts as
    // empty and passes this test.
    if (_value.value_or(QString()).contains(QLatin1Char('&')))
        return std::nullopt;
    // A field outside a QVDocument, or in one without view settings, has nothing that asks for
    // levels and gets no bar.
    const auto *owner = dynamic_cast<const QVDocument *>(qvdocument());
    const QVDocumentViewSettingsManager *settings = owner ? owner->viewSettings() : nullptr;
    if (!settings || !settings->showChannelLevels())
        return std::nullopt;
    const QRectF b = bounds();
    // Half the box height, but at most 10: a box 14 high gives a bar of 7, one 30 high a bar of
    // 10.
    return QRectF(b.x(), b.y(), b.width(), std::min(b.height() / 2, 10.0));
}

void QVChannelTextField::draw(QPainter &painter)
{
    drawChannel(painter, 1.0f);
}

void QVChannelTextField::drawLighter(QPainter &painter, float lightness)
{
    drawChannel(painter, lightness);
}

void QVChannelTextField::drawChannel(QPainter &painter, float lightness)
{
    // A field still being created shows just its basic shape, at full strength whatever lightness
    // was passed.
    if (_isCreating) {
        QVShape::drawLighter(painter, 1.0f);
        return;
    }
    // Console text falls back to black without a stroke colour, while the ordinary text further
    // down is then not drawn.
    const Color textColor = _strokeColor.value_or(Color::blackColor());
    // Console mode returns before fill, bar and text, and does not look at the stroke, fill or
    // editing flags.
    if (_switch) {
        const QRectF b = bounds();
        const QFont font = fontFromAttributes(_attributes.value_or(QVariantMap()));
        const PainterStateGuard saved(painter);
        zqSetStrokeColorLighter(painter, textColor, lightness);
        const QString channel = _value.value_or(QString());
        // The channel sits 15 above the level: in a box starting at y 100 they are placed at 116
        // and 101. The 16 here goes with the extra height that textBounds reserves, so change them
        // together.
        drawStringAtPoint(painter, font, channel, QPointF(b.x() + 1, b.y() + 16));
        // The level is rounded to a whole number, 49.5 becoming 50, and is left out for several
        // channels.
        if (!channel.contains(QLatin1Char('&')))
            drawStringAtPoint(painter, font, QString::number(std::lround(_channelLevel)),
                              QPointF(b.x() + 1, b.y() + 1));
        return;
    }
    // Colour and path are both optional, and this test is what allows them to be dereferenced
    // below.
    if (_drawFill && _fillColor && _path) {
        zqSetFillColorLighter(painter, *_fillColor, lightness);
        _path->fill(painter);
    }
    if (const std::optional<QRectF> bar = levelBarBounds()) {
        const PainterStateGuard saved(painter);
        // The lit part is the level's share of the width: a bar 80 wide at level 25 gets 20 yellow
        // and 60 grey. For levels from 0 to 100 the two parts meet and fill the bar exactly.
        const double lit = bar->width() * _channelLevel / 100;
        painter.fillRect(QRectF(bar->x(), bar->y(), lit, bar->height()), QColor::fromRgbF(1, 1, 0));
        painter.fillRect(QRectF(bar->x() + lit, bar->y(), bar->width() - lit, bar->height()),
                         QColor::fromRgbF(0.5, 0.5, 0.5, 0.5));
    }
    // The text is skipped during editing, and also when there is no stroke colour or no text.
    if (_drawStroke && !_editing && _strokeColor)
        if (const std::optional<QString> shown = text()) {
            zqSetStrokeColorLighter(painter, *_strokeColor, lightness);
            drawShownText(painter, _attributes.value_or(QVariantMap()), *shown);
        }
}

// Circuit fields

void QVCircuitTextField::draw(QPainter &painter)
{
    drawCircuit(painter, 1.0f);
}

void QVCircuitTextField::drawLighter(QPainter &painter, float lightness)
{
    drawCircuit(painter, lightness);
}

void QVCircuitTextField::drawCircuit(QPainter &painter, float lightness)
{
    if (_isCreating) {
        QVShape::drawLighter(painter, 1.0f);
        return;
    }
    // The box and the text as any shape draws its outline, then the text on top.
    QVShape::drawLighter(painter, lightness);
    if (_drawStroke && !_editing && _strokeColor)
        if (const std::optional<QString> shown = text()) {
            zqSetStrokeColorLighter(painter, *_strokeColor, lightness);
            drawShownText(painter, _attributes.value_or(QVariantMap()), *shown);
        }
    // An unused circuit is finished here. The colour test also covers the dereference for the
    // cross.
    if (!_switch || !_strokeColor)
        return;
    // Colour and line width of the cross end with this guard and do not reach the next shape
    // drawn.
    const PainterStateGuard saved(painter);
    // Full strength crosses in the text colour lightened by half; lighter drawing by the fraction.
    zqSetStrokeColorLighter(painter, *_strokeColor, lightness < 1.0f ? lightness : 0.5);
    // The pen is copied after the colour was set, so the cross keeps that colour and changes its
    // width alone.
    QPen pen = painter.pen();
    pen.setWidthF(1.0);
    painter.setPen(pen);
    // Location and size are used instead of bounds, which keeps the cross on the unrotated box.
    const QRectF box = QRectF(location(), size());
    painter.drawLine(QPointF(minX(box), minY(box)), QPointF(maxX(box), maxY(box)));
    painter.drawLine(QPointF(maxX(box), minY(box)), QPointF(minX(box), maxY(box)));
}
