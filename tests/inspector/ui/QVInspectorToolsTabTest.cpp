// Guards the inspector's Tools tab: each parameter typed into its field is stored as its tool
// default and shown back as stored (copies at least 1, the direction in [0, 360), a dimmer start
// in universe notation as its absolute address, a distance in ruler units as points with the
// stepper stepping by the rounding); the stepper or slider follows a field while it is typed;
// the commands go through the window after the keyboard went back to the plan, and numbering
// shows the start the next run continues from; the menu items are validated as the tab's.
#include "InspectorTabFixture.h"
#include "NotificationRecorder.h"

#include "document/QVDocument.h"
#include "document/QVDocumentSelection.h"
#include "document/QVDocumentWorldSpace.h"
#include "inspector/QVInspector.h"
#include "inspector/ui/QVInspectorView.h"
#include "platform/RunLoop.h"
#include "platform/UserDefaults.h"
#include "shapes/QVShape.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace
{

// Runs the commands sent to it: numbering moves the start on, as the selection manager does.
struct CommandWindow : QVInspector::Window {
    QStringList sent;
    bool sendAction(const QString &action) override
    {
        sent << action;
        if (action == "autoFill:")
            QVInspector::setStartWithPreference(31);
        return true;
    }
};

class QVInspectorToolsTabTest : public InspectorTabFixture
{
protected:
    void SetUp() override
    {
        InspectorTabFixture::SetUp();
        inspector.setWindow(&commands);
        inspector.setCurrentTab(QVInspector::ToolsTab);
    }

    CommandWindow commands;
};

TEST_F(QVInspectorToolsTabTest, TypedParametersAreStoredAndShownAsStored)
{
    struct Case {
        const char *field;
        const char *typed;
        std::function<double()> stored;
        double expected;
        const char *shown;
    } cases[] = {
        {"copiesField", "0", [] { return QVInspector::copies(); }, 1, "1"},
        {"copiesField", "-2", [] { return QVInspector::copies(); }, 1, "1"},
        {"copiesField", "4", [] { return QVInspector::copies(); }, 4, "4"},
        {"directionField", "450", [] { return QVInspector::direction(); }, 90, "90"},
        {"directionField", "-90", [] { return QVInspector::direction(); }, 270, "270"},
        {"changebyField", "-3", [] { return QVInspector::changeBy(); }, -3, "-3"},
        {"changeeveryField", "2", [] { return QVInspector::changeEvery(); }, 2, "2"},
        {"startwithField", "12", [] { return QVInspector::startWith(); }, 12, "12"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        type(c.field, QString::fromLatin1(c.typed));
        EXPECT_EQ(c.stored(), c.expected);
        EXPECT_EQ(control<QLineEdit>(c.field)->text().toStdString(), c.shown);
    }
    EXPECT_EQ(control<QSpinBox>("copiesStepper")->value(), 4);
    EXPECT_EQ(control<QSlider>("directionSlider")->value(), 270);

    // With the fill field "Dimmer" the start is a dimmer address: universe 2, address 17.
    auto *fields = control<QComboBox>("fieldPopup");
    const int dimmer = fields->findText("Dimmer");
    ASSERT_GE(dimmer, 0) << fields->count();
    fields->setCurrentIndex(dimmer);
    Q_EMIT fields->activated(dimmer);
    EXPECT_EQ(QVInspector::fillField(), "Dimmer");
    type("startwithField", "2.17");
    EXPECT_EQ(QVInspector::startWith(), 529);
    EXPECT_EQ(control<QLineEdit>("startwithField")->text(), "529");
}

TEST_F(QVInspectorToolsTabTest, DistanceIsALengthInRulerUnitsAndTheStepperStepsByTheRounding)
{
    const QVDocumentWorldSpace &world = *document->world();
    type("distanceField", "3'");
    const double points = world.floatWithUnitsObject(QStringLiteral("3'"));
    EXPECT_GT(points, 0);
    EXPECT_FLOAT_EQ(QVInspector::distance(), points);
    EXPECT_EQ(control<QLineEdit>("distanceField")->text(), world.rulerStringFromFloat(QVInspector::distance()));
    auto *stepper = control<QDoubleSpinBox>("distanceStepper");
    EXPECT_DOUBLE_EQ(stepper->value(), QVInspector::distance());
    EXPECT_DOUBLE_EQ(stepper->singleStep(), world.rounding() > 0 ? world.rounding() : world.initialRounding());
    // The stepper follows the field while it is typed in; the value is stored when it is left.
    auto *field = control<QLineEdit>("distanceField");
    field->selectAll();
    QTest::keyClicks(field, "6'");
    EXPECT_DOUBLE_EQ(stepper->value(), world.floatWithUnitsObject(QStringLiteral("6'")));
    EXPECT_FLOAT_EQ(QVInspector::distance(), points);
}

TEST_F(QVInspectorToolsTabTest, CommandsGoThroughTheWindowAfterTheKeyboardWentBack)
{
    NotificationRecorder keyFront(QVDocumentSelection::MakeKeyFrontNotification);
    QMenu *menu = control<QToolButton>("moveDuplicateMenu")->menu();
    QAction *duplicate = nullptr;
    for (QAction *item : menu->actions())
        if (item->data() == "duplicateObjects:")
            duplicate = item;
    ASSERT_NE(duplicate, nullptr);
    EXPECT_EQ(menu->actions().indexOf(duplicate), 2) << "after the title item and Move";
    duplicate->trigger();
    EXPECT_EQ(commands.sent, QStringList{"duplicateObjects:"});
    EXPECT_EQ(keyFront.count(), 1);

    // Numbering (enabled with a selection): the start field then shows where the next run
    // continues.
    document->selectionManager()->setObjectSelection(std::make_shared<QVShape>(), true);
    document->selectionManager()->selectionChange();
    RunLoop::runUntilIdle();
    auto *number = control<QPushButton>("autofillButton");
    EXPECT_TRUE(number->isEnabled());
    number->click();
    EXPECT_EQ(commands.sent.last(), "autoFill:");
    EXPECT_EQ(control<QLineEdit>("startwithField")->text(), "31");
}

TEST_F(QVInspectorToolsTabTest, MenuItemsAreValidatedForTheInspector)
{
    const auto enabled = [&](const char *action) { return inspector.validateMenuItem(action).enabled; };
    EXPECT_FALSE(enabled("duplicateObjects:"));
    EXPECT_FALSE(enabled("createDimensions:"));
    EXPECT_TRUE(enabled("addConnectionLines:"));
    auto *selection = document->selectionManager();
    selection->setObjectSelection(std::make_shared<QVShape>(), true);
    EXPECT_TRUE(enabled("duplicateObjects:"));
    EXPECT_FALSE(enabled("createConnection:"));
    selection->setObjectSelection(std::make_shared<QVShape>(), true);
    EXPECT_TRUE(enabled("createConnection:"));

    UserDefaults::standard().setBool(true, QStringLiteral("show_key_use_counts"));
    EXPECT_EQ(inspector.validateMenuItem("toggleEntryCountDisplay:").title, "Show Full Entry Name");
    UserDefaults::standard().setBool(false, QStringLiteral("show_key_use_counts"));
    EXPECT_EQ(inspector.validateMenuItem("toggleEntryCountDisplay:").title, "Show Number Used");
    UserDefaults::standard().setBool(true, QStringLiteral("use_legacy_scroll_style"));
    EXPECT_EQ(inspector.validateMenuItem("toggleShowPaletteScroller:").checked, true);
    EXPECT_EQ(inspector.validateMenuItem("toggleAllowZoomedPrinting:").checked,
              document->world()->allowZoomedPrinting());
}

} // namespace
