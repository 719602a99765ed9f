// QVTextarea: styled text (several lines, any mix of fonts and colours) laid out inside the box
// the user drew; the box does not follow the text. The stroke stands for the text, the fill is
// the background. This is the part the canvas needs: the text tool's new area, in-place editing
// through the canvas's rich-text editors, drawing, <atext> / "atext" persistence and the
// conversions to text fields; fonts and alignment over the text are still to come.
#pragma once

#include "platform/StyledText.h"
#include "shapes/QVShape.h"

class QVTextarea : public QVShape
{
public:
    static inline const QString ClassName = QStringLiteral("QVTextarea");
    // The RTF text in XML and the styled text in archives.
    static inline const QString AttributedTextTag = QStringLiteral("atext");

    QString className() const override { return ClassName; }
    std::shared_ptr<QVShape> newInstance() const override;
    // Archived as a plain shape carrying "atext", which reading turns back into a text area.
    QString classForCoder() const override { return QStringLiteral("QVShape"); }

    void init() override;
    // The text tool's area: the tool's colours, an empty text, creating.
    void initWithDefaults() override;
    int typeForDefaultInit() const override { return 7; }

    const StyledText &text() const { return _text; }
    // Undoable; the box stays as it is.
    void setText(const StyledText &text);
    void setWithShape(const QVShape &shape) override;
    bool isEditable() const override { return true; }
    bool isEditing() const { return _editing; }
    bool addToPath(BezierPath &) const override { return false; }

    ZQXMLObjectPtr xmlObject() const override;
    void initWithXMLObject(const ZQXMLObject &xml, QVShapeContainer *container) override;
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;

    void draw(QPainter &painter) override;
    void drawLighter(QPainter &painter, float lightness) override;
    // Only resets the drag state: a new area stays creating, so the canvas opens it.
    void mouseUp(const QPointF &point) override;
    // A plain rich-text view at a zoom other than 1, else the framed scrolling editor.
    void startEditingInQVView(QVShapeView *view, const QPointF &atPoint) override;
    void endEditingInQVView(QVShapeView *view) override;

    // Conversions for the convert commands: a field of the kind with the area's box, colours,
    // first font and plain text (a channel or circuit field takes the text as its value) joins
    // the container on top and the area leaves it; none when the container does not hold it.
    std::shared_ptr<QVShape> convertToTextfieldInContainer(QVShapeContainer *container);
    std::shared_ptr<QVShape> convertToChannelFieldInContainer(QVShapeContainer *container);
    std::shared_ptr<QVShape> convertToCircuitFieldInContainer(QVShapeContainer *container);

private:
    void drawText(QPainter &painter);

    StyledText _text;
    bool _editing = false;
};
