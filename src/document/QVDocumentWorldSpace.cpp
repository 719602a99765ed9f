/*
 * Keeps a plot's page size, origin, ruler unit and grid, and carries them to and from the binary
 * dictionary and the XML tree. Choosing a known unit sets the grid spacing, and a change of
 * spacing or origin recomputes the cached grid offset. The fallback default height is a multiple
 * of the spacing, so both readers set the unit before they derive it. Lengths are held in points;
 * the unit only decides steps and conversions.
 */
#include "document/QVDocumentWorldSpace.h"

#include "platform/UndoManager.h"

#include <cmath>

// The unit is recognised by exact comparison with these four strings. Other text, the null string
// included, takes the fallback of each conversion.
const QString QVDocumentWorldSpace::kScaleFeet = QStringLiteral("Scale Feet");
const QString QVDocumentWorldSpace::kScaleMeters = QStringLiteral("Scale Meters");
const QString QVDocumentWorldSpace::kInches = QStringLiteral("Inches");
const QString QVDocumentWorldSpace::kCentimeters = QStringLiteral("Centimeters");

namespace
{

// Half a centimetre on paper, kept at the single precision plot files have always stored it in.
constexpr double kMetricSpacing = double(14.173f);
// One foot at 1/4" to the foot, and also a quarter inch on paper (72 / 4).
constexpr double kImperialSpacing = 18.0;
// A millimetre on paper (28.35 / 10), which is 5 cm at 1:50 (56.7 * 0.05).
constexpr double kMetricRounding = 2.835;

// Nearest multiple of the step, halves away from zero.
double nearestGridLine(double value, double step)
{
    // The step must not be zero. With step 18, 45 gives 2.5, rounds to 3 and returns 54; -45
    // returns -54.
    return std::round(value / step) * step;
}

} // namespace

std::unique_ptr<QVDocumentWorldSpace> QVDocumentWorldSpace::qvdocumentWorldSpace()
{
    return std::make_unique<QVDocumentWorldSpace>();
}

// The one place that writes _origin, so the grid offset cannot fall behind it.
void QVDocumentWorldSpace::setOrigin(QPointF origin)
{
    _origin = origin;
    findGridOffset();
}

void QVDocumentWorldSpace::setOrigin(QPointF origin, UndoManager *undo)
{
    // The old origin is taken before the change. Without a manager the origin is simply set and no
    // step is recorded.
    if (undo) {
        const QPointF old = _origin;
        // The step calls this same overload, so running it registers the opposite change in turn.
        // It holds plain pointers: the world space and the manager must both exist when it runs.
        undo->registerUndoWithTarget(this, [this, old, undo] { setOrigin(old, undo); });
    }
    setOrigin(origin);
}

void QVDocumentWorldSpace::scaleOriginBy(double factor)
{
    setOrigin(_origin * factor);
}

// Mirrors the origin in the current page height, so the document size must be set first. With
// height 600, y 100 becomes 500, and a second call brings it back.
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
        // The negated test brings a NaN spacing here too, which a plain "<= 0" would let through.
        _gridoffset = QPointF(0, 0);
        return;
    }
    _gridoffset = QPointF(_origin.x() - nearestGridLine(_origin.x(), _spacing),
                          _origin.y() - nearestGridLine(_origin.y(), _spacing));
}

// Snaps to half grid steps. The point is rounded to multiples of h counted from zero, then shifted
// by the origin's own remainder, so the origin lies on the snap grid. With spacing 18 and origin
// 40, h is 9 and the shift 4, and 47 becomes 45 + 4 = 49.
QPointF QVDocumentWorldSpace::snappedPoint(QPointF point) const
{
    const double h = _spacing * 0.5;
    if (!(h > 0))
        return point;
    // The remainder is taken against h and can differ from _gridoffset: origin 10 at spacing 18
    // gives 1 here and -8 there.
    auto snap = [h](double c, double o) { return nearestGridLine(c, h) + (o - nearestGridLine(o, h)); };
    return QPointF(snap(point.x(), _origin.x()), snap(point.y(), _origin.y()));
}

