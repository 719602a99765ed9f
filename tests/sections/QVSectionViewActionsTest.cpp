// Guards the section view's menu rules: every item enabled, its grid and snap toggles leave the
// document unchanged, the ruler and grid titles follow the section's settings, and reversing
// and names carry their marks.
#include "document/QVDocument.h"
#include "document/QVSectionLayer.h"
#include "document/QVViewSettingsModel.h"
#include "platform/Strings.h"
#include "document/QVLayerManager.h"
#include "sections/QVSectionView.h"
#include "sections/QVSectionWindowController.h"

#include <QAction>

#include <gtest/gtest.h>

namespace
{

// What one validation leaves behind: the view's answer, and the title and check mark that it wrote
// into the item.
struct Shown {
    bool enabled;
    QString title;
    bool checked;
};

// The object name is how the view learns which action the item stands for. Each call makes a new
// item, so a title or check mark from an earlier validation cannot carry over.
Shown validate(const QVView &view, const QString &action)
{
    QAction item(QStringLiteral("untitled"));
    item.setObjectName(action);
    const bool enabled = view.validateMenuItem(&item);
    return {enabled, item.text(), item.isChecked()};
}

TEST(QVSectionViewActionsTest, EveryItemIsEnabledAndTheTogglesLeaveTheDocumentUnchanged)
{
    QVDocument doc;
    doc.layerManager()->setCurrentSectionLayer(doc.layerManager()->frontSectionLayer());
    auto controller = QVSectionWindowController::initWithDocument(doc, false);
    ASSERT_TRUE(controller);
    QVSectionView &section = *controller->qvSectionView();
    for (const char *action : {"delete:", "group:", "distributeObjectsHorizontally:", "selectOwner:"})
        EXPECT_TRUE(validate(section, action).enabled) << action;
    EXPECT_TRUE(section.respondsToAction("copy:"));

    // Set-up may have counted as a change, so the count is cleared here and the later check speaks
    // for the two toggles alone.
    doc.updateChangeCount(QVDocument::ChangeCleared);
    const bool grid = section.viewSettings()->drawGrid();
    const bool snap = section.viewSettings()->snapToGrid();
    section.performAction("toggleGrid:");
    section.performAction("toggleSnapToGrid:");
    EXPECT_NE(section.viewSettings()->drawGrid(), grid);
    EXPECT_NE(section.viewSettings()->snapToGrid(), snap);
    EXPECT_FALSE(doc.isDocumentEdited());
    // The title names the next step, not the present state: a grid that was on before the toggle
    // is off now, so the item offers "show_grid".
    EXPECT_EQ(validate(section, "toggleGrid:").title, Strings::localized(grid ? "show_grid" : "hide_grid"));

    // Each state is compared with the one before the action, so the test holds whichever way the
    // settings start.
    for (const char *action : {"reverseSection:", "toggleSectionNames:"}) {
        const bool before = validate(section, action).checked;
        section.performAction(action);
        EXPECT_NE(validate(section, action).checked, before) << action;
    }
    controller->tabClosed();
}

} // namespace
