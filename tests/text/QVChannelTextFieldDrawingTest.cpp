// Guards what the channel and circuit fields draw and how they meet the document: console mode
// draws the channel and its level at fixed places and nothing else; the level bar lies along the
// box's smaller-y edge only with the view setting on and never for several channels; a used
// circuit field crosses its unrotated box in its text colour lightened by half; drawing lighter
// leaves the stored colours alone; an inspector value names its undo step as the database names
// the key; a level set through the document reaches every field of that one channel, on every
// layer and in groups, and shows in its bar, without an undo step or a change to save.
#include "../database/KeyTestSupport.h"
#include "TextInk.h"

#include "database/QVDatabaseManager.h"
#include "database/QVKey.h"
#include "document/QVDocument.h"
#include "document/QVDocumentScripting.h"
#include "document/QVDocumentViewSettingsManager.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "platform/PointText.h"
#include "platform/UndoGuards.h"
#include "platform/UndoManager.h"
#include "shapes/QVGroup.h"
#include "shapes/QVShapeSelectionHooks.h"
#include "text/QVChannelTextField.h"
#include "text/QVCircuitTextField.h"
#include "text/QVTextShapeClasses.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace
{

constexpr int Side = 200;

class QVChannelTextFieldDrawingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerTextShapeClasses();
        ensureSharedFieldDatabase();
        document.setKey(std::make_shared<QVKey>());
    }

    template <class Field> std::shared_ptr<Field> field(const char *text, const char *value)
    {
        auto made = std::make_shared<Field>();
        made->initForAlgorithm();
        document.layerManager()->layerAtIndex(0)->addObject(made);
        made->setLocation(QPointF(40, 60));
        made->setText(QString::fromLatin1(text));
        made->setValue(QString::fromLatin1(value));
        made->sizeToFit();
        return made;
    }

    // The canvas's painter: y up.
    static QImage picture(QVShape &shape, float lightness = 1.0f)
    {
        QImage image(Side, Side, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.translate(0, Side);
        painter.scale(1, -1);
        if (lightness < 1.0f)
            shape.drawLighter(painter, lightness);
        else
            shape.draw(painter);
        return image;
    }
    static QColor at(const QImage &image, double x, double y)
    {
        return image.pixelColor(int(x), Side - 1 - int(y));
    }
    // Whether any pixel of the document rectangle is dark (text).
    static bool inked(const QImage &image, const QRectF &rect)
    {
        for (int y = int(rect.y()); y < int(rect.y() + rect.height()); ++y)
            for (int x = int(rect.x()); x < int(rect.x() + rect.width()); ++x)
                if (at(image, x, y).lightness() < 100)
                    return true;
        return false;
    }

    QVDocument document;
};

} // namespace

TEST_F(QVChannelTextFieldDrawingTest, ConsoleModeDrawsTheChannelAboveItsLevelAndNothingElse)
{
    auto channel = field<QVChannelTextField>("Boom left", "12");
    channel->setFillColor(Color(1, 0, 0, 1));
    channel->setDrawFill(true);
    channel->addInfoTextFieldForKey(QStringLiteral("chan"));
    const QRectF b = channel->bounds();
    const QFontMetricsF metrics = PointText::metrics(*channel->font());
    const double line = metrics.height();
    EXPECT_DOUBLE_EQ(b.height(), line + 16);

    const QImage image = picture(*channel);
    // The channel fills the top line, the level "0" sits one point in at the bottom.
    EXPECT_TRUE(inked(image, QRectF(b.x() + 1, b.y() + 16, metrics.horizontalAdvance("12"), line)));
    EXPECT_TRUE(inked(image, QRectF(b.x() + 1, b.y() + 1, metrics.horizontalAdvance("0"), line - 2)));
    EXPECT_FALSE(inked(image, QRectF(b.x() + 2 + metrics.horizontalAdvance("0"), b.y(), 40, 14)));
    // No background and no text.
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x)
            ASSERT_FALSE(image.pixelColor(x, y) == QColor(Qt::red)) << x << "," << y;

    // Several channels: no level.
    channel->setChannelString(QStringLiteral("1&2"));
    EXPECT_FALSE(inked(picture(*channel), QRectF(b.x() + 1, b.y() + 1, 20, line - 2)));
}

