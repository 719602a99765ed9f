// A plot window and its torn-off section window taking turns in front, as a user clicks between
// them: the selection works in the view of the window in front. The window system activates the
// window coming to the front before it deactivates the one leaving, so the section window
// leaving must not take away the plan view the plot window has just made current; Select All in
// the plot window then selects every object of the plan.
#include "DocumentWindowPlot.h"

#include "canvas/ui/QVViewScrollArea.h"
#include "sections/QVSectionView.h"
#include "sections/ui/QVSectionWindow.h"
#include "shapes/QVShape.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

void bringToFront(QWidget &window)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    RunLoop::runUntilIdle();
}

TEST(QVSectionWindowActivationTest, TheSelectionWorksInTheViewOfTheWindowInFront)
{
    auto doc = plotWithOneInstrumentType();
    for (int i = 0; i < 3; ++i) {
        auto box = std::make_shared<QVShape>();
        box->init();
        doc->currentLayer()->addObject(box);
        box->setLocation(QPointF(100 + 150 * i, 200));
        box->setSize(QSizeF(100, 60));
    }
    doc->undoManager()->removeAllActions();
    ShownPlot shown(doc, QSize(900, 600));
    QVDocumentWindow &plot = shown.window;
    bringToFront(plot);
    QVSelectionManager &selection = *QVSelectionManager::selectionManagerOf(*doc);

    choose(plot, QStringLiteral("showFrontSectionInWindow:"));
    QVSectionWindow *section = shownSectionWindow();
    ASSERT_NE(section, nullptr);
    const auto *sheet = dynamic_cast<QVSectionView *>(section->scrollArea()->view());
    ASSERT_NE(sheet, nullptr);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The plot window leaves, the section window comes to the front.
        bringToFront(*section);
        EXPECT_EQ(selection.currentView(), sheet);
        // The section window leaves, the plot window comes back.
        bringToFront(plot);
        EXPECT_EQ(selection.currentView(), plot.view());

        selection.deselectAllSendChange(true);
        choose(plot, QStringLiteral("selectAll:"));
        EXPECT_EQ(selection.selectionCount(), 3);
    }

    // Closing the section window leaves the plan view current.
    section->close();
    RunLoop::runUntilIdle();
    EXPECT_EQ(selection.currentView(), plot.view());
}

} // namespace
