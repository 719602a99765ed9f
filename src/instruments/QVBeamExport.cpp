// QVBeam: the 3-D side of a beam: model hand-over, light records, Collada and POV-Ray lights,
// candela through the gel and the illuminance it puts on a point.
#include "instruments/QVBeam.h"

#include "database/QVKey.h"
#include "document/QVDocument.h"
#include "document/QVDocumentWorldSpace.h"
#include "instruments/QVBeamExportTargets.h"
#include "instruments/QVLight.h"
#include "platform/FileNumbers.h"
#include "platform/UserDefaults.h"

#include <cmath>

namespace
{

// Points to POV-Ray units.
constexpr double povScale = 1.76367;
// The angle past which a surface faces away from the source (a shade under π/2, as ever).
constexpr double rightAngle = 1.5707;
// The "Spotlight" record's scale: points per metre or per foot.
constexpr double metricSpotlightScale = 56.7;
constexpr double imperialSpotlightScale = 18;

// NaN and infinities become 0, because printed they would be words such as "nan" in a field where
// a number is expected.
double finite(double value)
{
    return std::isfinite(value) ? value : 0;
}

// "%f" in the C locale whatever the user's.
QString fixed(double value)
{
    return QString::asprintf("%f", finite(value));
}

// The number's own text: 7.5, 15, no trailing zeros. Fifteen digits keep the product of two
// short decimals short (176.367, not 176.36700000000002).
QString plain(double value)
{
    return QString::number(finite(value), 'g', 15);
}

// Writes one line of three numbers, for example 1.000000,2.500000,0.000000.
void appendTriple(QString &text, const QVPoint3d &point)
{
    text += fixed(point.x()) + u',' + fixed(point.y()) + u',' + fixed(point.z()) + u'\n';
}

// A beam without a colour is exported as opaque black rather than left out, so each record keeps
// its three colour fields.
Color componentsOf(const std::optional<Color> &color)
{
    return color ? color->colorUsingCalibratedRGB() : Color::colorWithCalibratedRed(0, 0, 0, 1);
}

// The match is exact and case-sensitive. Any other text, including the empty one exportFormat()
// returns when the preference is unset, leads to the "Spotlight" record.
bool isNumericFormat(const QString &format)
{
    return format == QLatin1String("csv") || format == QLatin1String("txt");
}

} // namespace

QString QVBeam::exportFormat()
{
    return UserDefaults::standard().stringForKey(ExportFormatPreference).value_or(QString());
}

double QVBeam::scaleConversionFactor() const
{
    const QVDocument *document = beamDocument();
    // Without a document or its world space the factor is 18, never 0, so the divisions in
    // pointRelativeTo still work.
    return document && document->world() ? document->world()->qvglScaleConversionFactor() : 18;
}

QVPoint3d QVBeam::pointFromOrigin(const QVPoint3d &point) const
{
    const QVDocument *document = beamDocument();
    const QPointF origin = document && document->world() ? document->world()->origin() : QPointF();
    // Only x and y shift; the height stays. With the origin at (100, 50), the point (120, 80, 200)
    // becomes (20, 30, 200).
    return QVPoint3d::translatePoint(point, -origin.x(), -origin.y(), 0);
}

double QVBeam::largerSpread(double width, double length)
{
    // A NaN on either side yields the other value. For the width this is tested; for the length it
    // rests on std::max returning its first argument when the comparison is false, so the argument
    // order matters.
    return std::isnan(width) ? length : std::max(width, length);
}

QVPoint3d QVBeam::pointRelativeTo(const QVPoint3d &point, const QVPoint3d &ref, double scale)
{
    // The scale must not be 0. At 18 points to the unit, a point 90 points from ref along x comes
    // out as 5.
    return QVPoint3d((point.x() - ref.x()) / scale, (point.y() - ref.y()) / scale,
                     (point.z() - ref.z()) / scale);
}

// The model

void QVBeam::updateModel(QVBeamModel *model, const QVPoint3d &ref)
{
    const QVLight *instrument = light();
    if (!instrument)
        return;
    // Candela and colour are worked out once and shared by both outlines. The gel's loss is in the
    // candela, the dimmer level in the colour.
    const double candela = preferredCandelaModifiedByTransmission();
    const std::optional<Color> color = colorWithColor(gelColor(), _level, false);
    const bool hasMain = path().has_value();
    if (hasMain)
        updateModel(model, color, ref, mainAngle(), instrument->edgeType(), candela, instrument);
    // Next to a main beam, the alternate goes in as type 2 with half the candela, 5000 for 10000.
    // On its own it stands for the whole light and takes the instrument's edge type and full
    // candela.
    if (_altpath)
        updateModel(model, color, ref, altAngle(), hasMain ? 2 : instrument->edgeType(),
                    hasMain ? candela / 2 : candela, instrument);
}

