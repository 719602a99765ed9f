// QVLight: the symbol outline and a strip type's fill outline, the plan drawing with the labels
// drawn over the instrument, the disc of the sections and the label fonts and colours.
#include "instruments/QVLight.h"

#include "database/QVKey.h"
#include "database/QVKeyEntry.h"
#include "document/QVDocument.h"
#include "document/QVDocumentViewSettingsManager.h"
#include "foundation/ZQAppKitGraphicUtilities.h"
#include "libraries/QVSymbol.h"
#include "libraries/QVSymbolManager.h"
#include "platform/PainterStateGuard.h"
#include "shapes/QVShapeView.h"
#include "text/QVInfoTextField.h"
#include "text/QVInfoTextFields.h"

#include <QPainter>

#include <cmath>

namespace
{

// The symbol whose outline a strip type fills: "mid…" fills "end…", an odd number the library
// symbol one below it; none when the type fills its own outline.
QVSymbolPtr stripFillSymbol(const QVKeyEntry &entry)
{
    const QString identifier = entry.symbol() ? entry.symbol()->identifier() : entry.symbolID();
    if (identifier.startsWith(QLatin1String("mid"))) {
        const QString partner = QStringLiteral("end%1").arg(identifier.mid(3));
        if (const QVKey *key = entry.owner())
            if (QVSymbolPtr custom = key->customSymbolForID(partner))
                return custom;
        return QVSymbolManager::sharedLibrarySymbolForID(partner);
    }
    const int number = identifier.toInt();
    if (number % 2 == 0)
        return nullptr;
    return QVSymbolManager::sharedLibrarySymbolForID(QString::number(number - 1));
}

} // namespace

void QVLight::createPath()
{
    if (deferPath())
        return;
    // A type whose symbol could not be resolved draws the default square too, so that the
    // instrument can still be seen, hit and selected.
    const QVKeyEntry *entry = keyEntry();
    QVSymbolPtr symbol = entry ? entry->symbol() : nullptr;
    if (!symbol)
        symbol = QVSymbol::defaultSymbol();
    const bool flipped = isFlipped();
    setPath(symbol->pathAtPoint(location(), rotation(), flipped));
    // Built with the outline, so that bounds and drawing do not look symbols up each time.
    _stripFillPath.reset();
    if (entry && entry->isStrip())
        if (const QVSymbolPtr fill = stripFillSymbol(*entry))
            _stripFillPath = fill->pathAtPoint(location(), rotation(), flipped);
    _bounds.reset();
}

const std::optional<BezierPath> &QVLight::pathForStripFill() const
{
    const std::optional<BezierPath> &own = path();
    return _stripFillPath ? _stripFillPath : own;
}

void QVLight::setPath(std::optional<BezierPath> path)
{
    QVLabelledShape<QVShape>::setPath(std::move(path));
    _bounds.reset();
}

QRectF QVLight::bounds() const
{
    // Building a deferred outline first may reset the bounds.
    const std::optional<BezierPath> &fill = pathForStripFill();
    if (_bounds)
        return *_bounds;
    // Only a strip type with a partner symbol has a fill outline of its own.
    if (!_stripFillPath) {
        _bounds = QVLabelledShape<QVShape>::bounds();
    } else {
        const QRectF box = fill->isEmpty() ? QRectF() : fill->bounds();
        const bool finite = std::isfinite(box.x()) && std::isfinite(box.y()) && std::isfinite(box.width()) &&
                            std::isfinite(box.height());
        _bounds = finite ? box : QRectF();
    }
    return *_bounds;
}

void QVLight::drawStripFill(QPainter &painter)
{
    if (const std::optional<BezierPath> &fill = pathForStripFill())
        fill->fill(painter);
}

void QVLight::draw(QPainter &painter)
{
    {
        PainterStateGuard state(painter);
        painter.setClipRect(drawBounds(), Qt::IntersectClip);
        drawPlan(painter, 1.0f, true);
    }
    // Labels may stand well away from the symbol.
    _fields->drawAll(painter);
    // A level bar belongs to an instrument with a beam, and none has one.
}

void QVLight::drawLighter(QPainter &painter, float lightness)
{
    drawPlan(painter, lightness, false);
    _fields->drawAllLighter(painter, lightness);
}

void QVLight::drawPlan(QPainter &painter, float lightness, bool plain)
{
    if (!path())
        return;
    const QVDocument *owner = document();
    const QVDocumentViewSettingsManager *settings = owner ? owner->viewSettings() : nullptr;
    const bool override = settings && settings->overrideColor();
    const QVKeyEntry *entry = keyEntry();
    if (_drawFill) {
        // A "misc" object keeps its own colour in a black-and-white plan; lightened, it does not.
        const bool white = override && !(plain && entry && entry->isMisc());
        const std::optional<Color> fill = white ? std::optional(Color::whiteColor()) : _fillColor;
        if (fill) {
            zqSetFillColorLighter(painter, *fill, lightness);
            if (entry && entry->isStrip())
                drawStripFill(painter);
            else
                _path->fill(painter);
        }
    }
    if (_drawStroke) {
        const std::optional<Color> stroke = override ? std::optional(Color::blackColor()) : _strokeColor;
        if (stroke) {
            zqSetStrokeColorLighter(painter, *stroke, lightness);
            _path->setLineWidth(_strokeWidth);
            _path->stroke(painter);
        }
    }
}

QRectF QVLight::drawExtent() const
{
    return unionRect(drawBounds(), _fields->drawExtent());
}

bool QVLight::shouldDrawInRect(const QRectF &rect, QVShapeView *view) const
{
    // Sections draw the disc through drawWithSection.
    if (view && view->sectionLayer())
        return false;
    return rectsIntersect(drawBounds(), rect) || _fields->shouldDrawInRect(rect, view);
}

void QVLight::drawWithSection(QPainter &painter, QVShapeSectionLayer *sectionLayer, const QRectF &rect)
{
    drawSectionDisc(painter, sectionLayer, rect, 1.0f);
}

void QVLight::drawWithSection(QPainter &painter, QVShapeSectionLayer *sectionLayer, const QRectF &rect,
                              float lightness)
{
    drawSectionDisc(painter, sectionLayer, rect, lightness);
}

void QVLight::drawSectionDisc(QPainter &painter, QVShapeSectionLayer *sectionLayer, const QRectF &rect,
                              float lightness)
{
    if (!shouldDrawInSection())
        return;
    const QRectF disc = boundsInSectionLayer(sectionLayer);
    if (!rectsIntersect(disc, rect))
        return;
    BezierPath oval = BezierPath::bezierPathWithOvalInRect(disc);
    oval.setLineWidth(_strokeWidth);
    // Both colours are set even when one is missing, so that the other is not left to chance.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Qt::NoPen);
    if (_fillColor) {
        zqSetFillColorLighter(painter, *_fillColor, lightness);
        oval.fill(painter);
    }
    if (_strokeColor) {
        zqSetStrokeColorLighter(painter, *_strokeColor, lightness);
        oval.stroke(painter);
    }
}
