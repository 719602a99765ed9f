// QVStripBeam: the lamp walk and each lamp's drawing, export and light.
#include "instruments/QVStripBeam.h"

#include "database/QVKeyEntry.h"
#include "document/QVDocument.h"
#include "document/QVDocumentViewSettingsManager.h"
#include "document/QVDocumentWorldSpace.h"
#include "foundation/ZQGraphicUtilities.h"
#include "foundation/ZQStringUtilities.h"
#include "instruments/QVBeamExportTargets.h"
#include "instruments/QVLight.h"
#include "libraries/QVSymbol.h"

namespace
{

// The whole number that turns the lamp distance into the step between neighbouring lamps. Without
// an entry it is 0, so adjustStripPoint leaves the point where it is for an odd symbol.
int lampStepFactor(const QVKeyEntry *entry)
{
    return entry ? leadingInt(entry->stringForKey(QVStripBeam::LampStepFactorKey)) : 0;
}

// Changes the point in place and leaves z alone, so a lamp keeps its height while it moves along
// or across the unit.
void moveInPlan(QVPoint3d &point, double length, double bearing)
{
    const QPointF moved = pointFromStartWithLengthDirection(point.nspoint(), length, bearing);
    point.setX(moved.x());
    point.setY(moved.y());
}

} // namespace

std::shared_ptr<QVShape> QVStripBeam::newInstance() const
{
    return std::make_shared<QVStripBeam>();
}

// "4-4" gives two cells of 4 side by side, "4|4" the same two stacked; a "-" anywhere decides for
// side by side. A count of 0 stays in the list, because forEachLamp takes a cell's offset from its
// index.
QVStripBeam::Cells QVStripBeam::cellsOfText(const QString &lampsPerCell)
{
    Cells cells;
    cells.sideBySide = lampsPerCell.contains(u'-');
    for (const QString &piece :
         substringsUsingSeperator(lampsPerCell, cells.sideBySide ? QStringLiteral("-") : QStringLiteral("|")))
        cells.lamps += leadingInt(piece);
    return cells;
}

// With an odd symbol, 4 lamps, distance 10 and factor 1, the length is 3 * 10 / 2 = 15; the walk
// then steps back by 10 to 5, -5 and -15, centred on the point. With an even symbol the lamp count
// and the factor play no part: maxY 30 and distance 10 put the first lamp at 25.
QPointF QVStripBeam::adjustStripPoint(const QPointF &point, double distance, const QVKeyEntry *entry,
                                      double rotation, int lamps)
{
    QVSymbolPtr symbol = entry ? entry->symbol() : nullptr;
    if (!symbol)
        symbol = QVSymbol::defaultSymbol();
    // Odd symbols centre the lamps on the point; even ones start them at the symbol's edge.
    const double length = leadingInt(symbol->identifier()) % 2 != 0
                              ? (lamps - 1) * (lampStepFactor(entry) * distance) / 2
                              : symbol->maxY() - distance / 2;
    // Opposite to the rotation - 90 along which forEachLamp steps, so the walk runs back over the
    // unit. Turning only one of the two would send the lamps off one end.
    return pointFromStartWithLengthDirection(point, length, 90 + rotation);
}

QVPoint3d &QVStripBeam::adjustPoint3d(QVPoint3d &point, double distance, const QVKeyEntry *entry,
                                      double rotation, int lamps)
{
    const QPointF adjusted = adjustStripPoint(point.nspoint(), distance, entry, rotation, lamps);
    point.setX(adjusted.x());
    point.setY(adjusted.y());
    return point;
}