void QVBeam::updateModel(QVBeamModel *model, const std::optional<Color> &color, const QVPoint3d &ref,
                         double beamAngle, int type, double candela, const QVGLModelLightDataSource *source)
{
    // Fills in the two positions from the source, so a null source ends the hand-over here.
    if (source)
        updateModel(model, color, ref, beamAngle, type, candela, source, source->locationForBeam3d(),
                    source->focusForBeam3d());
}

void QVBeam::updateModel(QVBeamModel *, const std::optional<Color> &, const QVPoint3d &, double, int, double,
                         const QVGLModelLightDataSource *, const QVPoint3d &, const QVPoint3d &)
{
}

// Records

void QVBeam::updateModel(QString &records, const QVPoint3d &ref)
{
    if (!light())
        return;
    const QString format = exportFormat();
    // Only "txt" dims the colour by the level; the other formats get the colour at full. The level
    // is also written as a field of its own in both kinds of record.
    const double level = format == QLatin1String("txt") ? _level : 1.0;
    const double alternate = altAngle();
    // When only the alternate outline exists, its angle also stands in for the main one, so the
    // record describes the beam that is there.
    const double main = _altpath && !path() ? alternate : mainAngle();
    appendRecord(records, format, colorWithColor(gelColor(), level, false), hangingPoint(), focusPoint(), ref,
                 main, alternate);
}

void QVBeam::appendRecord(QString &records, const QString &format, const std::optional<Color> &color,
                          const QVPoint3d &from, const QVPoint3d &to, const QVPoint3d &ref, double mainAngle,
                          double altAngle) const
{
    const QVLight *instrument = light();
    const QVDocument *document = beamDocument();
    const QVDocumentWorldSpace *world = document ? document->world() : nullptr;
    if (!instrument)
        return;
    // The numeric row carries the instrument's own candela with the transmission in a separate
    // column. The "Spotlight" record has no such column and gets candela already reduced by the
    // gel.
    if (isNumericFormat(format)) {
        addBeamToString(records, color, from, to, ref, mainAngle, instrument->candela(), _level,
                        instrument->transmissionForBeam(), scaleConversionFactor());
        return;
    }
    // The alternate angle serves as hot spot and the main one as fall-off. If one is 0 it is set
    // one degree from the other: 20 and 0 give 20 and 21, 0 and 30 give 29 and 30. Both at 0 give
    // 15 and 16.
    double hotSpot = altAngle, fallOff = mainAngle;
    if (hotSpot != 0 && fallOff == 0)
        fallOff = hotSpot + 1;
    else if (hotSpot == 0 && fallOff != 0)
        hotSpot = fallOff - 1;
    else if (hotSpot == 0 && fallOff == 0) {
        hotSpot = 15;
        fallOff = 16;
    }
    // With the preference on, a default point replaces ref, so positions are written in the
    // document's own coordinates; they are still divided by the scale.
    const QVPoint3d origin =
        UserDefaults::standard().boolForKey(ExportDocumentCoordinatesPreference) ? QVPoint3d() : ref;
    const bool metric = world && world->usesMetricSystem();
    addBeamToString(records, color, from, to, origin, hotSpot, fallOff,
                    preferredCandelaModifiedByTransmission(), _level,
                    metric ? metricSpotlightScale : imperialSpotlightScale, instrument->UIDForOwner());
}

void QVBeam::addBeamToString(QString &text, const std::optional<Color> &color, const QVPoint3d &from,
                             const QVPoint3d &to, const QVPoint3d &ref, double beamAngle, double candela,
                             double level, double transmission, double scale)
{
    const Color rgb = componentsOf(color);
    const QVPoint3d a = pointRelativeTo(from, ref, scale), b = pointRelativeTo(to, ref, scale);
    // The order of this array is the column order of the file, so a new value belongs at the end
    // unless the readers change too. The angle is halved and the level becomes a percentage: 26
    // degrees and 0.75 are written as 13 and 75.
    const double fields[] = {rgb.redComponent(),
                             rgb.greenComponent(),
                             rgb.blueComponent(),
                             a.x(),
                             a.y(),
                             a.z(),
                             b.x(),
                             b.y(),
                             b.z(),
                             beamAngle / 2,
                             candela,
                             level * 100,
                             transmission};
    QStringList texts;
    // fixed() writes a point as the decimal sign in any locale, which leaves the comma free to
    // separate the columns.
    for (const double field : fields)
        texts += fixed(field);
    text += texts.join(u',') + u'\n';
}

