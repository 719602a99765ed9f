// Guards the group summary block's panel: it is made with the shared options and shows their
// settings without writing any (the handlers rest while it fills), each control writes its key at
// once, a typed extent comes back as the plot's ruler text, Reset fills it with the defaults, and
// closing it ends the shared options.
#include "Screenshot.h"

#include "document/QVDocument.h"
#include "document/QVDocumentController.h"
#include "document/QVDocumentWorldSpace.h"
#include "platform/UserDefaults.h"
#include "reports/QVGroupSummaryBlockOptions.h"
#include "reports/ui/QVGroupSummaryBlockOptionsPanel.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPointer>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
using Options = QVGroupSummaryBlockOptions;

// Both tests reach the panel through the options' static maker and shared instance, state that
// lives outside the fixture. SetUp therefore installs the maker before a test creates any options,
// and TearDown clears it again.
class QVGroupSummaryBlockOptionsPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The ruler units decide how extents are written: with feet, a typed 10 comes back as
        // 10'-0".
        plot->world()->setRulerUnits(QStringLiteral("Scale Feet"));
        controller.addDocument(plot);
        QVGroupSummaryBlockOptionsPanel::registerWithOptions();
    }
    void TearDown() override { Options::setPanelMaker({}); }

    // Gives null both when there are no options and when their panel is of another class, so the
    // ASSERT_TRUE after each call covers both cases.
    static QVGroupSummaryBlockOptionsPanel *panelOf(Options *options)
    {
        return options ? dynamic_cast<QVGroupSummaryBlockOptionsPanel *>(options->panel()) : nullptr;
    }

    QVDocumentController controller;
    std::shared_ptr<QVDocument> plot = std::make_shared<QVDocument>();
};
} // namespace

TEST_F(QVGroupSummaryBlockOptionsPanelTest, ItShowsTheSettingsAndEachControlWritesItsKey)
{
    UserDefaults &defaults = UserDefaults::standard();
    // These values have to be stored before the options are created, since the checks below expect
    // the new panel to show them already.
    defaults.setObject(QStringLiteral("12'-0\""), Options::StageLeftDefault);
    defaults.setInteger(Options::CopyList, Options::CopyTypeDefault);
    defaults.setBool(true, Options::UsesFocusDefault);
    defaults.setInteger(Options::AllLocations, Options::LocationOptionDefault);
    defaults.setDouble(150, Options::GraphicSizeDefault);
    defaults.setDouble(8, Options::ListXSpacingDefault);
    defaults.setDouble(24, Options::ListYSpacingDefault);

    Options *options = Options::createSharedSummaryBockOptions();
    QVGroupSummaryBlockOptionsPanel *panel = panelOf(options);
    ASSERT_TRUE(panel);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    EXPECT_FALSE(panel->windowTitle().isEmpty());
    // The controls go by index: the stored CopyList appears as entry 2 and also turns the tab view
    // to page 2, while the focus setting of true appears as entry 1 of the map type.
    EXPECT_EQ(panel->copyTypeButton()->currentIndex(), 2);
    EXPECT_EQ(panel->tabview()->currentIndex(), 2);
    EXPECT_EQ(panel->mapTypeButton()->currentIndex(), 1);
    EXPECT_EQ(panel->locationOptionsButton()->currentIndex(), 2);
    EXPECT_EQ(panel->graphicSizeSlider()->value(), 150);
    EXPECT_EQ(panel->extentField(Options::StageLeft)->text(), "12'-0\"");
    EXPECT_EQ(panel->listXfield()->value(), 8);
    EXPECT_EQ(panel->listYfield()->value(), 24);
    // Filling the controls wrote nothing back.
    EXPECT_FALSE(defaults.hasValueForKey(Options::ConsoleModeDefault));
    // Like the console mode, this key was not among those stored above, so a value found here
    // would point to a handler that ran during filling.
    EXPECT_FALSE(defaults.hasValueForKey(Options::StageRightDefault));
    saveScreenshot(*panel, QStringLiteral("group-summary-block-options-list"));

    // Setting the index from code emits the same change signal as a user's choice, so the handler
    // runs, turns the page and stores the key.
    panel->copyTypeButton()->setCurrentIndex(1);
    EXPECT_EQ(panel->tabview()->currentIndex(), 1);
    EXPECT_EQ(defaults.integerForKey(Options::CopyTypeDefault), 1);
    panel->consoleModeButton()->setChecked(true);
    EXPECT_TRUE(defaults.boolForKey(Options::ConsoleModeDefault));
    panel->graphicOptionButton()->setCurrentIndex(2);
    EXPECT_EQ(options->graphicOption(), Options::Square);
    panel->listXfield()->setValue(6);
    EXPECT_EQ(defaults.doubleForKey(Options::ListXSpacingDefault), 6);

    QLineEdit *upstage = panel->extentField(Options::Upstage);
    upstage->setFocus();
    // Without the selection the typed digits would join the text already in the field instead of
    // replacing it.
    upstage->selectAll();
    QTest::keyClicks(upstage, QStringLiteral("10"));
    // Return finishes the edit; the field and the stored setting then both hold the formatted
    // text, not the bare 10.
    QTest::keyClick(upstage, Qt::Key_Return);
    EXPECT_EQ(upstage->text(), "10'-0\"");
    EXPECT_EQ(defaults.stringForKey(Options::UpstageDefault), "10'-0\"");
    saveScreenshot(*panel, QStringLiteral("group-summary-block-options-map"));

    // Reset with a metric plot.
    plot->world()->setRulerUnits(QStringLiteral("Scale Meters"));
    // The units changed after the panel was made, so the 5m expected below shows that Reset goes
    // by the plot's present ruler.
    panel->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Reset)->click();
    EXPECT_EQ(panel->extentField(Options::StageLeft)->text(), "5m");
    EXPECT_EQ(panel->copyTypeButton()->currentIndex(), 1);
    // The box was checked above, so finding it clear proves that Reset refilled it; the copy type
    // stood at 1 already.
    EXPECT_FALSE(panel->consoleModeButton()->isChecked());
}

TEST_F(QVGroupSummaryBlockOptionsPanelTest, ClosingThePanelEndsTheSharedOptions)
{
    // A QPointer turns null when its widget is destroyed, so the panel can be tested after
    // deletion without touching freed memory.
    QPointer<QVGroupSummaryBlockOptionsPanel> panel = panelOf(Options::createSharedSummaryBockOptions());
    ASSERT_TRUE(panel);
    panel->close();
    EXPECT_FALSE(Options::sharedGroupSummaryBlockOptions());
    // No event loop runs here, so deferred deletions have to be delivered by hand before the
    // pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(panel);

    // Released the other way round, the panel goes too.
    panel = panelOf(Options::createSharedSummaryBockOptions());
    ASSERT_TRUE(panel);
    Options::releaseSharedSummaryBockOptions();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(panel);
}
