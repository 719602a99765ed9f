// QVShape3d: a plan rectangle that also spans a range of heights, so that the front and side
// sections show it as a solid: a riser, a platform, a truss block or a scenic piece. In a section
// it covers the horizontal extent of its (turned) outline between its two heights.
#pragma once

#include "positions/QVSectionShape.h"

#include <QPointF>

#include <array>

class BezierPath;

class QVShape3d : public QVSectionShape<QVShape>
{
public:
    static inline const QString ScriptingKey = QStringLiteral("shape3ds");

    QString className() const override { return QStringLiteral("QVShape3d"); }
    std::shared_ptr<QVShape> newInstance() const override;

    bool isLine3d() const override { return false; }
    // Only the plain rectangle's part: heights and sides keep their values.
    void setWithQVShape(const QVShape &shape) { QVShape::setWithShape(shape); }

    // Copies the points of the path's move-to and line-to elements, in order, until four are
    // taken (the corners of a 3-D shape's outline); curves and closes are skipped. Answers how
    // many were taken.
    static int fillArrayOfPoints(std::array<QPointF, 4> &points, const BezierPath &withElementsFromPath);

    // Moves the shape by a section distance along the section's horizontal plan axis (x in the
    // front section, y in the side section), mirrored when the section is.
    void shiftByX(double distance, QVShapeSectionLayer *forSectionLayer);

protected:
    QString scriptingKey() const override { return ScriptingKey; }
    // A plan edge of the unturned rectangle follows the drag, stopping at the opposite edge; a
    // turned shape moves whole instead.
    bool moveSectionEnd(bool right, double dx, QVShapeSectionLayer *sectionLayer) override;
    // The start height stands at the low end of the outline's extent, the end height at the high end.
    double sectionAxisStart(bool front) const override;
    double sectionAxisEnd(bool front) const override;
    QRectF planExtent() const override { return bounds(); }
};