void QVBeam::addBeamToString(QString &text, const std::optional<Color> &color, const QVPoint3d &from,
                             const QVPoint3d &to, const QVPoint3d &ref, double hotSpot, double fallOff,
                             double candela, double level, double scale, const QString &name)
{
    const Color rgb = componentsOf(color);
    text += QLatin1String("Spotlight\n");
    appendTriple(text, pointRelativeTo(from, ref, scale));
    appendTriple(text, pointRelativeTo(to, ref, scale));
    // The name is typed by the user; a line break in it would end the record's line.
    if (!name.isEmpty()) {
        // The copy is cleaned, with each break turned into a space. An empty name drops the whole
        // "N" block, heading included.
        QString line = name;
        for (const QChar lineBreak : {QChar(u'\n'), QChar(u'\r'), QChar(0x2028), QChar(0x2029)})
            line.replace(lineBreak, u' ');
        text += QLatin1String("N\n") + line + u'\n';
    }
    text += QLatin1String("I\n") + fixed(level) + u'\n';
    text += QLatin1String("H\n") + fixed(hotSpot) + u'\n';
    text += QLatin1String("F\n") + fixed(fallOff) + u'\n';
    const auto byte = [](double component) {
        // Scales a component so that 1.0 becomes 255 and 0 stays 0.
        return QString::number(FileNumbers::saturatingCast<int>(component * 255));
    };
    text += QLatin1String("C\n") + byte(rgb.redComponent()) + u',' + byte(rgb.greenComponent()) + u',' +
            byte(rgb.blueComponent()) + u'\n';
    text += QLatin1String("P\nI\n") + fixed(candela) + QLatin1String("\nX\nX\n");
}

// Collada

void QVBeam::addToColladaExporter(QVColladaExporter &exporter, const QVPoint3d &ref, qint64 flags)
{
    const double scale = scaleConversionFactor();
    // The colour is asked for at level 1.0 because _level goes along as its own argument; dimming
    // the colour too would count the level twice.
    exporter.addNewLightToLibraryWithAngle(mainAngle(), colorWithColor(gelColor(), 1.0, false), _level,
                                           preferredCandelaModifiedByTransmission(), flags);
    // Must follow the library call, since it places whichever light is current. Both points use
    // the same reference and scale, which keeps the direction of the beam.
    exporter.addInstanceOfCurrentLightWithLocation(pointRelativeTo(hangingPoint(), ref, scale),
                                                   pointRelativeTo(focusPoint(), ref, scale), flags);
}

// POV-Ray

void QVBeam::appendStringForPOV(QString &text)
{
    const QVLight *instrument = light();
    if (!instrument)
        return;
    const int edge = instrument->edgeType();
    // The POV-Ray text has no separate level, so the dimming travels in the colour. The angle is
    // halved because a radius is measured from the axis: 30 degrees give 15. Edge type 3 is
    // written like type 1.
    appendStringForPOVWithColor(text, colorWithColor(gelColor(), _level, false),
                                pointFromOrigin(hangingPoint()), pointFromOrigin(focusPoint()),
                                mainAngle() / 2, edge == 3 ? 1 : edge);
}

void QVBeam::appendStringForPOVWithColor(QString &text, const std::optional<Color> &color,
                                         const QVPoint3d &from, const QVPoint3d &to, double radius, int type)
{
    const Color rgb = componentsOf(color);
    // POV-Ray's y axis points up, so height goes second and the plan's y third. The point (10, 20,
    // 100) is written as 17.636700, 176.367, 35.2734. The point_at triple below must keep the same
    // order.
    text += QLatin1String("\nlight_source {\n\t< ") + fixed(from.x() * povScale) + QLatin1String(" , ") +
            plain(from.z() * povScale) + QLatin1String(" , ") + plain(from.y() * povScale);
    text += QLatin1String(" >\n\tcolor rgb < ") + fixed(rgb.redComponent()) + QLatin1String(" , ") +
            fixed(rgb.greenComponent()) + QLatin1String(" , ") + fixed(rgb.blueComponent());
    text += QLatin1String(" >\n\tspotlight\n\tpoint_at < ") + plain(to.x() * povScale) +
            QLatin1String(" , ") + plain(to.z() * povScale) + QLatin1String(" , ") + plain(to.y() * povScale);
    text += QLatin1String(" >\n\tradius ") + fixed(radius);
    // Each branch also closes the light_source block opened above, so a new type has to end with
    // the brace as well.
    if (type == 1)
        text += QLatin1String("\n\ttightness 100\n}\n");
    else if (type == 2)
        text += QLatin1String("\n\tfalloff ") + plain(radius / 2) + QLatin1String("\n\ttightness 30\n}\n");
    else
        text += QLatin1String("\n\tfalloff ") + plain(radius) + QLatin1String("\n}\n");
}

