// Guards the text area: its stored forms (<atext> as RTF byte for byte through XML, the archive
// under the plain shape's class name coming back as a text area, the write-only plain-text
// extras); font and colour over the whole text only from two characters on, alignment over every
// paragraph, each undone in one step with the text as it was; the dimmed drawing as the full one
// washed with white; and a drawing that follows every change of text and width.
#include "LogCapture.h"
#include "shapes/ShapeFakes.h"

#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/UndoGuards.h"
#include "platform/UserDefaults.h"
#include "shapes/QVShapeFactory.h"
#include "text/QVTextShapeClasses.h"
#include "text/QVTextarea.h"
#include "text/QVTextfield.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace
{

// A layer whose canvas the test picks (none, too).
class ViewLayer : public FakeLayer
{
public:
    // Not owned: the test keeps the canvas alive for as long as the layer may ask for it. Null,
    // the default, stands for a layer without a canvas.
    QVShapeView *shown = nullptr;
    QVShapeView *view() const override { return shown; }
};

// One inspector value.
class ValueProperty : public QVShapeSelectionProperty
{
public:
    // An invalid QVariant makes a property that still waits for its value. A valid one is fixed
    // against replyWithObject() and changes through setObject() alone.
    ValueProperty(const QString &key, const QVariant &value) : _key(key), _value(value) {}
    QString key() const override { return _key; }
    QVariant object() const override { return _value; }
    void setObject(const QVariant &value) override { _value = value; }
    // The first valid reply stays. With no value yet, replies of red and then blue leave red.
    void replyWithObject(const QVariant &value) override
    {
        if (!_value.isValid())
            _value = value;
    }
    std::shared_ptr<QVShapeSelectionProperty> copyProperty() const override
    {
        return std::make_shared<ValueProperty>(*this);
    }

private:
    QString _key;
    QVariant _value;
};

// Each test gets a fresh layer, and with it the layer's own undo manager, so no step carries over
// from one test to the next.
class QVTextareaTest : public ::testing::Test
{
protected:
    FakeLayer layer;
    void SetUp() override { registerTextShapeClasses(); }

    // Gives an area with two differently styled runs: 11 characters with the default attributes,
    // line break included, then "Boom" in bold 14 from index 11 on. The tests need the mix to tell
    // a change of the whole text from a change of its first run. The area already sits in the
    // layer when its place, size and text are set, so tests that count undo steps clear the
    // manager afterwards.
    std::shared_ptr<QVTextarea> area()
    {
        auto made = std::make_shared<QVTextarea>();
        made->init();
        layer.addObject(made);
        made->setLocation(QPointF(40, 60));
        made->setSize(QSizeF(120, 50));
        StyledText text(QStringLiteral("House left\n"));
        TextAttributes bold;
        bold.bold = true;
        bold.fontSize = 14;
        text.append(QStringLiteral("Boom"), bold);
        made->setText(text);
        return made;
    }
};

TEST_F(QVTextareaTest, XMLRoundTripKeepsTheStyledText)
{
    const auto a = area();
    const ZQXMLObjectPtr xml = a->xmlObject();
    const ZQXMLObjectPtr parsed = ZQXMLObject::rootWithString(xml->xmlString());
    ASSERT_TRUE(parsed);
    // The reader hands back a general shape. The cast fails unless the class found for the XML is
    // the text area, so a plain shape in its place stops the test here.
    auto read = std::dynamic_pointer_cast<QVTextarea>(QVShape::shapeWithXMLObject(*parsed, &layer));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->text(), a->text());
    EXPECT_EQ(read->size(), a->size());
    EXPECT_FALSE(read->isCreating());
    // Writing the read area again covers the stored values that the comparisons above do not name.
    EXPECT_EQ(read->xmlObject()->xmlString(), xml->xmlString());
}

TEST_F(QVTextareaTest, ArchivedAsAShapeAndReadBackAsATextArea)
{
    const auto a = area();
    const auto data = KeyedArchiver::archivedData(ArchivableRef(a));
    ASSERT_TRUE(data);
    // The archive is asked for the base class, and the cast then shows that the object which came
    // out is a text area and not a plain shape.
    auto read = std::dynamic_pointer_cast<QVTextarea>(
        KeyedUnarchiver::unarchivedObjectOfClass<QVShape>(*data, QVShapeFactory::archiveAllowList()));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->text(), a->text());
    // Archiving the read copy must give the same bytes, so nothing is lost or reordered on the way
    // through.
    EXPECT_EQ(KeyedArchiver::archivedData(ArchivableRef(read)), data);
}

} // namespace

