// QVTextarea: styled text (several lines, any mix of fonts and colours) laid out inside the box
// the user drew; the box does not follow the text. The stroke stands for the text, the fill is
// the background. Font, colour and alignment are read from the first character and written over
// the whole text; font and colour only once the text has two characters.
#pragma once

#include "platform/StyledText.h"
#include "shapes/QVShape.h"

#include <QFont>

#include <functional>
#include <memory>
#include <optional>

class QTextDocument;

class QVTextarea : public QVShape
{
public:
    static inline const QString ClassName = QStringLiteral("QVTextarea");
    // The RTF text in XML and the styled text in archives.
    static inline const QString AttributedTextTag = QStringLiteral("atext");
    // Written for other readers with "qvx_include_plain_text" on, never read: a PDF picture of
    // the area (or, without one, the plain text and its first font) and the archived text.
    static inline const QString IncludePlainTextKey = QStringLiteral("qvx_include_plain_text");
    static inline const QString ImageTag = QStringLiteral("image");
    static inline const QString ArchivedTextTag = QStringLiteral("nsattstr");
    static inline const QString ImageFailedLog = QStringLiteral("Exception creating image of QVTextarea\n");

    QVTextarea();
    ~QVTextarea() override;

    QString className() const override { return ClassName; }
    std::shared_ptr<QVShape> newInstance() const override;
    // Archived as a plain shape carrying "atext", which reading turns back into a text area.
    QString classForCoder() const override { return QStringLiteral("QVShape"); }

    void init() override;
    // The text tool's area: the tool's colours, an empty text, creating.
    void initWithDefaults() override;
    // An area made by code: black text shown on white, an empty text.
    void initForAlgorithm() override;
    int typeForDefaultInit() const override { return 7; }

    const StyledText &text() const { return _text; }
    // Undoable; the box stays as it is.
    void setText(const StyledText &text);

    // The first character's font, when the text has two characters or more.
    std::optional<QFont> font() const;
    // Over the whole text when it has two characters or more; no undo, no repaint.
    void setFont(const QFont &font);
    // A font change of the font panel: box recorded, then the font, the text's change undoable.
    void changeFont(const QFont &font) override;
    // The text colour: the first character's when the text has two characters or more and it has
    // one, else the shape's stroke colour.
    std::optional<Color> textColor() const;
    // The shape's colour and, with two characters or more, every character's.
    void setStrokeColor(const std::optional<Color> &color) override;
    // "st_color" answers and sets the text colour; the text's change is undoable.
    QVariant getObjectForKey(const QString &key) const override;
    bool setObject(const QVariant &value, const QString &key) override;
    // The first paragraph's alignment (0 left, 1 right, 2 centre, 3 justified).
    qint64 alignment() const;
    // One alignment for every paragraph; nothing for an empty text. No undo.
    void setAlignment(qint64 alignment);
    // Undoable (the paragraphs come back as they were); an empty text ignores it.
    void setAlignmentWithNumber(qint64 alignment) override;

    // Conversions between the font and styled text's attributes.
    static QFont fontOfAttributes(const TextAttributes &attributes);
    static void setFontOfAttributes(TextAttributes &attributes, const QFont &font);

    // The box centred on the origin.
    QRectF plainBounds() const;
    void setWithShape(const QVShape &shape) override;
    bool isEditable() const override { return true; }
    bool isEditing() const { return _editing; }
    bool addToPath(BezierPath &) const override { return false; }
    // Text stays text (as a text field does).
    std::shared_ptr<QVShape> convertToPosition() override { return nullptr; }
    QList<std::shared_ptr<QVShape>> convertPathToShapes() override { return {}; }

    ZQXMLObjectPtr xmlObject() const override;
    void initWithXMLObject(const ZQXMLObject &xml, QVShapeContainer *container) override;
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;

    void draw(QPainter &painter) override;
    // Drawn at full strength, then washed with white of that alpha (1 is full strength).
    void drawLighter(QPainter &painter, float lightness) override;
    // Only resets the drag state: a new area stays creating, so the canvas opens it.
    void mouseUp(const QPointF &point) override;
    // A plain rich-text view at a zoom other than 1, else the framed scrolling editor; new text
    // types in the text field's default font.
    void startEditingInQVView(QVShapeView *view, const QPointF &atPoint) override;
    void endEditingInQVView(QVShapeView *view) override;
    // Marks the draw bounds (a square about them when turned) with a margin of 6 by 5.
    void repaintAfterEditing();

    // Conversions for the convert commands: a field of the kind with the area's box, colours,
    // first font and plain text (a channel or circuit field takes the text as its value) joins
    // the container on top and the area leaves it; none when the container does not hold it.
    std::shared_ptr<QVShape> convertToTextfieldInContainer(QVShapeContainer *container);
    std::shared_ptr<QVShape> convertToChannelFieldInContainer(QVShapeContainer *container);
    std::shared_ptr<QVShape> convertToCircuitFieldInContainer(QVShapeContainer *container);

private:
    void drawText(QPainter &painter);
    void addPlainTextToXML(ZQXMLObject &xml) const;
    // Every run's attributes changed by the edit.
    void editAttributes(const std::function<void(TextAttributes &)> &edit);
    // The text edited as one undoable change of the whole text (mixed styling comes back whole).
    void editTextUndoably(const std::function<void()> &edit);

    StyledText _text;
    bool _editing = false;
    bool _editedZoomed = false;
    // The text laid out for drawing, kept while text and box width stay as they were; replaced,
    // never changed in place.
    struct Layout;
    mutable std::shared_ptr<Layout> _layout;
};
