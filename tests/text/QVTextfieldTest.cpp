// Guards the text field's layout rules (the box grows to the text keeping the edge or centre the
// alignment names and never shrinks on its own; the draw point follows box, alignment and
// rotation), its stored forms (XML byte for byte with the defaults of missing children, the
// archive) and that drawing dimmed leaves its colours alone.
#include "shapes/ShapeFakes.h"

#include "foundation/ZQAppKitGraphicUtilities.h"
#include "foundation/ZQGraphicUtilities.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/PointText.h"
#include "platform/UndoGuards.h"
#include "shapes/QVShapeFactory.h"
#include "text/QVTextShapeClasses.h"
#include "text/QVTextfield.h"

#include <QImage>
#include <QPainter>

#include <functional>

#include <gtest/gtest.h>

namespace
{

class QVTextfieldTest : public ::testing::Test
{
protected:
    FakeLayer layer;

    void SetUp() override { registerTextShapeClasses(); }

    std::shared_ptr<QVTextfield> field(const QString &text, qint64 alignment = QVTextfield::AlignCenter)
    {
        auto made = std::make_shared<QVTextfield>();
        made->initForAlgorithm();
        made->setAlignment(alignment);
        made->setText(std::nullopt); // no growth before the text below
        layer.addObject(made);
        made->setLocation(QPointF(100, 100));
        made->setSize(QSizeF(10, 40));
        made->setText(text);
        return made;
    }
    static double textWidth(const QVTextfield &f)
    {
        return PointText::metrics(*f.font()).horizontalAdvance(*f.text());
    }
};

} // namespace

TEST_F(QVTextfieldTest, BoxGrowsKeepingTheAlignedEdgeAndNeverShrinks)
{
    struct Case {
        qint64 alignment;
        double fixedFraction; // 0 left edge, 0.5 centre, 1 right edge
    };
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 0.5}, Case{3, 0}}) {
        auto f = field(QStringLiteral("A rather wide label"), c.alignment);
        const double tw = textWidth(*f);
        EXPECT_DOUBLE_EQ(f->size().width(), tw) << c.alignment;
        EXPECT_DOUBLE_EQ(f->location().x() + c.fixedFraction * tw, 100 + c.fixedFraction * 10) << c.alignment;
        EXPECT_EQ(f->size().height(), 40);
        // The text sits mid-height in the box.
        EXPECT_DOUBLE_EQ(f->drawPoint().y() + PointText::metrics(*f->font()).height() / 2, 120);
        f->setText(QStringLiteral("A"));
        EXPECT_DOUBLE_EQ(f->size().width(), tw) << c.alignment;
    }
}

TEST_F(QVTextfieldTest, JustifiedTextSitsAgainstTheRightEdgeAndCentres)
{
    auto f = field(QStringLiteral("ab"), QVTextfield::AlignJustified);
    f->setSize(QSizeF(200, 40));
    EXPECT_DOUBLE_EQ(f->drawPoint().x(), 100 + 200 - textWidth(*f));
    f->centerOnPoint(QPointF(0, 0));
    EXPECT_EQ(f->referencePoint(), QPointF(0, 0));
    EXPECT_EQ(centerOfRect(f->bounds()), QPointF(0, 0));

    // Size to fit: exactly the text, the text staying where it was.
    const QPointF drawn = f->drawPoint();
    f->sizeToFit();
    EXPECT_DOUBLE_EQ(f->size().width(), textWidth(*f));
    EXPECT_NEAR(f->drawPoint().x(), drawn.x(), 1e-9);
    EXPECT_NEAR(f->drawPoint().y(), drawn.y(), 1e-9);
}

TEST_F(QVTextfieldTest, EmptyAndMissingText)
{
    // The empty string measures nothing, whatever the font's line height: the minimum alone.
    auto empty = field(QString());
    EXPECT_EQ(empty->textBounds(), QRectF(0, 0, 8, 8));
    empty->sizeToFit();
    EXPECT_EQ(empty->size(), QSizeF(8, 8));
    EXPECT_FALSE(empty->isNotEmptyObject());
    auto none = std::make_shared<QVTextfield>();
    none->init();
    EXPECT_FALSE(none->text());
    EXPECT_EQ(none->textBounds(), QRectF(0, 0, 0, 0));
    EXPECT_EQ(none->findDrawPoint(), QPointF(0, 0));
    EXPECT_FALSE(none->addToPath(*std::make_unique<BezierPath>()));
}

TEST_F(QVTextfieldTest, TurnedFieldTurnsItsDrawPointClockwise)
{
    auto f = field(QStringLiteral("Turned"));
    const QPointF centre = centerOfRect(f->bounds());
    const QPointF upright = f->drawPoint();
    f->setRotation(90);
    const QPointF expected = rotatePointAboutPointByDegrees(upright, centre, 90);
    EXPECT_NEAR(f->drawPoint().x(), expected.x(), 1e-2);
    EXPECT_NEAR(f->drawPoint().y(), expected.y(), 1e-2);
    // Clockwise on a y-up canvas: a point left of and below the centre goes above it.
    EXPECT_GT(f->drawPoint().y(), centre.y());
}

