// Guards the inspector's Position tab: a numbering or layout item goes to every selected
// position as one undo step, or with nothing selected to the user default new positions take;
// the tab shows the first position's code with the mixed marker; a mixed map-points box turns
// on for all; the mapping commands reach the selection; a default height typed in feet and
// inches is stored in points and shown back.
#include "InspectorTabFixture.h"

#include "document/QVDocumentWorldSpace.h"
#include "document/QVToolPalette.h"
#include "platform/UserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace
{
class QVInspectorPositionTabTest : public InspectorTabFixture
{
protected:
    void SetUp() override
    {
        InspectorTabFixture::SetUp();
        inspector.setCurrentTab(QVInspector::PositionTab);
    }
    std::shared_ptr<FakeFixture> addPosition(const QString &numbering, bool mapped)
    {
        auto position = std::make_shared<FakeFixture>();
        position->info.insert(QVPositionRole::NumberOrderKey, numbering);
        position->info.insert(QVPositionRole::OffsetOriginKey, QStringLiteral("c"));
        position->mapped = mapped;
        layer().addObject(position);
        return position;
    }
    void choose(const char *popUp, int index)
    {
        auto *box = control<QComboBox>(popUp);
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    }
};

TEST_F(QVInspectorPositionTabTest, CodesGoToEveryPositionAsOneStepOrToTheDefaults)
{
    auto a = addPosition("rt", false);
    auto b = addPosition("lb", false);
    RunLoop::runUntilIdle();
    document->undoManager()->removeAllActions();
    select({a, b});
    EXPECT_EQ(control<QComboBox>("numberingPopup")->currentIndex(), 1);
    EXPECT_FALSE(control<QLabel>("numberingMultiselectField")->isHidden());
    choose("numberingPopup", 8);
    EXPECT_EQ(a->info.value("n_o"), "bl");
    EXPECT_EQ(b->info.value("n_o"), "bl");
    choose("layoutPopup", 2);
    EXPECT_EQ(b->info.value("l_o"), "e");
    undo();
    EXPECT_EQ(a->info.value("n_o"), "rt");
    EXPECT_EQ(b->info.value("n_o"), "lb");
    EXPECT_EQ(b->info.value("l_o"), "c");

    // Nothing selected, the position tool: the defaults of new positions.
    tools.current = QVToolPalette::PositionTool;
    select({});
    ASSERT_TRUE(control<QComboBox>("numberingPopup")->isEnabled());
    choose("numberingPopup", 0);
    EXPECT_EQ(UserDefaults::standard().stringForKey("n_o"), QString(""));
    choose("layoutPopup", 1);
    EXPECT_EQ(UserDefaults::standard().stringForKey("l_o"), QString("s"));
    EXPECT_EQ(a->info.value("n_o"), "rt");
}

TEST_F(QVInspectorPositionTabTest, AMixedMapPointsBoxTurnsOnForAll)
{
    auto a = addPosition("rt", true);
    auto b = addPosition("rt", false);
    select({a, b});
    auto *box = control<QCheckBox>("mapPointsButton");
    ASSERT_EQ(box->checkState(), Qt::PartiallyChecked);
    EXPECT_FALSE(control<QLabel>("mapPointsMultiselectField")->isHidden());
    box->click();
    EXPECT_TRUE(a->mapped);
    EXPECT_TRUE(b->mapped);
    EXPECT_EQ(box->checkState(), Qt::Checked);

    QMenu *mapping = control<QToolButton>("mappingPopupButton")->menu();
    for (QAction *item : mapping->actions())
        if (item->data().toString() != "mapWithNextClick:")
            item->trigger();
    EXPECT_EQ(selection().sent.last().first, "mapAsDrawn");
    EXPECT_EQ(selection().sent.at(selection().sent.size() - 2).first, "mapVertical");
}

TEST_F(QVInspectorPositionTabTest, ADefaultHeightIsALengthShownBack)
{
    QVDocumentWorldSpace &world = *document->world();
    world.setRulerUnits(QVDocumentWorldSpace::kScaleFeet);
    inspector.setupWithDocument();
    type("defaultHeightField", "20'6\"");
    EXPECT_DOUBLE_EQ(world.defaultHeight(), world.floatWithUnitsObject(QStringLiteral("20'6\"")));
    EXPECT_GT(world.defaultHeight(), 0);
    EXPECT_EQ(control<QLineEdit>("defaultHeightField")->text(), world.defaultHeightString());
}

} // namespace
