// Guards the ruler block: bars are counted from their index so that rounding never adds one,
// whatever the origin; colours alternate across the origin; numbers sit beside every second
// bar on the side the options say; and distances that are not finite or far too long refuse the
// block with a message instead of running away.
#include "canvas/QVRulerBlock.h"
#include "MeasuringStandIns.h"

#include "document/QVDocument.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVGeneratedBlocks.h"
#include "document/QVLayer.h"
#include "foundation/ZQStatusReporter.h"
#include "platform/Color.h"
#include "platform/UndoManager.h"
#include "shapes/QVGroup.h"
#include "shapes/QVShapeFactory.h"
#include "text/QVTextShapeClasses.h"
#include "text/QVTextfield.h"

#include <QFontDatabase>

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using FakeOptions = RulerOptionsStandIn;

// Holds shared pointers, so the parts stay alive after the group they came from is gone. Tests
// rely on this when they pass the result of build() straight to partsOf.
struct Block {
    QList<std::shared_ptr<QVShape>> bars;
    QList<std::shared_ptr<QVTextfield>> labels;
};

// Sorts members by type alone: a text field is a label, and whatever else the group holds counts
// as a bar, so an extra decoration would show up as a wrong bar count. Both lists keep the group's
// own order, which later checks by index depend on.
Block partsOf(const QVGroup &group)
{
    Block block;
    for (const auto &member : group.objects()) {
        if (auto label = std::dynamic_pointer_cast<QVTextfield>(member))
            block.labels << label;
        else
            block.bars << member;
    }
    return block;
}

const Color kLightGrey = Color::colorWithCalibratedWhite(2.0 / 3);

// Each test builds a block from the document's units and origin plus the options, then takes it
// apart with partsOf and barsOnSide to check places, colours and numbers.
class QVRulerBlockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QVShapeFactory::registerShapeClasses();
        registerTextShapeClasses();
        units(QVDocumentWorldSpace::kScaleFeet, QPointF(0, 0));
        // At 18 points to the foot, 25 feet is 450 points, which makes 25 bars on each side unless
        // a test changes the distances.
        options.left = options.right = QStringLiteral("25'-0\"");
    }

    // The loader and the maker are static, so they outlive the fixture. Emptying them keeps one
    // test's registration, and a loader that refers to that test's locals, out of the next test.
    void TearDown() override
    {
        QVGeneratedBlocks::setRulerOptionsLoader({});
        QVGeneratedBlocks::setRulerBlockMaker({});
    }

    // The bar length and the starting point come from the document's world, not from the options,
    // so a test that changes them has to do so before build().
    void units(const QString &name, const QPointF &origin)
    {
        doc.world()->setRulerUnits(name);
        doc.world()->setOrigin(origin);
    }

    // Reads the document and options as they stand at the call. The result is empty when the
    // distances are refused.
    std::shared_ptr<QVGroup> build() { return QVRulerBlock::rulerBlockWithQVDocument(doc, options); }

    QVDocument doc;
    FakeOptions options;
};

// The bars on the side of the origin where the coordinate along the block is below (before) or
// above it, ordered outwards.
QList<std::shared_ptr<QVShape>> barsOnSide(const Block &block, bool vertical, double origin, bool before)
{
    // Nothing is sorted here: the outward order is the one in which the group holds its bars.
    QList<std::shared_ptr<QVShape>> side;
    for (const auto &bar : block.bars) {
        const double start = vertical ? bar->location().y() : bar->location().x();
        // A bar that starts on the origin belongs to the far side: with origin 0, a start of -18
        // is before and a start of 0 is not. The small tolerance keeps rounding at an odd origin
        // from moving that first bar across.
        if ((start < origin - 1e-9) == before)
            side << bar;
    }
    return side;
}

} // namespace

