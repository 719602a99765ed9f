// Making path shapes from paths and shapes, and breaking paths into lines and curves. Every
// change goes through the containers' own undoable insertions and removals, so one command is
// one undo step.
#include "shapes/QVPathShape.h"

#include "platform/Dialogs.h"
#include "platform/Strings.h"
#include "shapes/QVCurveShape.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVShapeContainer.h"

namespace
{

// The colours go before the flags because QVShape's colour setters switch the matching flag off
// when the colour is none. Setting the flags last leaves them equal to the source's, whatever its
// colours are.
void copyStrokeAndFill(const QVShape &from, QVShape &to)
{
    to.setStrokeColor(from.strokeColor());
    to.setDrawStroke(from.drawStroke());
    to.setFillColor(from.fillColor());
    to.setDrawFill(from.drawFill());
    to.setStrokeWidth(from.strokeWidth());
}

// The shape is initialised before it gets its path. Every conversion here starts from this plain
// style, and the callers that need the source's look copy it over afterwards.
std::shared_ptr<QVPathShape> newPathShape(const BezierPath &path)
{
    auto shape = std::make_shared<QVPathShape>();
    shape->init();
    shape->setPath(path);
    return shape;
}

} // namespace

std::shared_ptr<QVPathShape> QVPathShape::pathShapeWithPath(const BezierPath &path)
{
    if (!testPathForValidCGFloatsInElements(path))
        return nullptr;
    return newPathShape(path);
}

// An empty list gives null, while a list holding nothing but null pointers gives a shape with an
// empty path. The source shapes are read and stay in their containers.
std::shared_ptr<QVPathShape> QVPathShape::pathShapeWithShapes(const QList<std::shared_ptr<QVShape>> &shapes)
{
    if (shapes.isEmpty())
        return nullptr;
    BezierPath joined;
    for (const auto &shape : shapes) {
        if (shape)
            shape->addToPath(joined);
    }
    return newPathShape(joined);
}

void QVPathShape::convertShapeToPathShape(const std::shared_ptr<QVShape> &shape)
{
    QVShapeContainer *owner = shape ? shape->container() : nullptr;
    if (!owner)
        return;
    // The index is read while the shape is still listed, because the replacement has to go to the
    // same place after the removal.
    const qint64 index = owner->indexOfObject(shape.get());
    if (index == NotFound)
        return;
    // The path is copied: the original keeps its own for undo.
    std::shared_ptr<QVPathShape> converted = newPathShape(shape->path().value_or(BezierPath()));
    copyStrokeAndFill(*shape, *converted);
    owner->removeObject(shape);
    owner->insertObject(converted, index);
}

// Joins the shapes into one path shape that takes its style and place from the first shape that
// can be used. Each shape is removed as soon as its outline has been added. Those that fail stay
// where they are, and the rest are still joined.
void QVPathShape::convertShapesToPathShape(const QList<std::shared_ptr<QVShape>> &shapes)
{
    std::shared_ptr<QVPathShape> joined;
    BezierPath path;
    QVShapeContainer *target = nullptr;
    qint64 targetIndex = 0;
    bool failed = false;

    // Removing a shape below the remembered place moves that place down, so that the joined
    // shape lands where the first one was however the list is ordered.
    const auto removeFromContainer = [&](const std::shared_ptr<QVShape> &shape) {
        QVShapeContainer *owner = shape->container();
        if (!owner)
            return;
        const qint64 at = owner->indexOfObject(shape.get());
        owner->removeObject(shape);
        // With the first shape taken from index 3, removing another from index 1 lowers the target
        // to 2. The first shape's own removal changes nothing, since its index equals the target
        // rather than lying below it.
        if (owner == target && at != NotFound && at < targetIndex)
            --targetIndex;
    };

    for (const auto &shape : shapes) {
        if (!shape)
            continue;
        if (!shape->path() || !testPathForValidCGFloatsInElements(*shape->path())) {
            failed = true;
            continue;
        }
        if (!joined) {
            // The first outline is gathered in a path of its own, so a failure here leaves the
            // joined path empty for the next candidate.
            BezierPath first;
            if (!shape->addToPath(first)) {
                failed = true;
                continue;
            }
            // Container and index are noted before the shape is removed below. NotFound is no
            // place to insert at, so it becomes 0.
            target = shape->container();
            targetIndex = target ? target->indexOfObject(shape.get()) : NotFound;
            if (targetIndex == NotFound)
                targetIndex = 0;
            path = first;
            // A non-null joined shape also marks that the first one has been found. It holds an
            // empty path until the loop is done, then gets the whole outline once.
            joined = newPathShape(BezierPath());
            copyStrokeAndFill(*shape, *joined);
            removeFromContainer(shape);
            continue;
        }
        if (shape->addToPath(path))
            removeFromContainer(shape);
        else
            failed = true;
    }
    if (joined) {
        joined->setPath(path);
        if (target)
            target->insertObject(joined, targetIndex);
    }
    // One alert covers the whole command, however many shapes failed.
    if (failed) {
        Alert alert;
        alert.messageText = Strings::localized(QStringLiteral("Could not Convert"));
        alert.informativeText =
            Strings::localized(QStringLiteral("Some selected shapes were not able to be converted."));
        alert.buttons = {Strings::localized(QStringLiteral("OK"))};
        Dialogs::shared().runAlert(alert);
    }
}

// Walks the path's elements and makes one line or curve shape for each drawn segment, in path
// order, returning them all. Without a container the pieces are only returned.
QList<std::shared_ptr<QVShape>> QVPathShape::convertPathToShapesWithShape(const QVShape &shape)
{
    QList<std::shared_ptr<QVShape>> made;
    if (!shape.path())
        return made;
    QVShapeContainer *owner = shape.container();
    // Kept alive until the pieces stand in its place.
    const std::shared_ptr<QVShape> self = std::const_pointer_cast<QVShape>(shape.weak_from_this().lock());

    const auto add = [&](const std::shared_ptr<QVShape> &piece) {
        copyStrokeAndFill(shape, *piece);
        made.append(piece);
        if (owner)
            owner->addObject(piece);
    };
    const auto line = [&](const QPointF &from, const QPointF &to) {
        auto piece = std::make_shared<QVLineShape>();
        piece->init();
        piece->setStart(from);
        piece->setEnd(to);
        add(piece);
    };

    // Both points are set together by a move element, so a known current point means the subpath
    // start is known too. Segments before the first move have no start and are skipped.
    std::optional<QPointF> current, subpathStart;
    const BezierPath &path = *shape.path();
    for (qsizetype i = 0; i < path.elementCount(); ++i) {
        QPointF points[3];
        switch (path.elementAtIndex(i, points)) {
        case BezierPath::MoveToElement:
            current = subpathStart = points[0];
            break;
        case BezierPath::LineToElement:
            if (current) {
                line(*current, points[0]);
                current = points[0];
            }
            break;
        case BezierPath::CurveToElement:
            if (current) {
                auto piece = std::make_shared<QVCurveShape>();
                piece->init();
                piece->setStart(*current);
                piece->setControlOne(points[0]);
                piece->setControlTwo(points[1]);
                piece->setEnd(points[2]);
                add(piece);
                current = points[2];
            }
            break;
        case BezierPath::ClosePathElement:
            // Closing adds the side that no line element describes. For a move to (0,0) and lines
            // to (4,0) and (0,3), this makes the third line, from (0,3) to (0,0).
            if (current)
                line(*current, *subpathStart);
            break;
        }
    }
    if (owner && self)
        owner->removeObject(self);
    return made;
}