// Drawing, export and light all take their lamp positions from here, so a change moves them
// together. Without an instrument or a key entry the step is not called at all.
void QVStripBeam::forEachLamp(const std::function<void(const QVPoint3d &, const QVPoint3d &)> &step) const
{
    const QVLight *instrument = light();
    const QVKeyEntry *entry = instrument ? instrument->keyEntry() : nullptr;
    if (!entry)
        return;
    const QVShapeWorld *world = instrument->world();
    const std::optional<QVariant> distanceValue = entry->objectForKey(LampDistanceKey);
    // Without a world to convert the unit, or without a distance in the type, this is 0: the lamps
    // of a cell then share one place, but the step still runs for each.
    const double distance = world && distanceValue ? world->floatWithUnitsObject(*distanceValue) : 0;
    const double lampStep = distance * lampStepFactor(entry);
    const Cells cells = cellsOfText(entry->stringForKey(LampsPerCellKey));
    const double rotation = instrument->rotation();
    const QVPoint3d hanging = hangingPoint(), focus = focusPoint();
    int walked = 0;
    for (qsizetype cell = 0; cell < cells.lamps.size(); ++cell) {
        const int lamps = cells.lamps[cell];
        // A count from a damaged type is skipped, and a huge one stops at the bound.
        if (lamps <= 0)
            continue;
        // Every cell starts afresh from the unit's points, not from where the cell before ended.
        // Both points get the same shifts throughout, so each lamp's aim stays parallel to the
        // unit's.
        QVPoint3d from = hanging, to = focus;
        adjustPoint3d(from, distance, entry, rotation, lamps);
        adjustPoint3d(to, distance, entry, rotation, lamps);
        // Goes by the cell's index, skipped cells included: with a step of 10 the third cell lies
        // 20 from the first even if the second has no lamps.
        const double offset = double(cell) * lampStep;
        if (offset > 0) {
            if (cells.sideBySide) {
                // Across the unit, turning with it: the lamps run along 90 + rotation.
                moveInPlan(from, offset, normalizeDegrees(180 + rotation));
                moveInPlan(to, offset, normalizeDegrees(180 + rotation));
            } else {
                from.setZ(from.z() - offset);
                to.setZ(to.z() - offset);
            }
        }
        for (int lamp = 0; lamp < lamps; ++lamp) {
            // The count runs on across the cells and the return ends the whole walk, so after 1024
            // calls no further cell is tried.
            if (walked++ == MaximumLamps)
                return;
            // The step gets references to points that move right after the call, so it must copy
            // whatever it keeps.
            step(from, to);
            moveInPlan(from, lampStep, rotation - 90);
            moveInPlan(to, lampStep, rotation - 90);
        }
    }
}

// Sections

void QVStripBeam::drawBeamWithSection(QPainter &painter, QVShapeSectionLayer *sectionLayer,
                                      const QRectF &rect, float lightness)
{
    drawLampSections(painter, sectionLayer, rect, lightness, false);
}

void QVStripBeam::drawAltBeamWithSection(QPainter &painter, QVShapeSectionLayer *sectionLayer,
                                         const QRectF &rect, float lightness)
{
    drawLampSections(painter, sectionLayer, rect, lightness, true);
}

// Serves both beams; the flag picks the plane and the outline. The instrument may be null here:
// forEachLamp then calls nothing, so the lambda does not run with it.
void QVStripBeam::drawLampSections(QPainter &painter, QVShapeSectionLayer *sectionLayer, const QRectF &rect,
                                   float lightness, bool alternate)
{
    QVLight *instrument = light();
    const QVDocument *document = beamDocument();
    const QVDocumentViewSettingsManager *settings = document ? document->viewSettings() : nullptr;
    // Each beam asks its own creation flags: from 1 up the outline is taken at the focus height,
    // below that at the beam plane.
    const double plane =
        (alternate ? altPathCreationFlags() : pathCreationFlags()) >= 1 ? focusPoint().z() : beamPlane();
    qint64 sectionFlags = alternate ? SectionAlternate : 0;
    if (settings && settings->shouldShowBeamShutters())
        sectionFlags |= SectionShutters;
    const qint64 createFlags = alternate ? AlternateOutline : MainOutline;
    forEachLamp([&](const QVPoint3d &from, const QVPoint3d &to) {
        qint64 resultFlags = 0;
        const std::optional<BezierPath> outline =
            beamPathWithLocation(from, to, plane, false, instrument, createFlags, &resultFlags);
        // The plan outline is needed only for its bounds, which the section path takes as its box;
        // a lamp without an outline passes an empty box.
        const QRectF box = outline ? outline->bounds() : QRectF();
        drawSectionOutline(painter,
                           beamPathWithLocation(from, to, instrument, sectionFlags, plane, sectionLayer, box),
                           rect, lightness);
    });
}

