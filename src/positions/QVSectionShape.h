// QVSectionShape: what 3-D lines and 3-D shapes share on top of their plan class (the line or
// the rectangle): two heights and a sides flag, their undoable setters, their stored form, their
// property keys and their projection into the front and side sections.
#pragma once

#include "platform/Color.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeRoles.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class KeyedArchiver;
class KeyedUnarchiver;
class QPainter;
class QVShapeContainer;
class QVShapeSectionLayer;
class QVShapeSelectionProperties;
class ZQXMLObject;

// The segment between two section points, with a plus sign of that half-size at each end unless
// it is 0: 3-D lines and positions draw so in the sections.
BezierPath sectionSegment(const QPointF &s, const QPointF &e, double cross);

// Base is QVLineShape (3-D lines) or QVShape (3-D shapes); both are instantiated in
// QVSectionShape.cpp. Heights are in points above the floor, in either order, without limit.
template <class Base> class QVSectionShape : public Base, public QVModel3dRole, public QVSectionDepthRole
{
public:
    // Stored form: XML children and archive keys, after the plan class's own.
    static inline const QString StartZTag = QStringLiteral("stz");
    static inline const QString EndZTag = QStringLiteral("edz");
    static inline const QString DoubleSidedTag = QStringLiteral("2sides");
    // Property keys.
    static inline const QString StartZKey = QStringLiteral("start_z");
    static inline const QString EndZKey = QStringLiteral("end_z");
    static inline const QString SidesKey = QStringLiteral("n_sides");
    // The most opaque a fill may be drawn in a section, 0 to 1.
    static inline const QString SectionTransparencyKey = QStringLiteral("section_transparency");

    // The plan class's defaults and creating state, then doDefaultInitialization.
    void initWithDefaults() override;
    // Heights 0, one side; sent also to an object a script makes.
    void doDefaultInitialization() override;
    // Another object of the same kind also gives its heights and sides (even to a locked one);
    // a plain object only its plan part.
    void setWithShape(const QVShape &shape) override;

    double startZ() const { return _startz; }
    double endZ() const { return _endz; }
    // Undoable, posting "updateSection" with the document as object; the lock is not consulted.
    void setStartZ(double z);
    void setEndZ(double z);
    double upperZ() const;
    double lowerZ() const;
    // Both heights by dz; the selection moved vertically in a section view.
    void offsetLocationByZ(double dz) override;
    bool doubleSided() const { return _doublesided; }
    // Undoable; posts nothing and does not redraw.
    void setDoubleSided(bool doubleSided);
    void setDoubleSidedWithNumber(bool doubleSided) { setDoubleSided(doubleSided); }
    // "2" or "1".
    QString sidesString() const;

    // Projection into a section layer; both points are (0, 0) without a layer.
    QPointF startPointInSection(QVShapeSectionLayer *sectionLayer) const;
    QPointF endPointInSection(QVShapeSectionLayer *sectionLayer) const;
    // The rectangle spanned by the two section points, grown by the stroke width.
    QRectF boundsInSectionLayer(QVShapeSectionLayer *sectionLayer) const override;
    // The plan coordinate of the extent nearest the section's viewer, by which sections sort.
    double z2DForSectionLayer(QVShapeSectionLayer *sectionLayer) const override;

    // The plan class's keys first, then "start_z", "end_z" and "n_sides".
    QVariant getObjectForKey(const QString &key) const override;
    bool setObject(const QVariant &value, const QString &key) override;
    void addToInspectableProperties(QVShapeSelectionProperties &properties, bool multiple) override;
    // The place in the document's scripting list of this kind; none when it is not listed there
    // (on a hidden layer, or in no document).
    std::optional<QVShape::ObjectSpecifier> objectSpecifier() const override;
    // Replaces the object in its container by a plain object of the plan class with its plan
    // part; heights and sides are dropped. None when the container does not list it.
    std::shared_ptr<QVShape> convertTo3d() override;

    // Drawing in the sections (the plan view draws the plan class), the handles, the hit test
    // and the mouse editing in a section view: a drag changes heights, and with Shift (the
    // constrain flag) also the left or right end.
    using Base::cursorForHandle;
    using Base::objectUnderMousePoint;
    bool canDrawInSection() const override { return true; }
    // The fill colour, made no more opaque than the preference "section_transparency".
    std::optional<Color> fillColorForSection() const;
    // A face between two heights is stroked, then filled; a face at one height is a level
    // segment with a cross at each end; a vector is one segment. Nothing outside the rect.
    void drawWithSection(QPainter &painter, QVShapeSectionLayer *sectionLayer, const QRectF &rect) override;
    void drawWithSection(QPainter &painter, QVShapeSectionLayer *sectionLayer, const QRectF &rect,
                         float lightness) override;
    // The plan class's handles in the plan view, the eight handles of the section bounds in a
    // section view, nothing in another view.
    void drawSelectionIndicationForView(QPainter &painter, QVShapeView *view) override;
    // The object when the point lies in its section bounds grown by 3.
    QVShape *objectUnderMousePoint(const QPointF &point, bool alternate,
                                   QVShapeSectionLayer *sectionLayer) override;
    QVShape::Cursor cursorForHandle(int handle, QVShapeView *view) const override;
    // In a section view: drag state 6 while being created, else the handle under the point
    // (8 down to 1) or 0; a handle jumps to the snapped point at once.
    void mouseDown(const QPointF &point, QVShapeView *view) override;
    void mouseDragged(const QPointF &point, bool constrain, QVShapeView *view) override;
    // The handle of the section bounds whose square holds the point, testing 8 down to 1; 0 for
    // none.
    int sectionHandleAtPoint(const QPointF &point, QVShapeView *view) const;

    // Archived under the plan class's name; the plan class turns back into this one when the
    // archive holds "stz".
    QString classForCoder() const override { return Base::className(); }
    ZQXMLObjectPtr xmlObject() const override;
    void initWithXMLObject(const ZQXMLObject &xml, QVShapeContainer *container) override;
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;

protected:
    // The element list of the document's scripting that holds objects of this kind.
    virtual QString scriptingKey() const = 0;
    // The plan coordinates along a section's horizontal axis (x in the front section, y in the
    // side section) at which the start and the end height stand.
    virtual double sectionAxisStart(bool front) const = 0;
    virtual double sectionAxisEnd(bool front) const = 0;
    // The plan rectangle the object covers, for the depth key.
    virtual QRectF planExtent() const = 0;
    // Whether the inspector lists "n_sides".
    virtual bool listsSides() const { return true; }
    // Runs after a height is stored, before "updateSection" is posted.
    virtual void didChangeHeight() {}
    // Drawn as a segment whatever the heights (a 3-D line of the vector type).
    virtual bool drawsAsSegment() const { return false; }
    // Whether the plan view shows the plan class's handles.
    virtual bool showsPlanHandles() const { return true; }
    // Moves the left or the right end as seen in the section (a line's point, a shape's edge) by
    // a horizontal drag of dx; answers whether it moved.
    virtual bool moveSectionEnd(bool right, double dx, QVShapeSectionLayer *sectionLayer) = 0;
    // The front or side section layer of the object's document; none outside a document.
    QVShapeSectionLayer *documentSectionLayer(bool front) const;
    void postUpdateSection() const;

private:
    // Registers the old value for undo, stores the new one, then didChangeHeight and the post.
    void storeHeight(double QVSectionShape::*height, double z);
    void drawSection(QPainter &painter, QVShapeSectionLayer *sectionLayer, const QRectF &rect,
                     float lightness) const;
    void dragInSection(const QPointF &point, bool constrain, QVShapeView *view);

    double _startz = 0;
    double _endz = 0;
    bool _doublesided = false;
};

// Heights from files and archives: a value that is not finite would give infinite section
// bounds, so it reads as 0.
double finiteHeight(double z);

extern template class QVSectionShape<QVLineShape>;
extern template class QVSectionShape<QVShape>;