TEST_F(QVRulerBlockTest, ScaleFeetHorizontalWithText)
{
    for (const bool reverse : {false, true}) {
        SCOPED_TRACE(reverse ? "reverse text" : "text above");
        options.reverse = reverse;
        auto group = build();
        ASSERT_TRUE(group);
        const Block block = partsOf(*group);
        ASSERT_EQ(block.bars.size(), 50);
        const auto left = barsOnSide(block, false, 0, true), right = barsOnSide(block, false, 0, false);
        ASSERT_EQ(left.size(), 25);
        ASSERT_EQ(right.size(), 25);
        // A location is the bar's lower corner, so the first left bar starts at -18 and ends at
        // the origin, while the first right bar starts at 0. The last ones start at -450 and 432,
        // so both sides reach 450 points out.
        for (qsizetype i = 0; i < 25; ++i) {
            EXPECT_EQ(left[i]->location(), QPointF(-18.0 * double(i + 1), 0));
            EXPECT_EQ(right[i]->location(), QPointF(18.0 * double(i), 0));
            EXPECT_EQ(left[i]->size(), QSizeF(18, 9));
            EXPECT_EQ(right[i]->size(), QSizeF(18, 9));
            // White just left of the origin, grey just right of it, alternating outwards.
            EXPECT_EQ(*left[i]->fillColor(), i % 2 ? kLightGrey : Color::whiteColor()) << i;
            EXPECT_EQ(*right[i]->fillColor(), i % 2 ? Color::whiteColor() : kLightGrey) << i;
            EXPECT_EQ(left[i]->strokeWidth(), 0.5);
            EXPECT_EQ(*left[i]->strokeColor(), Color::blackColor());
            EXPECT_TRUE(left[i]->drawStroke() && left[i]->drawFill());
        }

        // One "0" shared by both sides, plus the even numbers 2 to 24 on each: 1 + 12 + 12 = 25.
        ASSERT_EQ(block.labels.size(), 25);
        // The bars cover 0 to 9 across, so both values leave a gap of one bar width, 9 points, on
        // their side.
        const double y = reverse ? -9 : 18;
        QMap<QString, QList<double>> placed;
        for (const auto &label : block.labels) {
            EXPECT_NEAR(label->referencePoint().y(), y, 1e-6);
            EXPECT_EQ(label->alignment(), QVTextfield::AlignCenter);
            EXPECT_EQ(label->font()->pointSizeF(), 10);
            // The family has to be one the font database lists, or the text would be drawn in a
            // substitute font.
            EXPECT_TRUE(QFontDatabase::families().contains(label->font()->family()))
                << label->font()->family().toStdString();
            placed[*label->text()] << label->referencePoint().x();
        }
        EXPECT_EQ(placed.value("0"), QList<double>{0});
        // A number stands at the outer end of its bar: "2" is at 36, where the second bar stops.
        // The left side's label comes first in the group, hence the negative place in xs[0].
        for (int n = 2; n <= 24; n += 2) {
            const QList<double> xs = placed.value(QString::number(n));
            ASSERT_EQ(xs.size(), 2) << n;
            EXPECT_NEAR(xs[0], -18.0 * n, 1e-6);
            EXPECT_NEAR(xs[1], 18.0 * n, 1e-6);
        }
    }
}

