#include "inspector/QVInspector.h"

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

bool QVInspector::drawStrokeForSymbolTool(bool symbolTool)
{
    return QVToolDefaults::drawStrokeForSymbolTool(symbolTool);
}

bool QVInspector::drawFillForSymbolTool(bool symbolTool)
{
    return QVToolDefaults::drawFillForSymbolTool(symbolTool);
}
