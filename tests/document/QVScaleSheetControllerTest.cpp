// Guards the scale sheet's arithmetic: the scaled rectangle stays centred on the old one, percent
// fields are read in single precision, kept proportions carry an edit to the other field, a mode
// switch or a reset rewrites the fields and never the rectangle, and a side of no size (a lone
// straight line) or an overflowing entry never makes a field or the rectangle infinite. Also the
// text sheet: only OK hands a text back.
#include "document/QVDocument.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVScaleSheetController.h"
#include "document/QVTextViewSheetController.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// Stands in for the owner of both sheets, so the tests can see whether waking a sheet calls back.
// Each sheet gets it in its constructor and reports to it from awakeFromNib: the scale sheet's
// call is counted, the text sheet's pointer is kept for comparison. That pointer owns nothing and
// is good only while the sheet lives.
struct Client : QVScaleSheetClient, QVTextViewSheetClient {
    int scaleSetups = 0;
    QVTextViewSheetController *textSheet = nullptr;
    void setupQVScaleSheetController(QVScaleSheetController *) override { ++scaleSetups; }
    void setTextViewSheetController(QVTextViewSheetController *controller) override { textSheet = controller; }
};

// std::isfinite is false for NaN as well as for both infinities, so a 0/0 fails here just like an
// overflow.
bool isFinite(const QRectF &r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

// Percent mode, proportions kept, on the given rectangle.
QVScaleSheetController sheetOn(const QRectF &rect, bool percent = true, bool constrain = true)
{
    QVScaleSheetController sheet;
    // Mode and constrain are set before waking because awakeFromNib takes the sheet's state from
    // these two controls.
    sheet.setModeItem(percent ? QVScaleSheetController::PercentModeItem : QVScaleSheetController::LengthModeItem);
    sheet.setConstrainChecked(constrain);
    sheet.awakeFromNib();
    if (!percent) {
        // Fields in the chosen mode, as the sheet shows them before any edit.
        sheet.setRectToScale(rect);
        sheet.resetClicked();
    }
    // Given after waking in both modes, so the edits that follow start from this rectangle.
    sheet.setRectToScale(rect);
    return sheet;
}

} // namespace

TEST(QVScaleSheetControllerTest, PercentFieldsScaleAboutTheCentre)
{
    struct Case {
        const char *h, *v;
        bool constrain;
        bool editVertical;
        QRectF expected;
        const char *shownH, *shownV;
    };
    // The centre of the 200 x 100 rectangle is (100, 50) and has to stay there. At 50 percent the
    // size is 100 x 50, so the corner is (100 - 50, 50 - 25) = (50, 25). At 150 percent it is 300
    // x 150, so the corner is (100 - 150, 50 - 75) = (-50, -25).
    const Case cases[] = {
        {"50", "50", false, false, QRectF(50, 25, 100, 50), "50", "50"},
        // Kept proportions: the typed field's text goes to the other, in both directions.
        {"150", "100", true, false, QRectF(-50, -25, 300, 150), "150", "150"},
        {"100", "150", true, true, QRectF(-50, -25, 300, 150), "150", "150"},
        {"150", "100", false, false, QRectF(-50, 0, 300, 100), "150", "100"},
        // Not a number reads as 0.
        {"abc", "100", false, false, QRectF(100, 0, 0, 100), "abc", "100"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.h) + " x " + c.v);
        QVScaleSheetController sheet = sheetOn(QRectF(0, 0, 200, 100), true, c.constrain);
        // Setting a text calculates nothing by itself; the field-changed call below does. With
        // kept proportions, the field whose handler is called is the source: in the third case
        // "100" in the horizontal field gives way to the "150" typed in the vertical one.
        sheet.setHorizontalText(QString::fromLatin1(c.h));
        sheet.setVerticalText(QString::fromLatin1(c.v));
        if (c.editVertical)
            sheet.verticalFieldChanged();
        else
            sheet.horizontalFieldChanged();
        // QRectF compares with a small tolerance, which suits these cases but not the precision
        // test below, which compares plain doubles.
        EXPECT_EQ(sheet.scaledRect(), c.expected);
        EXPECT_EQ(sheet.horizontalText(), QString::fromLatin1(c.shownH));
        EXPECT_EQ(sheet.verticalText(), QString::fromLatin1(c.shownV));
    }
}

TEST(QVScaleSheetControllerTest, PercentagesAreReadAndDividedInSinglePrecision)
{
    QVScaleSheetController sheet = sheetOn(QRectF(0, 0, 1000, 1000), true, false);
    sheet.setHorizontalText(QStringLiteral("33.3"));
    sheet.horizontalFieldChanged();
    // Reading and dividing happen in float, and only the quotient is widened before it multiplies
    // the side. Moving the cast inside the division would change the last digits and break the
    // exact comparison.
    const double expected = 1000.0 * double(33.3f / 100.0f);
    EXPECT_EQ(sheet.scaledRect().width(), expected);
    // Proves that the two ways of calculating really differ for 33.3, so the check above cannot
    // pass by accident with double arithmetic.
    EXPECT_NE(sheet.scaledRect().width(), 1000.0 * (33.3 / 100.0));
}