TEST_F(QVTextfieldTest, XMLRoundTripAndDefaultsOfMissingChildren)
{
    auto f = field(QStringLiteral("Stage left"), QVTextfield::AlignRight);
    f->setFont(QVTextfield::labelFontOfSize(14));
    const ZQXMLObjectPtr xml = f->xmlObject();
    const QStringList children = childTexts(*xml);
    const QStringList tail = children.mid(children.size() - 6);
    EXPECT_TRUE(tail[0].startsWith(QStringLiteral("drawptx=")));
    EXPECT_TRUE(tail[1].startsWith(QStringLiteral("drawpty=")));
    EXPECT_EQ(tail.mid(2), QStringList({"align=1", "text=Stage left", "font_name=" + f->font()->family(),
                                        "font_size=14.000000"}));

    const ZQXMLObjectPtr parsed = ZQXMLObject::rootWithString(xml->xmlString());
    ASSERT_TRUE(parsed);
    auto read = std::dynamic_pointer_cast<QVTextfield>(QVShape::shapeWithXMLObject(*parsed, &layer));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->text(), f->text());
    EXPECT_EQ(read->alignment(), 1);
    EXPECT_EQ(read->font()->pointSizeF(), 14);
    EXPECT_EQ(read->drawPoint(), f->drawPoint());
    EXPECT_EQ(read->xmlObject()->xmlString(), xml->xmlString());

    // Without <align>, <text>, a known font and the draw point: centred, no text, the label
    // font of 9 points (or of the stored size), a box made around the stored draw point.
    for (const char *tag : {"align", "text", "drawptx"})
        parsed->removeChild(parsed->oneForQuery(QStringLiteral("<shape><%1>").arg(QLatin1String(tag))));
    parsed->oneForQuery(QStringLiteral("<shape><font_name>"))->setData(QStringLiteral("No Such Font Family"));
    auto sparse = std::dynamic_pointer_cast<QVTextfield>(QVShape::shapeWithXMLObject(*parsed, &layer));
    ASSERT_TRUE(sparse);
    EXPECT_EQ(sparse->alignment(), 2);
    EXPECT_FALSE(sparse->text());
    EXPECT_EQ(sparse->font()->pointSizeF(), 14);
    EXPECT_EQ(sparse->font()->family(), QVTextfield::labelFontOfSize(14).family());
    parsed->removeChild(parsed->oneForQuery(QStringLiteral("<shape><font_size>")));
    auto unsized = std::dynamic_pointer_cast<QVTextfield>(QVShape::shapeWithXMLObject(*parsed, &layer));
    ASSERT_TRUE(unsized);
    EXPECT_EQ(unsized->font()->pointSizeF(), 9);
}

TEST_F(QVTextfieldTest, ArchiveRoundTrip)
{
    auto f = field(QStringLiteral("Archived"), QVTextfield::AlignLeft);
    f->setStrokeColor(Color::colorWithCalibratedRed(0, 0.5, 0, 1));
    const auto data = KeyedArchiver::archivedData(ArchivableRef(f));
    ASSERT_TRUE(data);
    auto read = std::dynamic_pointer_cast<QVTextfield>(
        KeyedUnarchiver::unarchivedObjectOfClass<QVShape>(*data, QVShapeFactory::archiveAllowList()));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->text(), f->text());
    EXPECT_EQ(read->alignment(), 0);
    EXPECT_EQ(read->font(), f->font());
    EXPECT_EQ(read->drawPoint(), f->drawPoint());
    EXPECT_EQ(read->strokeColor(), f->strokeColor());
    EXPECT_EQ(KeyedArchiver::archivedData(ArchivableRef(read)), data);
}

