// Guards the document window's sheet commands on a shown plot, as a user meets them: both need a
// selection; Scale... opens the real sheet over the selection, OK at 50 % (or at a typed length)
// scales about the centre as one undo step and Cancel leaves it; Send to Layer... moves the
// selection to the chosen layer and a cancelled chooser leaves it. Pictures of the sheets are
// written for looking at.
#include "DialogDriving.h"
#include "DocumentWindowPlot.h"
#include "Screenshot.h"

#include "app/ui/QVScaleSheet.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayerManager.h"
#include "platform/ScriptedDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace
{

// Once the sheet shows: the steps, then OK or Cancel.
void onSheet(QDialogButtonBox::StandardButton which, std::function<void(QVScaleSheet &)> steps)
{
    QTimer::singleShot(0, [which, steps] {
        auto *sheet = qobject_cast<QVScaleSheet *>(QApplication::activeModalWidget());
        ASSERT_NE(sheet, nullptr);
        steps(*sheet);
        sheet->findChild<QDialogButtonBox *>()->button(which)->click();
    });
}

} // namespace

TEST(QVSheetsMenuTest, ScaleAndSendToLayerFromTheArrangeMenu)
{
    auto doc = plotWithOneInstrumentType();
    doc->layerManager()->addNewLayer();
    doc->layerManager()->setIndexOfCurrentLayer(0);
    QVLayer *layer = doc->currentLayer();
    auto box = std::make_shared<QVShape>();
    box->init();
    box->setStrokeWidth(0);
    layer->addObject(box);
    box->setLocation(QPointF(100, 100));
    box->setSize(QSizeF(200, 100));
    RunLoop::runUntilIdle();
    doc->undoManager()->removeAllActions();

    ShownPlot shown(doc, QSize(760, 520));
    QVDocumentWindow &window = shown.window;
    QVScaleSheet::registerWithDocuments();
    QAction *scale = menuItem(window, QStringLiteral("scaleSelectedObjects:"));
    QAction *send = menuItem(window, QStringLiteral("sendToLayer:"));
    ASSERT_TRUE(scale && send);
    EXPECT_FALSE(scale->isEnabled());
    EXPECT_FALSE(send->isEnabled());

    QVSelectionManager &selection = *QVSelectionManager::selectionManagerOf(*doc);
    selection.selectObject(box);
    EXPECT_TRUE(menuItem(window, QStringLiteral("scaleSelectedObjects:"))->isEnabled());
    EXPECT_TRUE(menuItem(window, QStringLiteral("sendToLayer:"))->isEnabled());

    onSheet(QDialogButtonBox::Cancel, [](QVScaleSheet &sheet) { type(sheet.horizontalField(), QStringLiteral("10")); });
    scale->trigger();
    EXPECT_EQ(box->bounds(), QRectF(100, 100, 200, 100));

    onSheet(QDialogButtonBox::Ok, [](QVScaleSheet &sheet) {
        type(sheet.horizontalField(), QStringLiteral("50"));
        EXPECT_EQ(sheet.verticalField()->text(), QStringLiteral("50"));
        saveScreenshot(sheet, QStringLiteral("arrange-scale-sheet"));
    });
    scale->trigger();
    EXPECT_EQ(box->bounds(), QRectF(150, 125, 100, 50));
    doc->undoManager()->undo();
    EXPECT_EQ(box->bounds(), QRectF(100, 100, 200, 100));

    // A width typed as a length in the ruler unit, proportions kept.
    doc->world()->setRulerUnits(QStringLiteral("Inches"));
    selection.selectObject(box);
    const QString width = doc->world()->rulerStringFromFloat(100);
    onSheet(QDialogButtonBox::Ok, [width](QVScaleSheet &sheet) {
        sheet.modeButton()->setCurrentIndex(1);
        Q_EMIT sheet.modeButton()->activated(1);
        type(sheet.horizontalField(), width);
        saveScreenshot(sheet, QStringLiteral("arrange-scale-sheet-length"));
    });
    scale->trigger();
    EXPECT_NEAR(box->bounds().width(), 100, 0.5);
    EXPECT_NEAR(box->bounds().height(), 50, 0.5);

    ScriptedDialogs dialogs;
    Dialogs::setShared(&dialogs);
    dialogs.answerItemChooser(-1);
    send->trigger();
    EXPECT_EQ(box->layer(), layer);
    selection.selectObject(box);
    dialogs.answerItemChooser(1);
    send->trigger();
    EXPECT_EQ(box->layer(), doc->layerManager()->layerAtIndex(1));
    EXPECT_EQ(dialogs.itemChoosers().size(), 2);
    Dialogs::setShared(nullptr);
    saveScreenshot(window, QStringLiteral("arrange-after-send-to-layer"));
}
