// Guards the beam-model data sheet's text logic: a text reads into the control values and the
// values write the text in the item order with its formats (the empty text for the bias alone,
// "%; " for nothing at all, "w" only after another item); the shutter rotation folds into
// [-45, 45], by a remainder even for huge or infinite values, and writes whole numbers bare and
// zero as nothing; the instrument's own reading finds the items the sheet wrote; every change
// goes to the selection as one apply; OK right after typing does not close; Cancel applies the
// opening text again after the changes, and nothing when nothing changed.
#include "document/QVDocumentSelection.h"
#include "instruments/QVLight.h"
#include "inspector/QVSelectionInfoProperty.h"
#include "sections/QVModelDataController.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

// Keeps the values it is asked to apply.
class ApplyingSelection : public QVDocumentSelection
{
public:
    QStringList applied;
    void setWithInfoProperty(const QVShapeSelectionProperty &property) override
    {
        applied << property.object().toString();
    }
};

struct RecordingView : QVModelDataController::View {
    QList<int> ended;
    int shown = 0;
    void showValues() override { ++shown; }
    void endSheet(int returnCode) override { ended << returnCode; }
};

QString rewritten(const QString &text)
{
    QVModelDataController controller;
    controller.setupUsingString(text);
    return controller.generateReturnString();
}

TEST(QVModelDataControllerTest, ReadingSetsTheValuesAndWritingGivesTheTextBack)
{
    QVModelDataController controller;
    controller.setupUsingString("%;l10.0;r12.5;q45.0;s-30;P3;w");
    EXPECT_EQ(controller.cut(QVModelDataController::Left), 10);
    EXPECT_EQ(controller.cut(QVModelDataController::Right), 12.5);
    EXPECT_EQ(controller.cut(QVModelDataController::Top), 0);
    EXPECT_EQ(controller.patternRotation(), 45);
    EXPECT_EQ(controller.shutterRotationText(), "-30");
    EXPECT_EQ(controller.shutterSlider(), -30);
    EXPECT_TRUE(controller.patternUsed());
    EXPECT_TRUE(controller.patternNegative());
    EXPECT_EQ(controller.patternInset(), 3);
    EXPECT_TRUE(controller.highShadowBias());

    // Text in, text out; a written text also reads the same through the instrument.
    const char *const same[] = {"", "%; ", "%;l10.0;r12.5;q45.0;s-30;P3;w", "%;l10.0;t5.5;s-30;P12;w", "%;l5.0;w",
                                "%;r2.0;b7.5;p", "%;s22.5;p4", "%;q-12.0"};
    for (const char *text : same) {
        SCOPED_TRACE(text);
        EXPECT_EQ(rewritten(text).toStdString(), text);
        const auto items = QVLight::modelDataDictionaryWithString(text);
        ASSERT_TRUE(items.has_value());
        EXPECT_EQ(rewritten(QVLight::modelDataStringWithDictionary(*items)).toStdString(), text);
    }
    // Malformed and unknown items read as zero or are ignored; other texts change nothing.
    const std::pair<const char *, const char *> read[] = {
        {"%;lx;r;qabc;s;P;zz;W", "%;P"},
        {"%;l-5;t0.01", "%;t0.0"},
        {"plain", "%; "},
        {"%;w", ""},
        {"%;s90", "%;s"},
        {"%;s1e300", "%;s"},
        {"%;q12.7;p0", "%;q12.0;p"},
        // Halves round as C's "%3.1f" rounds the exact value: to even.
        {"%;l7.25;r0.25;t0.75;b2.35;s-22.25", "%;l7.2;r0.2;t0.8;b2.4;s-22.2"},
    };
    for (const auto &[text, expected] : read) {
        SCOPED_TRACE(text);
        EXPECT_EQ(rewritten(text).toStdString(), expected);
    }
}

