// Drives the information outline in the document window with real instruments, as a new user
// would: View ▸ Inspector; two instruments selected, one showing its channel label, give a mixed
// check that one click turns on for both; a typed channel goes to both; a colour name matching
// several colours asks and applies the choice, also when the find panel selected another
// instrument meanwhile (the choice stays with the two edited); each step is one Edit ▸ Undo. The
// chooser comes only once the cell's commit is over, whether Return, Tab or a click ends it.
// Fields marked single leave the outline when a second instrument is selected, and a collapsed
// category stays collapsed in the next document's window. Pictures are written for looking at.
#include "DocumentWindowPlot.h"
#include "ModalChooser.h"
#include "Screenshot.h"

#include "RecordingPaintDevice.h"
#include "canvas/ui/QVViewScrollArea.h"
#include "database/QVDatabaseManager.h"
#include "inspector/QVInspector.h"
#include "inspector/QVSelectionInfoProperties.h"
#include "inspector/QVSelectionInfoProperty.h"
#include "inspector/ui/QVInspectorView.h"
#include "inspector/ui/QVSelectionInfoPropertyTableView.h"
#include "libraries/QVColorEntry.h"
#include "libraries/QVColorLibrary.h"
#include "platform/ui/CheckBoxDelegate.h"
#include "positions/QVPosition.h"
#include "text/QVInfoTextFields.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPlainTextEdit>

#include <functional>

namespace
{
// The key's own colours Zq01 and Zq02, which "Zq0" matches both of.
QVColorEntryList giveTwoColours(QVDocument &doc)
{
    auto colors = QVColorLibrary::library();
    QVColorEntryList entries;
    for (const char *name : {"Zq01", "Zq02"}) {
        auto entry = QVColorEntry::colorEntry();
        entry->setName(QString::fromLatin1(name));
        entries << entry;
    }
    colors->setEntries(entries);
    doc.key()->setColors(colors);
    return entries;
}
// View ▸ Inspector, then its Info tab by the pane's button: the outline; none when the pane
// does not open.
QVSelectionInfoPropertyTableView *showInfoTab(QVDocumentWindow &window)
{
    window.scrollArea()->setFocus();
    choose(window, QStringLiteral("toggleInspector:"));
    auto *pane = qobject_cast<QVInspectorView *>(window.inspectorPane());
    if (!inspectorHasOpened(window) || !window.inspectorShowing() || !pane)
        return nullptr;
    QTest::mouseClick(pane->cell(QVInspector::cellForTab(QVInspector::InfoTab)), Qt::LeftButton);
    return window.infoOutline();
}
} // namespace

