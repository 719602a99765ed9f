// QVCurveShape: one cubic Bezier segment from start to end, the curve tool's shape. What it does
// not change it inherits from the line, acting on the chord from start to end.
#pragma once

#include "shapes/QVLineShape.h"

class QVCurveShape : public QVLineShape
{
public:
    // The two control points: two children each in XML, one point each in the archive.
    static inline const QString ControlOneXTag = QStringLiteral("conex");
    static inline const QString ControlOneYTag = QStringLiteral("coney");
    static inline const QString ControlTwoXTag = QStringLiteral("ctwox");
    static inline const QString ControlTwoYTag = QStringLiteral("ctwoy");
    static inline const QString ControlOneKey = QStringLiteral("cone");
    static inline const QString ControlTwoKey = QStringLiteral("ctwo");
    // The property keys of the control points.
    static inline const QString ControlOneXProperty = QStringLiteral("ctl1_x");
    static inline const QString ControlOneYProperty = QStringLiteral("ctl1_y");
    static inline const QString ControlTwoXProperty = QStringLiteral("ctl2_x");
    static inline const QString ControlTwoYProperty = QStringLiteral("ctl2_y");

    static inline const QString ClassName = QStringLiteral("QVCurveShape");

    QString className() const override { return ClassName; }
    std::shared_ptr<QVShape> newInstance() const override;
    int typeForDefaultInit() const override { return 6; }
    void setWithShape(const QVShape &shape) override;

    // The control points of the start and of the end.
    QPointF controlOne() const { return _controlOne; }
    QPointF controlTwo() const { return _controlTwo; }
    void setControlOne(const QPointF &point);
    void setControlTwo(const QPointF &point);
    void setControlOneWithValue(const QPointF &point) { setControlOne(point); }
    void setControlTwoWithValue(const QPointF &point) { setControlTwo(point); }

    bool isSameGraphicAs(const QVShape &other) const override;

    // The curve with the arrow heads of styles 2 to 4; dashes of 1, 10 to 13.
    void createPath() override;
    void reversePath() override;
    bool addToPath(BezierPath &path) const override;
    // Curves become path positions and have no 3-D form.
    std::shared_ptr<QVShape> convertToPosition() override;
    std::shared_ptr<QVShape> convertTo3d() override { return nullptr; }

    // Persistence: the line's form, then the controls.
    ZQXMLObjectPtr xmlObject() const override;
    void initWithXMLObject(const ZQXMLObject &xml, QVShapeContainer *container) override;
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;
    // The line's keys, then "ctl1_x", "ctl1_y", "ctl2_x", "ctl2_y" as ruler texts.
    QVariant getObjectForKey(const QString &key) const override;
    bool setObject(const QVariant &value, const QString &key) override;
    // The control points in place of the line's length and direction.
    void addToSingularInspectableProperties(QVShapeSelectionProperties &properties) override;

    // XML children after <endy>: <conex>, <coney>, <ctwox>, <ctwoy>.
    void addCurveChildrenToXML(ZQXMLObject &shape) const;
    void setCurveFromXML(const ZQXMLObject &shape);
    // Archive keys after the line's: "cone" and "ctwo".
    void encodeCurveKeys(KeyedArchiver &coder) const;
    void decodeCurveKeys(KeyedUnarchiver &coder);

    // Drawing and mouse (QVCurveShapeDrawing.cpp)
    void draw(QPainter &painter) override;
    // The curve's box and the control handles, which may lie outside it.
    void repaintAll() override;
    void repaintHandle(int handle);
    int numberOfHandles() const override { return 4; }
    QPointF handlePoint(int handle) const override;
    Cursor cursorForHandle(int handle, QVShapeView *view) const override;
    bool containsPoint(const QPointF &point, QVShapeView *view) const override;
    void mouseDragged(const QPointF &point, bool constrain, QVShapeView *view) override;

protected:
    // The controls follow every move, turn, mirror and scaling of the ends.
    void setPointsMappedBy(const std::function<QPointF(const QPointF &)> &map) override;
    void assignPointsOffsetBy(const QPointF &step) override;

private:
    // The two controls as stored.
    std::array<StoredPoint, 2> storedControls();

    QPointF _controlOne{0, 0};
    QPointF _controlTwo{0, 0};
};
