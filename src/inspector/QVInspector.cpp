#include "inspector/QVInspector.h"

#include "foundation/ZQGraphicUtilities.h"
#include "platform/FileNumbers.h"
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

namespace
{
const QString ChangeByKey = QStringLiteral("inspector_tools_delta");
const QString ChangeEveryKey = QStringLiteral("every");
const QString AppendSubdivisionsKey = QStringLiteral("appendsubs");
const QString FillFieldKey = QStringLiteral("fillfield");
} // namespace

double QVInspector::startWith()
{
    return QVToolDefaults::numberingStart();
}

void QVInspector::setStartWithPreference(double start)
{
    QVToolDefaults::setNumberingStart(start);
}

int QVInspector::changeBy()
{
    return FileNumbers::saturatingCast<int>(UserDefaults::standard().integerForKey(ChangeByKey));
}

void QVInspector::setChangeBy(int step)
{
    UserDefaults::standard().setInteger(step, ChangeByKey);
}

int QVInspector::changeEvery()
{
    const double every = static_cast<float>(UserDefaults::standard().doubleForKey(ChangeEveryKey));
    return FileNumbers::saturatingCast<int>(every);
}

void QVInspector::setChangeEvery(int every)
{
    UserDefaults::standard().setInteger(every, ChangeEveryKey);
}

bool QVInspector::appendSubdivisions()
{
    return UserDefaults::standard().boolForKey(AppendSubdivisionsKey);
}

void QVInspector::setAppendSubdivisions(bool append)
{
    UserDefaults::standard().setBool(append, AppendSubdivisionsKey);
}

QString QVInspector::fillField()
{
    return UserDefaults::standard().stringForKey(FillFieldKey).value_or(QString());
}

void QVInspector::setFillField(const QString &name)
{
    UserDefaults::standard().setObject(name, FillFieldKey);
}
