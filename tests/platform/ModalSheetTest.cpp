// A modal sheet's model side: without a runner it answers Cancel; the runner gets the sheet
// itself and its answer is the sheet's; the ender is asked only while a window shows; a test's
// runner does not outlive the test.
#include "platform/ModalSheet.h"
#include "platform/SharedState.h"

#include <QList>

#include <gtest/gtest.h>

namespace
{

class Sheet : public ModalSheet<Sheet>
{
public:
    int value = 0;
};

} // namespace

TEST(ModalSheetTest, RunsThroughTheRegisteredRunnerOrAnswersCancel)
{
    Sheet sheet;
    EXPECT_EQ(sheet.runSheet(nullptr), 0);

    Sheet *seen = nullptr;
    Sheet::setSheetRunner([&](Sheet &shown, QObject *) {
        seen = &shown;
        shown.value = 7;
        return 1;
    });
    EXPECT_EQ(sheet.runSheet(nullptr), 1);
    EXPECT_EQ(seen, &sheet);
    EXPECT_EQ(sheet.value, 7);

    SharedState::resetAll();
    EXPECT_EQ(sheet.runSheet(nullptr), 0);
}

TEST(ModalSheetTest, CancelEndsOnlyAShowingSheet)
{
    Sheet sheet;
    sheet.cancelButtonClicked();
    QList<int> codes;
    // A window that drops its ender while it closes, as the Qt sheets do.
    sheet.setSheetEnder([&](int code) {
        codes.append(code);
        sheet.setSheetEnder({});
    });
    sheet.cancelButtonClicked();
    sheet.cancelButtonClicked();
    EXPECT_EQ(codes, QList<int>{0});
}
