// A front section tab of the real document window as a user drives it with the mouse: the rig
// hung in the plan shows on the sheet, a rectangle dragged on it is the sheet's own, a marquee
// over the instruments selects them, a copied sheet object pastes back onto the sheet, and
// Save To... writes the sheet as PDF.
#include "../../instruments/InstrumentFixture.h"

#include "app/QVClassRegistration.h"
#include "app/QVDocumentWindowDelegate.h"
#include "app/ui/QVDocumentWindow.h"
#include "app/QVDocumentExport.h"
#include "app/ui/QVDocumentWindowAux.h"
#include "canvas/QVSelectionManager.h"
#include "canvas/ui/QVViewScrollArea.h"
#include "document/QVSectionLayer.h"
#include "document/QVToolPalette.h"
#include "platform/RunLoop.h"
#include "platform/ScriptedDialogs.h"
#include "sections/QVSectionView.h"
#include "sections/ui/QVSectionWindow.h"

#include "Screenshot.h"

#include <QFile>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

namespace
{

class QVSectionTabTest : public InstrumentFixture
{
protected:
    void SetUp() override
    {
        registerApplicationClasses();
        QVSelectionManager::registerWithDocuments();
        InstrumentFixture::SetUp();
        auto pipe = newPosition(QStringLiteral("1st Electric"), QPointF(150, 400), QPointF(650, 400));
        for (int i = 0; i < 5; ++i)
            lightOn(pipe.get(), QPointF(200 + 100 * i, 400));
        document->layerManager()->autonumberAll();
        settle();
        // The window shares the fixture's document without owning it.
        shared = std::shared_ptr<QVDocument>(document.get(), [](QVDocument *) {});
        window = std::make_unique<QVDocumentWindow>(shared);
        window->resize(1000, 640);
        window->show();
        RunLoop::runUntilIdle();
        window->aux()->windowDelegate().restoreTabType(QVDocument::SectionTabType, 1);
        RunLoop::runUntilIdle();
        auto *page = qobject_cast<QVSectionWindow *>(window->tabStack()->currentWidget());
        ASSERT_TRUE(page);
        canvas = page->scrollArea();
        ASSERT_TRUE(canvas);
        section = dynamic_cast<QVSectionView *>(canvas->view());
        ASSERT_TRUE(section);
    }
    void TearDown() override
    {
        window.reset();
        shared.reset();
        RunLoop::runUntilIdle();
        InstrumentFixture::TearDown();
    }

    QPoint pixel(const QPointF &point) const { return canvas->documentTransform().map(point).toPoint(); }
    void drag(const QPointF &from, const QPointF &to)
    {
        QWidget *viewport = canvas->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, pixel(from));
        for (int i = 1; i <= 6; ++i)
            QTest::mouseMove(viewport, pixel(from + (to - from) * i / 6));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, pixel(to));
        RunLoop::runUntilIdle();
    }
    QVSectionLayer *sheet() const { return section->qvSectionLayer(); }

    std::shared_ptr<QVDocument> shared;
    std::unique_ptr<QVDocumentWindow> window;
    QVViewScrollArea *canvas = nullptr;
    QVSectionView *section = nullptr;
};

TEST_F(QVSectionTabTest, DrawMarqueeCopyAndPasteOnTheSheet)
{
    QVSelectionManager &selection = *QVSelectionManager::selectionManagerOf(*document);
    ASSERT_EQ(selection.currentView(), section);
    // The rig hangs high: the top of the sheet in view.
    canvas->verticalScrollBar()->setValue(0);
    saveScreenshot(*window, QStringLiteral("section-1-rig"));
    QList<std::shared_ptr<QVShape>> lights;
    layer()->addLightsToList(lights, QString(), false);
    ASSERT_EQ(lights.size(), 5);
    QRectF rig;
    for (const auto &light : lights)
        rig = rig.isNull() ? light->drawBoundsInSectionLayer(sheet())
                           : rig.united(light->drawBoundsInSectionLayer(sheet()));
    ASSERT_FALSE(rig.isEmpty());
    ASSERT_TRUE(section->viewBounds().contains(rig.center()));

    // A rectangle beside the rig is the sheet's own.
    document->tools()->setToolAtIndex(QVToolPalette::RectangleTool);
    const QPointF corner(minX(rig), minY(rig) - 120);
    drag(corner, corner + QPointF(120, 30));
    ASSERT_EQ(sheet()->objects().size(), 1);
    const auto box = sheet()->objects().first();
    saveScreenshot(*window, QStringLiteral("section-2-rectangle"));

    // The marquee over the rig selects the projected instruments and not the box.
    document->tools()->setToolAtIndex(QVToolPalette::ArrowTool);
    drag(QPointF(minX(rig) - 10, minY(rig) - 10), QPointF(maxX(rig) + 10, maxY(rig) + 5));
    for (const auto &light : lights)
        EXPECT_TRUE(selection.objectIsSelected(light.get()));
    EXPECT_FALSE(selection.objectIsSelected(box.get()));
    saveScreenshot(*window, QStringLiteral("section-3-marquee"));

    // The box copied and pasted lands on itself, on the sheet, selected.
    selection.setSelection({box});
    section->performAction(QStringLiteral("copy:"));
    section->performAction(QStringLiteral("paste:"));
    ASSERT_EQ(sheet()->objects().size(), 2);
    EXPECT_EQ(sheet()->objects().last()->bounds(), box->bounds());
    EXPECT_TRUE(selection.objectIsSelected(sheet()->objects().last().get()));
    EXPECT_EQ(layer()->objects().size(), 6);
    saveScreenshot(*window, QStringLiteral("section-4-pasted"));

    // File > Save To... on the section tab writes the sheet's PDF where the user says.
    QTemporaryDir folder;
    ScriptedDialogs dialogs;
    Dialogs::setShared(&dialogs);
    dialogs.answerSavePanel(SavePanelResult{folder.filePath(QStringLiteral("sheet.pdf")), 0});
    window->exporter()->saveDocumentTo();
    Dialogs::setShared(nullptr);
    ASSERT_EQ(dialogs.savePanels().size(), 1);
    EXPECT_EQ(dialogs.savePanels().first().nameFieldValue, document->displayName() + QStringLiteral(".pdf"));
    QFile sheetPDF(folder.filePath(QStringLiteral("sheet.pdf")));
    ASSERT_TRUE(sheetPDF.open(QIODevice::ReadOnly));
    EXPECT_TRUE(sheetPDF.readAll().startsWith("%PDF"));
}

} // namespace
