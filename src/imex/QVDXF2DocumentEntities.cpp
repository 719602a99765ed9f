// The walk of a DXF entity list and the conversion of the drawing entities into plot shapes.
#include "imex/QVDXF2DocumentImporter.h"

#include "document/QVDocument.h"
#include "document/QVDocumentWorldSpace.h"
#include "foundation/ZQAppKitGraphicUtilities.h"
#include "foundation/ZQGraphicUtilities.h"
#include "platform/BezierPath.h"
#include "positions/QVLine3d.h"
#include "shapes/QVGroup.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVOvalShape.h"
#include "shapes/QVPathShape.h"

#include <QHash>

#include <cmath>
#include <numbers>

namespace
{

// Read as a 32-bit real, as angles and ellipse parameters are.
std::optional<double> real32(const QVDXFSection &entity, int code)
{
    const std::optional<double> value = QVDXF2DocumentImporter::dxfNumber(entity, code);
    // Values beyond 3.0e38 are refused before the cast, since converting a double outside the
    // range of a float is undefined. dxfNumber has already turned away text that is no finite
    // number.
    if (!value || std::abs(*value) > 3.0e38)
        return std::nullopt;
    // The trip through float rounds on purpose: 0.1 comes back as about 0.1000000015, as a 32-bit
    // reader would hold it.
    return double(float(*value));
}

// The integer value of a code: 0 when absent or not a number.
int integer(const QVDXFSection &entity, int code)
{
    // A fraction is cut off, so "3.7" gives 3, and magnitudes from 2.0e9 up give 0, which keeps
    // the conversion to int in range.
    return QVDXF2DocumentImporter::dxfInteger(entity.valueForCode(code));
}

// Every value of the code, in order; none when one is not a number. Read from the entity's own
// bytes: a polyline of a million vertices makes no list of texts.
std::optional<std::vector<double>> numbers(const QVDXFSection &entity, int code)
{
    // `numeric` starts out true, so an entity without the code gives an empty list, not none.
    // mappedPoints tells the two apart: an empty list still fits a count of 0.
    std::vector<double> values;
    bool numeric = true;
    entity.visitValuesForCode(code, [&](QByteArrayView text) {
        // Blanks around the number are ignored, as dxfNumber ignores them.
        const double value = text.trimmed().toDouble(&numeric);
        numeric = numeric && std::isfinite(value);
        if (numeric)
            values.push_back(value);
        return numeric;
    });
    if (!numeric)
        return std::nullopt;
    return values;
}

// Expects ends and heights already mapped to the page, by mapPoint and mapHeight. The line is not
// added to anything here: callers put it in a group or on a container themselves.
std::shared_ptr<QVLine3d> vectorLine(const QPointF &start, const QPointF &end, double startZ, double endZ,
                                     const Color &color)
{
    auto line = std::make_shared<QVLine3d>();
    line->initForAlgorithm();
    line->doDefaultInitialization();
    line->setStart(start);
    line->setEnd(end);
    line->setStartZ(startZ);
    line->setEndZ(endZ);
    line->setStrokeColor(color);
    line->setIsVector(true);
    return line;
}

} // namespace

// Scales, then translates, then flips, in that order, because the translation is given in the
// unflipped sense. With a unit factor of 72, a scale of 0.5 and a translation of 100, x = 10 lands
// at 10 * 72 * 0.5 + 100 = 460. The range test is on the result, so a modest raw number can still
// fail after scaling, and callers must handle none.
std::optional<QPointF> QVDXF2DocumentImporter::mapPoint(double x, double y, const CG3df &translate,
                                                        const CG3df &scale) const
{
    const QPointF point(convert(x, scale.x) + translate.x, flipYifNeeded(convert(y, scale.y) + translate.y));
    if (!isSaneCoordinate(point.x()) || !isSaneCoordinate(point.y()))
        return std::nullopt;
    return point;
}

// Heights are scaled and translated like x and y but not flipped: the page's flip concerns y
// alone.
std::optional<double> QVDXF2DocumentImporter::mapHeight(double z, const CG3df &translate,
                                                        const CG3df &scale) const
{
    const double height = convert(z, scale.z) + translate.z;
    return isSaneCoordinate(height) ? std::optional<double>(height) : std::nullopt;
}