TEST_F(QVRulerBlockTest, VerticalRunsTheLeftDistanceUpwards)
{
    options.isVertical = true;
    options.left = QStringLiteral("4'");
    options.right = QStringLiteral("2'");
    for (const bool reverse : {false, true}) {
        options.reverse = reverse;
        const Block block = partsOf(*build());
        // Left means upwards here, so its 4 bars are the ones at or past the origin and the 2 bars
        // of the right distance lie below it.
        const auto below = barsOnSide(block, true, 0, true), above = barsOnSide(block, true, 0, false);
        ASSERT_EQ(above.size(), 4);
        ASSERT_EQ(below.size(), 2);
        // The fourth bar up starts at 3 x 18 = 54, and width and height have changed places
        // compared with a horizontal block.
        EXPECT_EQ(above.last()->location(), QPointF(0, 54));
        EXPECT_EQ(above.last()->size(), QSizeF(9, 18));
        EXPECT_EQ(below.last()->location(), QPointF(0, -36));
        EXPECT_EQ(*above.first()->fillColor(), Color::whiteColor());
        EXPECT_EQ(*below.first()->fillColor(), kLightGrey);
        // "2" at the upper end of the second bar up and the lower end of the second bar down.
        QList<QPointF> twos;
        for (const auto &label : block.labels)
            if (*label->text() == "2" || *label->text() == "0")
                twos << label->referencePoint();
        const double x = reverse ? -9 : 18;
        ASSERT_EQ(twos.size(), 3);
        for (const QPointF &at : twos)
            EXPECT_NEAR(at.x(), x, 1e-6);
        // The labels come in group order: the upward side, then the zero, then the downward side.
        EXPECT_NEAR(twos[0].y(), 36, 1e-6);
        EXPECT_NEAR(twos[1].y(), 0, 1e-6);
        EXPECT_NEAR(twos[2].y(), -36, 1e-6);
    }
}

TEST_F(QVRulerBlockTest, BarsAreCountedWhateverTheOriginAndDistance)
{
    struct Case {
        const char *units;
        QPointF origin;
        const char *left, *right;
        bool text;
        qsizetype leftBars, rightBars, labels;
    };
    // Metric bars are half a metre, so 10m gives 20 bars a side and 10 + 10 + 1 labels. 25'-6" is
    // 459 points, or 25.5 bars, rounded up to 26; its even numbers up to 26 are 13, the single
    // right bar earns none, and the zero makes 14.
    const Case cases[] = {
        {"Scale Meters", {0, 0}, "10m", "10m", true, 20, 20, 21},
        {"Scale Meters", {300, 300}, "10m", "10m", true, 20, 20, 21},
        {"Scale Meters", {0.1, 1234.567}, "10m", "10m", true, 20, 20, 21},
        // Not a multiple of the bar: the last bar reaches past the distance.
        {"Scale Feet", {0, 0}, "25'-6\"", "1'", true, 26, 1, 14},
        {"Scale Feet", {0, 0}, "25'", "25'", false, 25, 25, 0},
        // Nothing on a side of zero or less; "0" is still written.
        {"Scale Feet", {0, 0}, "0'", "-3'", true, 0, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 at (%2, %3), %4 / %5")
                         .arg(QString::fromLatin1(c.units))
                         .arg(c.origin.x())
                         .arg(c.origin.y())
                         .arg(QString::fromLatin1(c.left), QString::fromLatin1(c.right))
                         .toStdString());
        units(QString::fromLatin1(c.units), c.origin);
        options.left = QString::fromLatin1(c.left);
        options.right = QString::fromLatin1(c.right);
        options.text = c.text;
        auto group = build();
        ASSERT_TRUE(group);
        const Block block = partsOf(*group);
        const auto left = barsOnSide(block, false, c.origin.x(), true);
        const auto right = barsOnSide(block, false, c.origin.x(), false);
        EXPECT_EQ(left.size(), c.leftBars);
        EXPECT_EQ(right.size(), c.rightBars);
        EXPECT_EQ(block.labels.size(), c.labels);
        const double length = QString::fromLatin1(c.units) == "Scale Meters" ? 28.35 : 18;
        for (const auto &bar : block.bars)
            EXPECT_NEAR(bar->size().width(), length, 1e-9);
        // The case with no bars would otherwise call last() on an empty list.
        if (!right.isEmpty()) {
            EXPECT_NEAR(right.last()->location().x(), c.origin.x() + length * double(c.rightBars - 1), 1e-9);
        }
    }
    // Metric numbers count metres, every second bar.
    units(QVDocumentWorldSpace::kScaleMeters, QPointF(0, 0));
    options.left = options.right = QStringLiteral("10m");
    options.text = true;
    QStringList texts;
    for (const auto &label : partsOf(*build()).labels)
        if (label->referencePoint().x() > 0)
            texts << *label->text();
    // The second half-metre bar ends at one metre, so the numbers run 1 to 10 rather than 2 to 20.
    // The test above for x greater than 0 drops the zero and the left side.
    EXPECT_EQ(texts, QString("1 2 3 4 5 6 7 8 9 10").split(' '));
}

