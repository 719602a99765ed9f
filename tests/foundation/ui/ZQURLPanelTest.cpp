// The Open URL panel's window reports each button to its boss with the codes the boss knows:
// OK with the field's text, Cancel and the close box with -1, Reset with 2.
#include "foundation/ui/ZQURLPanel.h"
#include "platform/RunLoop.h"

#include "common/Screenshot.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace
{

// Loads the panel with a boss that records each code and text it is sent, then presses the
// buttons. The boss is given the panel while it loads, fills in the field and shows the Reset
// button. After that each press comes back to it as a call, and it is the boss that closes the
// panel, for any code but Reset. So one test can press Reset and then cancel the same panel.
class RecordingBoss : public ZQEnterURLPanelBoss
{
public:
    void setupZQEnterURLPanel(ZQEnterURLPanel *p) override
    {
        panel = p;
        p->setInfieldText(QStringLiteral("http://address:port/window_title/plot.qvplot"));
        p->setResetButtonVisible(true);
    }
    void enterURLPanelActionCode(int code, const QString &text) override
    {
        calls.append({code, text});
        if (code != ResetCode && panel)
            panel->closePanel();
    }
    ZQEnterURLPanel *panel = nullptr;
    QList<QPair<int, QString>> calls;
};

TEST(ZQURLPanelTest, ButtonsReportTheirCodes)
{
    RecordingBoss boss;
    std::shared_ptr<ZQEnterURLPanel> owner = ZQURLPanel::loadWithBoss(&boss);
    // Loading has already called the boss, so its pointer is set; the cast reaches the window's
    // own widgets behind the interface.
    auto *panel = dynamic_cast<ZQURLPanel *>(boss.panel);
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(panel->resetButton()->isHidden());

    panel->resetButton()->click();
    panel->infield()->setText(QStringLiteral("http://10.0.0.5:8080/Main/plot.qvplot"));
    EXPECT_EQ(panel->infieldText(), QStringLiteral("http://10.0.0.5:8080/Main/plot.qvplot"));
    // Escape is Cancel.
    panel->reject();
    ASSERT_EQ(boss.calls.size(), 2);
    // Reset and Cancel send no text, even though the field held an address at both presses.
    EXPECT_EQ(boss.calls.at(0), qMakePair(ZQEnterURLPanelBoss::ResetCode, QString()));
    EXPECT_EQ(boss.calls.at(1), qMakePair(ZQEnterURLPanelBoss::CancelCode, QString()));
    EXPECT_FALSE(panel->isVisible());
    // Releases the panel and runs what is queued while the boss still exists.
    owner.reset();
    RunLoop::runUntilIdle();
}

TEST(ZQURLPanelTest, OKSendsTheFieldText)
{
    RecordingBoss boss;
    std::shared_ptr<ZQEnterURLPanel> owner = ZQURLPanel::loadWithBoss(&boss);
    auto *panel = dynamic_cast<ZQURLPanel *>(boss.panel);
    ASSERT_TRUE(panel);
    panel->infield()->setText(QStringLiteral("file:///plots/My Show.qvxplot"));
    EXPECT_FALSE(panel->windowTitle().isEmpty());
    saveScreenshot(*panel, QStringLiteral("ZQURLPanel"));
    const auto buttons = panel->findChildren<QPushButton *>();
    for (const QPushButton *button : buttons)
        EXPECT_TRUE(button->icon().isNull()) << button->text().toStdString();
    // The button is found by part of its label, so a leading shortcut mark or other text around OK
    // does not matter.
    for (QPushButton *button : buttons)
        if (button->text().contains(QStringLiteral("OK")))
            button->click();
    ASSERT_EQ(boss.calls.size(), 1);
    EXPECT_EQ(boss.calls.first(),
              qMakePair(ZQEnterURLPanelBoss::OKCode, QStringLiteral("file:///plots/My Show.qvxplot")));
    owner.reset();
    RunLoop::runUntilIdle();
}

} // namespace
