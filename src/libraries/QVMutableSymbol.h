// QVMutableSymbol: the symbol under edit in the symbol editor. Its points and identifier change
// through operations that register their inverses on the undo manager they are given (none: no
// undo), it transforms its points as a whole, imports points from drawn shapes in their <shape>
// XML form, and is the data source of the editor's points table, including reordering rows by
// dragging. Every change made here posts "symbol_changed" with the symbol as object, so the
// table and the preview redisplay. Main thread only.
//
// Always made through the class operations (held by std::shared_ptr): undo steps keep the
// symbol alive.
#pragma once

#include "libraries/QVSymbol.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

class QMimeData;
class UndoManager;
struct Notification;

class QVMutableSymbol;
using QVMutableSymbolPtr = std::shared_ptr<QVMutableSymbol>;

class QVMutableSymbol : public QVSymbol, public std::enable_shared_from_this<QVMutableSymbol>
{
public:
    static inline const QString SymbolChangedNotification = QStringLiteral("symbol_changed");
    // Before a points-table cell edit, with a copy of the points under PointsCopyKey.
    static inline const QString SymbolWillChangeNotification = QStringLiteral("symbol_will_change");
    static inline const QString PointsCopyKey = QStringLiteral("ptscopy");
    // Row drags within one points table: a keyed archive of the dragged row numbers.
    static inline const QString TableDragType = QStringLiteral("symbolpointtabledrag");

    // The points table's columns, by the point property each shows.
    static inline const QString OpColumn = QStringLiteral("opstring");
    static inline const QString XColumn = QStringLiteral("tablex");
    static inline const QString YColumn = QStringLiteral("tabley");

    // The parts of a drawn shape's <shape> element that become points.
    static inline const QString ShapeTag = QStringLiteral("shape");
    static inline const QString ShapesTag = QStringLiteral("shapes");
    static inline const QString ClassTag = QStringLiteral("class");
    static inline const QString LineShapeClass = QStringLiteral("QVLineShape");
    static inline const QString CurveShapeClass = QStringLiteral("QVCurveShape");
    static inline const QString RectangleShapeClass = QStringLiteral("QVShape");
    static inline const QString OvalShapeClass = QStringLiteral("QVOvalShape");
    static inline const QString PathShapeClass = QStringLiteral("QVPathShape");

    QVMutableSymbol() = default;
    ~QVMutableSymbol() override = default;

    // Empty, identifier "".
    static QVMutableSymbolPtr symbol();
    // One "move to" at the origin and a new UUID identifier.
    static QVMutableSymbolPtr symbolWithInitialPoint();
    static QVMutableSymbolPtr symbolWithXMLObject(const ZQXMLObject &symbol);
    // None when the file cannot be parsed or its root is not <symbol>.
    static QVMutableSymbolPtr symbolWithContentsOfXMLFile(const QString &path);
    // The points of one <shape> element and a new UUID identifier.
    static QVMutableSymbolPtr symbolWithShapeXMLObject(const ZQXMLObject &shape);
    // The points of every <shapes><shape> of the root, in order, centred on the origin;
    // identifier "". None when the root holds no shape.
    static QVMutableSymbolPtr symbolFromQVShapes(const ZQXMLObject &root);
    // True when the identifier cannot be used: empty, or, with the check, only digits, "-" and ".".
    static bool invalidID(const QString &identifier, bool checkNonNumeric);

    QVSymbolPtr copy() const override;

    // Editing with undo: each registers its inverse on the manager (when given) and posts
    // "symbol_changed". Whole-list transforms register the earlier points, copied.
    using QVSymbol::setIdentifier;
    using QVSymbol::setPoints;
    void setIdentifier(const QString &identifier, UndoManager *undo);
    void setPoints(const QVSymbolPointList &points, UndoManager *undo);
    // Inserts at an index within the list, appends otherwise (-1 or the count).
    void addPoint(const QVSymbolPointPtr &point, qsizetype index, UndoManager *undo);
    // Nothing for an index outside the list.
    void deletePointAtIndex(qsizetype index, UndoManager *undo);
    void translatePointsByX(double dx, double dy, UndoManager *undo);
    void flipPointsWithUndo(UndoManager *undo);
    void flipPointsHorizontallyWithUndo(UndoManager *undo);
    void rotatePointsWithUndo(UndoManager *undo);
    void centerPointsWithUndo(UndoManager *undo);
    void centerPointsHorizontallyWithUndo(UndoManager *undo);
    void centerPointsVerticallyWithUndo(UndoManager *undo);
    void scalePoints(float factor, UndoManager *undo);

    // Editing without undo or notification.
    void addPoint(const QVSymbolPointPtr &point, qsizetype index);
    // A "line to" copy of the point at the index (the last point for a negative index), moved by
    // the offsets and inserted after it; posts "symbol_changed". Registers no undo. Nothing
    // when there is no such point.
    void addPointOffsetByX(double dx, double dy, qsizetype index, UndoManager *undo);
    void translatePointsByX(double dx, double dy);
    // y becomes -y.
    void flipPoints();
    // x becomes -x.
    void flipPointsHorizontally();
    // x and y exchanged: a mirror about the line y = x.
    void rotatePoints();
    // The centre of the enclosing rectangle moves to the origin, on both axes or on one.
    void centerPoints();
    void centerPointsHorizontally();
    void centerPointsVertically();
    void scalePoints(float factor);
    // Posts "symbol_changed".
    void dataChanged();

    // Appended at the end without undo or notification; other classes add nothing. Coordinates
    // are read at single precision, missing ones as 0.
    void addPointsFromXMLShape(const ZQXMLObject &shape);
    void addPointsFromQVLineShapeWithXMLObject(const ZQXMLObject &shape);
    void addPointsFromQVCurveShapeWithXMLObject(const ZQXMLObject &shape);
    void addPointsFromQVShapeWithXMLObject(const ZQXMLObject &shape);
    void addPointsFromQVOvalShapeWithXMLObject(const ZQXMLObject &shape);
    void addPointsFromQVPathShapeWithXMLObject(const ZQXMLObject &shape);

    // The points table's data source, by column identifier.
    qsizetype numberOfRows() const { return points().size(); }
    // None for a row outside the list or an unknown column.
    QVariant objectValue(const QString &column, qsizetype row) const;
    // Posts "symbol_will_change" with the earlier points, sets the value, then "symbol_changed".
    // Nothing for a row outside the list or an unknown column.
    void setObjectValue(const QVariant &value, const QString &column, qsizetype row);
    // The drag data of a set of rows, remembering the table it leaves from.
    QMimeData *writeRows(const QList<qsizetype> &rows, const void *table) const;
    // Only drags from that same table are taken.
    static bool validateDrop(const QMimeData *data, const void *table);
    // Moves the dragged points to just before the drop row (0 to the count), registering the
    // earlier order on the manager. False, and nothing moved, without readable rows of this
    // list.
    bool acceptDrop(const QMimeData *data, qsizetype row, UndoManager *undo);

    // The earlier points that a "symbol_will_change" carries; empty when it carries none.
    static QVSymbolPointList pointsCopy(const Notification &notification);

private:
    // Registers the earlier points for a whole-list transform.
    void registerPointsUndo(UndoManager *undo);
    template <class Inverse> void registerUndo(UndoManager *undo, Inverse inverse);
    // The earlier points registered, the change, then "symbol_changed".
    template <class Change> void changePointsWithUndo(UndoManager *undo, Change change);
    void appendPoint(double x, double y, int op);
};