TEST_F(QVRulerBlockTest, RunawayDistancesAreRefusedWithAMessage)
{
    // -1 means refused, which differs from 0, a side with no bars. Minus infinity is refused too,
    // although a finite negative distance just gives no bars.
    EXPECT_EQ(QVRulerBlock::barCountForDistance(std::nan(""), 18), -1);
    EXPECT_EQ(QVRulerBlock::barCountForDistance(INFINITY, 18), -1);
    EXPECT_EQ(QVRulerBlock::barCountForDistance(-INFINITY, 18), -1);
    EXPECT_EQ(QVRulerBlock::barCountForDistance(18.0 * QVRulerBlock::MaximumBarsPerSide, 18),
              QVRulerBlock::MaximumBarsPerSide);
    // The limit itself is allowed. One point more starts another bar, since a part of a bar counts
    // as a whole one, and that exceeds the limit.
    EXPECT_EQ(QVRulerBlock::barCountForDistance(18.0 * QVRulerBlock::MaximumBarsPerSide + 1, 18), -1);

    QStringList messages;
    const auto observer = ZQStatusReporter::addStatusObserver(
        [&messages](const QString &message, quint64) { messages << message; });
    // Typed text reads at most a single-precision number, so what runs away is a long one.
    for (const char *typed : {"1000000000", "100000'"}) {
        // The left side stays reasonable, so a single bad side must be enough to refuse the whole
        // block.
        options.left = QStringLiteral("25'");
        options.right = QString::fromLatin1(typed);
        messages.clear();
        EXPECT_FALSE(build()) << typed;
        ASSERT_FALSE(messages.isEmpty()) << typed;
        EXPECT_TRUE(messages.first().contains(QStringLiteral("ruler block"))) << typed;
    }
    // The observer writes into the local message list and must not outlive it.
    ZQStatusReporter::removeStatusObserver(observer);
}

TEST_F(QVRulerBlockTest, TheDocumentAddsTheBlockAsOneUndoableStep)
{
    QVRulerBlock::registerWithDocuments();
    auto sheet = std::make_shared<FakeOptions>();
    // The loader hands out the same sheet each time, so changing its answer below steers the next
    // call.
    QVGeneratedBlocks::setRulerOptionsLoader([&sheet](QVDocument &) { return sheet; });
    QVLayer *layer = doc.currentLayer();
    ASSERT_TRUE(layer);
    const qsizetype before = layer->objects().size();

    sheet->answer = 0;
    doc.createRulerBlock();
    EXPECT_EQ(layer->objects().size(), before) << "Cancel builds nothing";
    EXPECT_EQ(sheet->left, "25'-0\"");

    sheet->answer = 1;
    // Starts from an empty undo stack, so that the final canUndo() check proves the block took
    // exactly one step.
    doc.undoManager()->removeAllActions();
    doc.createRulerBlock();
    ASSERT_EQ(layer->objects().size(), before + 1);
    // The new block goes to the end of the layer's list.
    auto group = std::dynamic_pointer_cast<QVGroup>(layer->objects().last());
    ASSERT_TRUE(group);
    EXPECT_EQ(partsOf(*group).bars.size(), 50);
    doc.undoManager()->undo();
    EXPECT_EQ(layer->objects().size(), before);
    EXPECT_FALSE(doc.undoManager()->canUndo());
}