TEST_F(QVTextfieldTest, DrawingLighterLeavesTheColours)
{
    auto f = field(QStringLiteral("MMMM"));
    f->setDrawFill(false);
    layer.view0.flipped = false;
    const auto attributes = f->attributes();
    const auto colour = f->strokeColor();
    QImage image(300, 300, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    f->drawLighter(painter, 0.5f);
    f->draw(painter);
    painter.end();
    EXPECT_EQ(f->attributes(), attributes);
    EXPECT_EQ(f->strokeColor(), colour);
    bool inked = false;
    for (int x = 0; x < 300 && !inked; ++x)
        for (int y = 0; y < 300 && !inked; ++y)
            inked = image.pixelColor(x, y).red() < 100;
    EXPECT_TRUE(inked);
}

namespace
{
// The canvas's painter: scaled by the zoom and, flipped, y up.
QTransform canvasTransform(double zoom, bool flipped)
{
    QTransform t;
    if (flipped) {
        t.translate(0, 300);
        t.scale(zoom, -zoom);
    } else {
        t.scale(zoom, zoom);
    }
    return t;
}

QImage blank(int dotsPerMeter)
{
    QImage image(300, 300, QImage::Format_ARGB32);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    return image;
}

QImage picture(QVTextfield &f, int dotsPerMeter = 3780, double zoom = 1, bool flipped = false)
{
    QImage image = blank(dotsPerMeter);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(canvasTransform(zoom, flipped));
    f.draw(painter);
    return image;
}

// An unturned field's text as QPainter::drawText draws it, in points, at the field's draw point.
QImage pictureByDrawText(const QVTextfield &f, const QFont &font, double zoom, bool flipped)
{
    QImage image = blank(3780);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(canvasTransform(zoom, flipped));
    zqSetStrokeColorLighter(painter, *f.strokeColor(), 1.0);
    PointText::setFont(painter, font);
    painter.translate(f.drawPoint());
    const QRectF tb = f.textBounds();
    QRectF where(0, 0, tb.width(), tb.height());
    if (flipped) {
        painter.scale(1, -1);
        where.moveTop(-tb.height());
    }
    painter.drawText(where, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, *f.text());
    return image;
}
} // namespace

// A field keeps its font, measured and laid-out text between draws: after a change of text, font,
// underline, the output's resolution or scale, its place, turn or an undo (of a font it has drawn
// with, too) it draws and measures as a field made with the new values.
TEST_F(QVTextfieldTest, AChangedFieldDrawsAsANewFieldWithItsValues)
{
    struct Change {
        const char *what;
        std::function<void(QVTextfield &)> apply;
        bool measuresOtherwise = true;
        int dotsPerMeter = 3780;
        double zoom = 1;
        bool flipped = false;
    };
    const Change changes[] = {
        {"text", [](QVTextfield &f) { f.setText(QStringLiteral("Wider text")); }},
        {"font", [](QVTextfield &f) { f.setFont(QFont(QStringLiteral("DejaVu Serif"), 20)); }},
        {"underline", [](QVTextfield &f) { f.toggleUnderline(); }, false},
        {"a tab in the text", [](QVTextfield &f) { f.setText(QStringLiteral("Pi\tpe")); }},
        {"resolution", [](QVTextfield &) {}, false, 11811},
        {"zoomed out", [](QVTextfield &) {}, false, 3780, 0.1, true},
        {"zoomed in", [](QVTextfield &) {}, false, 3780, 4, true},
        {"moved", [](QVTextfield &f) { f.setLocation(QPointF(40, 60)); }, false},
        {"turned", [](QVTextfield &f) { f.setRotation(30); }, false},
        {"text undone",
         [this](QVTextfield &f) {
             layer.undo.removeAllActions();
             {
                 UndoGroup group(&layer.undo);
                 f.setText(QStringLiteral("Other"));
             }
             (void)picture(f);
             ASSERT_TRUE(layer.undo.undo());
         },
         false},
        {"font undone after a draw with it",
         [this](QVTextfield &f) {
             layer.undo.removeAllActions();
             {
                 UndoGroup group(&layer.undo);
                 f.setFont(QFont(QStringLiteral("DejaVu Serif"), 20));
             }
             (void)picture(f);
             ASSERT_TRUE(layer.undo.undo());
         },
         false},
    };
    for (const Change &change : changes) {
        auto kept = field(QStringLiteral("Pipe"), QVTextfield::AlignLeft);
        kept->setDrawFill(false);
        (void)picture(*kept);
        const QRectF measured = kept->textBounds();
        change.apply(*kept);
        auto made = field(QStringLiteral("Pipe"), QVTextfield::AlignLeft);
        made->setDrawFill(false);
        change.apply(*made);
        EXPECT_EQ(kept->textBounds(), made->textBounds()) << change.what;
        if (change.measuresOtherwise) {
            EXPECT_NE(kept->textBounds(), measured) << change.what;
        }
        EXPECT_EQ(picture(*kept, change.dotsPerMeter, change.zoom, change.flipped),
                  picture(*made, change.dotsPerMeter, change.zoom, change.flipped))
            << change.what;
    }
}

// Drawn from its kept line, a field's text has the very pixels drawText gives it, at any zoom,
// either way up, before and after the line is kept.
TEST_F(QVTextfieldTest, KeptTextDrawsTheSamePixelsAsDrawText)
{
    layer.view0.flipped = false;
    const QFont fonts[] = {QVTextfield::labelFontOfSize(9), QFont(QStringLiteral("DejaVu Serif"), 20),
                           QFont(QStringLiteral("DejaVu Sans"), 7, QFont::Bold, true)};
    const QString texts[] = {QStringLiteral("12"), QStringLiteral("Pipe 3 · ﬁ Ünï"), QStringLiteral("a&b  "),
                             QStringLiteral(" x")};
    for (const QFont &font : fonts)
        for (const QString &text : texts) {
            auto f = field(text, QVTextfield::AlignLeft);
            f->setDrawFill(false);
            f->setFont(font);
            for (const double zoom : {0.37, 1.0, 4.0})
                for (const bool flipped : {false, true})
                    for (int pass = 0; pass < 2; ++pass) {
                        EXPECT_EQ(picture(*f, 3780, zoom, flipped),
                                  pictureByDrawText(*f, font, zoom, flipped))
                            << text.toStdString() << " in " << font.family().toStdString() << " at " << zoom
                            << (flipped ? " flipped" : "") << " pass " << pass;
                    }
        }
}