std::optional<std::vector<QPointF>> QVDXF2DocumentImporter::mappedPoints(const QVDXFSection &entity,
                                                                         int countCode, int xCode, int yCode,
                                                                         const CG3df &translate,
                                                                         const CG3df &scale) const
{
    // The declared count must match both lists exactly. A count of 3 with three x values and two y
    // values gives none, since pairing them up would shift coordinates between points. An absent
    // count reads as 0, which with no values gives an empty list; callers then reject the path for
    // having too few elements.
    const int count = integer(entity, countCode);
    const auto xs = numbers(entity, xCode), ys = numbers(entity, yCode);
    if (!xs || !ys || count < 0 || xs->size() != std::size_t(count) || ys->size() != std::size_t(count))
        return std::nullopt;
    std::vector<QPointF> points;
    for (int i = 0; i < count; ++i) {
        const auto point = mapPoint((*xs)[i], (*ys)[i], translate, scale);
        // One point out of range fails the whole list; dropping just that point would change the
        // outline unnoticed.
        if (!point)
            return std::nullopt;
        points.push_back(*point);
    }
    return points;
}

void QVDXF2DocumentImporter::noteIncomplete(const QVDXFSection &entity)
{
    // Counts each damaged record, while tell() keeps a repeated text once with its number of
    // occurrences.
    ++_incomplete;
    tell(IncompleteEntityMessage.arg(entity.name()));
}

// Walks the records in order, holding back a POLYLINE until its vertices have been collected. A
// null container means that each entity goes to the layer it names; a block's walk is recognised
// by _blocksInUse. Returns false only when there is no document; a damaged entity is counted and
// the walk goes on.
bool QVDXF2DocumentImporter::importEntities(const QVDXFEntities &entities, const CG3df &translate,
                                            const CG3df &scale, double rotate, QVShapeContainer *container)
{
    QVDocument *document = delegate();
    if (!document)
        return false;
    // Nothing is lost if this walk starts inside another: a pending polyline is converted before
    // any later record, an INSERT included, reaches convertEntity.
    _pendingPolyline = nullptr;
    _pendingVertices.clear();
    const bool inBlock = !_blocksInUse.empty();
    try {
        for (const QVDXFMember &member : entities.objects()) {
            const QVDXFSection *entity = member.section();
            if (!entity)
                continue;
            if (inBlock) {
                // _blockEntities is not reset per walk, so the limit covers the entities of all
                // blocks together and bounds blocks that insert one another many times over. Only
                // this walk is left; a polyline pending at that moment is still converted below
                // the loop.
                if (_blockEntities >= _maximumBlockEntities) {
                    if (!std::exchange(_blockCapSaid, true))
                        tell(blockEntityCapMessage(_maximumBlockEntities));
                    break;
                }
                ++_blockEntities;
            }
            // Every record walked counts, VERTEX and SEQEND included: a polyline of four vertices
            // with its SEQEND adds 6. A damaged vertex is counted as incomplete in its own right,
            // so it has to be in this total, from which the closing message subtracts.
            ++_entcount;
            const QString type = entity->name();
            if (_pendingPolyline) {
                if (type == QLatin1String("VERTEX")) {
                    // Only the address is kept, so the entity list must outlive the pending
                    // polyline.
                    _pendingVertices.push_back(entity);
                    continue;
                }
                // The polyline goes where its own record is, with or without a SEQEND.
                convertPendingPolyline(_pendingContainer, translate, scale);
                if (type == QLatin1String("SEQEND"))
                    continue;
                // A polyline whose SEQEND is missing ended here, and this record is handled.
            }
            convertEntity(*entity, type, *document, container, translate, scale, rotate);
        }
        // A list that ends inside a polyline still gives the polyline.
        if (_pendingPolyline)
            convertPendingPolyline(_pendingContainer, translate, scale);
    } catch (const std::exception &) {
        _pendingPolyline = nullptr;
        _pendingVertices.clear();
        // The whole walk ends, not just the block's; the entity it stopped in (and each insert
        // around it) made nothing.
        ++_incomplete;
        throw;
    }
    return true;
}

