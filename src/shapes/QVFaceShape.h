// QVFaceShape: one face of an imported 3-D model shown on the plan as its outline projected onto
// the ground, and in the section views projected onto the section plane. The face's corners,
// in model units, are the stored geometry; the shape's rectangle is not used.
#pragma once

#include "foundation/QVGLFace.h"
#include "foundation/QVPoint3d.h"
#include "foundation/ZQXMLObject.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeRoles.h"

#include <memory>

class KeyedArchiver;
class KeyedUnarchiver;

class QVFaceShape : public QVShape, public QVSectionDepthRole
{
public:
    // One word in both forms: the face as text, and the double-sided flag.
    static inline const QString FaceKey = QStringLiteral("glface");
    static inline const QString TwoSidesKey = QStringLiteral("2sides");
    // The inspector's and scripts' key of the number of sides.
    static inline const QString SidesProperty = QStringLiteral("n_sides");

    QVFaceShape();
    ~QVFaceShape() override;

    static inline const QString ClassName = QStringLiteral("QVFaceShape");

    QString className() const override { return ClassName; }
    std::shared_ptr<QVShape> newInstance() const override;

    void initWithQVGLFace(std::unique_ptr<QVGLFace> face, const Color &color, QVShapeContainer *container);
    static std::shared_ptr<QVFaceShape> faceShapeWithFace(std::unique_ptr<QVGLFace> face, const Color &color,
                                                          QVShapeContainer *container);
    // The base state, a face of its own made from the other's text, and the sides flag.
    void setWithShape(const QVShape &shape) override;

    const QVGLFace *glface() const { return _glface.get(); }
    void setGlface(std::unique_ptr<QVGLFace> face);

    bool doubleSided() const { return _doublesided; }
    // Undoable; nothing drawn depends on it.
    void setDoubleSided(bool flag);
    void setDirectDoubleSided(bool flag) { _doublesided = flag; }
    void setDoubleSidedWithNumber(bool flag) { setDoubleSided(flag); }
    // "2" or "1".
    QString sidesString() const;

    void setContainer(QVShapeContainer *container) override;
    void connectDatabaseObjects() override;
    void createPath() override;
    // The open outline through the plan points of the corners, once there is a face and a
    // container.
    void createPathFromFace();
    bool isNotEmptyObject() const override;
    bool isSameGraphicAs(const QVShape &other) const override;

    // The centre of the outline's box.
    QPointF location() const override;
    void setLocation(const QPointF &location) override;
    void offsetLocationByX(double dx, double dy) override;
    void setRotation(double degrees) override;
    void rotateAboutPoint(const QPointF &pivot, double degrees) override;
    // A face only moves with its group or selection; it keeps its size.
    void scaleBoundsFromEnclosingRect(const QRectF &oldRect, const QRectF &newRect) override;

    // Model units ↔ document points: scaled, then shifted by the origin.
    static QVPoint3d convertFacePointToQVPoint(const QVPoint3d &point, const QVPoint3d &origin, double scale);
    static QPointF qvpointFromFacePoint(const QVPoint3d &point, const QVPoint3d &origin, double scale);
    static QPointF convertFacePoint(const QVPoint3d &point, QVShapeSectionLayer *toPointForSection,
                                    const QVPoint3d &origin, double scale);
    static QVPoint3d facePointFromQVPoint(const QPointF &point, const QPointF &origin, double scale);

    // Section views (QVFaceShapeDrawing.cpp)
    bool canDrawInSection() const override { return true; }
    QRectF boundsInSectionLayer(QVShapeSectionLayer *sectionLayer) const override;
    void drawWithSection(QPainter &painter, QVShapeSectionLayer *sectionLayer, const QRectF &rect) override;
    void drawWithSection(QPainter &painter, QVShapeSectionLayer *sectionLayer, const QRectF &rect,
                         float lightness) override;
    // The depth a section sorts by: smallest plan y in front (largest reversed), largest plan x
    // at the side (smallest reversed).
    double z2DForSectionLayer(QVShapeSectionLayer *sectionLayer) const override;

    // XML: the face's own element, not the base writer's: no frame, line style or plan layer.
    ZQXMLObjectPtr xmlObject() const override;
    void initWithXMLObject(const ZQXMLObject &xml, QVShapeContainer *container) override;
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;
    // The base keys, then "n_sides": "2" or "1"; any value whose integer is 2 makes it double.
    QVariant getObjectForKey(const QString &key) const override;
    bool setObject(const QVariant &value, const QString &key) override;
    // Only the centre and the sides.
    void addToInspectableProperties(QVShapeSelectionProperties &properties, bool multiple) override;
    void setFaceFromXML(const ZQXMLObject &shape);
    // Archive keys after the base's: "glface" (the text form) and "2sides". The outline is built
    // once the shape is inserted.
    void encodeFaceKeys(KeyedArchiver &coder) const;
    void decodeFaceKeys(KeyedUnarchiver &coder);

private:
    // The world's model scale and origin; 18 and (0, 0) without a world.
    double modelScale() const;
    QVPoint3d modelOrigin() const;
    // The section points of the corners, as an open path; the plan points without a section.
    BezierPath sectionPath(QVShapeSectionLayer *sectionLayer) const;
    void turnCorners(const QPointF &centre, double degrees);

    bool _doublesided = false;
    std::unique_ptr<QVGLFace> _glface;
};