TEST(QVInfoOutlineWindowTest, LabelValueAndColourEditsReachBothInstrumentsAndUndoStepByStep)
{
    ModalChooser dialogs;
    Dialogs::setShared(&dialogs);
    auto doc = plotWithOneInstrumentType();
    giveTwoColours(*doc);
    QVLayer *layer = doc->currentLayer();
    QList<std::shared_ptr<QVLight>> lights;
    for (int i = 0; i < 3; ++i) {
        auto light = QVLight::lightWithContainer(layer);
        layer->addObject(light);
        light->setLocation(QPointF(120 + 120 * i, 200));
        light->setInfo(QString::number(i + 1), QStringLiteral("chan"));
        lights << light;
    }
    lights[0]->addInfoTextFieldForKey(QStringLiteral("chan"));
    doc->undoManager()->removeAllActions();
    const auto showsChannel = [&](int i) { return lights[i]->infoTextFields()->hasFieldForKey("chan"); };
    ASSERT_TRUE(showsChannel(0));
    ASSERT_FALSE(showsChannel(1));

    const qint64 instrument = doc->databaseManager()->categoryIndexForKey("chan");
    QVSelectionInfoProperties::setCategoryExpanded(instrument, true);
    ShownPlot shown(doc, QSize(900, 600));
    QVDocumentWindow &window = shown.window;
    QVSelectionManager &selection = *QVSelectionManager::selectionManagerOf(*doc);

    // One instrument: fields marked single are listed; View ▸ Inspector.
    selection.selectIndividualObject(lights[0]);
    QVSelectionInfoPropertyTableView *outline = showInfoTab(window);
    ASSERT_NE(outline, nullptr);
    QVSelectionInfoProperties &list = *outline->dataSource();
    QString single;
    for (const auto &property : list.properties())
        if (doc->databaseManager()->singleForLightInfoKey(property->key()) &&
            list.indexForKey(property->key()).isValid())
            single = property->key();
    EXPECT_FALSE(single.isEmpty()) << "a field marked single, one instrument selected";
    selection.selectIndividualObject(lights[1]);
    RunLoop::runUntilIdle();
    EXPECT_EQ(list.propertyForKey(single), nullptr) << "gone with the second instrument";
    ASSERT_TRUE(QVSelectionInfoProperties::categoryIsExpanded(instrument));
    ASSERT_TRUE(outline->isExpanded(list.indexForCategory(instrument)));
    saveScreenshot(window, QStringLiteral("info_outline_1_window_two_selected"));
    doc->undoManager()->removeAllActions();

    // The channel's check is mixed; a click shows the label on both, as one step.
    const auto check = [&] { return list.indexForKey("chan", QVSelectionInfoProperties::LabelColumnIndex); };
    EXPECT_EQ(check().data(Qt::CheckStateRole).toInt(), Qt::PartiallyChecked);
    QStyleOptionViewItem option;
    option.initFrom(outline);
    option.rect = outline->visualRect(check());
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, CheckBoxDelegate::checkRect(option).center());
    RunLoop::runUntilIdle();
    EXPECT_TRUE(showsChannel(0));
    EXPECT_TRUE(showsChannel(1));
    EXPECT_EQ(check().data(Qt::CheckStateRole).toInt(), Qt::Checked);
    saveScreenshot(*window.inspectorPane(), QStringLiteral("info_outline_2_label_on"));

    // Type a channel and press Return.
    const auto typeValue = [&](const QString &key, const QString &text) {
        const QModelIndex value = list.indexForKey(key, QVSelectionInfoProperties::ValueColumnIndex);
        outline->setFocus();
        outline->setCurrentIndex(value);
        QTest::keyClick(outline, Qt::Key_F2);
        auto *editor = qobject_cast<QPlainTextEdit *>(outline->indexWidget(value));
        ASSERT_NE(editor, nullptr) << key.toStdString();
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        RunLoop::runUntilIdle();
    };
    typeValue("chan", "15");
    EXPECT_EQ(lights[0]->infoForKey("chan"), "15");
    EXPECT_EQ(lights[1]->infoForKey("chan"), "15");
    EXPECT_EQ(lights[2]->infoForKey("chan"), "3");
    EXPECT_EQ(list.indexForKey("chan", 1).data(), "15");
    EXPECT_FALSE(outline->isEditingCell());

    // A colour name matching both colours: the choice goes to both; no chooser for one match.
    dialogs.answerItemChooser(1);
    typeValue("color", "Zq0");
    ASSERT_EQ(dialogs.itemChoosers().size(), 1);
    EXPECT_EQ(lights[0]->infoForKey("color"), "Zq02");
    EXPECT_EQ(lights[1]->infoForKey("color"), "Zq02");
    saveScreenshot(*window.inspectorPane(), QStringLiteral("info_outline_3_colour_chosen"));

    // The find panel selects the third instrument while the chooser is up: the choice still goes
    // to the two that were edited.
    dialogs.whileOpen = [&] {
        selection.setSelection({lights[2]});
        RunLoop::runUntilIdle();
    };
    dialogs.answerItemChooser(0);
    typeValue("color", "Zq0");
    EXPECT_EQ(lights[0]->infoForKey("color"), "Zq01");
    EXPECT_EQ(lights[1]->infoForKey("color"), "Zq01");
    EXPECT_TRUE(lights[2]->infoForKey("color").isEmpty());

    // Edit ▸ Undo, step by step.
    const auto undo = [&] { choose(window, QStringLiteral("undo:")); };
    undo(); // the selection of the third instrument
    undo();
    EXPECT_EQ(lights[0]->infoForKey("color"), "Zq02");
    EXPECT_EQ(lights[1]->infoForKey("color"), "Zq02");
    undo();
    EXPECT_TRUE(lights[0]->infoForKey("color").isEmpty());
    undo();
    EXPECT_EQ(lights[0]->infoForKey("chan"), "1");
    EXPECT_EQ(lights[1]->infoForKey("chan"), "2");
    undo();
    EXPECT_TRUE(showsChannel(0));
    EXPECT_FALSE(showsChannel(1));
    EXPECT_EQ(check().data(Qt::CheckStateRole).toInt(), Qt::PartiallyChecked);
    saveScreenshot(window, QStringLiteral("info_outline_4_window_undone"));

    // Collapse the category; the next document's window shows it collapsed.
    outline->collapse(list.indexForCategory(instrument));
    auto next = plotWithOneInstrumentType();
    auto light = QVLight::lightWithContainer(next->currentLayer());
    next->currentLayer()->addObject(light);
    QVSelectionManager::selectionManagerOf(*next)->selectIndividualObject(light);
    ShownPlot other(next, QSize(900, 600));
    QVSelectionInfoPropertyTableView *second = other.window.infoOutline();
    EXPECT_GT(second->dataSource()->rowCount(), 1);
    EXPECT_FALSE(second->isExpanded(second->dataSource()->indexForCategory(instrument)));
    Dialogs::setShared(nullptr);
    EXPECT_TRUE(dialogs.problems().isEmpty()) << dialogs.problems().join("; ").toStdString();
}