// Font, colour and alignment over the text: font and colour need two characters, alignment one.
TEST_F(QVTextareaTest, FontAndColourGoOverTheWholeTextFromTwoCharactersOn)
{
    QFont serif = QVTextfield::labelFontOfSize(20);
    serif.setBold(true);
    const Color red(1, 0, 0, 1);
    // Lengths 0, 1 and 4 lie on both sides of the limit of two characters.
    for (const char *word : {"", "B", "Boom"}) {
        const auto a = area();
        a->setText(StyledText(QString::fromLatin1(word)));
        a->setFont(serif);
        a->setStrokeColor(red);
        // The area reports the colour even for "" and "B", whose runs do not take it, so the
        // stroke colour is held apart from the text's attributes.
        EXPECT_EQ(a->strokeColor(), red) << word;
        const bool styled = qstrlen(word) >= 2;
        // For the two short words the call to setFont() leaves the area without a font, not with
        // the serif one.
        EXPECT_EQ(a->font().has_value(), styled) << word;
        for (const TextRun &run : a->text().runs()) {
            EXPECT_EQ(run.attributes.fontSize, styled ? 20 : TextAttributes().fontSize) << word;
            EXPECT_EQ(run.attributes.bold, styled) << word;
            // A run left alone has no colour at all, which is different from having a default one.
            // Hence the comparison with an empty optional.
            EXPECT_EQ(run.attributes.color, styled ? std::optional(red) : std::nullopt) << word;
        }
        EXPECT_EQ(a->getObjectForKey(QVShape::StrokeColorProperty).value<Color>(), red) << word;
    }
}

TEST_F(QVTextareaTest, AFontChangeAndAColourChangeUndoInOneStepWithTheText)
{
    UndoManager &undo = layer.undo;
    const auto a = area();
    const StyledText before = a->text();
    const QSizeF box = a->size();
    // Drops the steps registered while the area was built, so that the single undo below can
    // reverse nothing but the font change.
    undo.removeAllActions();
    {
        // The group closes at the end of this block. It has to be closed before undo() is called,
        // and it binds whatever the change registers into one step.
        UndoGroup group(&undo);
        a->changeFont(QVTextfield::labelFontOfSize(30));
    }
    EXPECT_EQ(a->text().attributesAt(0).fontSize, 30);
    EXPECT_EQ(a->text().runs().size(), 1) << "one font over the whole text";
    // A font of 30 in place of 14 makes the text taller, but the box stays as the user set it.
    EXPECT_EQ(a->size(), box);
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(a->text(), before);

    // A colour from the inspector's way in: the mixed colours come back, not the first one's.
    StyledText mixed(QStringLiteral("Red "), TextAttributes{.color = Color(1, 0, 0, 1)});
    mixed.append(QStringLiteral("Blue"), TextAttributes{.color = Color(0, 0, 1, 1)});
    a->setText(mixed);
    undo.removeAllActions();
    {
        UndoGroup group(&undo);
        // Goes by the property's key, as the inspector does, instead of calling setStrokeColor()
        // directly.
        a->setWithSelectionProperty(
            ValueProperty(QVShape::StrokeColorProperty, QVariant::fromValue(Color(0, 1, 0, 1))));
    }
    EXPECT_EQ(a->text().runs().size(), 1);
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(a->text(), mixed);
    ASSERT_TRUE(undo.redo());
    // Index 5 lies in the second word: "Red " takes 0 to 3 and "Blue" starts at 4. Redo must
    // therefore reach past the first run.
    EXPECT_EQ(a->text().attributesAt(5).color, Color(0, 1, 0, 1));
}