void QVDXF2DocumentImporter::convertEntity(const QVDXFSection &entity, const QString &type,
                                           QVDocument &document, QVShapeContainer *container,
                                           const CG3df &translate, const CG3df &scale, double rotate)
{
    // The container (maybe a new layer) only for a kind that converts, so that a record passed
    // over leaves no empty layer behind.
    const auto into = [&] { return containerForEntity(entity, document, container); };
    // This entity's own shapes: those of a block it inserts count for their own entities.
    const ShapeTally outer = std::exchange(_entityShapes, {});
    // The kinds converted alike, by record type (compared exactly).
    using Conversion = bool (QVDXF2DocumentImporter::*)(const QVDXFSection &, QVShapeContainer *,
                                                        const CG3df &, const CG3df &);
    // Built once, on the first call. Every function listed reports false for damaged data and true
    // for anything else, including a shape left out for its size. INSERT and POLYLINE are handled
    // apart, as one needs the rotation and the other its later records.
    static const QHash<QString, Conversion> conversions = {
        {QStringLiteral("ARC"), &QVDXF2DocumentImporter::addArcEntity},
        {QStringLiteral("CIRCLE"), &QVDXF2DocumentImporter::addCircleEntity},
        {QStringLiteral("ELLIPSE"), &QVDXF2DocumentImporter::addEllipseEntity},
        {QStringLiteral("LINE"), &QVDXF2DocumentImporter::addLineEntity},
        {QStringLiteral("MLINE"), &QVDXF2DocumentImporter::addMLineEntity},
        {QStringLiteral("LWPOLYLINE"), &QVDXF2DocumentImporter::addLWPolylineEntity},
        {QStringLiteral("SPLINE"), &QVDXF2DocumentImporter::addSplineEntity},
        {QStringLiteral("TEXT"), &QVDXF2DocumentImporter::addTextEntity},
        {QStringLiteral("MTEXT"), &QVDXF2DocumentImporter::addMTextEntity},
        {QStringLiteral("3DFACE"), &QVDXF2DocumentImporter::add3DFaceEntity},
    };
    // Stays true for a POLYLINE, whose outcome is counted by convertPendingPolyline, and for an
    // unsupported kind, which noteUnsupported counts. Neither may be counted as incomplete as
    // well.
    bool made = true;
    _droppedForSize = false;
    // An unlisted type gives a null member pointer, which falls through to the other branches.
    if (const Conversion conversion = conversions.value(type)) {
        made = (this->*conversion)(entity, into(), translate, scale);
    } else if (type == QLatin1String("INSERT")) {
        made = addInsertEntity(entity, into(), translate, scale, rotate);
    } else if (type == QLatin1String("POLYLINE")) {
        _pendingPolyline = &entity;
        _pendingContainer = into();
        _pendingVertices.clear();
    } else {
        noteUnsupported(type);
    }
    // The exchange hands over this entity's tally and puts back the one of the entity around it in
    // the same step.
    countOutcome(entity, made, std::exchange(_entityShapes, outer));
}

// The cases exclude one another, so an entity adds to one counter at most and the closing
// subtraction stays right. A face with four edges, three refused and one added, still counts as
// imported.
void QVDXF2DocumentImporter::countOutcome(const QVDXFSection &entity, bool made, const ShapeTally &shapes)
{
    if (!made)
        noteIncomplete(entity);
    else if (shapes.refused > 0 && shapes.added == 0)
        ++_incomplete; // every shape it made was refused as empty (and said so)
    else if (takeDroppedForSize())
        ++_tooSmall;
}

void QVDXF2DocumentImporter::convertPendingPolyline(QVShapeContainer *container, const CG3df &translate,
                                                    const CG3df &scale)
{
    // The pending state is emptied before the conversion starts, so the same polyline cannot be
    // converted twice, and a second call with nothing pending returns at once.
    const QVDXFSection *polyline = std::exchange(_pendingPolyline, nullptr);
    const std::vector<const QVDXFSection *> vertices = std::exchange(_pendingVertices, {});
    if (!polyline)
        return;
    _droppedForSize = false;
    const ShapeTally outer = std::exchange(_entityShapes, {});
    const bool made = addPolyLineEntity(*polyline, vertices, container, translate, scale);
    countOutcome(*polyline, made, std::exchange(_entityShapes, outer));
}