TEST(QVScaleSheetControllerTest, LengthModeKeepsProportionsInRulerText)
{
    QVDocument doc;
    doc.world()->setRulerUnits(QStringLiteral("Inches"));
    const QVDocumentWorldSpace &world = *doc.world();
    QVScaleSheetController sheet = sheetOn(QRectF(0, 0, 200, 100), false, true);
    // Must come after sheetOn, since waking the sheet clears its converter. The reset then
    // rewrites the fields, which still hold plain numbers, as ruler text.
    sheet.setScaleConverter(&world);
    sheet.resetClicked();
    EXPECT_EQ(sheet.horizontalText(), world.rulerStringFromFloat(200));
    EXPECT_EQ(sheet.verticalText(), world.rulerStringFromFloat(100));

    // Half the old width of 200, so the kept proportion gives 100 * 100 / 200 = 50 for the height.
    sheet.setHorizontalText(world.rulerStringFromFloat(100));
    sheet.horizontalFieldChanged();
    EXPECT_EQ(sheet.verticalText(), world.rulerStringFromFloat(50));
    // Read back from the rounded ruler texts.
    EXPECT_NEAR(sheet.scaledRect().width(), 100, 0.5);
    EXPECT_NEAR(sheet.scaledRect().height(), 50, 0.5);
    // Rounding in the ruler text may shift the width a little but not the centre, which stays at 0
    // + 200 / 2.
    EXPECT_DOUBLE_EQ(sheet.scaledRect().center().x(), 100);

    // Without a converter lengths are plain numbers.
    QVScaleSheetController plain = sheetOn(QRectF(0, 0, 200, 100), false, true);
    // 25 is a quarter of the height, so the width becomes 200 / 4 = 50. Centred on (100, 50), the
    // corner is (100 - 25, 50 - 12.5) = (75, 37.5).
    plain.setVerticalText(QStringLiteral("25"));
    plain.verticalFieldChanged();
    EXPECT_EQ(plain.horizontalText(), QStringLiteral("50"));
    EXPECT_EQ(plain.scaledRect(), QRectF(75, 37.5, 50, 25));
}

TEST(QVScaleSheetControllerTest, ModeSwitchAndResetRewriteTheFieldsOnly)
{
    QVScaleSheetController sheet = sheetOn(QRectF(0, 0, 200, 100), true, false);
    sheet.setHorizontalText(QStringLiteral("50"));
    sheet.horizontalFieldChanged();
    const QRectF scaled = sheet.scaledRect();

    sheet.setModeItem(QVScaleSheetController::LengthModeItem);
    // Choosing the item is not enough; this call makes the sheet read it and convert the fields.
    // They show the scaled size, not the original: 50 percent of 200 is 100, and the untouched
    // height is 100 as well.
    sheet.modeButtonChanged();
    EXPECT_FALSE(sheet.percentMode());
    EXPECT_EQ(sheet.horizontalText(), QStringLiteral("100"));
    EXPECT_EQ(sheet.verticalText(), QStringLiteral("100"));
    EXPECT_EQ(sheet.scaledRect(), scaled);

    sheet.setModeItem(QVScaleSheetController::PercentModeItem);
    // The way back divides the scaled size by the original: 100 / 200 is 50 percent and 100 / 100
    // is 100 percent.
    sheet.modeButtonChanged();
    EXPECT_EQ(sheet.horizontalText(), QStringLiteral("50"));
    EXPECT_EQ(sheet.verticalText(), QStringLiteral("100"));
    EXPECT_EQ(sheet.scaledRect(), scaled);

    // Unlike a mode switch, a reset also drops the scaling: scaledRect is again the rectangle that
    // was handed in.
    sheet.resetClicked();
    EXPECT_EQ(sheet.horizontalText(), QStringLiteral("100"));
    EXPECT_EQ(sheet.verticalText(), QStringLiteral("100"));
    EXPECT_EQ(sheet.scaledRect(), sheet.rectToScale());

    sheet.setModeItem(QVScaleSheetController::LengthModeItem);
    sheet.modeButtonChanged();
    // In length mode a reset writes the original lengths, 200 and 100, rather than two hundreds.
    sheet.resetClicked();
    EXPECT_EQ(sheet.horizontalText(), QStringLiteral("200"));
    EXPECT_EQ(sheet.verticalText(), QStringLiteral("100"));
}

TEST(QVScaleSheetControllerTest, ConstrainTurnedOnCopiesTheWidthWithoutRecalculating)
{
    QVScaleSheetController sheet = sheetOn(QRectF(0, 0, 200, 100), true, false);
    sheet.setHorizontalText(QStringLiteral("40"));
    sheet.horizontalFieldChanged();
    const QRectF scaled = sheet.scaledRect();
    sheet.setConstrainChecked(true);
    // The height field now says 40 while the rectangle is still 80 wide and 100 high. Field and
    // rectangle agree again only once a field-changed call recalculates.
    sheet.constrainButtonChanged();
    EXPECT_TRUE(sheet.constrainMode());
    EXPECT_EQ(sheet.verticalText(), QStringLiteral("40"));
    EXPECT_EQ(sheet.scaledRect(), scaled);
}

