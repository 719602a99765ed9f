#include "document/QVDocumentWorldSpace.h"

#include "platform/UndoManager.h"

#include <cmath>

const QString QVDocumentWorldSpace::kScaleFeet = QStringLiteral("Scale Feet");
const QString QVDocumentWorldSpace::kScaleMeters = QStringLiteral("Scale Meters");
const QString QVDocumentWorldSpace::kInches = QStringLiteral("Inches");
const QString QVDocumentWorldSpace::kCentimeters = QStringLiteral("Centimeters");

namespace
{

// Half a centimetre on paper, kept at the single precision plot files have always stored it in.
constexpr double kMetricSpacing = double(14.173f);
constexpr double kImperialSpacing = 18.0;
constexpr double kMetricRounding = 2.835;

// Nearest multiple of the step, halves away from zero.
double nearestGridLine(double value, double step)
{
    return std::round(value / step) * step;
}

} // namespace

std::unique_ptr<QVDocumentWorldSpace> QVDocumentWorldSpace::qvdocumentWorldSpace()
{
    return std::make_unique<QVDocumentWorldSpace>();
}

void QVDocumentWorldSpace::setOrigin(QPointF origin)
{
    _origin = origin;
    findGridOffset();
}

void QVDocumentWorldSpace::setOrigin(QPointF origin, UndoManager *undo)
{
    if (undo) {
        const QPointF old = _origin;
        undo->registerUndoWithTarget(this, [this, old, undo] { setOrigin(old, undo); });
    }
    setOrigin(origin);
}

void QVDocumentWorldSpace::scaleOriginBy(double factor)
{
    setOrigin(_origin * factor);
}

void QVDocumentWorldSpace::flipOrigin()
{
    setOrigin(QPointF(_origin.x(), flipY(_origin.y())));
}

void QVDocumentWorldSpace::setSpacing(double spacing)
{
    _spacing = spacing;
    findGridOffset();
}

void QVDocumentWorldSpace::findGridOffset()
{
    // Before a unit is chosen there is no grid; dividing by a zero spacing would give NaN.
    if (!(_spacing > 0)) {
        _gridoffset = QPointF(0, 0);
        return;
    }
    _gridoffset = QPointF(_origin.x() - nearestGridLine(_origin.x(), _spacing),
                          _origin.y() - nearestGridLine(_origin.y(), _spacing));
}

QPointF QVDocumentWorldSpace::snappedPoint(QPointF point) const
{
    const double h = _spacing * 0.5;
    if (!(h > 0))
        return point;
    auto snap = [h](double c, double o) { return nearestGridLine(c, h) + (o - nearestGridLine(o, h)); };
    return QPointF(snap(point.x(), _origin.x()), snap(point.y(), _origin.y()));
}

double QVDocumentWorldSpace::initialRounding() const
{
    if (_rulerunits == kInches)
        return 9;
    if (_rulerunits == kCentimeters)
        return kMetricRounding;
    if (_rulerunits == kScaleFeet)
        return 4.5;
    return kMetricRounding;
}

void QVDocumentWorldSpace::initRounding()
{
    if (_rounding < 0)
        _rounding = initialRounding();
}

void QVDocumentWorldSpace::setRulerUnits(const QString &units)
{
    _rulerunits = units;
    if (units == kInches || units == kScaleFeet)
        setSpacing(kImperialSpacing);
    else if (units == kCentimeters || units == kScaleMeters)
        setSpacing(kMetricSpacing);
}

void QVDocumentWorldSpace::insureRulerUnits(const QLocale &locale)
{
    if (!_rulerunits.isEmpty())
        return;
    // Only the US keeps feet and inches; the UK counts lengths in metres like the rest.
    const bool metric = locale.measurementSystem() != QLocale::ImperialUSSystem;
    setRulerUnits(metric ? kScaleMeters : kScaleFeet);
    initializeDefaultHeight();
}

int QVDocumentWorldSpace::indexOfCurrentDocUnits() const
{
    return typeOfUnitsForRulerUnits(_rulerunits);
}