void QVDXF2DocumentImporter::addPathShape(BezierPath path, const QVDXFSection &entity,
                                          QVShapeContainer *container)
{
    // Must come before the move below, which empties the path. keepsSize also records a refusal in
    // _droppedForSize, from which countOutcome learns that the entity was too small, not damaged.
    if (!keepsSize(path.bounds()))
        return;
    auto shape = std::make_shared<QVPathShape>();
    shape->initForAlgorithm();
    // Moved, not copied: a polyline of millions of vertices is held once.
    shape->setPath(std::move(path));
    shape->setDrawFill(false);
    shape->setStrokeColor(colorForEntity(entity));
    addShape(shape, container);
}

bool QVDXF2DocumentImporter::addLineEntity(const QVDXFSection &entity, QVShapeContainer *container,
                                           const CG3df &translate, const CG3df &scale)
{
    const auto x0 = dxfNumber(entity, 10), y0 = dxfNumber(entity, 20), x1 = dxfNumber(entity, 11),
               y1 = dxfNumber(entity, 21);
    if (!x0 || !y0 || !x1 || !y1)
        return false;
    const std::optional<double> z0 = dxfNumber(entity, 30);
    // The second height is read only when the first is there; with either missing the line is
    // flat.
    const std::optional<double> z1 = z0 ? dxfNumber(entity, 31) : std::nullopt;
    const auto start = mapPoint(*x0, *y0, translate, scale), end = mapPoint(*x1, *y1, translate, scale);
    if (!start || !end)
        return false;
    std::shared_ptr<QVShape> shape;
    // The raw heights decide, not the mapped ones, so a z translation does not turn a flat drawing
    // into vector lines. Heights 0 and 5 give a vector line; 0 and 0 give a plain one.
    if (z0 && z1 && (*z0 != 0 || *z1 != 0)) {
        const auto h0 = mapHeight(*z0, translate, scale), h1 = mapHeight(*z1, translate, scale);
        if (!h0 || !h1)
            return false;
        shape = vectorLine(*start, *end, *h0, *h1, colorForEntity(entity));
    } else {
        auto line = std::make_shared<QVLineShape>();
        line->initForAlgorithm();
        line->setStart(*start);
        line->setEnd(*end);
        line->setStrokeColor(colorForEntity(entity));
        shape = line;
    }
    if (keepsSize(shape->bounds()))
        addShape(shape, container);
    return true;
}

bool QVDXF2DocumentImporter::addArcEntity(const QVDXFSection &entity, QVShapeContainer *container,
                                          const CG3df &translate, const CG3df &scale)
{
    const auto x = dxfNumber(entity, 10), y = dxfNumber(entity, 20), r = dxfNumber(entity, 40);
    auto a0 = real32(entity, 50), a1 = real32(entity, 51);
    if (!x || !y || !r || !a0 || !a1)
        return false;
    const auto centre = mapPoint(*x, *y, translate, scale);
    // The radius takes the x factor alone, so an arc stays circular even where the factors differ;
    // the sign of the y factor is dealt with through the angles.
    const double radius = convert(*r, scale.x);
    if (!centre || !isSaneCoordinate(radius))
        return false;
    double start = *a0, end = *a1;
    // Mirroring top to bottom negates the angles and reverses the sense of turning, so the ends
    // also trade places: 30 to 120 becomes -120 to -30, each then normalized.
    const auto exchange = [&] {
        const double was = start;
        start = normalizeDegrees(-end);
        end = normalizeDegrees(-was);
    };
    if (scale.y < 0)
        exchange();
    // A second mirroring undoes the first: with a negative y factor on a flipped page, 30 to 120
    // ends up as 30 to 120 again.
    if (isFlipped())
        exchange();
    BezierPath path;
    path.appendBezierPathWithArcWithCenter(*centre, radius, start, end);
    addPathShape(std::move(path), entity, container);
    return true;
}

