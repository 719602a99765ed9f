// QVDimensionLine: a line that states its own length. It owns a length label (a
// QVDimensionTextField) showing the distance between its end points in the document's ruler
// units, centred on its midpoint, and carries the label along with every move, turn, mirror,
// scale and lock. The label is rewritten when the length may have changed: after a length or
// direction edit, a container scaling, a creation and an end-point drag, not after plain moves.
#pragma once

#include "shapes/QVLineShape.h"

#include <memory>

class QFont;
class QVDimensionTextField;

class QVDimensionLine : public QVLineShape
{
public:
    // The label: <label><shape> in XML, "label" in the archive.
    static inline const QString LabelKey = QStringLiteral("label");
    // The font key of dimension labels, for changeFont.
    static inline const QString DimensionFontKey = QStringLiteral("dimension");

    ~QVDimensionLine() override;

    static inline const QString ClassName = QStringLiteral("QVDimensionLine");

    QString className() const override { return ClassName; }
    std::shared_ptr<QVShape> newInstance() const override;

    // The label; none is valid (the line alone).
    const std::shared_ptr<QVDimensionTextField> &label() const { return _label; }
    // Takes the label and links it back; no undo, no redraw.
    void setLabel(const std::shared_ptr<QVDimensionTextField> &label);
    // The undoable pair.
    void addLabel(const std::shared_ptr<QVDimensionTextField> &label);
    void removeLabel();
    // Makes a label when there is none, then rewrites it.
    void createLengthLabel();
    // The length in ruler units as the label's text, the label centred on the midpoint.
    void updateLengthLabel();
    // The label's text for the current length.
    QString lengthText() const;

    void setLength(double length) override;
    void setDirection(double degrees) override;
    void setRotation(double degrees) override;
    void offsetLocationByX(double dx, double dy) override;
    // Flipping the world takes the label along.
    void flip(bool flag) override;
    void mirrorAboutX(double x) override;
    void mirrorAboutY(double y) override;
    void scaleBoundsFromEnclosingRect(const QRectF &oldRect, const QRectF &newRect) override;
    void transformCoordinatesByScale(double scale, double deltaX, double deltaY, int option) override;
    void setLocked(bool locked) override;
    QRectF allBounds() const override;

    // "dimension" sets the label's font, keeping it centred; other keys are not the line's.
    void changeFont(const QFont &font, const QString &key) override;
    // A dimension line stays one whatever the style.
    void changeLineStyle(qint64 style) override;
    std::shared_ptr<QVShape> convertTo3d() override { return nullptr; }
    void didConvertFromLine() override { createLengthLabel(); }
    // The line's copy, then a label of its own copied from the other line's.
    void setWithShape(const QVShape &shape) override;

    // Persistence: the line's form with the label's <shape> inside a last child <label>; the
    // archive adds the label under "label".
    ZQXMLObjectPtr xmlObject() const override;
    void initWithXMLObject(const ZQXMLObject &xml, QVShapeContainer *container) override;
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;

    // Drawing and mouse: the line, then the label.
    void draw(QPainter &painter) override;
    void drawLighter(QPainter &painter, float lightness) override;
    void repaintAll() override;
    bool shouldDrawInRect(const QRectF &rect, QVShapeView *view) const override;
    // The line and its label.
    QRectF drawExtent() const override;
    // The label or the line, as the view settings' field selection says.
    QVShape *objectUnderMousePoint(const QPointF &point, bool alternate, QVShapeView *view) override;
    using QVShape::objectUnderMousePoint;
    // Makes the label after drawing; rewrites it after an end was dragged.
    void mouseUp(const QPointF &point) override;

private:
    // A text field of another class read as a label becomes a length label.
    static std::shared_ptr<QVDimensionTextField> asLabel(const std::shared_ptr<QVShape> &shape);

    std::shared_ptr<QVDimensionTextField> _label;
};