// Candela and illuminance

double QVBeam::candelaModifiedByTransmission(double factor, double lowLimit) const
{
    const QVLight *instrument = light();
    if (!instrument)
        return 0;
    const double candela = instrument->candela();
    // Written as a negation so that NaN is caught along with 0 and negative factors. The candela
    // then comes back unreduced and the gel is not looked up.
    if (!(factor > 0))
        return candela;
    const QVDocument *document = beamDocument();
    const QVKey *key = document ? document->key().get() : nullptr;
    // Without a key the gel is unknown, which reads as clear.
    float transmission =
        key ? key->transmissionForColorName(instrument->infoForKey(QVLight::ColorKey)) / 100.0f : 1.0f;
    // Exactly 0 is taken as clear, and this test has to come first: otherwise a limit of 0.1 would
    // turn 0 into 0.1. Other low values are raised to the limit, so 4 percent counts as 10.
    if (transmission == 0)
        transmission = 1;
    else if (lowLimit > transmission)
        transmission = float(lowLimit);
    // Blends the bare candela with the one behind the gel. With 10000 candela, factor 0.5 and
    // transmission 0.4 this is 5000 + 2000 = 7000; factor 1 would give 4000.
    return candela * (1 - factor) + candela * factor * transmission;
}

double QVBeam::preferredCandelaModifiedByTransmission() const
{
    return candelaModifiedByTransmission(
        UserDefaults::standard().doubleForKey(GelTransmissionFactorPreference), 0.1);
}

double QVBeam::illuminationAtPoint(const QVPoint3d &point, qint64 normalOption) const
{
    const QPointF spot = point.nspoint();
    // The test is made in the plan, against either outline. A point outside both gets 0 whatever
    // its distance from the source.
    const bool lit = (path() && path()->containsPoint(spot)) || (_altpath && _altpath->containsPoint(spot));
    if (!lit)
        return 0;
    // Factor 1.0 and limit 0.0 apply the gel's full loss with no lower limit, independent of the
    // user's preference that the exports follow.
    return illuminationAtPoint(point, hangingPoint(), candelaModifiedByTransmission(1.0, 0.0), normalOption,
                               beamDocument());
}

double QVBeam::illuminationAtPoint(const QVPoint3d &point, const QVPoint3d &source, double candela,
                                   qint64 normalOption, const QVDocument *document)
{
    // Measured in document points and converted by the world space before it is squared. Without a
    // world space the raw distance is used.
    double distance = QVPoint3d::distancePoint(source, point);
    if (document && document->world())
        distance = document->world()->scaleFloatWithFloat(distance);
    // A point at the source has no direction to it.
    if (!(distance > 0))
        return 0;
    // Inverse square law: 10000 candela at a distance of 5 give 400.
    const double illuminance = candela / (distance * distance);
    // Option 0 asks for the light arriving at the point regardless of how a surface there is
    // turned.
    if (normalOption == 0)
        return illuminance;
    // Options 1 to 6 pick the direction the surface faces: up, -y, +y, -x, +x, down.
    static constexpr double normals[6][3] = {{0, 0, 1},  {0, -1, 0}, {0, 1, 0},
                                             {-1, 0, 0}, {1, 0, 0},  {0, 0, -1}};
    // Has to stand before the lookup, which would otherwise read outside the six rows.
    if (normalOption < 1 || normalOption > 6)
        return 0;
    const double *n = normals[normalOption - 1];
    // The angle is taken between three points, so the normal is passed as a point one unit away
    // from the lit one.
    const QVPoint3d normal = QVPoint3d::translatePoint(point, n[0], n[1], n[2]);
    const double angle = QVPoint3d::radiansFromPoint(source, point, normal);
    return angle < rightAngle ? illuminance * std::cos(rightAngle - angle) : 0;
}
