// Guards the scale and text sheets' windows: typed fields reach the controller and come back as
// it formats them, the mode pop-up and the check box drive it, OK and Cancel end with 1 and 0 and
// only OK hands text back. Renders both sheets for looking at.
#include "app/ui/QVScaleSheet.h"
#include "app/ui/QVTextViewSheet.h"

#include "document/QVScaleSheetController.h"
#include "document/QVTextViewSheetController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "DialogDriving.h"
#include "Screenshot.h"

namespace
{

void pressWhenShown(QDialog &sheet, QDialogButtonBox::StandardButton which, const std::function<void()> &first)
{
    QTimer::singleShot(0, &sheet, [&sheet, which, first] {
        first();
        sheet.findChild<QDialogButtonBox *>()->button(which)->click();
    });
}

} // namespace

TEST(QVScaleSheetTest, FieldsDriveTheControllerAndOkEndsWithOne)
{
    for (const auto which : {QDialogButtonBox::Ok, QDialogButtonBox::Cancel}) {
        QVScaleSheetController controller;
        controller.awakeFromNib();
        controller.setRectToScale(QRectF(0, 0, 200, 100));
        QVScaleSheet sheet(controller);
        EXPECT_EQ(sheet.horizontalField()->text(), QStringLiteral("100"));
        pressWhenShown(sheet, which, [&] {
            // Kept proportions in percent: the width's text goes to the height.
            type(sheet.horizontalField(), QStringLiteral("50"));
            EXPECT_EQ(sheet.verticalField()->text(), QStringLiteral("50"));
            if (which == QDialogButtonBox::Ok)
                saveScreenshot(sheet, QStringLiteral("scale-sheet-percent"));
            // Lengths show the scaled size; the rectangle stays.
            sheet.modeButton()->setCurrentIndex(1);
            Q_EMIT sheet.modeButton()->activated(1);
            EXPECT_EQ(sheet.horizontalField()->text(), QStringLiteral("100"));
            EXPECT_EQ(sheet.verticalField()->text(), QStringLiteral("50"));
            sheet.constrainBox()->setChecked(false);
            type(sheet.verticalField(), QStringLiteral("80"));
            EXPECT_EQ(sheet.horizontalField()->text(), QStringLiteral("100"));
            if (which == QDialogButtonBox::Ok)
                saveScreenshot(sheet, QStringLiteral("scale-sheet-length"));
        });
        EXPECT_EQ(sheet.runSheet(nullptr), which == QDialogButtonBox::Ok ? 1 : 0);
        EXPECT_EQ(controller.scaledRect(), QRectF(50, 10, 100, 80));
        EXPECT_FALSE(controller.constrainMode());
    }
}

TEST(QVScaleSheetTest, ResetShowsTheOldSize)
{
    QVScaleSheetController controller;
    controller.awakeFromNib();
    controller.setRectToScale(QRectF(0, 0, 200, 100));
    QVScaleSheet sheet(controller);
    sheet.horizontalField()->setText(QStringLiteral("30"));
    Q_EMIT sheet.horizontalField()->editingFinished();
    sheet.resetButton()->click();
    EXPECT_EQ(sheet.horizontalField()->text(), QStringLiteral("100"));
    EXPECT_EQ(sheet.verticalField()->text(), QStringLiteral("100"));
    EXPECT_EQ(controller.scaledRect(), controller.rectToScale());
}

TEST(QVTextViewSheetTest, OnlyOkHandsBackTheEditedText)
{
    for (const auto which : {QDialogButtonBox::Ok, QDialogButtonBox::Cancel}) {
        QVTextViewSheetController controller;
        controller.awakeFromNib();
        controller.setTextFromString(QStringLiteral("Hang from the FOH bar.\nCheck the safety."));
        QVTextViewSheet sheet(controller);
        EXPECT_EQ(sheet.textView()->toPlainText(), controller.text());
        pressWhenShown(sheet, which, [&] {
            if (which == QDialogButtonBox::Ok)
                saveScreenshot(sheet, QStringLiteral("text-sheet"));
            sheet.textView()->clear();
        });
        EXPECT_EQ(sheet.runSheet(nullptr), which == QDialogButtonBox::Ok ? 1 : 0);
        if (which == QDialogButtonBox::Ok)
            EXPECT_EQ(controller.returnString(), std::optional<QString>(QString()));
        else
            EXPECT_FALSE(controller.returnString().has_value());
    }
}
