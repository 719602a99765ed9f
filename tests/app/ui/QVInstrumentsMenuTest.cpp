// Guards the document window's instrument commands on a shown plot, with the colour library window
// beside it: numbering a position's instruments, adding a gobo beside two instruments (grouped
// with each) and applying a colour from the library window each show on the plan and undo as one
// step from the Edit menu; an accessory type chosen for two instruments asks in the real alert
// and "Add" groups one beside each. Pictures of each stage are written for looking at.
#include "DocumentWindowPlot.h"
#include "Screenshot.h"

#include "canvas/QVSelectionManager.h"
#include "canvas/QVView.h"
#include "document/ui/QVDocumentLibraryWindows.h"
#include "libraries/QVColorLibrary.h"
#include "libraries/QVSymbolManager.h"
#include "libraries/ui/QVColorLibraryEditController.h"
#include "platform/Paths.h"
#include "platform/Strings.h"
#include "platform/ui/QtDialogs.h"
#include "shapes/QVGroup.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <optional>

TEST(QVInstrumentsMenuTest, NumberAddGobosAndColourFromTheWindowUndoStepByStep)
{
    QVDocumentLibraryWindows::registerWithDocuments();
    QVColorLibrary::initSharedLibraryWithStandardFiles({Paths::resourcesFolder()});
    QVSymbolManager::initSharedQVSymbolManagerWithStandardFiles(Paths::resourcesFolder(), QString());
    // The preference is worded as a disabling one, so false keeps the grouping on. The later
    // checks that an instrument's container is a QVGroup depend on it.
    UserDefaults::standard().setBool(false, QVSelectionManager::DisableGroupGoboIrisPreference);
    auto doc = plotWithOneInstrumentType();
    doc->key()
        ->entryWithKeyID(QStringLiteral("S26"))
        ->setObject(QStringLiteral("12"), QVKeyEntry::SymbolIDKey);
    QVLayer *layer = doc->currentLayer();

    auto pipe = std::make_shared<QVPosition>();
    pipe->initWithDefaults();
    layer->addObject(pipe);
    pipe->setStart(QPointF(50, 300));
    pipe->setEnd(QPointF(470, 300));
    pipe->setIsCreating(false);
    pipe->setInitialValuesForNew(true);
    pipe->setInfo(QStringLiteral("1st Electric"), QVPosition::NameKey);
    pipe->setInfo(QStringLiteral("lt"), QVPosition::NumberOrderKey);
    QList<std::shared_ptr<QVLight>> lights;
    // The instruments stand at x = 110, 210, 310 and 410 on the pipe's own line, y = 300, so the
    // order of the list is also their order from left to right.
    for (int i = 0; i < 4; ++i) {
        auto light = QVLight::lightWithContainer(layer);
        layer->addObject(light);
        light->setLocation(QPointF(110 + 100 * i, 300));
        light->setPosition(pipe.get());
        // The hang is taken from the position's name, so each instrument agrees with the pipe it
        // was just attached to.
        light->storeInfo(pipe->infoForKey(QVPosition::NameKey), QVLightRole::HangKey);
        lights << light;
    }
    // Just the two middle instruments carry a gobo. The outer two show that the gobo command
    // passes over instruments without one, and they serve the accessory step later.
    lights[1]->setInfo(QStringLiteral("Breakup"), QStringLiteral("gobo"));
    lights[2]->setInfo(QStringLiteral("Leaves"), QStringLiteral("gobo"));
    // Pending work from the setup runs first, then the history is emptied, so that an undo below
    // can reach nothing but the command under test.
    RunLoop::runUntilIdle();
    doc->undoManager()->removeAllActions();

    // Held in an optional so that the window can be destroyed by hand at the end, before the
    // shared libraries are released.
    std::optional<ShownPlot> shown(std::in_place, doc, QSize(760, 560));
    QVDocumentWindow &window = shown->window;
    QVSelectionManager &selection = *QVSelectionManager::selectionManagerOf(*doc);
    // The pipe is selected just long enough to scroll it into view. The test then needs an empty
    // selection, since the numbering command is first expected to be disabled.
    selection.selectObject(pipe);
    window.view()->scrollToSelection();
    selection.deselectAllSendChange(false);
    RunLoop::runUntilIdle();
    doc->undoManager()->removeAllActions();

    const auto undo = [&] { choose(window, QStringLiteral("undo:")); };
    // Reads the numbers in the order of the list, whatever the layer's order; an instrument
    // without a number gives an empty string.
    const auto numbers = [&] {
        QStringList found;
        for (const auto &light : lights)
            found << light->infoForKey(QVLightRole::UnitNumberKey);
        return found;
    };

    QAction *number = menuItem(window, QStringLiteral("autoNumber:"));
    ASSERT_NE(number, nullptr);
    EXPECT_FALSE(number->isEnabled());

    // The position numbers its instruments from the left.
    selection.selectObject(pipe);
    RunLoop::runUntilIdle();
    choose(window, QStringLiteral("autoNumber:"));
    // x = 110 gets 1 and x = 410 gets 4. The single undo after it must clear all four numbers,
    // which shows that they were set as one step.
    EXPECT_EQ(numbers(), QStringList({"1", "2", "3", "4"}));
    saveScreenshot(window, QStringLiteral("instruments_numbered"));
    undo();
    EXPECT_EQ(numbers(), QStringList({"", "", "", ""}));

    // A gobo beside the two instruments that carry one, each grouped with its instrument.
    selection.deselectAllSendChange(false);
    // All four are selected although two have a gobo, so the choice of instruments is left to the
    // command.
    for (const auto &light : lights)
        selection.selectObject(light);
    RunLoop::runUntilIdle();
    const qsizetype objects = layer->objects().size();
    QAction *gobo = menuItem(window, QStringLiteral("addGoboSymbol:"));
    ASSERT_NE(gobo, nullptr);
    EXPECT_EQ(gobo->text(), Strings::localized(QStringLiteral("group_gobo")));
    QMenu *instruments = window.menuTitled(QStringLiteral("Instruments"));
    ASSERT_NE(instruments, nullptr);
    saveScreenshot(*instruments, QStringLiteral("instruments_menu"));
    choose(window, QStringLiteral("addGoboSymbol:"));
    // These must hold before the static_cast below, which is valid only if the container really is
    // a group.
    ASSERT_NE(dynamic_cast<QVGroup *>(lights[1]->container()), nullptr);
    ASSERT_NE(dynamic_cast<QVGroup *>(lights[2]->container()), nullptr);
    EXPECT_EQ(lights[0]->container(), layer);
    // Two objects: the instrument and the gobo added beside it.
    EXPECT_EQ(static_cast<QVGroup *>(lights[1]->container())->objects().size(), 2);
    saveScreenshot(window, QStringLiteral("instruments_gobos_added"));
    undo();
    EXPECT_EQ(layer->objects().size(), objects);
    // The count alone would not be enough: a group that takes an instrument's place leaves the
    // layer's total as it was. The container shows that the instrument itself is back on the
    // layer.
    EXPECT_EQ(lights[1]->container(), layer);

    // A colour from the library window's explore tab onto the selected instruments.
    doc->editColors();
    auto *colors = dynamic_cast<QVColorLibraryEditController *>(doc->colorLibraryEditController());
    ASSERT_NE(colors, nullptr);
    const QVColorEntryPtr entry =
        QVColorLibrary::sharedQVColorLibrary()->entryForName(QStringLiteral("Z101"));
    ASSERT_NE(entry, nullptr);
    colors->selectTabWithIdentifier(QVColorLibraryEditController::ExploreTabIdentifier);
    colors->setExploreColorEntry(entry);
    QPushButton *use = nullptr;
    // The button is found by its visible text, after the explore tab has been chosen and given its
    // colour.
    for (QPushButton *button : colors->windowForTitle()->findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("Use Color"))
            use = button;
    ASSERT_NE(use, nullptr);
    use->click();
    RunLoop::runUntilIdle();
    // The test has not touched the selection since the gobo step, so all four instruments are
    // expected to take the colour.
    for (const auto &light : lights)
        EXPECT_EQ(light->infoForKey(QStringLiteral("color")), QStringLiteral("Z101"));
    saveScreenshot(*colors->windowForTitle(), QStringLiteral("instruments_colour_window"));
    saveScreenshot(window, QStringLiteral("instruments_coloured"));
    undo();
    for (const auto &light : lights)
        EXPECT_TRUE(light->infoForKey(QStringLiteral("color")).isEmpty());

    // The inspector's choice of an accessory type asks in the real alert; "Add" puts one beside
    // each selected instrument instead of changing their type.
    QVKeyEntryPtr tophat = makeEntry(QStringLiteral("misc"), QStringLiteral("TOPHAT"));
    tophat->setObject(QStringLiteral("tb"), QStringLiteral("acc_loc"));
    doc->key()->addEntry(tophat, -1, nullptr);
    doc->key()->selectEntryWithKeyID(QStringLiteral("TOPHAT"));
    selection.deselectAllSendChange(false);
    // Neither of these two was grouped by the gobo step, so a group around them afterwards comes
    // from the accessory command.
    selection.selectObject(lights[0]);
    selection.selectObject(lights[3]);
    RunLoop::runUntilIdle();
    QtDialogs dialogs;
    Dialogs::setShared(&dialogs);
    bool asked = false;
    // Queued before the call below, because the modal alert holds that call until it is answered.
    // The timer fires in the alert's own event loop and clicks the button there.
    QTimer::singleShot(0, [&asked] {
        auto *alert = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // A failed assertion leaves just this lambda, not the test, so the flag set after it is
        // checked again once the call returns.
        ASSERT_NE(alert, nullptr);
        asked = true;
        EXPECT_FALSE(alert->windowTitle().isEmpty());
        saveScreenshot(*alert, QStringLiteral("instruments_accessory_alert"));
        for (QPushButton *button : alert->findChildren<QPushButton *>())
            if (button->text() == QStringLiteral("Add"))
                button->click();
    });
    const qsizetype before = layer->objects().size();
    // False means that the type was not applied to the instruments, which is why the first one
    // still has S26 below.
    EXPECT_FALSE(selection.selectedKeyIDChanged(*tophat));
    // The dialogs object is a local of this test, so the shared pointer to it is cleared before it
    // goes out of scope.
    Dialogs::setShared(nullptr);
    EXPECT_TRUE(asked);
    EXPECT_EQ(lights[0]->keyID(), QStringLiteral("S26"));
    EXPECT_NE(dynamic_cast<QVGroup *>(lights[0]->container()), nullptr);
    EXPECT_NE(dynamic_cast<QVGroup *>(lights[3]->container()), nullptr);
    undo();
    EXPECT_EQ(layer->objects().size(), before);

    // The order matters: the colour window's controller goes first, then the plot window, and last
    // the shared libraries they draw on. Deferred deletions are sent by hand because no event loop
    // runs here to carry them out.
    doc->setColorLibraryEditController(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    shown.reset();
    QVColorLibrary::releaseSharedQVColorLibrary();
    QVSymbolManager::releaseSharedQVSymbolManager();
}
