// QVLight: the symbol outline and the plan drawing, the labels drawn over the instrument.
#include "instruments/QVLight.h"

#include "database/QVKeyEntry.h"
#include "libraries/QVSymbol.h"
#include "text/QVInfoTextFields.h"

#include <QPainter>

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
    setPath(symbol->pathAtPoint(location(), rotation(), isFlipped()));
}

void QVLight::draw(QPainter &painter)
{
    // The base outline only: its draw() would come back here through drawLighter.
    QVShape::drawLighter(painter, 1.0f);
    _fields->drawAll(painter);
}

void QVLight::drawLighter(QPainter &painter, float lightness)
{
    QVShape::drawLighter(painter, lightness);
    _fields->drawAllLighter(painter, lightness);
}