TEST(QVScaleSheetControllerTest, SidesOfNoSizeAndOverflowingEntriesStayFinite)
{
    // A horizontal line: 200 wide and 0 high, so a division by its height has no finite result.
    const QRectF line(0, 10, 200, 0);
    // Percent display of a side of no size.
    QVScaleSheetController percent = sheetOn(line, true, true);
    percent.setHorizontalText(QStringLiteral("50"));
    percent.horizontalFieldChanged();
    percent.setModeItem(QVScaleSheetController::LengthModeItem);
    percent.modeButtonChanged();
    percent.setModeItem(QVScaleSheetController::PercentModeItem);
    // Going back to percent would need 0 / 0 for the height. The field shows 100 instead, although
    // 50 was copied there before, while the width still gives 100 / 200 = 50.
    percent.modeButtonChanged();
    EXPECT_EQ(percent.horizontalText(), QStringLiteral("50"));
    EXPECT_EQ(percent.verticalText(), QStringLiteral("100"));
    EXPECT_EQ(percent.scaledRect(), QRectF(50, 10, 100, 0));

    // A proportional length from a side of no size leaves the other field as it is.
    QVScaleSheetController length = sheetOn(line, false, true);
    length.setVerticalText(QStringLiteral("30"));
    // The proportional width would be 30 * 200 / 0, so the horizontal field keeps its 200.
    length.verticalFieldChanged();
    EXPECT_EQ(length.horizontalText(), QStringLiteral("200"));
    EXPECT_EQ(length.verticalText(), QStringLiteral("30"));
    EXPECT_TRUE(isFinite(length.scaledRect()));

    // An entry beyond any double keeps that side's old size.
    for (bool percentMode : {true, false}) {
        QVScaleSheetController huge = sheetOn(QRectF(0, 0, 200, 100), percentMode, false);
        // The largest double is about 1.8e308, so this text has no finite value.
        huge.setHorizontalText(QStringLiteral("1e999"));
        huge.horizontalFieldChanged();
        EXPECT_TRUE(isFinite(huge.scaledRect())) << percentMode;
        EXPECT_EQ(huge.scaledRect().width(), 200) << percentMode;
        if (!percentMode) {
            // In length mode the field is also put back to the side's old size, so text and
            // rectangle agree.
            EXPECT_EQ(huge.horizontalText(), QStringLiteral("200"));
        }
    }
}

TEST(QVScaleSheetControllerTest, WakingRegistersWithTheCallerAndClearsTheConverter)
{
    Client client;
    QVDocument doc;
    QVScaleSheetController sheet(&client);
    // Set before waking on purpose: the null found afterwards then shows that awakeFromNib cleared
    // it.
    sheet.setScaleConverter(doc.world());
    sheet.setModeItem(QVScaleSheetController::LengthModeItem);
    sheet.setConstrainChecked(false);
    sheet.awakeFromNib();
    EXPECT_EQ(client.scaleSetups, 1);
    EXPECT_EQ(sheet.scaleConverter(), nullptr);
    EXPECT_FALSE(sheet.percentMode());
    EXPECT_FALSE(sheet.constrainMode());
    // No window side: the sheet answers Cancel.
    EXPECT_EQ(sheet.runSheet(nullptr), 0);
}

TEST(QVTextViewSheetControllerTest, OnlyOkHandsBackTheText)
{
    struct Case {
        const char *text;
        bool ok;
    };
    // The empty text with OK matters: it must come back as a present but empty string, which is
    // not the same as the missing value after Cancel.
    for (const Case c : {Case{"a note\nof two lines", true}, Case{"", true}, Case{"changed", false}}) {
        SCOPED_TRACE(c.text);
        Client client;
        QVTextViewSheetController sheet(&client);
        // A result from an earlier run must not survive waking, or a Cancel would seem to hand
        // back text.
        sheet.setReturnString(QStringLiteral("left over"));
        sheet.awakeFromNib();
        EXPECT_EQ(client.textSheet, &sheet);
        EXPECT_FALSE(sheet.returnString().has_value());
        sheet.setContext(QStringLiteral("note"));
        sheet.setTextFromString(QString::fromUtf8(c.text));
        // The return value is the sheet's answer, 1 for OK and 0 for Cancel.
        EXPECT_EQ(c.ok ? sheet.okClicked() : sheet.cancelClicked(), c.ok ? 1 : 0);
        if (c.ok)
            EXPECT_EQ(sheet.returnString(), std::optional<QString>(QString::fromUtf8(c.text)));
        else
            EXPECT_FALSE(sheet.returnString().has_value());
        // The context is the caller's own value and comes through unchanged whichever button ends
        // the sheet.
        EXPECT_EQ(sheet.context(), QVariant(QStringLiteral("note")));
    }
}