// In the document's unit these steps are 1/8 inch (9 / 72), 1 mm, 3 inches of a scale foot (4.5 /
// 18) and, for scale metres, 5 cm. An unset unit gets the metric step.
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
    // Negative means not set yet. Zero is a chosen value and stays; the formatter then does not
    // round. Call this after the unit is known, since a later unit change does not replace the
    // step.
    if (_rounding < 0)
        _rounding = initialRounding();
}

void QVDocumentWorldSpace::setRulerUnits(const QString &units)
{
    _rulerunits = units;
    // A paper unit and its scale unit share one spacing. Other names leave the spacing as it was,
    // and no name touches the rounding or the default height.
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
    // Must follow setRulerUnits, because the height is computed from the spacing set there.
    initializeDefaultHeight();
}

int QVDocumentWorldSpace::indexOfCurrentDocUnits() const
{
    return typeOfUnitsForRulerUnits(_rulerunits);
}

// A foot is 0.3048 m, and 0.3048 * 56.7 is 17.28. Units other than scale metres, an unset one
// included, get 18.
double QVDocumentWorldSpace::qvglScaleConversionFactor() const
{
    // Points per foot of a 3-D model: a metre at 1:50 is 56.7 points, a foot 0.96 of 18.
    return _rulerunits == kScaleMeters ? 17.28 : 18.0;
}

void QVDocumentWorldSpace::initializeDefaultHeight()
{
    // Spacing 18 gives 360 points, 20 scale feet; 14.173 gives about 396.8, 7 scale metres. With
    // no spacing the height is 0.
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

// The caller picks the value for an unknown or unset unit: scaleFloatWithFloat divides by 56.7,
// floatFromRulerObject multiplies by 1.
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
    // A missing key arrives as an invalid QVariant and reads as 0.
    return double(float(value.toDouble()));
}

} // namespace

// Spacing and grid offset are not written, as the reader derives them from unit and origin. The
// state kept around printing is left out too.
void QVDocumentWorldSpace::addToDictionary(QVariantMap &dict) const
{
    dict.insert(DocWidthKey, _docsize.width());
    dict.insert(DocHeightKey, _docsize.height());
    // No unit yet: the key stays out, which the reader takes as "not set".
    if (!_rulerunits.isNull())
        dict.insert(UnitsKey, _rulerunits);
    dict.insert(OriginXKey, _origin.x());
    dict.insert(OriginYKey, _origin.y());
    dict.insert(HexcircleSizeKey, _hexcirclesize);
    dict.insert(HexcircleWidthKey, _hexcirclewidth);
    dict.insert(ShouldRoundKey, _shouldround);
    dict.insert(SinglePageKey, _scaleToOnePage);
    dict.insert(AllowZoomedPrintingKey, _allowZoomedPrinting);
    dict.insert(RoundKey, _rounding);
    dict.insert(FlipKey, _flip);
    dict.insert(MinSectionBottomKey, _minsectionbottom);
    dict.insert(MinSectionTopKey, _minsectiontop);
    dict.insert(DefaultHeightKey, _defaultHeight);
}

// Absent keys are treated in two ways: those tested with has() keep the current value, while size,
// origin, flip and zoomed printing fall back to zero or false.
void QVDocumentWorldSpace::setupWithDictionary(const QVariantMap &dict)
{
    auto number = [&dict](const QString &key) { return singlePrecision(dict.value(key)); };
    auto has = [&dict](const QString &key) { return dict.contains(key); };

    setDocumentSize(QSizeF(number(DocWidthKey), number(DocHeightKey)));
    setFlip(dict.value(FlipKey).toBool());
    const QVariant units = dict.value(UnitsKey);
    // An absent unit becomes the null string; no unit is picked from the locale here, unlike in
    // the XML reader.
    setRulerUnits(units.isValid() ? units.toString() : QString());
    setOrigin(QPointF(number(OriginXKey), number(OriginYKey)));
    if (has(HexcircleSizeKey))
        setHexcircleSize(number(HexcircleSizeKey));
    if (has(HexcircleWidthKey))
        setHexcircleWidth(number(HexcircleWidthKey));
    if (has(RoundKey))
        setRounding(number(RoundKey));
    if (has(ShouldRoundKey))
        setShouldRound(dict.value(ShouldRoundKey).toBool());
    if (has(SinglePageKey))
        setScaleToOnePageBeforePrinting(dict.value(SinglePageKey).toBool());
    setAllowZoomedPrinting(dict.value(AllowZoomedPrintingKey).toBool());
    if (has(MinSectionBottomKey))
        setMinimumSectionBottom(number(MinSectionBottomKey));
    if (has(MinSectionTopKey))
        setMinimumSectionTop(number(MinSectionTopKey));
    if (has(DefaultHeightKey))
        setDefaultHeight(number(DefaultHeightKey));
    else
        initializeDefaultHeight();
}

