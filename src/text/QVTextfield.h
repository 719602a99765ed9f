// QVTextfield: one line of text on the plot in one font and one colour, in the shape's box. The
// box grows to fit the text (never shrinking on its own), keeping the edge or centre the
// alignment names, and the draw point, where the text is laid out, follows the box, the text,
// the alignment and the rotation. Generated text (labels, blocks) sets text, font and alignment
// and then puts the field's reference point where it wants it.
//
// The text colour is the shape's stroke colour and the show-stroke flag shows the text; the fill
// is a background box. In-place editing, the text tool's defaults and the conversions to text
// areas and channel fields belong to the text subsystem's full class.
#pragma once

#include "shapes/QVShape.h"

enum class TextAlignment;

class QVFieldEditor;

class QVFindContext;
class QPaintDevice;

#include <QFont>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class QVTextfield : public QVShape
{
public:
    // Alignment codes of text objects.
    enum Alignment : qint64 { AlignLeft = 0, AlignRight = 1, AlignCenter = 2, AlignJustified = 3 };

    // One word in both forms: the text and the alignment. The draw point is two children in XML
    // and one point in the archive; the font is two children in XML, attributes in the archive.
    static inline const QString TextKey = QStringLiteral("text");
    static inline const QString AlignKey = QStringLiteral("align");
    static inline const QString DrawPointXTag = QStringLiteral("drawptx");
    static inline const QString DrawPointYTag = QStringLiteral("drawpty");
    static inline const QString FontNameTag = QStringLiteral("font_name");
    static inline const QString FontSizeTag = QStringLiteral("font_size");
    static inline const QString DrawPointKey = QStringLiteral("drawpt");
    static inline const QString AttributesKey = QStringLiteral("attribs");
    // The property key of the font.
    static inline const QString FontProperty = QStringLiteral("font");

    // The attributes dictionary's keys, as archives name them.
    static const QString kFontAttribute;
    static const QString kForegroundColorAttribute;
    static const QString kUnderlineStyleAttribute;

    static inline const QString ClassName = QStringLiteral("QVTextfield");

    QString className() const override { return ClassName; }
    std::shared_ptr<QVShape> newInstance() const override;

    // No text and no attributes dictionary; used before setWithShape.
    void init() override;
    // For fields made by code: black text on white, the label font of 12 points, centred.
    void initForAlgorithm() override;
    int typeForDefaultInit() const override { return 7; }

    // The same alignment in styled text's terms and back: what has no counterpart is centred
    // (a field) or left (text).
    static TextAlignment textAlignmentFor(qint64 alignment);
    static qint64 alignmentFor(TextAlignment alignment);
    // Puts `replacement` in place of `original` on top of the container, `setUp` making it without
    // undo steps of its own (undo only takes it out again); none when the original is not there.
    static std::shared_ptr<QVShape> replaceOnTop(QVShape &original,
                                                 const std::shared_ptr<QVShape> &replacement,
                                                 QVShapeContainer *container,
                                                 const std::function<void()> &setUp);

    // The platform's label font at a size.
    static QFont labelFontOfSize(double pointSize);
    // Generated text (title and key blocks): a field made by code with the text, font and
    // alignment, its box sized to the text, without background.
    static std::shared_ptr<QVTextfield> captionWithText(const QString &text, const QFont &font,
                                                        qint64 alignment);
    // The same for a field that answers its own text.
    void setUpAsCaption(const QFont &font, qint64 alignment);
    // The font of new text: the one named by "QVDefaultFontName" at "QVDefaultFontSize", else
    // (no name, or no such font) the label font of 12 points. Stored when the user picks a font
    // with nothing selected.
    static inline const QString DefaultFontNameKey = QStringLiteral("QVDefaultFontName");
    static inline const QString DefaultFontSizeKey = QStringLiteral("QVDefaultFontSize");
    static QFont defaultFont();
    static void saveDefaultFont(const QFont &font);

    // Text: absent after init and after reading an element without <text>. Measuring and
    // drawing ask this, so a subclass may show text it does not store.
    virtual std::optional<QString> text() const { return _text; }
    // Undoable; outside creation recomputes the draw point and repaints.
    virtual void setText(const std::optional<QString> &text);
    // The attributes dictionary (font, colour, underline and whatever else it carries); none after
    // init. No undo, no redraw.
    const std::optional<QVariantMap> &attributes() const { return _attributes; }
    void setAttributes(const std::optional<QVariantMap> &attributes) { _attributes = attributes; }
    std::optional<QFont> font() const;
    // Undoable; outside creation recomputes the draw point and repaints.
    void setFont(const std::optional<QFont> &font);
    void setDefaultFontOfSize(double pointSize);
    // The font a font change makes of the current one: undoably records box and place first.
    void changeFont(const QFont &font) override;
    // The font, the box sized to the text about the draw point, and the reference point kept
    // where it was, so a label keeps its anchor (undoable).
    void remainCenteredSetFont(const QFont &font);
    qint64 alignment() const { return _alignment; }
    void setAlignment(qint64 alignment) { _alignment = alignment; }
    // Undoable; recomputes the draw point and repaints.
    void setAlignmentWithNumber(qint64 alignment) override;
    // Switches the underline between 0 and 1; registers nothing for undo.
    void toggleUnderline();

    // The one line a text is measured and drawn as: each line break (LF, CR LF, CR, U+2028,
    // U+2029) one space, so the stored text keeps its breaks and what is drawn is what was
    // measured. A text without a break is answered as it is.
    static QString shownLine(const QString &text);

    // Geometry
    // The text measured with the attributes; an empty text at least 8 × 8, no text 0 × 0.
    virtual QRectF textBounds() const;
    // The draw point for the current box, growing the box to the text first.
    QPointF findDrawPoint();
    void updateDrawPoint();
    QPointF drawPoint() const { return _drawPoint; }
    void setDrawPoint(const QPointF &point) { _drawPoint = point; }
    // An undoable change of the box that bypasses the lock.
    void setDirectBounds(const QRectF &rect);
    void findBoundsIfNeeded();
    // Sizes the box to the text keeping the draw point where it is.
    void findBoundsForDrawPoint();
    // The anchor at mid height: left edge, right edge or centre by alignment.
    QPointF referencePoint() const;
    // How far above the foot of the unturned box (its lower edge as the text reads) the text's
    // baseline lies: the line, as tall as the font's ascent and descent, is centred in the box.
    double baselineAboveFoot() const;
    // Moves the field (undoably) so that its reference point lies on the point.
    void centerOnPoint(const QPointF &point);
    // The box exactly the text's size.
    void sizeToFit();
    void setLocation(const QPointF &location) override;
    void setSize(const QSizeF &size) override;
    void setRotation(double degrees) override;
    // A turned text takes its draw point again with its outline: both turn the page's way.
    void createPathForPage() override;
    // Scales the font with the box when "scale_fonts_when_resizing" is on.
    void scaleBoundsFromEnclosingRect(const QRectF &oldRect, const QRectF &newRect) override;
    // Always scales the font by the change of height.
    void scaleObjectFromEnclosingRect(const QRectF &oldRect, const QRectF &newRect) override;
    // Maps the box from one rectangle to the other and scales the font by the factor (a factor
    // that is not a positive number leaves the font), in the order that keeps the text inside
    // the box all along, so that the box ends exactly mapped when the text fits.
    void scaleObjectWithFontFactor(const QRectF &oldRect, const QRectF &newRect, double factor);

    // Copying: the base, then text, attributes, alignment and draw point of another text field;
    // from a text area its first character's font and colour and its plain text, centred, the
    // box grown to the text. The lock stays as the copy left it.
    void setWithShape(const QVShape &shape) override;
    bool isSameGraphicAs(const QVShape &other) const override;
    // At least one character.
    bool isNotEmptyObject() const override;
    bool addToPath(BezierPath &) const override { return false; }
    bool isEditable() const override { return true; }
    // Text is never a position nor segments: a conversion meant for the lines of a selection
    // leaves it alone.
    std::shared_ptr<QVShape> convertToPosition() override { return nullptr; }
    QList<std::shared_ptr<QVShape>> convertPathToShapes() override { return {}; }

    // Properties: "font" besides the shape's keys.
    QVariant getObjectForKey(const QString &key) const override;

    // Persistence: the base children, then <drawptx>, <drawpty>, <align>, <text>, and
    // <font_name>, <font_size> when there is a font.
    ZQXMLObjectPtr xmlObject() const override;
    void initWithXMLObject(const ZQXMLObject &xml, QVShapeContainer *container) override;
    virtual void addTextToXMLObject(ZQXMLObject &xml) const;
    virtual void setTextFromXML(const std::optional<QString> &text);
    void addFontToXMLRoot(ZQXMLObject &xml) const;
    void setFontFromXMLRoot(const ZQXMLObject &xml);
    virtual void finishInitWithXMLObject();
    // The base keys, then "text", "drawpt", "attribs" and "align".
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;
    virtual void encodeText(KeyedArchiver &coder) const;
    virtual void decodeText(KeyedUnarchiver &coder);
    // Conversions for the convert commands: the new field takes this one's geometry, text and
    // attributes, joins the container on top, and this one leaves it. A plain field answers
    // itself for the first; channel and circuit fields answer none for the other two.
    virtual std::shared_ptr<QVShape> convertToTextfieldInContainer(QVShapeContainer *container);
    // The value of the new field is the text.
    std::shared_ptr<QVShape> convertToChannelFieldInContainer(QVShapeContainer *container);
    std::shared_ptr<QVShape> convertToCircuitFieldInContainer(QVShapeContainer *container);
    // A text area with the box, colours, font, alignment and text of any kind of field.
    std::shared_ptr<QVShape> convertToTextAreaInContainer(QVShapeContainer *container);

    // A document-information, channel or circuit field archived under this class's name comes
    // back as itself, in that order by the keys it carries.
    ArchivableRef awakeAfterUsingCoder(KeyedUnarchiver &coder) override;
    // The value types the attributes dictionary carries in archives.
    static void registerArchiveTypes();

    // Drawing (QVTextfieldDrawing.cpp)
    void draw(QPainter &painter) override;
    void drawLighter(QPainter &painter, float lightness) override;
    void drawText(QPainter &painter, const QVariantMap &attributes);
    void mouseUp(const QPointF &point) override;

    bool isEditing() const { return _editing; }
    void setEditing(bool editing) { _editing = editing; }

    // A new field of the text tool: the tool's colours, an empty text in the default text font,
    // creating.
    void initWithDefaults() override;
    // The text tool's defaults of a new text object after its plain init: show stroke and fill
    // and their colours; creating.
    static void initWithTextToolDefaults(QVShape &shape);
    // In-place editing: a one-line rich-text editor with the field's text, font, alignment and
    // colour, its frame the box grown 6 by 5 (a new field's once it has taken its box); a text
    // with breaks shows as its lines there and keeps the breaks the user leaves. Every
    // change sets the text, so the box and the editor grow while typing. At the end one uniform
    // style gives text, font, colour and underline; mixed styling turns the field into a text
    // area holding the styled text; a field that left its container takes nothing.
    void startEditingInQVView(QVShapeView *view, const QPointF &atPoint) override;
    virtual void controlTextDidChange(QVFieldEditor &editor);
    void endEditingInQVView(QVShapeView *view) override;
    // The editor's frame: while creating, the new-field box (which the field takes, undoably);
    // otherwise the field's size about its outline's centre with a margin of 6 by 5.
    QRectF rectForEditing();
    // A click gets a 25 × 20 box about it; a smaller drag is widened or heightened from its
    // origin.
    static QRectF makeMinInitialSize(const QRectF &box);
    // Marks the draw bounds (a square about them when turned) with a margin of 6 by 5.
    void repaintAfterEditing();
    // The same for any edited text object.
    static void repaintAfterEditing(const QVShape &shape);

protected:
    // The font and, when it has one of its own, the colour the editor's first styled run ends
    // with; none for an empty editor. The underline stays in the font.
    struct TypedStyle {
        QFont font;
        std::optional<Color> color;
    };
    static std::optional<TypedStyle> firstTypedStyle(const QVFieldEditor &editor);
    // Clears the editing flag and lets go of the view's editor, which it answers.
    QVFieldEditor *stopEditing(QVShapeView &view);
    // Whether the editor holds just what it was opened with (text, breaks and styles): an edit
    // that changed nothing takes nothing back and leaves no step to undo.
    bool editorUnchanged(const QVFieldEditor &editor) const;
    // Names the current undo step after the information field, as the field database calls it.
    void setUndoActionNameForInfoKey(const QString &key) const;
    // The find panel's test of a field that carries one value under the key: only when the
    // panel searches that key or all; a match is replaced through the field's undoable setter
    // when the panel asks, so a replace all undoes as one step.
    bool isValueFoundUsingContext(QVFindContext &context, const QString &key,
                                  const std::optional<QString> &value,
                                  const std::function<void(const QString &)> &setValue);
    // Mirrors the box about a vertical (or horizontal) line; a rotation that would turn the
    // text upside down goes half a turn back, so the text stays readable.
    void mirrorUprightAboutX(double x);
    void mirrorUprightAboutY(double y);
    // The box, unrotated, from location and size.
    QRectF box() const { return QRectF(location(), size()); }
    // Creating and editing off, shown text and background in the default colours, an empty
    // text in the label font of that size, centred.
    void initForCodeWithFontSize(double pointSize);
    // Font and colour from the attributes, for measuring and drawing.
    static QFont fontFromAttributes(const QVariantMap &attributes);
    // drawText and textBounds for a text already asked for: a label asks its owner each time.
    void drawShownText(QPainter &painter, const QVariantMap &attributes, const QString &text);
    QRectF textBoundsOf(const QString &text) const;

    std::optional<QString> _text;
    std::optional<QVariantMap> _attributes;
    qint64 _alignment = AlignCenter;
    QPointF _drawPoint{0, 0};
    bool _editing = false;

private:
    // The box grown to the text, about the edge its alignment keeps, when it is smaller.
    void growBoxToText();
    // Where the text is drawn in the box as it stands.
    QPointF drawPointInBox() const;
    // The measured size of the shown text, kept while text and font stay as they were, and the
    // line drawText lays out for the painter (QVTextfieldDrawing.cpp), kept while text, the
    // painter's font, its device's resolution and its scale stay as they were: shaping text at
    // every measure and every draw is most of the time a labelled plot takes to redraw.
    struct KeptLine;
    struct TextCache {
        // The font of the attributes last asked, while they are the same shared map: building it
        // anew copies and changes a QFont, and a fresh QFont compares slowly with the kept ones.
        QVariantMap fontAttributes;
        QFont font;
        // That font for the resolution last drawn on (PointText::fontFor).
        QFont deviceSource;
        QFont deviceFont;
        int deviceDpi = 0;
        QString measuredText;
        QFont measuredFont;
        std::optional<QSizeF> measured;
        // Replaced, never changed in place: a copy of the field may share it.
        std::shared_ptr<const KeptLine> line;
    };
    mutable TextCache _textCache;
    // The editor's contents as they were opened, and the text then, while an editor is open.
    QString _editorOpenedWith;
    std::optional<QString> _textBeforeEditing;
    // The text laid out as QPainter::drawText lays out one aligned line, from the cache; none
    // when drawText does more than that for the text or the painter's font.
    const KeptLine *keptLine(const QPainter &painter, const QString &text) const;
    // fontFromAttributes, from the cache.
    QFont cachedFontFromAttributes(const QVariantMap &attributes) const;
    // The font to set on a painter of the device, so that the text draws in points.
    QFont cachedDeviceFont(const QVariantMap &attributes, const QPaintDevice *device) const;
};