// A pipe selected, the Info tab at the inspector's width: the field names that begin alike
// ("Position Name", "Position Note", the map's start and end values and heights) are drawn so
// that each reads differently.
TEST(QVInfoOutlineWindowTest, FieldNamesThatBeginAlikeAreDrawnApart)
{
    auto doc = plotWithOneInstrumentType();
    auto pipe = std::make_shared<QVPosition>();
    pipe->initWithDefaults();
    doc->currentLayer()->addObject(pipe);
    pipe->setStart(QPointF(100, 300));
    pipe->setEnd(QPointF(500, 300));
    pipe->setIsCreating(false);
    pipe->setInitialValuesForNew(true);
    doc->undoManager()->removeAllActions();
    ShownPlot shown(doc, QSize(900, 600));
    QVDocumentWindow &window = shown.window;
    QVSelectionManager::selectionManagerOf(*doc)->selectIndividualObject(pipe);
    window.scrollArea()->setFocus();
    ASSERT_NE(openInspectorTab(window, QVInspector::InfoTab), nullptr);
    QVSelectionInfoPropertyTableView *outline = window.infoOutline();
    ASSERT_NE(outline, nullptr);
    outline->expandAll();
    RunLoop::runUntilIdle();
    QVSelectionInfoProperties &list = *outline->dataSource();

    // What the name cell of each field shows, as the outline draws it.
    const QList<RecordingPaintEngine::Text> drawn = RecordingPaintDevice::textsOf(outline->viewport());
    const auto drawnName = [&](const QString &key) {
        const QRect cell = outline->visualRect(list.indexForKey(key));
        QString text;
        for (const RecordingPaintEngine::Text &t : drawn)
            if (cell.contains(t.rect.center().toPoint()))
                text += t.text;
        return text;
    };
    const QString name = list.indexForKey(QStringLiteral("pname")).data().toString();
    const QString note = list.indexForKey(QStringLiteral("pnote")).data().toString();
    ASSERT_EQ(name, QStringLiteral("Position Name"));
    ASSERT_EQ(note, QStringLiteral("Position Note"));
    ASSERT_NE(drawnName(QStringLiteral("pname")), name) << "the column is too narrow for the whole name";
    QStringList seen;
    for (const QString &key :
         {QStringLiteral("pname"), QStringLiteral("pnote"), QStringLiteral("map_st_x"),
          QStringLiteral("map_st_y"), QStringLiteral("map_st_z"), QStringLiteral("map_ed_x"),
          QStringLiteral("map_ed_y"), QStringLiteral("map_ed_z")}) {
        SCOPED_TRACE(key.toStdString());
        if (!list.indexForKey(key).isValid())
            continue;
        const QString text = drawnName(key);
        EXPECT_FALSE(text.isEmpty());
        EXPECT_FALSE(seen.contains(text)) << text.toStdString() << " is drawn for two fields";
        seen << text;
    }
    EXPECT_GE(seen.size(), 2);
    saveScreenshot(*window.inspectorPane(), QStringLiteral("info_outline_pipe_names"));
}