bool QVDXF2DocumentImporter::addCircleEntity(const QVDXFSection &entity, QVShapeContainer *container,
                                             const CG3df &translate, const CG3df &scale)
{
    const auto x = dxfNumber(entity, 10), y = dxfNumber(entity, 20), radius = dxfNumber(entity, 40);
    if (!x || !y || !radius)
        return false;
    const double r = convert(*radius, scale.x);
    // Works out the corner of the surrounding square before any flip. With factors of 1 and no
    // translation, centre (50, 40) and radius 10 give left 40, bottom 30 and a side of 20.
    const double left = convert(*x, scale.x) - r + translate.x;
    const double bottom = convert(*y, scale.y) - r + translate.y;
    if (!isSaneCoordinate(r) || !isSaneCoordinate(left) || !isSaneCoordinate(bottom))
        return false;
    if (!keepsDiameter(2 * r))
        return true;
    // The flip needs the height too: mirrored, the square's other horizontal edge becomes its top.
    const double top =
        delegate() && delegate()->world() ? delegate()->world()->flipYifNeeded(bottom, 2 * r) : bottom;
    auto oval = std::make_shared<QVOvalShape>();
    oval->initForAlgorithm();
    oval->setLocation(QPointF(left, top));
    oval->setSize(QSizeF(2 * r, 2 * r));
    oval->setDrawFill(false);
    oval->setStrokeColor(colorForEntity(entity));
    addShape(oval, container);
    return true;
}

bool QVDXF2DocumentImporter::addEllipseEntity(const QVDXFSection &entity, QVShapeContainer *container,
                                              const CG3df &translate, const CG3df &scale)
{
    const auto x = dxfNumber(entity, 10), y = dxfNumber(entity, 20), ax = dxfNumber(entity, 11),
               ay = dxfNumber(entity, 21);
    const auto ratio = real32(entity, 40), start = real32(entity, 41);
    auto end = real32(entity, 42);
    if (!x || !y || !ax || !ay || !ratio || !start || !end)
        return false;
    // Mapped without mapPoint, because the flip is applied later, together with the axis. The axis
    // is a direction from the centre, so it is scaled but not translated.
    QPointF centre(convert(*x, scale.x) + translate.x, convert(*y, scale.y) + translate.y);
    QPointF axis(convert(*ax, scale.x), convert(*ay, scale.y));
    // A DXF ratio lies in (0, 1]; anything else is no ellipse.
    if (!isSaneCoordinate(centre.x()) || !isSaneCoordinate(centre.y()) || !isSaneCoordinate(axis.x()) ||
        !isSaneCoordinate(axis.y()) || !(*ratio > 0) || *ratio > 1)
        return false;
    // The path helper lays its axis vector's length across the vector and the ratio along it:
    // handing it the minor length and the inverse ratio puts the major axis where the drawing
    // has it. On a flipped page the axis is mirrored with the centre.
    axis *= *ratio;
    // An axis of (10, 0) with ratio 0.5 has become (5, 0) with an inverse of 2: 5 across the
    // vector and 5 * 2 = 10 along it.
    const double inverse = 1 / *ratio;
    if (isFlipped())
        axis.setY(-axis.y());
    // An arc that passes the parameter 0 is written with its end below its start.
    if (*end < *start)
        *end += 2 * std::numbers::pi;
    BezierPath path;
    if (isFlipped()) {
        // isFlipped() is true only with a document and a world, so neither pointer needs a test
        // here.
        centre.setY(delegate()->world()->flipY(centre.y()));
        path = ellipticalPathWithCenter(centre, axis, inverse, *start, *end);
    } else {
        // Without the flip the parameters are taken from the full turn, and trade places so that
        // the lower one stays first: 0 to 1.5 becomes 4.78318 to 6.28318.
        path = ellipticalPathWithCenter(centre, axis, inverse, 6.28318 - *end, 6.28318 - *start);
    }
    addPathShape(std::move(path), entity, container);
    return true;
}