// A channel holding a line break shows it as a space, whole, in console mode as in the plain
// drawing.
TEST_F(QVChannelTextFieldDrawingTest, AChannelWithALineBreakIsDrawnWholeInEitherMode)
{
    for (const bool console : {true, false}) {
        SCOPED_TRACE(console ? "console mode" : "plain");
        auto channel = field<QVChannelTextField>("", "12\n345");
        channel->setText(QStringLiteral("12\n345"));
        channel->setDrawFill(false);
        if (console)
            channel->addInfoTextFieldForKey(QStringLiteral("chan"));
        channel->sizeToFit();
        ASSERT_EQ(channel->consoleMode(), console);
        const QFont font = *channel->font();
        const QRectF glyphs = glyphInk(font, QStringLiteral("12 345"));
        const double width = PointText::metrics(font).horizontalAdvance(QStringLiteral("12 345"));
        EXPECT_NEAR(channel->textBounds().width(), width, 1e-6);
        const std::optional<QRect> ink = darkPixels(picture(*channel));
        ASSERT_TRUE(ink);
        // The console's channel starts a point inside the box; the plain text at its left edge.
        const double start = channel->bounds().left() + (console ? 1 : 0);
        EXPECT_NEAR(ink->right() + 1, start + glyphs.right(), 1.5) << "the last digit whole";
        document.layerManager()->layerAtIndex(0)->removeObject(channel);
    }
}

TEST_F(QVChannelTextFieldDrawingTest, TheLevelBarLiesAlongTheSmallerYEdgeWithLevelsShown)
{
    auto channel = field<QVChannelTextField>("1", "3");
    channel->setSize(QSizeF(40, 30));
    channel->setDrawStroke(false);
    const QRectF b = channel->bounds();
    ASSERT_DOUBLE_EQ(b.width(), 40);
    const auto grey = [&](double y) {
        const QColor c = at(picture(*channel), b.x() + 20, y);
        return c.red() == c.green() && c.green() == c.blue() && c.red() > 150 && c.red() < 230;
    };
    EXPECT_FALSE(grey(b.y() + 5)) << "no bar while the view setting is off";
    document.viewSettings()->setShowChannelLevels(true);
    EXPECT_TRUE(grey(b.y() + 5));
    EXPECT_TRUE(grey(b.y() + 9.5));
    EXPECT_FALSE(grey(b.y() + 11)) << "at most 10 high";
    EXPECT_TRUE(at(picture(*channel), b.x() + 1, b.y() + 5) == at(picture(*channel), b.x() + 39, b.y() + 5));
    channel->setChannelString(QStringLiteral("3&4"));
    EXPECT_FALSE(grey(b.y() + 5));
}

TEST_F(QVChannelTextFieldDrawingTest, AUsedCircuitCrossesItsUnrotatedBoxLightenedByHalf)
{
    auto circuit = field<QVCircuitTextField>("1", "1");
    circuit->setStrokeColor(Color(0, 0, 1, 1));
    circuit->setSize(QSizeF(60, 40));
    circuit->setUsed(true);
    // Near each end of both diagonals, clear of the centred text.
    const auto crossed = [&](const QImage &image, const QColor &expected) {
        const QRectF box(circuit->location(), circuit->size());
        for (const QPointF &p :
             {QPointF(box.x() + 6, box.y() + 4), QPointF(maxX(box) - 6, box.y() + 4),
              QPointF(box.x() + 6, maxY(box) - 4), QPointF(maxX(box) - 6, maxY(box) - 4)}) {
            bool found = false;
            for (int dx = -1; dx <= 1 && !found; ++dx)
                for (int dy = -1; dy <= 1 && !found; ++dy) {
                    const QColor c = at(image, p.x() + dx, p.y() + dy);
                    found = std::abs(c.red() - expected.red()) <= 1 &&
                            std::abs(c.green() - expected.green()) <= 1 && c.blue() == expected.blue();
                }
            if (!found)
                return false;
        }
        return true;
    };
    const QColor half(128, 128, 255);
    EXPECT_TRUE(crossed(picture(*circuit), half));
    // Its box is stroked in the text colour.
    const QRectF b = circuit->bounds();
    const QImage boxed = picture(*circuit);
    EXPECT_TRUE(at(boxed, b.x() + 20, b.y() - 1) == QColor(Qt::blue) ||
                at(boxed, b.x() + 20, b.y()) == QColor(Qt::blue) ||
                at(boxed, b.x() + 20, b.y() + 1) == QColor(Qt::blue));
    circuit->setRotation(90);
    EXPECT_TRUE(crossed(picture(*circuit), half));
    circuit->setUsed(false);
    EXPECT_FALSE(crossed(picture(*circuit), half));

    // Lighter: the cross by the fraction; the stored colour stays.
    circuit->setUsed(true);
    circuit->setRotation(0);
    EXPECT_TRUE(crossed(picture(*circuit, 0.75f), QColor(191, 191, 255)));
    EXPECT_EQ(circuit->strokeColor(), Color(0, 0, 1, 1));
}

