/*
 * Edits a symbol's points and identifier, with or without undo, and serves the points to a table.
 * An edit with undo registers its inverse, makes the change and posts through dataChanged; the
 * inverses call the same undo overloads, so they register their own opposite. Drawn shapes come in
 * through addPointsFromXMLShape, which picks an importer by class name, and the importers add
 * their points through appendPoint. For row drags, writeRows makes the data, validateDrop checks
 * the table, and acceptDrop, which does not check it again, moves the points.
 */
#include "libraries/QVMutableSymbol.h"

#include "foundation/ZQUUID.h"
#include "libraries/QVArchivedLists.h"
#include "libraries/QVSymbolLibrary.h"
#include "platform/Geometry.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"

#include <QMimeData>

#include <algorithm>
#include <optional>

namespace
{

// Drag data that remembers its table, so that a drop from another table is refused.
class PointRowsDragData : public QMimeData
{
public:
    explicit PointRowsDragData(const void *table) : table(table) {}
    // Kept as a bare address that validateDrop compares but does not follow; the drag data does
    // not keep the table alive.
    const void *table;
};

// The text of the first child of that name, read as single precision; 0 when missing.
float coordinate(const ZQXMLObject &element, const QString &tag)
{
    for (const ZQXMLObjectPtr &child : element.children()) {
        if (child->ident() == tag)
            return child->floatData();
    }
    return 0;
}

QString childText(const ZQXMLObject &element, const QString &tag)
{
    // A missing child and a child without data both give empty text, which matches no shape class
    // and no path step type.
    for (const ZQXMLObjectPtr &child : element.children()) {
        if (child->ident() == tag)
            return child->data().value_or(QString());
    }
    return {};
}

// The dragged rows, ascending and each once; none when the data holds anything but row numbers
// of a list of that many points.
std::optional<QList<qsizetype>> draggedRows(const QMimeData *data, qsizetype count)
{
    if (!data || !data->hasFormat(QVMutableSymbol::TableDragType))
        return std::nullopt;
    // Plain numbers only: the drag data may come from anywhere, so no class is allowed.
    const KeyedUnarchiver::Result result =
        KeyedUnarchiver::unarchivedObject(data->data(QVMutableSymbol::TableDragType), {});
    if (!result.ok() || result.value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QList<qsizetype> rows;
    for (const QVariant &value : result.value.toList()) {
        const int type = value.typeId();
        // One entry of another type or out of range refuses the whole drag, so acceptDrop can use
        // each row as an index without testing it.
        if (type != QMetaType::Int && type != QMetaType::LongLong)
            return std::nullopt;
        const qint64 row = value.toLongLong();
        if (row < 0 || row >= count)
            return std::nullopt;
        rows.append(qsizetype(row));
    }
    // std::unique drops only neighbouring repeats, so the sort has to come first: 3, 1, 3 becomes
    // 1, 3, 3 and then 1, 3.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // acceptDrop reads the last row without a test and relies on this.
    if (rows.isEmpty())
        return std::nullopt;
    return rows;
}

} // namespace

// Class operations

QVMutableSymbolPtr QVMutableSymbol::symbol()
{
    return std::make_shared<QVMutableSymbol>();
}

QVMutableSymbolPtr QVMutableSymbol::symbolWithInitialPoint()
{
    auto result = symbol();
    result->appendPoint(0, 0, QVSymbolPoint::MoveTo);
    result->QVSymbol::setIdentifier(ZQUUID::generateUUIDString());
    return result;
}

QVMutableSymbolPtr QVMutableSymbol::symbolWithXMLObject(const ZQXMLObject &symbolElement)
{
    auto result = symbol();
    result->initWithXMLObject(symbolElement);
    return result;
}

QVMutableSymbolPtr QVMutableSymbol::symbolWithContentsOfXMLFile(const QString &path)
{
    const ZQXMLObjectPtr root = ZQXMLObject::rootFromFilename(path, QVSymbolLibrary::MaximumFileBytes);
    if (!root || root->ident() != SymbolTag)
        return nullptr;
    return symbolWithXMLObject(*root);
}

// The points keep the coordinates of the drawing, unlike in symbolFromQVShapes, which centres
// them. A shape of an unlisted class still gives a symbol, with an identifier but no points.
QVMutableSymbolPtr QVMutableSymbol::symbolWithShapeXMLObject(const ZQXMLObject &shape)
{
    auto result = symbol();
    result->addPointsFromXMLShape(shape);
    result->QVSymbol::setIdentifier(ZQUUID::generateUUIDString());
    return result;
}

QVMutableSymbolPtr QVMutableSymbol::symbolFromQVShapes(const ZQXMLObject &root)
{
    const ZQXMLObjectList shapes = root.allForQuery(QStringLiteral("<%1><%2>").arg(ShapesTag, ShapeTag));
    // Only a root without shapes gives null; shapes that no importer handles lead to a symbol
    // without points.
    if (shapes.empty())
        return nullptr;
    auto result = symbol();
    for (const ZQXMLObjectPtr &shape : shapes)
        result->addPointsFromXMLShape(*shape);
    // Shapes drawn anywhere on the plan become a symbol around their own centre.
    result->centerPoints();
    return result;
}

bool QVMutableSymbol::invalidID(const QString &identifier, bool checkNonNumeric)
{
    if (identifier.isEmpty())
        return true;
    if (!checkNonNumeric)
        return false;
    // With the check, "12-3.4" is refused and "12a" passes. Only the ASCII digits count as digits
    // here.
    return std::all_of(identifier.begin(), identifier.end(),
                       [](QChar c) { return (c >= u'0' && c <= u'9') || c == u'-' || c == u'.'; });
}

QVSymbolPtr QVMutableSymbol::copy() const
{
    return mutableDuplicateSymbol();
}

// Undo

template <class Inverse> void QVMutableSymbol::registerUndo(UndoManager *undo, Inverse inverse)
{
    if (!undo)
        return;
    // The inverse gets the symbol as an argument. The manager is captured so that the inverse can
    // pass it on and register the opposite step when it runs.
    undo->registerUndoWithObject(
        *this, [undo, inverse = std::move(inverse)](QVMutableSymbol &symbol) { inverse(symbol, undo); });
}

void QVMutableSymbol::registerPointsUndo(UndoManager *undo)
{
    // Tested here as well as in registerUndo, because the capture below copies the points before
    // registerUndo is entered.
    if (!undo)
        return;
    // The transforms alter the point objects themselves, so a copy of the list alone would share
    // the changed points. Undoing therefore puts in duplicates, not the objects that were there
    // before.
    registerUndo(undo, [earlier = duplicateOfPoints()](QVMutableSymbol &symbol, UndoManager *manager) {
        symbol.setPoints(earlier, manager);
    });
}

template <class Change> void QVMutableSymbol::changePointsWithUndo(UndoManager *undo, Change change)
{
    // Has to come before the change: the points are copied at this moment, and later the copy
    // would hold the new coordinates.
    registerPointsUndo(undo);
    change();
    dataChanged();
}

void QVMutableSymbol::setIdentifier(const QString &identifier, UndoManager *undo)
{
    // The old identifier is read into the capture before the setter below replaces it.
    registerUndo(undo, [earlier = this->identifier()](QVMutableSymbol &symbol, UndoManager *manager) {
        symbol.setIdentifier(earlier, manager);
    });
    QVSymbol::setIdentifier(identifier);
    dataChanged();
}

void QVMutableSymbol::setPoints(const QVSymbolPointList &newPoints, UndoManager *undo)
{
    changePointsWithUndo(undo, [&] { QVSymbol::setPoints(newPoints); });
}

void QVMutableSymbol::addPoint(const QVSymbolPointPtr &point, qsizetype index, UndoManager *undo)
{
    if (!point)
        return;
    // The index is settled first so that the inverse deletes the very point added: with 3 points,
    // -1 becomes 3, the point is appended there and undo deletes index 3.
    const qsizetype used = index >= 0 && index < points().size() ? index : points().size();
    registerUndo(undo, [used](QVMutableSymbol &symbol, UndoManager *manager) {
        symbol.deletePointAtIndex(used, manager);
    });
    addPoint(point, used);
    dataChanged();
}

void QVMutableSymbol::deletePointAtIndex(qsizetype index, UndoManager *undo)
{
    // Taken before the removal, both to refuse an index without a point and to keep the object
    // alive in the undo step.
    const QVSymbolPointPtr removed = pointAtIndex(index);
    if (!removed)
        return;
    // The same point object goes back, so whoever holds it (the preview) still finds it.
    registerUndo(undo, [removed, index](QVMutableSymbol &symbol, UndoManager *manager) {
        symbol.addPoint(removed, index, manager);
    });
    // Undoing the removal of the last of 4 points adds at index 3 of a list of 3, which addPoint
    // treats as an append.
    QVSymbolPointList list = points();
    list.removeAt(index);
    QVSymbol::setPoints(list);
    dataChanged();
}

void QVMutableSymbol::translatePointsByX(double dx, double dy, UndoManager *undo)
{
    changePointsWithUndo(undo, [&] { translatePointsByX(dx, dy); });
}

void QVMutableSymbol::flipPointsWithUndo(UndoManager *undo)
{
    changePointsWithUndo(undo, [this] { flipPoints(); });
}

void QVMutableSymbol::flipPointsHorizontallyWithUndo(UndoManager *undo)
{
    changePointsWithUndo(undo, [this] { flipPointsHorizontally(); });
}

void QVMutableSymbol::rotatePointsWithUndo(UndoManager *undo)
{
    changePointsWithUndo(undo, [this] { rotatePoints(); });
}

void QVMutableSymbol::centerPointsWithUndo(UndoManager *undo)
{
    changePointsWithUndo(undo, [this] { centerPoints(); });
}

void QVMutableSymbol::centerPointsHorizontallyWithUndo(UndoManager *undo)
{
    changePointsWithUndo(undo, [this] { centerPointsHorizontally(); });
}

void QVMutableSymbol::centerPointsVerticallyWithUndo(UndoManager *undo)
{
    changePointsWithUndo(undo, [this] { centerPointsVertically(); });
}

void QVMutableSymbol::scalePoints(float factor, UndoManager *undo)
{
    changePointsWithUndo(undo, [&] { scalePoints(factor); });
}

// Editing without undo

void QVMutableSymbol::addPoint(const QVSymbolPointPtr &point, qsizetype index)
{
    if (!point)
        return;
    // The list is changed as a copy and set back whole. The copy holds the same point objects, so
    // pointers to them held elsewhere stay good.
    QVSymbolPointList list = points();
    if (index >= 0 && index < list.size())
        list.insert(index, point);
    else
        list.append(point);
    QVSymbol::setPoints(list);
}

void QVMutableSymbol::addPointOffsetByX(double dx, double dy, qsizetype index, UndoManager *)
{
    // An empty symbol has no last point to copy.
    const qsizetype from = index < 0 ? points().size() - 1 : index;
    const QVSymbolPointPtr source = pointAtIndex(from);
    if (!source)
        return;
    // Moving the copy and changing its operation leaves the source point as it was.
    QVSymbolPointPtr point = source->copy();
    point->translateByX(dx, dy);
    point->setOpIntValue(QVSymbolPoint::LineTo);
    // The new point goes right after its source: with 3 points, index -1 gives from 2 and position
    // 3, which appends; index 0 gives position 1.
    addPoint(point, from + 1);
    dataChanged();
}

void QVMutableSymbol::translatePointsByX(double dx, double dy)
{
    // The list holds shared pointers, so the objects move in place and the list need not be set
    // again.
    for (const QVSymbolPointPtr &point : points())
        point->translateByX(dx, dy);
}

void QVMutableSymbol::flipPoints()
{
    for (const QVSymbolPointPtr &point : points())
        point->setYFloatValue(-point->yFloatValue());
}

void QVMutableSymbol::flipPointsHorizontally()
{
    for (const QVSymbolPointPtr &point : points())
        point->setXFloatValue(-point->xFloatValue());
}

void QVMutableSymbol::rotatePoints()
{
    for (const QVSymbolPointPtr &point : points()) {
        // x is saved because the next line overwrites it: (2, 5) becomes (5, 2). Running this
        // twice gives back the first coordinates.
        const double x = point->xFloatValue();
        point->setXFloatValue(point->yFloatValue());
        point->setYFloatValue(x);
    }
}

void QVMutableSymbol::centerPoints()
{
    // The box is measured once, before anything moves: x from 2 to 6 and y from 1 to 3 give a
    // shift of -4 and -2.
    const QRectF box = rectangleEnclosingPoints();
    translatePointsByX(-midX(box), -midY(box));
}

void QVMutableSymbol::centerPointsHorizontally()
{
    translatePointsByX(-midX(rectangleEnclosingPoints()), 0);
}

void QVMutableSymbol::centerPointsVertically()
{
    translatePointsByX(0, -midY(rectangleEnclosingPoints()));
}

void QVMutableSymbol::scalePoints(float factor)
{
    for (const QVSymbolPointPtr &point : points())
        point->scale(factor);
}

void QVMutableSymbol::dataChanged()
{
    // addPoint and the transforms that take no undo manager do not call this, so code using them
    // directly calls it once when done.
    NotificationCenter::defaultCenter().post(SymbolChangedNotification, this);
}

// Importing drawn shapes

void QVMutableSymbol::appendPoint(double x, double y, int op)
{
    // -1 lies outside a list of any size and so takes addPoint's appending branch.
    addPoint(QVSymbolPoint::symbolPointWithX(x, y, op), -1);
}

void QVMutableSymbol::addPointsFromXMLShape(const ZQXMLObject &shape)
{
    using Importer = void (QVMutableSymbol::*)(const ZQXMLObject &);
    // Each row pairs the address of a class constant with its importer, so another kind of shape
    // needs a constant, an importer and a row here. At most one importer runs for a shape.
    static const std::pair<const QString *, Importer> importers[] = {
        {&LineShapeClass, &QVMutableSymbol::addPointsFromQVLineShapeWithXMLObject},
        {&CurveShapeClass, &QVMutableSymbol::addPointsFromQVCurveShapeWithXMLObject},
        {&RectangleShapeClass, &QVMutableSymbol::addPointsFromQVShapeWithXMLObject},
        {&OvalShapeClass, &QVMutableSymbol::addPointsFromQVOvalShapeWithXMLObject},
        {&PathShapeClass, &QVMutableSymbol::addPointsFromQVPathShapeWithXMLObject},
    };
    const QString className = childText(shape, ClassTag);
    for (const auto &[name, importer] : importers) {
        if (className == *name) {
            (this->*importer)(shape);
            return;
        }
    }
}

void QVMutableSymbol::addPointsFromQVLineShapeWithXMLObject(const ZQXMLObject &shape)
{
    // MoveTo starts a new figure, so shapes imported one after another are not joined by a line.
    appendPoint(coordinate(shape, QStringLiteral("startx")), coordinate(shape, QStringLiteral("starty")),
                QVSymbolPoint::MoveTo);
    appendPoint(coordinate(shape, QStringLiteral("endx")), coordinate(shape, QStringLiteral("endy")),
                QVSymbolPoint::LineTo);
}

void QVMutableSymbol::addPointsFromQVCurveShapeWithXMLObject(const ZQXMLObject &shape)
{
    // One curve takes four points: the start, the two control points and then the end. The path
    // importer writes its curves in the same order, with both control points ahead of BCurveTo.
    appendPoint(coordinate(shape, QStringLiteral("startx")), coordinate(shape, QStringLiteral("starty")),
                QVSymbolPoint::MoveTo);
    appendPoint(coordinate(shape, QStringLiteral("conex")), coordinate(shape, QStringLiteral("coney")),
                QVSymbolPoint::SetC1);
    appendPoint(coordinate(shape, QStringLiteral("ctwox")), coordinate(shape, QStringLiteral("ctwoy")),
                QVSymbolPoint::SetC2);
    appendPoint(coordinate(shape, QStringLiteral("endx")), coordinate(shape, QStringLiteral("endy")),
                QVSymbolPoint::BCurveTo);
}

void QVMutableSymbol::addPointsFromQVShapeWithXMLObject(const ZQXMLObject &shape)
{
    const double x = coordinate(shape, QStringLiteral("brectx")),
                 y = coordinate(shape, QStringLiteral("brecty"));
    const double w = coordinate(shape, QStringLiteral("brectw")),
                 h = coordinate(shape, QStringLiteral("brecth"));
    // With origin 10, 20 and size 30 by 40 the corners are (10, 20), (40, 20), (40, 60) and (10,
    // 60). The first is added again as a fifth point, so the outline ends where it began.
    appendPoint(x, y, QVSymbolPoint::MoveTo);
    appendPoint(x + w, y, QVSymbolPoint::LineTo);
    appendPoint(x + w, y + h, QVSymbolPoint::LineTo);
    appendPoint(x, y + h, QVSymbolPoint::LineTo);
    appendPoint(x, y, QVSymbolPoint::LineTo);
}

// The points are the middles of the box's sides: a box at 0, 0 of size 8 by 4 gives (0, 2), (4,
// 0), (8, 2), (4, 4) and (0, 2) again to close the outline.
void QVMutableSymbol::addPointsFromQVOvalShapeWithXMLObject(const ZQXMLObject &shape)
{
    const double x = coordinate(shape, QStringLiteral("brectx")),
                 y = coordinate(shape, QStringLiteral("brecty"));
    const double w = coordinate(shape, QStringLiteral("brectw")),
                 h = coordinate(shape, QStringLiteral("brecth"));
    // Four quarter curves, alternating the direction they leave in.
    appendPoint(x, y + h / 2, QVSymbolPoint::MoveTo);
    appendPoint(x + w / 2, y, QVSymbolPoint::CurveTo);
    appendPoint(x + w, y + h / 2, QVSymbolPoint::RevCurveTo);
    appendPoint(x + w / 2, y + h, QVSymbolPoint::CurveTo);
    appendPoint(x, y + h / 2, QVSymbolPoint::RevCurveTo);
}

void QVMutableSymbol::addPointsFromQVPathShapeWithXMLObject(const ZQXMLObject &shape)
{
    // The query names the element it starts from, hence the shape's own ident in front. A step
    // whose type is none of the three below adds nothing.
    for (const ZQXMLObjectPtr &e : shape.allForQuery(QStringLiteral("<%1><path><e>").arg(shape.ident()))) {
        const QString type = childText(*e, QStringLiteral("t"));
        const double x = coordinate(*e, QStringLiteral("x")), y = coordinate(*e, QStringLiteral("y"));
        if (type == u"mv") {
            appendPoint(x, y, QVSymbolPoint::MoveTo);
        } else if (type == u"ln") {
            appendPoint(x, y, QVSymbolPoint::LineTo);
        } else if (type == u"cr") {
            // One "cr" step becomes three points: cx, cy and dx, dy are the control points and x,
            // y the end. A path of mv, ln and cr thus gives 1 + 1 + 3 = 5 points.
            appendPoint(coordinate(*e, QStringLiteral("cx")), coordinate(*e, QStringLiteral("cy")),
                        QVSymbolPoint::SetC1);
            appendPoint(coordinate(*e, QStringLiteral("dx")), coordinate(*e, QStringLiteral("dy")),
                        QVSymbolPoint::SetC2);
            appendPoint(x, y, QVSymbolPoint::BCurveTo);
        }
    }
}

// The points table's data source

QVariant QVMutableSymbol::objectValue(const QString &column, qsizetype row) const
{
    const QVSymbolPointPtr point = pointAtIndex(row);
    if (!point)
        return {};
    if (column == OpColumn) {
        // An operation without a name gives an invalid variant, not empty text.
        const std::optional<QString> name = point->opstring();
        return name ? QVariant(*name) : QVariant();
    }
    if (column == XColumn)
        return point->tablex();
    if (column == YColumn)
        return point->tabley();
    return {};
}

void QVMutableSymbol::setObjectValue(const QVariant &value, const QString &column, qsizetype row)
{
    // Tested before anything is posted, so a refused edit sends neither notification.
    const QVSymbolPointPtr point = pointAtIndex(row);
    if (!point || (column != OpColumn && column != XColumn && column != YColumn))
        return;
    // Posted while the point still holds its old value, so the copy carries the earlier points. No
    // undo is registered here; an observer can get those points back through pointsCopy.
    NotificationCenter::defaultCenter().post(SymbolWillChangeNotification, this,
                                             {{PointsCopyKey, archivedList(duplicateOfPoints())}});
    if (column == OpColumn)
        point->setOpstring(value.toString());
    else if (column == XColumn)
        point->setTablex(value);
    else
        point->setTabley(value);
    dataChanged();
}

QVSymbolPointList QVMutableSymbol::pointsCopy(const Notification &notification)
{
    // A missing key and a list that cannot be read both end as an empty list, so a caller cannot
    // tell them apart.
    return unarchivedList<QVSymbolPoint>(notification.userInfo.value(PointsCopyKey).toList())
        .value_or(QVSymbolPointList());
}

QMimeData *QVMutableSymbol::writeRows(const QList<qsizetype> &rows, const void *table) const
{
    QVariantList list;
    for (qsizetype row : rows)
        list.append(qint64(row));
    auto *data = new PointRowsDragData(table);
    // If archiving fails, the type is still present but with no bytes. The object is returned
    // either way, and the caller has to hand it on or delete it.
    data->setData(TableDragType, KeyedArchiver::archivedData(QVariant(list)).value_or(QByteArray()));
    return data;
}

bool QVMutableSymbol::validateDrop(const QMimeData *data, const void *table)
{
    // The cast gives null for null data and for data that writeRows did not make. A null table is
    // refused too, so two nulls do not count as the same table.
    const auto *drag = dynamic_cast<const PointRowsDragData *>(data);
    return drag && table && drag->table == table;
}

bool QVMutableSymbol::acceptDrop(const QMimeData *data, qsizetype row, UndoManager *undo)
{
    // Unreadable rows are refused before the undo step is registered, so a refused drop leaves no
    // step behind.
    const std::optional<QList<qsizetype>> rows = draggedRows(data, points().size());
    if (!rows)
        return false;
    QVSymbolPointList list = points();
    QVSymbolPointList dragged;
    // The points are picked out first, because the moves below shift the indexes that rows refers
    // to.
    for (qsizetype index : *rows)
        dragged.append(list.at(index));
    // Dragged downwards the rows above the drop row close up, so the points land one row higher.
    const bool downwards = rows->last() < row;
    qsizetype destination = downwards ? row - 1 : row;
    // std::clamp needs an upper bound no lower than 0, which holds because draggedRows found at
    // least one row in this list.
    destination = std::clamp<qsizetype>(destination, 0, list.size() - 1);
    registerPointsUndo(undo);
    // Downwards, A B C D with rows 0 and 1 dropped at 3: the destination stays 2, giving B C A D
    // and then C A B D, as each removal shifts the points already moved. Upwards, rows 2 and 3
    // dropped at 1: the destination goes 1, 2, giving A C B D and then A C D B.
    for (const QVSymbolPointPtr &point : dragged) {
        list.removeOne(point);
        list.insert(std::min(destination, list.size()), point);
        if (!downwards)
            ++destination;
    }
    QVSymbol::setPoints(list);
    dataChanged();
    return true;
}
