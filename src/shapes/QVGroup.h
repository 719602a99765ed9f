// QVGroup: a shape that owns an ordered list of shapes and is their container. Members are
// drawn, moved, resized, rotated and mirrored together; the group's bounds follow from them.
#pragma once

#include "foundation/ZQXMLObject.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeContainer.h"
#include "shapes/QVShapeRoles.h"

#include <QList>
#include <QVariant>

#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

class QVGLFace;
class QVPoint3d;

class QVGroup : public QVShape,
                public QVShapeContainer,
                public QVSectionDepthRole,
                public QVGroupRole,
                public QVInfoLabelsOwnerRole,
                public QVFocusRole
{
public:
    using ShapeList = std::vector<std::shared_ptr<QVShape>>;
    // Groups nested deeper than this in a file are not read.
    static constexpr int MaxReadDepth = 256;
    // The members: <shapes> of <shape> children in XML, "obs" in the archive.
    static inline const QString MembersTag = QStringLiteral("shapes");
    static inline const QString MembersKey = QStringLiteral("obs");

    QVGroup() = default;
    ~QVGroup() override;
    static inline const QString ClassName = QStringLiteral("QVGroup");
    QString className() const override { return ClassName; }
    std::shared_ptr<QVShape> newInstance() const override;

    // Construction
    void init() override;
    void initForAlgorithm() override;
    // Keeps the groupable shapes, unlocked, in the given order.
    void initWithArray(const ShapeList &shapes);
    // A new group of the shapes in their stacking order, linked to the layer but not inserted.
    static std::shared_ptr<QVGroup> groupWithArray(const ShapeList &shapes, QVShapeLayer *layer);
    void setWithShape(const QVShape &shape) override;

    // Persistence
    // Members come through the shape class factory; none of the base children is read or
    // written.
    void initWithXMLObject(const ZQXMLObject &xml, QVShapeContainer *container) override;
    ZQXMLObjectPtr xmlObject() const override;
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;

    // The member list; callers may edit it directly.
    ShapeList &objects() { return _objects; }
    const ShapeList &objects() const { return _objects; }
    void setObjects(const ShapeList &objects);
    bool containsShape(const QVShape *shape) const;
    void sortObjectsByZOrder();

    // Container protocol
    QVShapeContainer *container() const override { return QVShape::container(); }
    QVShapeLayer *layer() const override { return QVShape::layer(); }
    void addObject(const std::shared_ptr<QVShape> &object) override;
    void insertObject(const std::shared_ptr<QVShape> &object, qint64 index) override;
    // addObject for a shape just made, in no container yet, so not a member either: the members
    // are not searched for it, which made filling a group of n shapes cost n * n / 2 steps.
    void appendNewObject(const std::shared_ptr<QVShape> &object);
    void removeObject(const std::shared_ptr<QVShape> &object) override;
    bool containsObject(const QVShape *object) const override;
    qint64 indexOfObject(const QVShape *object) const override;
    QHash<const QVShape *, qint64> indexesOfObjects() const override;
    std::shared_ptr<QVShape> nextObjectAfter(const QVShape *object, qint64 offset,
                                             bool sameLayerOnly) override;

    void setContainer(QVShapeContainer *container) override;
    void connectDatabaseObjects() override;

    // Special object and direct selection
    QVShape *specialObject() const { return _specialObject.get(); }
    void setSpecialObject(const std::shared_ptr<QVShape> &object) { _specialObject = object; }
    bool hasDirectSelection() const { return _hasDirectSelection; }
    void setDirectSelection(QVShape *member);
    void moveSpecialObjectToFront();
    void moveSpecialObjectToBack();
    bool isEditing() const { return _isEditing; }

    // Comparison and removal
    bool isSameGraphicAs(const QVShape &other) const override;
    bool containsSameGraphicAs(const QVShape &other) const;
    void wasRemoved() override;
    void ungroupInView(QVShapeView *view) override;
    QList<std::shared_ptr<QVShape>> convertPathToShapes() override { return {}; }
    std::shared_ptr<QVShape> convertToPosition() override { return nullptr; }
    QString channelStringForKey(const QString &) const { return QString(""); }
    // A group adds nothing to a 3-D model of the plot.
    void writeToGLFaces(std::vector<std::unique_ptr<QVGLFace>> &faces, const QVPoint3d &atPoint, int options,
                        double scale) const
    {
    }

    // Geometry (bounds follow from the members). Each member keeps its own outline up to date
    // as it moves or turns, so the group's own moves and turns refit from the members' outlines
    // as they stand; createPath and setBoundsFromObjects build every member's outline again.
    QRectF boundsFromObjects() const;
    void createPath() override;
    void setBoundsFromObjects();
    // Bounds and outline from the members' outlines as they stand, without building those
    // again: for a group whose members are up to date, such as one just filled.
    void setBoundsFromMembers();
    void setBoundsFromObjectsForUndoAndRepaint();
    // The widest member stroke, 0 without members; kept as the group's stroke width.
    double membersStrokeWidth() const;
    bool addToPath(BezierPath &path) const override;
    void setSize(const QSizeF &size) override;
    void setRotation(double degrees) override;
    void offsetLocationByX(double dx, double dy) override;
    void nudgeByX(double dx, double dy) override;
    void flip(bool flag) override;
    void mirrorAboutX(double x) override;
    void mirrorAboutY(double y) override;
    void scaleBoundsFromEnclosingRect(const QRectF &oldRect, const QRectF &newRect) override;
    void scaleObjectFromEnclosingRect(const QRectF &oldRect, const QRectF &newRect) override;
    void transformCoordinatesByScale(double scale, double deltaX, double deltaY, int option) override;
    void offsetLocationByZ(double dz) override;
    QRectF constrainRect(const QRectF &rect, bool constrain, int how) const override;

    // Drawing (QVGroupDrawing.cpp)
    void draw(QPainter &painter) override;
    void drawLighter(QPainter &painter, float lightness) override;
    bool shouldDrawInRect(const QRectF &rect, QVShapeView *view) const override;
    void drawSelectionIndicationForView(QPainter &painter, QVShapeView *view) override;
    bool canDrawInSection() const override;
    QRectF boundsInSectionLayer(QVShapeSectionLayer *sectionLayer) const override;
    double z2DForSectionLayer(QVShapeSectionLayer *sectionLayer) const override;
    void addShapesToBeDrawnInSection(std::vector<QVShape *> &list, QVShapeSectionLayer *sectionLayer,
                                     const QRectF &rect) const;
    void drawWithSection(QPainter &painter, QVShapeSectionLayer *sectionLayer, const QRectF &rect) override;
    void drawWithSection(QPainter &painter, QVShapeSectionLayer *sectionLayer, const QRectF &rect,
                         float lightness) override;

    // Hit testing, in-place editing and the mouse
    QVShape *objectUnderMousePoint(const QPointF &point, bool alternate, QVShapeView *view) override;
    QVShape *objectUnderMousePoint(const QPointF &point, bool alternate,
                                   QVShapeSectionLayer *sectionLayer) override;
    QVShape *shapeAtPoint(const QPointF &point, QVShapeView *view);
    QVShape *directSelectShapeAtPoint(const QPointF &point, QVShapeView *view) override;
    QVShape *editableShapeAtPoint(const QPointF &point, QVShapeView *view) const;
    bool isEditableAtPoint(const QPointF &point, QVShapeView *view) const override;
    // Each change the member's editor reports refits the group around it, undoably, so that an
    // undo or redo of the typing leaves the outline on the members as they then stand.
    void startEditingInQVView(QVShapeView *view, const QPointF &atPoint) override;
    void endEditingInQVView(QVShapeView *view) override;
    void mouseDown(const QPointF &point, QVShapeView *view) override;
    void mouseDragged(const QPointF &point, bool constrain, QVShapeView *view) override;
    void mouseUp(const QPointF &point) override;

    // Collections, walking members at any depth unless said otherwise
    template <class T> void addObjectsWithClass(QList<QVShape *> &list) const
    {
        for (const auto &member : _objects) {
            if (dynamic_cast<T *>(member.get()))
                list.append(member.get());
            else if (auto *group = dynamic_cast<QVGroup *>(member.get()))
                group->addObjectsWithClass<T>(list);
        }
    }
    void addObjectsIfEqualsClass(const QString &className, QList<QVShape *> &list) const;
    // Mode 0: every light that passes, at any depth; mode 1: the directly selected light only.
    void addLightsToList(QList<QVShape *> &list, const QString &ifKey, bool ifNotEmpty, int select) const;
    void addLightsToListIfInfo(QList<QVShape *> &list, const QString &value, const QString &key) const;
    void addLightsToListByLocationForPosition(QList<QVShape *> &list, const QVShape &position) const;
    void addLightsToListForPosition(QList<QVShape *> &list, const QVShape &position) const;
    // Last member first.
    void addPositionsToList(QList<QVShape *> &list) const;
    // Positions that are direct members only.
    void updateLights();

    // Labels, fonts and field styles of the members
    std::optional<QFont> fontForKey(const QString &key) const override;
    void changeFont(const QFont &font, const QString &key) override;
    void changeFont(const QFont &font) override;
    qint64 fieldStyleForKey(const QString &key) const override;
    void changeFieldStyle(qint64 style, const QString &key) override;
    void createPathsForFieldStyles() override;
    void checkFontAndFieldStyles() override;

    // Label requests by key, passed to the members that take them (in direct selection
    // addInfoFieldForKey asks the special object alone).
    void addInfoFieldForKey(const QString &key, QList<std::shared_ptr<QVShape>> &list) override;
    std::optional<Color> strokeColorForKey(const QString &key) const override;
    void changeStrokeColor(const std::optional<Color> &color, const QString &key) override;
    // Label locations: the directly selected member alone, or every member that has labels.
    void resetDefaultInfoLocations() override;
    void setDefaultInfoLocationForKey(const QString &key) override;
    void pasteInfoLocationForKey(const QString &key, const QVariantMap &store) override;
    // Every member's labels, at any depth.
    void rebuildLabelFrames() override;
    // Focus: only the directly selected member, when it has a focus.
    void copyFocusInfoTo(QVariantMap &focus) const override;
    void setFocusInfoWith(const QVariantMap &focus) override;
    void setFocusDeltaWith(const QVariantMap &focus, int how) override;

    // Inspector edits: the group's own centre, size, rotation and lock; other keys go to the
    // members, or to the directly selected member alone.
    bool setObject(const QVariant &value, const QString &key) override;
    void addToInspectableProperties(QVShapeSelectionProperties &properties, bool multiple) override;
    // The members' common value, or several values; the group's own angle for "rotate".
    void getSelectionProperty(QVShapeSelectionProperty &property) const override;
    void getInfoProperty(QVShapeSelectionProperty &property) const override;
    void addToInfoProperties(QVShapeSelectionProperties &properties, bool multiple) override;
    void addToInfoPropertiesForDevice(QVShapeSelectionProperties &properties, bool multiple) override;
    void setWithInfoProperty(const QVShapeSelectionProperty &property) override;
    void addInfoTextFieldForKey(const QString &key) override;
    void removeInfoTextFieldForKey(const QString &key) override;
    void copyInfoLocationsTo(QVariantMap &store) const override;
    void pasteInfoLocationsFrom(const QVariantMap &store) override;

    // Drops empty labels, zero lines and members with broken paths; answers whether the group
    // is now empty.
    bool cullEmptyFields() override;
    // The members, bottom first, for the layers' searches.
    QList<std::shared_ptr<QVShape>> groupObjects() const override
    {
        return QList<std::shared_ptr<QVShape>>(_objects.begin(), _objects.end());
    }

private:
    void registerBoundsFirst();
    // A member's change with the group's refit registered before and after it: undone or
    // redone, the refit runs once the member is back as it was.
    void refitAroundMemberChange(const std::function<void()> &change);
    // setBoundsFromObjectsForUndoAndRepaint after the members moved or turned themselves.
    void setBoundsFromMovedObjects();
    // Tells the layer, whose lookups reach into groups.
    void membersChanged() const;
    // Path, size and location from the members, without undo or repaint; their outlines are
    // built again first unless rebuildMembers is false.
    void fitToObjects(bool rebuildMembers = true);
    // The group's own outline and stroke from its members' outlines.
    void createOwnPath();
    // Every member's outline at any depth built again, then every group fitted, once each.
    void rebuildOutlines();
    // setContainer; only the outermost group placed refits (nested ones are refitted by it).
    void placeIn(QVShapeContainer *newContainer, bool outermost);
    // insertObject once the object is known not to be a member.
    void placeObject(const std::shared_ptr<QVShape> &object, qint64 index);
    void readMembers(const ZQXMLObject &xml);
    // The special object while the group is in direct selection, else none.
    QVShape *directSelection() const { return _hasDirectSelection ? _specialObject.get() : nullptr; }
    void forEachMember(const std::function<void(QVShape &)> &action) const;
    // Runs a label-location change on the members that have labels (or the directly selected
    // one), bracketed for undo when any of them takes it.
    void changeInfoLocations(const std::function<void(QVShape &, QVInfoLabelsOwnerRole &)> &change);
    QVFocusRole *directlySelectedFocus() const;

    ShapeList _objects;
    std::shared_ptr<QVShape> _specialObject;
    bool _isEditing = false;
    bool _hasDirectSelection = false;
    // Members that were locked when they joined; ungrouping locks them again.
    std::unordered_set<const QVShape *> _lockedOnJoin;
};