TEST_F(QVTextareaTest, AlignmentGoesToEveryParagraphAndUndoesThem)
{
    UndoManager &undo = layer.undo;
    const auto a = area();
    StyledText two(QStringLiteral("Left\n"), TextAttributes{.alignment = TextAlignment::Left});
    two.append(QStringLiteral("Centre"), TextAttributes{.alignment = TextAlignment::Center});
    a->setText(two);
    undo.removeAllActions();
    {
        UndoGroup group(&undo);
        a->setAlignmentWithNumber(QVTextfield::AlignRight);
    }
    // Both paragraphs are checked, since alignment() alone gives one number for the whole area and
    // could hide a paragraph left behind.
    for (const TextRun &run : a->text().runs())
        EXPECT_EQ(run.attributes.alignment, TextAlignment::Right);
    EXPECT_EQ(a->alignment(), QVTextfield::AlignRight);
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(a->text(), two);

    // An empty area: nothing to align and no undo step.
    a->setText(StyledText());
    // Emptying the text may register a step of its own. Clearing it makes canUndo() below speak of
    // the alignment alone.
    undo.removeAllActions();
    {
        UndoGroup group(&undo);
        a->setAlignmentWithNumber(QVTextfield::AlignRight);
    }
    EXPECT_FALSE(undo.canUndo());
    EXPECT_TRUE(a->text().isEmpty());
}

// The plain-text extras are written for other readers only: <image> with a canvas that draws
// one, else <ptext> and the first font; <nsattstr> either way; nothing more with the preference
// off or an empty text. Reading takes <atext> alone.
TEST_F(QVTextareaTest, PlainTextExtrasFollowThePreferenceAndTheCanvas)
{
    // An empty picture stands for a canvas that could not draw the shape, which is how the failing
    // case differs from having no canvas.
    struct PictureView : FakeView {
        std::optional<QByteArray> picture;
        std::optional<QByteArray> pdfDataForShape(QVShape *) override { return picture; }
    };
    // One row of the table: the state before writing, then the child elements expected from
    // <atext> on, in order, and whether the failure message must appear in the log.
    struct Case {
        const char *name;
        bool preference;
        bool empty;
        enum { Canvas, FailingCanvas, NoCanvas } canvas;
        QStringList children;
        bool logged;
    };
    const QStringList plain{"atext", "ptext", "pfont", "pfont_size", "nsattstr"};
    const Case cases[] = {
        {"canvas", true, false, Case::Canvas, {"atext", "image", "nsattstr"}, false},
        {"failing canvas", true, false, Case::FailingCanvas, plain, true},
        {"no canvas", true, false, Case::NoCanvas, plain, false},
        {"preference off", false, false, Case::Canvas, {"atext"}, false},
        {"empty", true, true, Case::Canvas, {"atext"}, false},
    };
    for (const Case &c : cases) {
        // The preference lives in the shared defaults and outlasts a case, so each case sets it
        // anew.
        UserDefaults::standard().setBool(c.preference, QVTextarea::IncludePlainTextKey);
        PictureView canvas;
        if (c.canvas == Case::Canvas)
            canvas.picture = QByteArray("%PDF-1.4 picture");
        // Declared after the canvas it points to, so it is destroyed first and its pointer does
        // not dangle.
        ViewLayer place;
        place.shown = c.canvas == Case::NoCanvas ? nullptr : &canvas;
        auto written = std::make_shared<QVTextarea>();
        written->init();
        written->setWithShape(*area());
        place.addObject(written);
        if (c.empty)
            written->setText(StyledText());
        // Starts after the area has been set up, so the lines read below come from writing the
        // XML.
        LogCapture log;
        const ZQXMLObjectPtr xml = written->xmlObject();
        QStringList children;
        for (const ZQXMLObjectPtr &child : xml->children())
            children.append(child->ident());
        // Elements that precede <atext> belong to the shape in general and are cut off. What
        // remains is compared in order, so a swapped or additional child fails too.
        const QStringList own = children.mid(children.indexOf(QStringLiteral("atext")));
        EXPECT_EQ(own, c.children) << c.name;
        EXPECT_EQ(log.lines().join(QString()).contains(QVTextarea::ImageFailedLog.trimmed()), c.logged)
            << c.name;

        if (const ZQXMLObjectPtr image = xml->childWithIdent(QStringLiteral("image"))) {
            EXPECT_EQ(QByteArray::fromBase64(image->data()->toLatin1()), *canvas.picture);
        }
        if (const ZQXMLObjectPtr archived = xml->childWithIdent(QStringLiteral("nsattstr"))) {
            const QByteArray data = QByteArray::fromBase64(archived->data()->toLatin1());
            // The empty list of additional classes is enough to read the styled text back.
            const KeyedUnarchiver::Result text = KeyedUnarchiver::unarchivedObject(data, {});
            ASSERT_TRUE(text.ok()) << c.name << " " << text.error.toStdString();
            EXPECT_EQ(text.value.value<StyledText>(), written->text()) << c.name;
        }
        if (const ZQXMLObjectPtr ptext = xml->childWithIdent(QStringLiteral("ptext"))) {
            EXPECT_EQ(ptext->data(), written->text().string());
        }

        // Reads the XML with the extras still in it and expects the styled text unchanged,
        // whichever extras the case wrote.
        const ZQXMLObjectPtr parsed = ZQXMLObject::rootWithString(xml->xmlString());
        ASSERT_TRUE(parsed);
        auto read = std::dynamic_pointer_cast<QVTextarea>(QVShape::shapeWithXMLObject(*parsed, &layer));
        ASSERT_TRUE(read) << c.name;
        EXPECT_EQ(read->text(), written->text()) << c.name;
    }
}