// A colour typed into the value cell that matches several colours asks in the chooser once the
// cell's commit is over, whichever way it ends: Return, Tab or a click on another row. The
// chooser takes the focus from the plot window, which closes any open cell, and runs its own
// loop, which deletes what that let go; the commit must not use the editor then. OK applies the
// choice as one step, which one Edit ▸ Undo takes back; Cancel changes nothing.
TEST(QVInfoOutlineWindowTest, AColourChooserAfterEachWayOfCommittingAppliesItsChoiceAsOneStep)
{
    ModalChooser dialogs;
    Dialogs::setShared(&dialogs);
    auto doc = plotWithOneInstrumentType();
    const QVColorEntryList entries = giveTwoColours(*doc);
    auto light = QVLight::lightWithContainer(doc->currentLayer());
    doc->currentLayer()->addObject(light);
    light->setLocation(QPointF(200, 200));
    light->setInfo(QStringLiteral("1"), QStringLiteral("chan"));
    for (const char *key : {"chan", "color"})
        QVSelectionInfoProperties::setCategoryExpanded(doc->databaseManager()->categoryIndexForKey(key),
                                                       true);
    ShownPlot shown(doc, QSize(900, 600));
    QVDocumentWindow &window = shown.window;
    QVSelectionManager::selectionManagerOf(*doc)->selectIndividualObject(light);
    QVSelectionInfoPropertyTableView *outline = showInfoTab(window);
    ASSERT_NE(outline, nullptr);
    QVSelectionInfoProperties &list = *outline->dataSource();
    UndoManager &undo = *doc->undoManager();

    enum Route { Return, Tab, ClickAnotherRow };
    const struct Case {
        Route route;
        int answer; // the colour's place in the chooser; -1: Cancel
    } cases[] = {{Return, 1}, {Return, -1}, {Tab, 0}, {Tab, -1}, {ClickAnotherRow, 1}, {ClickAnotherRow, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "route " << c.route << ", answer " << c.answer);
        QApplication::setActiveWindow(&window);
        RunLoop::runUntilIdle();
        undo.removeAllActions();
        const QString before = light->infoForKey("color");
        const QModelIndex value = list.indexForKey("color", QVSelectionInfoProperties::ValueColumnIndex);
        ASSERT_TRUE(value.isValid());
        outline->scrollTo(value);
        const QPoint at = outline->visualRect(value).center();
        QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(outline->viewport(), Qt::LeftButton, {}, at);
        RunLoop::runUntilIdle();
        ASSERT_TRUE(outline->isEditingCell());
        auto *editor = qobject_cast<QPlainTextEdit *>(outline->indexWidget(outline->currentIndex()));
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, QStringLiteral("Zq0"));
        dialogs.answerItemChooser(c.answer);
        const qsizetype choosers = dialogs.itemChoosers().size();
        switch (c.route) {
        case Return:
            QTest::keyClick(editor, Qt::Key_Return);
            break;
        case Tab:
            QTest::keyClick(editor, Qt::Key_Tab);
            break;
        case ClickAnotherRow: {
            const QModelIndex channel = list.indexForKey("chan");
            ASSERT_TRUE(channel.isValid());
            QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, outline->visualRect(channel).center());
            break;
        }
        }
        RunLoop::runUntilIdle();
        ASSERT_EQ(dialogs.itemChoosers().size(), choosers + 1);
        EXPECT_EQ(dialogs.itemChoosers().last().message, "Choose Color:");
        EXPECT_FALSE(outline->isEditingCell());
        EXPECT_EQ(light->infoForKey("color"), c.answer < 0 ? before : entries.at(c.answer)->name());
        if (c.answer >= 0) {
            choose(window, QStringLiteral("undo:"));
            EXPECT_EQ(light->infoForKey("color"), before);
        }
        EXPECT_FALSE(undo.canUndo()) << "one step, or none for Cancel";
    }
    Dialogs::setShared(nullptr);
    EXPECT_TRUE(dialogs.problems().isEmpty()) << dialogs.problems().join("; ").toStdString();
}