TEST_F(QVChannelTextFieldDrawingTest, AnInspectorValueSetsTheChannelAndNamesTheStepAfterTheKey)
{
    class Value : public QVShapeSelectionProperty
    {
    public:
        QString key() const override { return QStringLiteral("chan"); }
        QVariant object() const override { return QStringLiteral("20"); }
        void setObject(const QVariant &) override {}
        void replyWithObject(const QVariant &) override {}
        std::shared_ptr<QVShapeSelectionProperty> copyProperty() const override
        {
            return std::make_shared<Value>();
        }
    };
    auto channel = field<QVChannelTextField>("Boom left", "3");
    const double before = channel->size().width();
    UndoManager *undo = document.undoManager();
    undo->removeAllActions();
    {
        UndoGroup group(undo);
        channel->setWithInfoProperty(Value());
    }
    EXPECT_EQ(channel->channelString(), QStringLiteral("20"));
    EXPECT_EQ(channel->text(), QStringLiteral("Boom left"));
    EXPECT_DOUBLE_EQ(channel->size().width(), before);
    EXPECT_EQ(undo->undoActionName(),
              document.databaseManager()->humanKeyForLightInfoKey(QStringLiteral("chan")));
    EXPECT_FALSE(undo->undoActionName().isEmpty());
    // Console mode: the box follows the new channel.
    channel->setConsoleMode(true);
    channel->setWithInfoProperty(Value());
    EXPECT_DOUBLE_EQ(channel->size().width(), PointText::metrics(*channel->font()).horizontalAdvance("20"));
}

TEST_F(QVChannelTextFieldDrawingTest, LevelsSetThroughTheDocumentReachEveryFieldOfTheChannel)
{
    auto shown = field<QVChannelTextField>("12", "12");
    shown->setSize(QSizeF(40, 30));
    shown->setDrawStroke(false);
    auto other = field<QVChannelTextField>("13", "13");
    auto several = field<QVChannelTextField>("12&13", "12&13");
    // A grouped field of the same channel, written with ".0", on a hidden second layer.
    QVLayerManager &layers = *document.layerManager();
    layers.addNewLayer();
    QVLayer &hidden = *layers.layerAtIndex(1);
    hidden.setShow(false);
    auto grouped = field<QVChannelTextField>("12", "12.0");
    layers.layerAtIndex(0)->removeObject(grouped);
    auto group = std::make_shared<QVGroup>();
    group->init();
    group->initWithArray({grouped});
    hidden.addObject(group);
    UndoManager *undo = document.undoManager();
    undo->removeAllActions();
    const bool editedBefore = document.isDocumentEdited();

    const auto levels = [&] {
        return QList<double>{shown->channelLevel(), grouped->channelLevel(), other->channelLevel(),
                             several->channelLevel()};
    };
    QVDocumentScripting &script = document.scripting();
    script.setLevelOf({{"channel", "12"}, {"at", 40}});
    EXPECT_EQ(levels(), (QList<double>{40, 40, 0, 0}));
    // One level per channel from 1: channel 12 is the twelfth item; 0 leaves a channel alone.
    QVariantList list(13, 0);
    list[11] = 75;
    script.setLevels({{"levels", list}});
    EXPECT_EQ(levels(), (QList<double>{75, 75, 0, 0}));
    // Pairs: the fields of a channel without an entry go to 0.
    script.setLevels({{"levels", QVariantList{-1, "13.0=20", "12=60"}}});
    EXPECT_EQ(levels(), (QList<double>{60, 60, 20, 0}));
    script.setLevels({{"levels", QVariantList{-1, "13=5"}}});
    EXPECT_EQ(levels(), (QList<double>{0, 0, 5, 0}));
    // "*" is the selected lights' level: no field takes it.
    script.setLevelOf({{"channel", "*"}, {"at", 90}});
    EXPECT_EQ(levels(), (QList<double>{0, 0, 5, 0}));

    // The bar shows the level: lit up to 40% of the width.
    script.setLevelOf({{"channel", "12"}, {"at", 40}});
    document.viewSettings()->setShowChannelLevels(true);
    const QRectF b = shown->bounds();
    const QImage image = picture(*shown);
    EXPECT_EQ(at(image, b.x() + 8, b.y() + 5), QColor(Qt::yellow));
    EXPECT_NE(at(image, b.x() + 24, b.y() + 5), QColor(Qt::yellow));

    // A live value: nothing to undo, nothing to save.
    EXPECT_FALSE(undo->canUndo());
    EXPECT_EQ(document.isDocumentEdited(), editedBefore);
}