namespace
{

// Draws on a transparent image with the y axis turned upwards, as the shapes expect. A point at
// height y lands in row 160 - y, so the area from 60 to 110 fills rows 50 to 100.
QImage drawn(QVTextarea &a, const std::function<void(QPainter &)> &draw)
{
    QImage image(240, 160, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(0, 160);
    painter.scale(1, -1);
    draw(painter);
    return image;
}

} // namespace

TEST_F(QVTextareaTest, ADimmedAreaIsItsFullDrawingWashedWithWhite)
{
    const auto a = area();
    a->setFillColor(Color(0, 0, 1, 1));
    a->setDrawFill(true);
    a->setStrokeColor(Color(1, 0, 0, 1));
    const QImage dimmed = drawn(*a, [&](QPainter &p) { a->drawLighter(p, 0.75f); });
    const QImage expected = drawn(*a, [&](QPainter &p) {
        a->draw(p);
        // The wash covers the area's box and nothing outside it, with the same 0.75 that
        // drawLighter() is given.
        p.fillRect(QRectF(a->location(), a->size()), QColor::fromRgbF(1, 1, 1, 0.75));
    });
    int differing = 0;
    for (int y = 0; y < dimmed.height(); ++y)
        for (int x = 0; x < dimmed.width(); ++x) {
            // The two ways of blending may round differently, so a channel may be off by 2 of 255
            // before the pixel counts as different.
            const QColor d = dimmed.pixelColor(x, y), e = expected.pixelColor(x, y);
            if (std::abs(d.red() - e.red()) > 2 || std::abs(d.green() - e.green()) > 2 ||
                std::abs(d.blue() - e.blue()) > 2 || std::abs(d.alpha() - e.alpha()) > 2)
                ++differing;
        }
    EXPECT_EQ(differing, 0);
    // Washed, the blue background is light, not a lightened blue at full coverage of blue.
    const QColor inside = dimmed.pixelColor(45, 160 - 65);
    // The pixel lies 5 in from the left and bottom edges. White at 0.75 over pure blue gives a red
    // of about 0.75 * 255 = 191, while unwashed blue would give 0.
    EXPECT_GT(inside.red(), 150);
}

TEST_F(QVTextareaTest, AChangedTextOrWidthDrawsAsANewAreaWithThem)
{
    const auto a = area();
    const auto draw = [](QVTextarea &area) { return drawn(area, [&](QPainter &p) { area.draw(p); }); };
    const QImage before = draw(*a);
    // The changes add up: the narrower width is applied to the area that already holds the new
    // words.
    for (const auto &change : std::initializer_list<std::function<void(QVTextarea &)>>{
             [](QVTextarea &x) { x.setText(StyledText(QStringLiteral("Other words entirely"))); },
             [](QVTextarea &x) { x.setSize(QSizeF(40, 50)); },
         }) {
        change(*a);
        const QImage changed = draw(*a);
        auto fresh = std::make_shared<QVTextarea>();
        fresh->init();
        layer.addObject(fresh);
        // The fresh area takes over the state but has not drawn before, so it cannot show a layout
        // kept from an earlier text or width. Equal images mean the changed area does not either.
        fresh->setWithShape(*a);
        EXPECT_EQ(changed, draw(*fresh));
        // Guards the comparison above: a change without visible effect would make it pass without
        // proving anything.
        EXPECT_NE(changed, before);
    }
}