double QVDocumentWorldSpace::qvglScaleConversionFactor() const
{
    // Points per foot of a 3-D model: a metre at 1:50 is 56.7 points, a foot 0.96 of 18.
    return _rulerunits == kScaleMeters ? 17.28 : 18.0;
}

void QVDocumentWorldSpace::initializeDefaultHeight()
{
    _defaultHeight = _spacing < 18 ? _spacing * 28 : _spacing * 20;
}

bool QVDocumentWorldSpace::usesMetricSystem() const
{
    return _rulerunits == kScaleMeters || _rulerunits == kCentimeters;
}

bool QVDocumentWorldSpace::usesScaledRuler() const
{
    return _rulerunits == kScaleFeet || _rulerunits == kScaleMeters;
}

double QVDocumentWorldSpace::pointsPerRulerUnit(const QString &units, double otherwise)
{
    if (units == kInches)
        return kInchesPointsPerUnit;
    if (units == kCentimeters)
        return kCentimetersPointsPerUnit;
    if (units == kScaleFeet)
        return kScaleFeetPointsPerUnit;
    if (units == kScaleMeters)
        return kScaleMetersPointsPerUnit;
    return otherwise;
}

double QVDocumentWorldSpace::scaleFloatWithFloat(double points) const
{
    return points / pointsPerRulerUnit(_rulerunits, kScaleMetersPointsPerUnit);
}

// Binary plot form ------------------------------------------------------------------------------

namespace
{

// Numbers of the binary form are read at single precision, as they always have been.
double singlePrecision(const QVariant &value)
{
    return double(float(value.toDouble()));
}

} // namespace

void QVDocumentWorldSpace::addToDictionary(QVariantMap &dict) const
{
    dict.insert(QStringLiteral("docwidth"), _docsize.width());
    dict.insert(QStringLiteral("docheight"), _docsize.height());
    // No unit yet: the key stays out, which the reader takes as "not set".
    if (!_rulerunits.isNull())
        dict.insert(QStringLiteral("units"), _rulerunits);
    dict.insert(QStringLiteral("originx"), _origin.x());
    dict.insert(QStringLiteral("originy"), _origin.y());
    dict.insert(QStringLiteral("hexcirclesize"), _hexcirclesize);
    dict.insert(QStringLiteral("hexcirclewidth"), _hexcirclewidth);
    dict.insert(QStringLiteral("shouldrnd"), _shouldround);
    dict.insert(QStringLiteral("singlepage"), _scaleToOnePage);
    dict.insert(QStringLiteral("allowZoomedPrinting"), _allowZoomedPrinting);
    dict.insert(QStringLiteral("round"), _rounding);
    dict.insert(QStringLiteral("flip"), _flip);
    dict.insert(QStringLiteral("min_sect_bottom"), _minsectionbottom);
    dict.insert(QStringLiteral("min_sect_top"), _minsectiontop);
    dict.insert(QStringLiteral("default_height"), _defaultHeight);
}

void QVDocumentWorldSpace::setupWithDictionary(const QVariantMap &dict)
{
    auto number = [&dict](const char *key) { return singlePrecision(dict.value(QLatin1String(key))); };
    auto has = [&dict](const char *key) { return dict.contains(QLatin1String(key)); };

    setDocumentSize(QSizeF(number("docwidth"), number("docheight")));
    setFlip(dict.value(QStringLiteral("flip")).toBool());
    const QVariant units = dict.value(QStringLiteral("units"));
    setRulerUnits(units.isValid() ? units.toString() : QString());
    setOrigin(QPointF(number("originx"), number("originy")));
    if (has("hexcirclesize"))
        setHexcircleSize(number("hexcirclesize"));
    if (has("hexcirclewidth"))
        setHexcircleWidth(number("hexcirclewidth"));
    if (has("round"))
        setRounding(number("round"));
    if (has("shouldrnd"))
        setShouldRound(dict.value(QStringLiteral("shouldrnd")).toBool());
    if (has("singlepage"))
        setScaleToOnePageBeforePrinting(dict.value(QStringLiteral("singlepage")).toBool());
    setAllowZoomedPrinting(dict.value(QStringLiteral("allowZoomedPrinting")).toBool());
    if (has("min_sect_bottom"))
        setMinimumSectionBottom(number("min_sect_bottom"));
    if (has("min_sect_top"))
        setMinimumSectionTop(number("min_sect_top"));
    if (has("default_height"))
        setDefaultHeight(number("default_height"));
    else
        initializeDefaultHeight();
}