namespace
{

// A path through the points, straight or (for fit points) with both controls at the midpoint.
BezierPath pathThrough(const std::vector<QPointF> &points, bool curved, bool closed)
{
    BezierPath path;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i == 0) {
            path.moveToPoint(points[i]);
        } else if (curved) {
            // With both controls on the midpoint the curve runs along the straight segment between
            // its ends: from (0, 0) to (10, 0) both controls are (5, 0).
            const QPointF mid = (points[i] + points[i - 1]) / 2;
            path.curveToPoint(points[i], mid, mid);
        } else {
            path.lineToPoint(points[i]);
        }
    }
    // The count also guards points.front(), as no points means no elements. Closing adds a
    // straight line, so three closed points give four elements; a single point stays at one, which
    // callers reject.
    if (path.elementCount() >= 2 && closed)
        path.lineToPoint(points.front());
    return path;
}

} // namespace

bool QVDXF2DocumentImporter::addLWPolylineEntity(const QVDXFSection &entity, QVShapeContainer *container,
                                                 const CG3df &translate, const CG3df &scale)
{
    std::optional<BezierPath> path;
    // The points go before the shape is made: a polyline may hold millions.
    if (const auto points = mappedPoints(entity, 90, 10, 20, translate, scale))
        path = pathThrough(*points, false, integer(entity, 70) & 1);
    if (!path || path->elementCount() < 2)
        return false;
    addPathShape(std::move(*path), entity, container);
    return true;
}

bool QVDXF2DocumentImporter::addPolyLineEntity(const QVDXFSection &entity,
                                               const std::vector<const QVDXFSection *> &vertices,
                                               QVShapeContainer *container, const CG3df &translate,
                                               const CG3df &scale)
{
    const int flags = integer(entity, 70);
    const bool closed = flags & 1;
    // Bit 8 marks a 3D polyline. Without it the vertices make one flat path and their heights are
    // not read; with it they make a group of vector lines. Flags of 9 are 8 + 1, a closed 3D
    // polyline.
    if (!(flags & 8)) {
        std::vector<QPointF> points;
        for (const QVDXFSection *vertex : vertices) {
            const auto x = dxfNumber(*vertex, 10), y = dxfNumber(*vertex, 20);
            if (!x || !y) {
                // A vertex lacking a coordinate is counted by itself and skipped, so its
                // neighbours are joined directly. One that is out of range fails the whole
                // polyline instead.
                noteIncomplete(*vertex);
                continue;
            }
            const auto point = mapPoint(*x, *y, translate, scale);
            if (!point)
                return false;
            points.push_back(*point);
        }
        BezierPath path = pathThrough(points, false, closed);
        if (path.elementCount() < 2)
            return false;
        addPathShape(std::move(path), entity, container);
        return true;
    }

    auto group = std::make_shared<QVGroup>();
    group->initForAlgorithm();
    const Color color = colorForEntity(entity);
    // `first` is kept for the closing line and `previous` for the next segment: vertices A, B and
    // C give AB and BC, and CA when closed.
    std::optional<std::pair<QPointF, double>> first, previous;
    for (const QVDXFSection *vertex : vertices) {
        const auto x = dxfNumber(*vertex, 10), y = dxfNumber(*vertex, 20), z = dxfNumber(*vertex, 30);
        if (!x || !y || !z) {
            noteIncomplete(*vertex);
            continue;
        }
        const auto point = mapPoint(*x, *y, translate, scale);
        const auto height = mapHeight(*z, translate, scale);
        if (!point || !height)
            return false;
        const std::pair<QPointF, double> here(*point, *height);
        if (previous)
            group->addObject(vectorLine(previous->first, here.first, previous->second, here.second, color));
        else
            first = here;
        previous = here;
    }
    if (closed) {
        // With no vertex the closing line runs from the translation point to itself.
        const std::pair<QPointF, double> origin(QPointF(translate.x, translate.y), translate.z);
        const auto from = previous.value_or(origin), to = first.value_or(origin);
        group->addObject(vectorLine(from.first, to.first, from.second, to.second, color));
    }
    // An open polyline with fewer than two usable vertices has no segment, and counts as
    // incomplete.
    if (group->objects().empty())
        return false;
    // The group takes its bounds from its members first, since the size test reads them next.
    group->setBoundsFromObjects();
    if (keepsSize(group->bounds()))
        addShape(group, container);
    return true;
}

