// QVLine3d: a plan line that also knows heights, so that the front and side sections show it.
// A face (the default) is a vertical plane on the line between the two heights: a wall, a
// border, a masking flat. A vector is a segment in space from the start point at the start
// height to the end point at the end height.
#pragma once

#include "positions/QVSectionShape.h"
#include "shapes/QVLineShape.h"

class QVLine3d : public QVSectionShape<QVLineShape>
{
public:
    static inline const QString VectorTag = QStringLiteral("vector");
    static inline const QString TypeKey = QStringLiteral("3dtype");
    static inline const QString ScriptingKey = QStringLiteral("line3ds");

    // The bits of drawFlags: the views in which the line is long enough to be drawn.
    enum DrawFlag { PlanFlag = 1, SideSectionFlag = 2, FrontSectionFlag = 4, AllViews = 7 };

    QString className() const override { return QStringLiteral("QVLine3d"); }
    std::shared_ptr<QVShape> newInstance() const override;

    // Heights 0, one side, a face, drawn in every view.
    void doDefaultInitialization() override;
    bool isLine3d() const override { return true; }
    // Also the other line's type.
    void setWithShape(const QVShape &shape) override;
    // Only the plan line's part: heights, sides, type and flags keep their values.
    void setWithLineShape(const QVLineShape &line) { QVLineShape::setWithShape(line); }

    bool isVector() const { return _vector; }
    // No undo, notification or redraw.
    void setIsVector(bool isVector) { _vector = isVector; }
    // "vector" or "face".
    QString typeString() const;

    int drawFlags() const { return _drawFlags; }
    // All bits while the line is being drawn out; otherwise a bit for each view in which the
    // line is longer than 1 point: the plan, the side and the front section.
    void setDrawingFlags();
    // Recompute the flags with the plan, the container or a height.
    void createPath() override;
    void setContainer(QVShapeContainer *container) override;

    // In the plan only while the plan bit is set; never in a section view, where sections draw
    // the line themselves.
    bool shouldDrawInRect(const QRectF &rect, QVShapeView *view) const override;
    // Ends the drawing out, in any view, and measures the flags.
    void mouseUp(const QPointF &point) override;
    // The handle a section drag acts on: with the start below the end, 1 and 3, 4 and 5, 6 and
    // 8 are exchanged, so that the lower row acts on the lower height (1, 4, 6 on the end
    // height, 3, 5, 8 on the start height). The section layer is not used.
    static int dragState(int state, QVShapeSectionLayer *forSectionLayer, double startz, double endz);

    // "3dtype" after the keys every 3-D object has; "n_sides" is listed for a face only.
    QVariant getObjectForKey(const QString &key) const override;
    bool setObject(const QVariant &value, const QString &key) override;
    void addToInspectableProperties(QVShapeSelectionProperties &properties, bool multiple) override;

    ZQXMLObjectPtr xmlObject() const override;
    void initWithXMLObject(const ZQXMLObject &xml, QVShapeContainer *container) override;
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;

protected:
    QString scriptingKey() const override { return ScriptingKey; }
    double sectionAxisStart(bool front) const override { return front ? start().x() : start().y(); }
    double sectionAxisEnd(bool front) const override { return front ? end().x() : end().y(); }
    QRectF planExtent() const override;
    bool listsSides() const override { return !_vector; }
    void didChangeHeight() override { setDrawingFlags(); }
    bool drawsAsSegment() const override { return _vector; }
    bool showsPlanHandles() const override { return _drawFlags & PlanFlag; }
    // The point further left in the section (further right when mirrored) is the left one; the
    // point keeps its other plan coordinate.
    bool moveSectionEnd(bool right, double dx, QVShapeSectionLayer *sectionLayer) override;

private:
    // A blank line, as files and the algorithms make it, has no bit set until it is measured.
    int _drawFlags = 0;
    bool _vector = false;
};