// XML plot form ---------------------------------------------------------------------------------

void QVDocumentWorldSpace::addToXMLRoot(ZQXMLObject &root) const
{
    root.addChildWithIdent(QStringLiteral("docwidth"), _docsize.width());
    root.addChildWithIdent(QStringLiteral("docheight"), _docsize.height());
    root.addChildWithIdent(QStringLiteral("units"), _rulerunits.isNull()
                                                        ? std::optional<QString>()
                                                        : std::optional<QString>(_rulerunits));
    root.addChildWithIdent(QStringLiteral("originx"), _origin.x());
    root.addChildWithIdent(QStringLiteral("originy"), _origin.y());
    root.addChildWithIdent(QStringLiteral("fieldstylesize"), _hexcirclesize);
    root.addChildWithIdent(QStringLiteral("fieldstylewidth"), _hexcirclewidth);
    root.addChildWithIdent(QStringLiteral("flip"), _flip);
    root.addChildWithIdent(QStringLiteral("shouldrnd"), _shouldround);
    root.addChildWithIdent(QStringLiteral("singlepage"), _scaleToOnePage);
    root.addChildWithIdent(QStringLiteral("allowZoomedPrinting"), _allowZoomedPrinting);
    root.addChildWithIdent(QStringLiteral("round"), _rounding);
    root.addChildWithIdent(QStringLiteral("min_sect_bottom"), _minsectionbottom);
    root.addChildWithIdent(QStringLiteral("min_sect_top"), _minsectiontop);
    root.addChildWithIdent(QStringLiteral("default_height"), _defaultHeight);
}

void QVDocumentWorldSpace::setupWithXMLRoot(const ZQXMLObject &root)
{
    auto element = [&root](const char *tag) {
        return root.oneForQuery(QLatin1String("<qvplot><") + QLatin1String(tag) + QLatin1Char('>'));
    };
    auto number = [](const ZQXMLObjectPtr &e) { return double(e->floatData()); };

    const ZQXMLObjectPtr width = element("docwidth");
    const ZQXMLObjectPtr height = element("docheight");
    if (width && height)
        setDocumentSize(QSizeF(number(width), number(height)));
    if (const ZQXMLObjectPtr e = element("flip"))
        setFlip(e->boolData());
    if (const ZQXMLObjectPtr e = element("units"))
        setRulerUnits(e->data().value_or(QString()));
    else
        insureRulerUnits();
    const ZQXMLObjectPtr originX = element("originx");
    const ZQXMLObjectPtr originY = element("originy");
    if (originX && originY)
        setOrigin(QPointF(number(originX), number(originY)));
    if (const ZQXMLObjectPtr e = element("fieldstylesize"))
        setHexcircleSize(number(e));
    if (const ZQXMLObjectPtr e = element("fieldstylewidth"))
        setHexcircleWidth(number(e));
    if (const ZQXMLObjectPtr e = element("round"))
        setRounding(number(e));
    if (const ZQXMLObjectPtr e = element("shouldrnd"))
        setShouldRound(e->boolData());
    if (const ZQXMLObjectPtr e = element("singlepage"))
        setScaleToOnePageBeforePrinting(e->boolData());
    if (const ZQXMLObjectPtr e = element("allowZoomedPrinting"))
        setAllowZoomedPrinting(e->boolData());
    if (const ZQXMLObjectPtr e = element("min_sect_bottom"))
        setMinimumSectionBottom(number(e));
    if (const ZQXMLObjectPtr e = element("min_sect_top"))
        setMinimumSectionTop(number(e));
    if (const ZQXMLObjectPtr e = element("default_height"))
        setDefaultHeight(number(e));
    else
        initializeDefaultHeight();
}