TEST(QVModelDataControllerTest, ValuesWriteTheirItemsInOrder)
{
    QVModelDataController controller;
    EXPECT_EQ(controller.generateReturnString(), "%; ");
    controller.setHighShadowBias(true);
    EXPECT_EQ(controller.generateReturnString(), "");
    controller.setCut(QVModelDataController::Left, 5);
    EXPECT_EQ(controller.generateReturnString(), "%;l5.0;w");
    controller.setCut(QVModelDataController::Top, 5.5);
    controller.setCut(QVModelDataController::Left, 10);
    controller.setShutterRotationField(-30);
    controller.setPatternUsed(true);
    controller.setPatternNegative(true);
    controller.setPatternInset(12);
    EXPECT_EQ(controller.generateReturnString(), "%;l10.0;t5.5;s-30;P12;w");
    controller.setPatternNegative(false);
    controller.setPatternInset(0);
    controller.setHighShadowBias(false);
    EXPECT_EQ(controller.generateReturnString(), "%;l10.0;t5.5;s-30;p");
}

TEST(QVModelDataControllerTest, ShutterRotationFoldsIntoPlusMinus45)
{
    struct Case {
        double typed;
        const char *shown;
        const char *item; // none: not written
    } cases[] = {
        {100, "10", "s10"},
        {135, "45", "s45"},
        {-135, "-45", "s-45"},
        {90, "", "s"},
        {50, "-40", "s-40"},
        {-22.5, "-22.5", "s-22.5"},
        {0, "", nullptr},
        {1e300, "", "s"},
        {std::numeric_limits<double>::infinity(), "", nullptr},
        {std::numeric_limits<double>::quiet_NaN(), "", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        QVModelDataController controller;
        controller.rotateShuttersChanged(c.typed);
        EXPECT_EQ(controller.shutterRotationText().toStdString(), c.shown);
        EXPECT_GE(controller.shutterSlider(), -45);
        EXPECT_LE(controller.shutterSlider(), 45);
        EXPECT_EQ(controller.generateReturnString().toStdString(),
                  c.item ? "%;" + std::string(c.item) : std::string("%; "));
    }
}

TEST(QVModelDataControllerTest, ChangesApplyAtOnceAndCancelPutsTheOpeningTextBack)
{
    ApplyingSelection selection;
    RecordingView view;
    auto property = QVSelectionInfoProperty::propertyWith(QStringLiteral("%;l10.0"), QStringLiteral("glr"), false);
    QVModelDataController controller;
    // The clock stands still: OK's guard after typing is not a race with the machine's load.
    controller.setClock([] { return qint64(1000); });
    controller.setView(&view);
    controller.setContext(property);
    controller.setSelectionManager(&selection);
    controller.setupUsingString("%;l10.0");

    // Cancel with nothing changed applies nothing.
    controller.cancelClicked();
    EXPECT_TRUE(selection.applied.isEmpty());
    EXPECT_EQ(view.ended, QList<int>{0});

    controller.setCut(QVModelDataController::Left, 20);
    controller.shutterSliderChanged();
    controller.setPatternUsed(true);
    controller.strictShadowsClicked();
    controller.rotateShuttersSliderChanged(12.5);
    EXPECT_EQ(selection.applied, (QStringList{"%;l20.0", "%;l20.0;p", "%;l20.0;s12.5;p"}));
    EXPECT_EQ(property->object().toString(), "%;l20.0;s12.5;p");
    controller.cancelClicked();
    EXPECT_EQ(selection.applied.last(), "%;l10.0");
    EXPECT_EQ(selection.applied.size(), 4);

    // OK right after typing in a field is the Return that ended the typing: the sheet stays.
    view.ended.clear();
    controller.setPatternInset(4);
    controller.parameterChanged();
    EXPECT_FALSE(controller.okClicked());
    EXPECT_TRUE(view.ended.isEmpty());
    controller.applyClicked();
    EXPECT_EQ(selection.applied.last(), "%;l20.0;s12.5;p4");
}

} // namespace