// XML plot form ---------------------------------------------------------------------------------

void QVDocumentWorldSpace::addToXMLRoot(ZQXMLObject &root) const
{
    root.addChildWithIdent(DocWidthKey, _docsize.width());
    root.addChildWithIdent(DocHeightKey, _docsize.height());
    // An unset unit is still handed over, without text, because the reader picks a unit from the
    // locale when it finds no such child.
    root.addChildWithIdent(UnitsKey, _rulerunits.isNull() ? std::optional<QString>()
                                                          : std::optional<QString>(_rulerunits));
    root.addChildWithIdent(OriginXKey, _origin.x());
    root.addChildWithIdent(OriginYKey, _origin.y());
    root.addChildWithIdent(FieldStyleSizeTag, _hexcirclesize);
    root.addChildWithIdent(FieldStyleWidthTag, _hexcirclewidth);
    root.addChildWithIdent(FlipKey, _flip);
    root.addChildWithIdent(ShouldRoundKey, _shouldround);
    root.addChildWithIdent(SinglePageKey, _scaleToOnePage);
    root.addChildWithIdent(AllowZoomedPrintingKey, _allowZoomedPrinting);
    root.addChildWithIdent(RoundKey, _rounding);
    root.addChildWithIdent(MinSectionBottomKey, _minsectionbottom);
    root.addChildWithIdent(MinSectionTopKey, _minsectiontop);
    root.addChildWithIdent(DefaultHeightKey, _defaultHeight);
}

// A child that is absent leaves its setting alone, apart from the unit and the default height,
// which are then derived.
void QVDocumentWorldSpace::setupWithXMLRoot(const ZQXMLObject &root)
{
    auto element = [&root](const QString &tag) { return root.childWithIdent(tag); };
    auto number = [](const ZQXMLObjectPtr &e) { return double(e->floatData()); };

    const ZQXMLObjectPtr width = element(DocWidthKey);
    const ZQXMLObjectPtr height = element(DocHeightKey);
    // Width and height count only as a pair, and so do the origin's coordinates below; half a pair
    // is ignored.
    if (width && height)
        setDocumentSize(QSizeF(number(width), number(height)));
    if (const ZQXMLObjectPtr e = element(FlipKey))
        setFlip(e->boolData());
    if (const ZQXMLObjectPtr e = element(UnitsKey))
        setRulerUnits(e->data().value_or(QString()));
    else
        insureRulerUnits();
    const ZQXMLObjectPtr originX = element(OriginXKey);
    const ZQXMLObjectPtr originY = element(OriginYKey);
    if (originX && originY)
        setOrigin(QPointF(number(originX), number(originY)));
    if (const ZQXMLObjectPtr e = element(FieldStyleSizeTag))
        setHexcircleSize(number(e));
    if (const ZQXMLObjectPtr e = element(FieldStyleWidthTag))
        setHexcircleWidth(number(e));
    if (const ZQXMLObjectPtr e = element(RoundKey))
        setRounding(number(e));
    if (const ZQXMLObjectPtr e = element(ShouldRoundKey))
        setShouldRound(e->boolData());
    if (const ZQXMLObjectPtr e = element(SinglePageKey))
        setScaleToOnePageBeforePrinting(e->boolData());
    if (const ZQXMLObjectPtr e = element(AllowZoomedPrintingKey))
        setAllowZoomedPrinting(e->boolData());
    if (const ZQXMLObjectPtr e = element(MinSectionBottomKey))
        setMinimumSectionBottom(number(e));
    if (const ZQXMLObjectPtr e = element(MinSectionTopKey))
        setMinimumSectionTop(number(e));
    if (const ZQXMLObjectPtr e = element(DefaultHeightKey))
        setDefaultHeight(number(e));
    else
        initializeDefaultHeight();
}