bool QVDXF2DocumentImporter::addMLineEntity(const QVDXFSection &entity, QVShapeContainer *container,
                                            const CG3df &translate, const CG3df &scale)
{
    const auto x = dxfNumber(entity, 10), y = dxfNumber(entity, 20);
    if (!x || !y)
        return false;
    const auto start = mapPoint(*x, *y, translate, scale);
    auto points = mappedPoints(entity, 72, 11, 21, translate, scale);
    if (!start || !points)
        return false;
    // Code 72 counts only the points of codes 11 and 21, so the start goes in after that check: a
    // count of 2 gives a path of three points.
    points->insert(points->begin(), *start);
    // Code 70 is the justification; the flags of code 71 say closed with their bit of value 2.
    BezierPath path = pathThrough(*points, false, integer(entity, 71) & 2);
    if (path.elementCount() < 2)
        return false;
    addPathShape(std::move(path), entity, container);
    return true;
}

bool QVDXF2DocumentImporter::addSplineEntity(const QVDXFSection &entity, QVShapeContainer *container,
                                             const CG3df &translate, const CG3df &scale)
{
    // Most writers give a spline by its control points (code 73 counts them, codes 10 and 20
    // hold them) and no fit points: a kind of spline that is not converted, not a damaged one.
    if (integer(entity, 74) == 0 && !entity.hasCode(11) && (integer(entity, 73) > 0 || entity.hasCode(10)))
        return noteUnsupported(ControlPointSplineKind);
    const auto points = mappedPoints(entity, 74, 11, 21, translate, scale);
    if (!points)
        return false;
    BezierPath path = pathThrough(*points, true, integer(entity, 70) & 1);
    if (path.elementCount() < 2)
        return false;
    addPathShape(std::move(path), entity, container);
    return true;
}

bool QVDXF2DocumentImporter::add3DFaceEntity(const QVDXFSection &entity, QVShapeContainer *container,
                                             const CG3df &translate, const CG3df &scale)
{
    struct Corner {
        QPointF point;
        double z;
    };
    // A corner: none when a code is missing, and a failure when its values are out of range.
    bool bad = false;
    // The codes of a corner lie ten apart: corner(12) reads x from 12, y from 22 and z from 32.
    const auto corner = [&](int code) -> std::optional<Corner> {
        const auto x = dxfNumber(entity, code), y = dxfNumber(entity, code + 10),
                   z = dxfNumber(entity, code + 20);
        if (!x || !y || !z)
            return std::nullopt;
        const auto point = mapPoint(*x, *y, translate, scale);
        const auto height = mapHeight(*z, translate, scale);
        if (!point || !height) {
            bad = true;
            return std::nullopt;
        }
        return Corner{*point, *height};
    };
    const auto c1 = corner(10), c2 = corner(11), c3 = corner(12), c4 = corner(13);
    // All corners are read before the first edge is added, so a bad third or fourth corner fails
    // the face without leaving some of its edges behind.
    if (!c1 || !c2 || bad)
        return false;
    const Color color = colorForEntity(entity);
    const auto edge = [&](const Corner &a, const Corner &b) {
        addShape(vectorLine(a.point, b.point, a.z, b.z, color), container);
    };
    // Two corners give a single line, three a closed triangle and four a closed outline of four
    // lines.
    edge(*c1, *c2);
    if (c3) {
        edge(*c2, *c3);
        if (c4) {
            edge(*c3, *c4);
            edge(*c4, *c1);
        } else {
            edge(*c3, *c1);
        }
    }
    return true;
}

bool QVDXF2DocumentImporter::noteUnsupported(const QString &kind)
{
    ++_unsupported;
    tell(UnsupportedEntityMessage.arg(kind));
    // True, so that a caller returning this result is not counted as incomplete on top of
    // unsupported.
    return true;
}
