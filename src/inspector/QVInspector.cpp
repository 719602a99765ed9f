#include "inspector/QVInspector.h"

#include "foundation/ZQGraphicUtilities.h"
#include "platform/FileNumbers.h"
#include "platform/UserDefaults.h"
#include "shapes/QVToolDefaults.h"

#include <limits>

namespace
{

double singlePrecisionDefault(const char *key)
{
    return static_cast<float>(UserDefaults::standard().doubleForKey(QString::fromLatin1(key)));
}

UserDefaults &defaults()
{
    return UserDefaults::standard();
}

// Stored numbers come from a file the user may have edited: saturate instead of overflowing.
int intDefault(const char *key)
{
    return FileNumbers::saturatingCast<int>(defaults().doubleForKey(QString::fromLatin1(key)));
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

void QVInspector::setRotation(double degrees)
{
    defaults().setDouble(degrees, QStringLiteral("rotate"));
}

void QVInspector::setDistance(double points)
{
    defaults().setDouble(points, QStringLiteral("dist"));
}

void QVInspector::setDirection(double degrees)
{
    defaults().setDouble(degrees, QStringLiteral("dir"));
}

int QVInspector::copies()
{
    return std::max(1, intDefault("copies"));
}

void QVInspector::setCopies(int copies)
{
    defaults().setInteger(copies, QStringLiteral("copies"));
}

float QVInspector::startWith()
{
    return float(QVToolDefaults::numberingStart());
}

void QVInspector::setStartWithPreference(float start)
{
    QVToolDefaults::setNumberingStart(start);
}

int QVInspector::changeBy()
{
    return intDefault("inspector_tools_delta");
}

void QVInspector::setChangeBy(int step)
{
    defaults().setInteger(step, QStringLiteral("inspector_tools_delta"));
}

int QVInspector::changeEvery()
{
    return intDefault("every");
}

void QVInspector::setChangeEvery(int every)
{
    defaults().setInteger(every, QStringLiteral("every"));
}

bool QVInspector::appendSubdivisions()
{
    return defaults().boolForKey(QStringLiteral("appendsubs"));
}

void QVInspector::setAppendSubdivisions(bool append)
{
    defaults().setBool(append, QStringLiteral("appendsubs"));
}

QString QVInspector::fillField()
{
    return defaults().stringForKey(QStringLiteral("fillfield")).value_or(QString());
}

void QVInspector::setFillField(const QString &field)
{
    defaults().setObject(field, QStringLiteral("fillfield"));
}

unsigned QVInspector::textAlignment()
{
    return QVToolDefaults::textAlignment();
}

void QVInspector::setTextAlignment(unsigned alignment)
{
    QVToolDefaults::setTextAlignment(alignment);
}
