// QVInfoTextField: the information label that shows one field of an instrument or a position
// next to it. It stores only its key and frame style: its text is, at every moment, its owner's
// value for the key. Labels are never members of a layer; the owner's label set
// (QVInfoTextFields) holds them, and the label reaches layer, document and views through the
// owner.
#pragma once

#include "shapes/QVShapeRoles.h"
#include "text/QVTextfield.h"

#include <QString>

#include <memory>
#include <optional>

class QVInfoLocationManager;
class QVInfoPropertyField;
class QVInfoTextFields;
class QVLayerManager;

class QVInfoTextField : public QVTextfield, public QVInfoLabelRole
{
public:
    // Frame styles; any other value draws no frame.
    enum FieldStyle : qint64 { NoFrame = 0, Hexagon = 1, Circle = 2, Rectangle = 3 };

    static inline const QString KeyTag = QStringLiteral("key");
    static inline const QString StyleTag = QStringLiteral("fs");
    static inline const QString KeyArchiveKey = QStringLiteral("key");
    static inline const QString StyleArchiveKey = QStringLiteral("fdsy");

    static inline const QString ClassName = QStringLiteral("QVInfoTextField");
    QString className() const override { return ClassName; }
    std::shared_ptr<QVShape> newInstance() const override;

    // A new label of the set for the key, in the look the document gives labels of that key.
    static std::shared_ptr<QVInfoTextField> infoTextFieldWithKey(const QString &key, QVInfoTextFields *boss);
    void initWithKey(const QString &key, QVInfoTextFields *boss);

    const QString &key() const { return _key; }
    void setKey(const QString &key) { _key = key; }
    QVInfoTextFields *boss() const { return _boss; }
    void setBoss(QVInfoTextFields *boss) { _boss = boss; }
    // The light or position that owns the label's set; none while the label is a loose copy.
    QVShape *infoProvider() const;
    QVShapeLayer *layer() const override;
    QVShape *drawnBy() const override { return infoProvider(); }

    // The owner's value for the key; none without an owner or a value.
    std::optional<QString> text() const override;
    // Sets the owner's information for the key (undoably) instead of a text of its own.
    void setText(const std::optional<QString> &text) override;
    // The owner's value changed: the text is laid out again and redrawn.
    void textChangedAtPoint(const QPointF &point);

    qint64 fieldStyle() const override { return _fieldstyle; }
    // Any style above 0 centres the text.
    void setFieldStyle(qint64 style);
    // The inspector's choice: every label of the key in the document takes it.
    void changeFieldStyle(qint64 style) override;
    const std::optional<BezierPath> &stylePath() const { return _stylepath; }
    bool usesStylePath() const { return _fieldstyle == Hexagon || _fieldstyle == Circle; }
    // The label's box, and for hexagons and circles the frame around the centre of its bounds.
    void createPath() override;
    // Black text (or the document's colour for the key), white fill.
    void setDefaultColors() override;

    // Fonts and colours shared by the labels of a key
    // A font picked for this label goes to every label of the key.
    void changeFont(const QFont &font) override;
    // "st_color" with "auto_info_field_color" on colours every label of the key; everything
    // else is this label's own.
    bool setObject(const QVariant &value, const QString &key) override;
    // The per-key change of the text colour, undoable.
    void changeStrokeColor(const std::optional<Color> &color);
    // After a paste: font, frame style and text colour of the document's first label of the key;
    // a label that already looks so rebuilds its frame at the document's frame size.
    void checkFontAndFieldStyles() override;

    // Placement around the owner
    void setDefaultLocation();
    // The reference point of a label around a light; alignment receives the alignment to use.
    static QPointF defaultLocationWithLightField(const QVInfoPropertyField &field, const QRectF &rect,
                                                 double rotation, bool flipped, double adjust,
                                                 qint64 &alignment);
    // The reference point of a label of a position whose angle and start point are given.
    static QPointF defaultLocationWithPositionField(const QVInfoPropertyField &field, const QRectF &rect,
                                                    double rotation, bool flipped, const QPointF &start,
                                                    qint64 &alignment);
    // Offsets from the centre of the owner's bounds, in plan coordinates.
    void copyLocationTo(QVInfoLocationManager &store) const;
    void pasteLocationFrom(const QVInfoLocationManager &store);
    void setDefaultLocationIfNumOtherwiseFrom(const QVInfoLocationManager &store);
    // Mirrors the box; the text never ends upside down.
    void mirrorAboutX(double x) override;
    void mirrorAboutY(double y) override;

    // Drawing (QVInfoTextFieldDrawing.cpp): fill, text, then frame.
    void draw(QPainter &painter) override;
    void drawLighter(QPainter &painter, float lightness) override;
    // Its own area and, when framed, the frame's bounds grown by 3 on each side.
    QRectF drawExtent() const override;
    QRectF repaintArea() const override { return drawExtent(); }
    // Inside the label's bounds, without a selection margin.
    bool containsPoint(const QPointF &point, QVShapeView *view) const override;
    // A direct selection on a label selects its owner.
    QVShape *directSelectShapeAtPoint(const QPointF &point, QVShapeView *view) override;

    // Dragging moves the label alone when it is the whole selection, else the selection; a
    // locked label stays.
    void mouseDown(const QPointF &point, QVShapeView *view) override;
    void mouseDragged(const QPointF &point, bool constrain, QVShapeView *view) override;
    // In-place editing: the typed text becomes the owner's value when editing ends, with the
    // first run's font for every label of the key and its colour through "st_color", as one
    // step to undo. Typing only follows the editor's frame.
    void controlTextDidChange(QVFieldEditor &editor) override;
    void endEditingInQVView(QVShapeView *view) override;

    // The label was deleted on the plan: its set drops it, undoably.
    void wasRemoved() override;
    // The text field's copy, then the key and the field style.
    void setWithShape(const QVShape &shape) override;
    // Plain objects in its place: a path shape of the frame (line width 0.5, the label's stroke
    // and fill) and a text field with the shown text.
    void convertToTextFieldInContainer(QVShapeContainer *container) const;
    bool isPastable() const override { return false; }
    bool isGroupable() const override { return false; }

    // Persistence: the text field's children and keys but the text, then the key and, for a
    // framed label, the style.
    ZQXMLObjectPtr xmlObject() const override;
    void initWithXMLObject(const ZQXMLObject &xml, QVShapeContainer *container) override;
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;
    // A label's text is never read or written: the owner has it.
    void addTextToXMLObject(ZQXMLObject &) const override {}
    void setTextFromXML(const std::optional<QString> &) override {}
    void finishInitWithXMLObject() override {}
    void encodeText(KeyedArchiver &) const override {}
    void decodeText(KeyedUnarchiver &) override {}

private:
    // The owner's document's layer manager; none for a loose label.
    QVLayerManager *layerManager() const;
    // A frame at full strength is drawn half way to white.
    void drawWithLightness(QPainter &painter, float lightness, float frameLightness);
    // The document's frame size and line width; 0 without a document.
    double hexcircleSize() const;
    double hexcircleWidth() const;

    QVInfoTextFields *_boss = nullptr;
    qint64 _fieldstyle = NoFrame;
    std::optional<BezierPath> _stylepath;
    QString _key;
};