// Export

void QVStripBeam::updateModel(QVBeamModel *model, const QVPoint3d &ref)
{
    const QVLight *instrument = light();
    if (!instrument)
        return;
    const std::optional<Color> color = colorWithColor(gelColor(), level(), false);
    const double candela = preferredCandelaModifiedByTransmission();
    const double main = mainAngle(), alternate = altAngle();
    const bool hasMain = path().has_value(), hasAlternate = altPath().has_value();
    forEachLamp([&](const QVPoint3d &from, const QVPoint3d &to) {
        if (hasMain)
            QVBeam::updateModel(model, color, ref, main, 2, candela, instrument, from, to);
        // The alternate beam gets half the candela only beside a main beam: of 10000 it gets 5000
        // then, and the full 10000 when it stands alone.
        if (hasAlternate)
            QVBeam::updateModel(model, color, ref, alternate, 2, hasMain ? candela / 2 : candela, instrument,
                                from, to);
    });
}

void QVStripBeam::updateModel(QString &records, const QVPoint3d &ref)
{
    const QString format = exportFormat();
    const std::optional<Color> color =
        colorWithColor(gelColor(), format == QLatin1String("csv") ? 1.0 : level(), false);
    const double alternate = altAngle();
    // A beam with only an alternate outline exports the alternate angle as its main one.
    const double main = altPath() && !path() ? alternate : mainAngle();
    forEachLamp([&](const QVPoint3d &from, const QVPoint3d &to) {
        appendRecord(records, format, color, from, to, ref, main, alternate);
    });
}

void QVStripBeam::addToColladaExporter(QVColladaExporter &exporter, const QVPoint3d &ref, qint64 flags)
{
    const double scale = scaleConversionFactor();
    // Taken at full level, since level() goes to the exporter as a value of its own.
    const std::optional<Color> color = colorWithColor(gelColor(), 1.0, false);
    const double angle = mainAngle(), candela = preferredCandelaModifiedByTransmission();
    forEachLamp([&](const QVPoint3d &from, const QVPoint3d &to) {
        // The light must be added before its instance, which refers to the exporter's current
        // light.
        exporter.addNewLightToLibraryWithAngle(angle, color, level(), candela, flags);
        exporter.addInstanceOfCurrentLightWithLocation(pointRelativeTo(from, ref, scale),
                                                       pointRelativeTo(to, ref, scale), flags);
    });
}

void QVStripBeam::appendStringForPOV(QString &text)
{
    const std::optional<Color> color = gelColor();
    // The angle spans the whole cone, the radius is measured from its axis: 26 becomes 13.
    const double radius = mainAngle() / 2;
    forEachLamp([&](const QVPoint3d &from, const QVPoint3d &to) {
        appendStringForPOVWithColor(text, color, pointFromOrigin(from), pointFromOrigin(to), radius, 2);
    });
}

double QVStripBeam::illuminationAtPoint(const QVPoint3d &point, qint64 normalOption) const
{
    QVLight *instrument = light();
    const double plane = beamPlane();
    const double candela = candelaModifiedByTransmission(1.0, 0.0);
    double sum = 0;
    forEachLamp([&](const QVPoint3d &from, const QVPoint3d &to) {
        qint64 resultFlags = 0;
        const std::optional<BezierPath> outline =
            beamPathWithLocation(from, to, plane, false, instrument, 0, &resultFlags);
        // The outline is a plan shape at the beam plane, so this test ignores the point's height.
        // Lamps whose outline misses the point add nothing, and with no lamps the sum is 0.
        if (outline && outline->containsPoint(point.nspoint()))
            sum += QVBeam::illuminationAtPoint(point, from, candela, normalOption, beamDocument());
    });
    return sum;
}
