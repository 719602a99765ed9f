#include "inspector/QVInspector.h"

#include "foundation/ZQGraphicUtilities.h"
#include "platform/UserDefaults.h"
#include "shapes/QVToolDefaults.h"

namespace
{

double singlePrecisionDefault(const char *key)
{
    return static_cast<float>(UserDefaults::standard().doubleForKey(QString::fromLatin1(key)));
}

} // namespace

double QVInspector::rotation()
{
    return singlePrecisionDefault("rotate");
}

double QVInspector::distance()
{
    return singlePrecisionDefault("dist");
}

double QVInspector::direction()
{
    return singlePrecisionDefault("dir");
}

QPointF QVInspector::deltaOffset(double extra, bool flipped)
{
    const double bearing = flipped ? 180 - direction() : direction();
    return pointFromStartWithLengthDirection(QPointF(0, 0), distance() + extra, bearing);
}

bool QVInspector::drawStrokeForSymbolTool(bool symbolTool)
{
    return QVToolDefaults::drawStrokeForSymbolTool(symbolTool);
}

bool QVInspector::drawFillForSymbolTool(bool symbolTool)
{
    return QVToolDefaults::drawFillForSymbolTool(symbolTool);
}
