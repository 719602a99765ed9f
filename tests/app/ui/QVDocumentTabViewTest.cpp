// The document window's tab strip as a user drives it with the mouse: report and section tabs
// open, reorder within their strip (never before the plan tab), close with their buttons (the
// plan tab has none), tear off into windows of their own (the plan tab does not), are refused
// by another document's strip, and come back after saving, reopening and reverting the plot (a
// plot made here and saved too);
// the Window menu's report and section commands open and remove them.
#include "app/ui/QVDocumentTabView.h"
#include "app/ui/QVDocumentWindow.h"
#include "app/ui/QVDocumentWindowAux.h"
#include "canvas/QVSelectionManager.h"
#include "canvas/QVView.h"
#include "canvas/ui/QVViewScrollArea.h"
#include "document/QVDocument.h"
#include "document/QVDocumentController.h"
#include "document/QVDocumentReportsManager.h"
#include "document/QVDocumentViewSettingsManager.h"
#include "document/QVFileDocument.h"
#include "document/QVLayerManager.h"
#include "document/QVSectionLayer.h"
#include "foundation/ZQXMLObject.h"
#include "platform/RunLoop.h"
#include "platform/ScriptedDialogs.h"
#include "platform/UserDefaults.h"
#include "platform/ui/QVResponderChain.h"
#include "platform/ui/QtDialogs.h"
#include "reports/QVReportClasses.h"
#include "reports/ui/QVReportTableView.h"
#include "reports/ui/QVReportView.h"
#include "sections/ui/QVSectionWindow.h"

#include "LibraryFolders.h"
#include "Screenshot.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

#include <gtest/gtest.h>

// Readable lists in failure messages.
inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}

namespace
{

// A document window at a small size, as the tests drive it.
std::unique_ptr<QVDocumentWindow> tabbedWindow(const std::shared_ptr<QVDocument> &doc)
{
    auto window = std::make_unique<QVDocumentWindow>(doc);
    window->resize(720, 420);
    return window;
}

QVDocumentTabView *stripOf(const QVDocumentWindow &window)
{
    return window.aux()->tabView();
}

QStringList labels(const QVDocumentWindow &window)
{
    QStringList list;
    for (int i = 0; i < stripOf(window)->count(); ++i)
        list.append(stripOf(window)->tabText(i));
    return list;
}

QPoint tabCentre(const QVDocumentWindow &window, int index)
{
    return stripOf(window)->tabRect(index).center();
}

QVReportRef report(const QString &title)
{
    return QVReport::reportWithXMLObject(
        *ZQXMLObject::rootWithString(QStringLiteral("<qvreport><title>%1</title></qvreport>").arg(title)));
}

// Press on a tab, drag it to a point of the strip's coordinates (possibly outside) and release.
void dragTab(QVDocumentTabView *strip, int index, const QPoint &to)
{
    const QPoint from = strip->tabRect(index).center();
    QTest::mousePress(strip, Qt::LeftButton, {}, from);
    const int steps = 8;
    for (int i = 1; i <= steps; ++i) {
        QMouseEvent move(QEvent::MouseMove, from + (to - from) * i / steps,
                         strip->mapToGlobal(from + (to - from) * i / steps), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(strip, &move);
    }
    QTest::mouseRelease(strip, Qt::LeftButton, {}, to);
    QApplication::processEvents();
    // The strip slides the tabs into place after a drag. A tab's close button rides with it, so
    // the slide has ended when every button sits at the same place in its own tab.
    const auto inPlace = [strip] {
        std::optional<int> margin;
        for (int i = 0; i < strip->count(); ++i) {
            const QWidget *button = strip->tabButton(i, QTabBar::RightSide);
            if (!button)
                continue;
            const QRect tab = strip->tabRect(i);
            if (!tab.contains(button->geometry()) ||
                (margin && *margin != tab.right() - button->geometry().right()))
                return false;
            margin = tab.right() - button->geometry().right();
        }
        return true;
    };
    QElapsedTimer clock;
    clock.start();
    while (!inPlace() && clock.elapsed() < 30000)
        QTest::qWait(10);
    EXPECT_TRUE(inPlace()) << "the tabs never settled after a drag";
}

class QVDocumentTabViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QVSelectionManager::registerWithDocuments();
        UserDefaults::standard().setBool(true, QVDocumentWindowDelegate::AutoreopenAuxWindowsKey);
        doc = std::make_shared<QVDocument>();
        doc->reports()->addReport(report(QStringLiteral("Hookup")));
        doc->reports()->addReport(report(QStringLiteral("Schedule")));
        window = tabbedWindow(doc);
        window->show();
        RunLoop::runUntilIdle();
    }
    void TearDown() override
    {
        window.reset();
        doc.reset();
        RunLoop::runUntilIdle();
    }
    QVDocumentWindowDelegate &delegate() { return window->aux()->windowDelegate(); }
    void openTabs()
    {
        for (const char *entry : {"r0", "r1", "s1"})
            delegate().restoreTabType(QString(QChar(entry[0])), entry[1] - '0');
        RunLoop::runUntilIdle();
    }

    std::shared_ptr<QVDocument> doc;
    std::unique_ptr<QVDocumentWindow> window;
};

TEST_F(QVDocumentTabViewTest, CloseButtonsReorderingAndTheHiddenStrip)
{
    QVDocumentTabView *strip = stripOf(*window);
    EXPECT_FALSE(strip->isVisible()) << "the strip hides while the plan tab is alone";
    openTabs();
    saveScreenshot(*window, QStringLiteral("tabs-1-opened"));
    ASSERT_EQ(labels(*window), (QStringList{doc->displayName(), QStringLiteral("Hookup"),
                                            QStringLiteral("Schedule"), QStringLiteral("Front Section")}));
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(strip->currentIndex(), 3);
    const QList<QVDocumentWindowSide::Tab> kinds = window->tabs();
    ASSERT_EQ(kinds.size(), 4);
    EXPECT_EQ(kinds.at(0).kind, QVDocumentWindowSide::Tab::Plan);
    EXPECT_EQ(kinds.at(1).kind, QVDocumentWindowSide::Tab::Report);
    EXPECT_EQ(kinds.at(3).kind, QVDocumentWindowSide::Tab::Section);
    EXPECT_EQ(strip->tabButton(0, QTabBar::RightSide), nullptr);
    for (int i = 1; i < 4; ++i)
        EXPECT_NE(strip->tabButton(i, QTabBar::RightSide), nullptr) << i;
    // The section's page shows; the selection edits in the section view.
    EXPECT_EQ(window->tabStack()->currentWidget()->objectName(), QStringLiteral("sectionWindow"));
    EXPECT_TRUE(QVSelectionManager::selectionManagerOf(*doc)->currentView()->isSectionView());

    // Schedule dragged onto Hookup's place; a tab dragged onto the plan tab's place goes back.
    dragTab(strip, 2, tabCentre(*window, 1));
    EXPECT_EQ(labels(*window).mid(1), (QStringList{QStringLiteral("Schedule"), QStringLiteral("Hookup"),
                                                   QStringLiteral("Front Section")}));
    dragTab(strip, 1, tabCentre(*window, 0));
    EXPECT_EQ(labels(*window).at(0), doc->displayName());
    saveScreenshot(*window, QStringLiteral("tabs-2-reordered"));
    const QVDocumentTabs &tabs = delegate().tabs();
    for (int i = 0; i < tabs.numberOfTabViewItems(); ++i)
        EXPECT_EQ(tabs.tabViewItemAtIndex(i).label, labels(*window).at(i));

    // Closing the selected Hookup tab with its button selects a neighbour and its page.
    const int hookup = int(labels(*window).indexOf(QStringLiteral("Hookup")));
    strip->setCurrentIndex(hookup);
    QTest::mouseClick(strip->tabButton(hookup, QTabBar::RightSide), Qt::LeftButton);
    RunLoop::runUntilIdle();
    EXPECT_FALSE(labels(*window).contains(QStringLiteral("Hookup")));
    EXPECT_EQ(delegate().tabs().selectedIndex(), strip->currentIndex());
    EXPECT_FALSE(doc->reports()->reportAtIndex(0)->showFlag());
    saveScreenshot(*window, QStringLiteral("tabs-3-closed"));
}

TEST_F(QVDocumentTabViewTest, TearingOffAndForeignStrips)
{
    openTabs();
    QVDocumentTabView *strip = stripOf(*window);
    const QPoint below = QPoint(strip->width() / 2, strip->height() + 250);

    // The plan tab stays.
    dragTab(strip, 0, below);
    EXPECT_EQ(labels(*window).size(), 4);

    // Onto another document's strip: refused, nothing changes.
    auto other = std::make_shared<QVDocument>();
    other->reports()->addReport(report(QStringLiteral("Other")));
    std::unique_ptr<QVDocumentWindow> otherWindow = tabbedWindow(other);
    otherWindow->move(window->geometry().bottomLeft() + QPoint(0, 40));
    otherWindow->show();
    otherWindow->aux()->windowDelegate().restoreTabType(QStringLiteral("r"), 0);
    QApplication::processEvents();
    QVDocumentTabView *otherStrip = stripOf(*otherWindow);
    const QPoint onOther = strip->mapFromGlobal(otherStrip->mapToGlobal(otherStrip->rect().center()));
    if (QVDocumentTabView::stripAtGlobalPoint(strip->mapToGlobal(onOther)) == otherStrip) {
        const QStringList before = labels(*window);
        dragTab(strip, 1, onOther);
        EXPECT_EQ(labels(*window), before);
        EXPECT_EQ(labels(*otherWindow).size(), 2);
    } else {
        ADD_FAILURE() << "the other window's strip is not where it was put";
    }

    // A report released outside every strip opens in a window and loses its tab.
    const QPoint nowhere(tabCentre(*window, 1).x(), strip->height() + 2000);
    dragTab(strip, 1, nowhere);
    EXPECT_EQ(labels(*window),
              (QStringList{doc->displayName(), QStringLiteral("Schedule"), QStringLiteral("Front Section")}));
    QVReportView *reportWindow = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *candidate = qobject_cast<QVReportView *>(top); candidate && candidate->isVisible())
            reportWindow = candidate;
    ASSERT_NE(reportWindow, nullptr);
    EXPECT_TRUE(reportWindow->windowTitle().endsWith(QStringLiteral("Hookup")));
    EXPECT_TRUE(doc->reports()->reportAtIndex(0)->tornOff());
    saveScreenshot(*reportWindow, QStringLiteral("tabs-4-report-window"));

    // The section torn off: the same section in a window, marked torn off.
    dragTab(strip, 2, QPoint(tabCentre(*window, 2).x(), nowhere.y()));
    EXPECT_EQ(labels(*window), (QStringList{doc->displayName(), QStringLiteral("Schedule")}));
    EXPECT_TRUE(doc->layerManager()->frontSectionLayer()->tornOff());
    QVSectionWindow *sectionWindow = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *candidate = qobject_cast<QVSectionWindow *>(top); candidate && candidate->isVisible())
            sectionWindow = candidate;
    ASSERT_NE(sectionWindow, nullptr);
    EXPECT_TRUE(sectionWindow->windowTitle().endsWith(QStringLiteral("Front Section")));
    saveScreenshot(*window, QStringLiteral("tabs-5-torn-off"));
}

TEST_F(QVDocumentTabViewTest, TabsComeBackAfterSavingReopeningAndReverting)
{
    openTabs();
    QVDocumentTabView *strip = stripOf(*window);
    dragTab(strip, 2, tabCentre(*window, 1));
    const QStringList before = labels(*window).mid(1);
    ASSERT_EQ(before, (QStringList{QStringLiteral("Schedule"), QStringLiteral("Hookup"),
                                   QStringLiteral("Front Section")}));

    QTemporaryDir folder;
    const QUrl url = QUrl::fromLocalFile(folder.filePath(QStringLiteral("tabs.qvxplot")));
    const QString type = QVDocumentController::xmlTypeName();
    QVDocumentError error;
    ASSERT_TRUE(doc->saveToURL(url, type, QVFileDocument::SaveOperation, &error))
        << error.failureReason.toStdString();

    auto reopened = std::make_shared<QVDocument>();
    ASSERT_TRUE(reopened->readFromURL(url, type, &error));
    reopened->setFileURL(url);
    reopened->setFileType(type);
    std::unique_ptr<QVDocumentWindow> second = tabbedWindow(reopened);
    second->show();
    RunLoop::runUntilIdle();
    EXPECT_EQ(labels(*second).mid(1), before);
    EXPECT_EQ(stripOf(*second)->currentIndex(), 0);
    EXPECT_EQ(second->selectedTabIndex(), 0);
    saveScreenshot(*second, QStringLiteral("tabs-6-reopened"));

    // Revert: the tabs close before the read and come back after it.
    stripOf(*second)->setCurrentIndex(2);
    ASSERT_TRUE(reopened->revertDocumentToSaved(&error)) << error.failureReason.toStdString();
    EXPECT_EQ(labels(*second).size(), 1);
    RunLoop::runUntilIdle();
    EXPECT_EQ(labels(*second).mid(1), before);
    EXPECT_EQ(stripOf(*second)->currentIndex(), 0);
    saveScreenshot(*second, QStringLiteral("tabs-7-reverted"));

    // The plot made here and saved was never read from its file: its revert brings its tabs
    // back all the same.
    ASSERT_TRUE(doc->revertDocumentToSaved(&error)) << error.failureReason.toStdString();
    RunLoop::runUntilIdle();
    EXPECT_EQ(labels(*window).mid(1), before);
}

} // namespace

TEST_F(QVDocumentTabViewTest, AReportOfABinaryPlotShowsItsColumnsInItsTab)
{
    QVLayerManager::registerArchiveClasses();
    doc->reports()->setReports({QVReport::reportWithXMLObject(*ZQXMLObject::rootWithString(QStringLiteral(
        "<qvreport><title>Hookup</title><columns><report_column><ident>chan</ident><width>60</width>"
        "<alignment>1</alignment></report_column><report_column><ident>type</ident><width>140</width>"
        "<alignment>0</alignment></report_column></columns></qvreport>")))});
    QTemporaryDir folder;
    const QUrl url = QUrl::fromLocalFile(folder.filePath(QStringLiteral("report.qvplot")));
    const QString type = QVDocumentController::plotTypeName();
    QVDocumentError error;
    ASSERT_TRUE(doc->saveToURL(url, type, QVFileDocument::SaveOperation, &error))
        << error.failureReason.toStdString();
    auto reopened = std::make_shared<QVDocument>();
    ASSERT_TRUE(reopened->readFromURL(url, type, &error)) << error.failureReason.toStdString();
    std::unique_ptr<QVDocumentWindow> second = tabbedWindow(reopened);
    second->show();
    second->aux()->windowDelegate().restoreTabType(QStringLiteral("r"), 0);
    RunLoop::runUntilIdle();
    EXPECT_EQ(labels(*second).mid(1), QStringList{QStringLiteral("Hookup")});
    const QList<QVReportView *> views = second->findChildren<QVReportView *>();
    ASSERT_EQ(views.size(), 1);
    const QAbstractItemModel *model = views.first()->table()->model();
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->columnCount(), 2);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("chan"));
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("type"));
    EXPECT_EQ(views.first()->table()->columnWidth(0), 60);
    stripOf(*second)->setCurrentIndex(1);
    RunLoop::runUntilIdle();
    saveScreenshot(*second, QStringLiteral("report-columns"));

    // Carried unchanged: the report writes back the element it was saved with.
    EXPECT_EQ(reopened->reports()->reportAtIndex(0)->xmlObject()->xmlString(),
              doc->reports()->reportAtIndex(0)->xmlObject()->xmlString());
}

TEST_F(QVDocumentTabViewTest, SectionCommandsReuseTheTabAndRememberTheWindow)
{
    QVLayerManager *layers = doc->layerManager().get();
    const QString planLabel = doc->displayName();
    delegate().showSection(false, false);
    RunLoop::runUntilIdle();
    ASSERT_EQ(labels(*window).size(), 2);
    // The side section takes over the open front tab.
    delegate().showSection(true, false);
    RunLoop::runUntilIdle();
    ASSERT_EQ(labels(*window).size(), 2);
    ASSERT_NE(doc->sectionController(true), nullptr);
    EXPECT_EQ(doc->sectionController(true)->sectionLayer(), layers->sideSectionLayer());
    EXPECT_EQ(delegate().selectedTabController()->tabKind(), QVTabController::Kind::Section);

    // Moved to a window: the window shows the side, titled "<name>-" and the localised title,
    // and follows a switch to the front section.
    delegate().didCloseTabViewItem(1);
    delegate().showSection(true, true);
    RunLoop::runUntilIdle();
    auto sectionWindow = [] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *candidate = qobject_cast<QVSectionWindow *>(top); candidate && candidate->isVisible())
                return candidate;
        return static_cast<QVSectionWindow *>(nullptr);
    };
    ASSERT_NE(sectionWindow(), nullptr);
    EXPECT_EQ(labels(*window), QStringList{planLabel});
    EXPECT_EQ(sectionWindow()->windowTitle(),
              delegate().nameForAuxWindowTitle() + QStringLiteral("-Side Section"));
    EXPECT_TRUE(layers->sideSectionLayer()->tornOff());
    delegate().showSection(false, false);
    RunLoop::runUntilIdle();
    ASSERT_NE(sectionWindow(), nullptr);
    EXPECT_EQ(sectionWindow()->windowTitle(),
              delegate().nameForAuxWindowTitle() + QStringLiteral("-Front Section"));
    EXPECT_EQ(labels(*window), QStringList{planLabel});

    // Closed, the window forgets its mark: the section comes back as a tab, and a plot saved now
    // lists no section to reopen.
    sectionWindow()->close();
    RunLoop::runUntilIdle();
    ASSERT_EQ(sectionWindow(), nullptr);
    ASSERT_EQ(doc->sectionController(true), nullptr);
    EXPECT_FALSE(layers->sideSectionLayer()->tornOff());
    EXPECT_FALSE(layers->frontSectionLayer()->tornOff());
    EXPECT_TRUE(doc->tabRestoreString().isEmpty());
    delegate().showSection(true, false);
    RunLoop::runUntilIdle();
    EXPECT_EQ(sectionWindow(), nullptr);
    EXPECT_EQ(labels(*window), (QStringList{planLabel, QStringLiteral("Side Section")}));
}

TEST_F(QVDocumentTabViewTest, ReportCommandsOpenRemoveAndCloseTheirTabs)
{
    // The shipped resources (no templates) and a user folder of the test's own.
    LibraryFolders folders(false);
    registerReportClasses();
    ScriptedDialogs dialogs;
    Dialogs::setShared(&dialogs);
    const QString planLabel = doc->displayName();

    // With reports: the chooser lists them; a chosen one opens once, however often chosen.
    dialogs.answerItemChooser(1);
    dialogs.answerItemChooser(1);
    delegate().createReport();
    delegate().createReport();
    RunLoop::runUntilIdle();
    EXPECT_EQ(dialogs.itemChoosers().first().items,
              (QStringList{"Hookup", "Schedule", "Load from Library...", "Import...", "New..."}));
    EXPECT_EQ(labels(*window), (QStringList{planLabel, QStringLiteral("Schedule")}));

    // A report marked torn off opens in a window; removing it leaves that window to itself.
    QVReportRef hookup = doc->reports()->reportAtIndex(0);
    hookup->setTornOff(true);
    dialogs.answerItemChooser(0);
    delegate().createReport();
    RunLoop::runUntilIdle();
    EXPECT_EQ(labels(*window).size(), 2);
    delegate().reportWillBeRemoved(hookup.get());
    EXPECT_EQ(labels(*window).size(), 2);
    EXPECT_TRUE(hookup->showFlag());

    // Removing the report of the tab closes the tab; Cancel removes nothing.
    dialogs.answerItemChooser(-1);
    delegate().removeReport();
    EXPECT_EQ(doc->reports()->numberOfReports(), 2);
    dialogs.answerItemChooser(1);
    delegate().removeReport();
    RunLoop::runUntilIdle();
    EXPECT_EQ(dialogs.itemChoosers().last().message, QStringLiteral("Select report to remove:"));
    EXPECT_EQ(labels(*window), QStringList{planLabel});
    ASSERT_EQ(doc->reports()->numberOfReports(), 1);
    EXPECT_EQ(doc->reports()->reportAtIndex(0), hookup);

    // Without reports: the templates, and nothing to remove.
    auto empty = std::make_shared<QVDocument>();
    std::unique_ptr<QVDocumentWindow> emptyWindow = tabbedWindow(empty);
    RunLoop::runUntilIdle();
    const qsizetype asked = dialogs.itemChoosers().size();
    emptyWindow->aux()->windowDelegate().removeReport();
    EXPECT_EQ(dialogs.itemChoosers().size(), asked);
    dialogs.answerItemChooser(0);
    emptyWindow->aux()->windowDelegate().createReport();
    RunLoop::runUntilIdle();
    EXPECT_EQ(dialogs.itemChoosers().last().items.first(), QStringLiteral("Channel List"));
    EXPECT_EQ(empty->reports()->numberOfReports(), 1);
    EXPECT_EQ(labels(*emptyWindow), (QStringList{empty->displayName(), QStringLiteral("Channel List")}));
    EXPECT_TRUE(empty->isDocumentEdited());
    EXPECT_TRUE(dialogs.problems().isEmpty()) << dialogs.problems().join(", ").toStdString();
    Dialogs::setShared(nullptr);
}

// The Window menu's commands in the real document window, the chooser answered as a user would.
TEST_F(QVDocumentTabViewTest, WindowMenuOpensReportsAndSections)
{
    window.reset();
    auto plot = std::make_shared<QVDocument>();
    auto real = std::make_unique<QVDocumentWindow>(plot);
    real->show();
    RunLoop::runUntilIdle();
    LibraryFolders folders(false);
    registerReportClasses();
    QtDialogs dialogs;
    Dialogs::setShared(&dialogs);
    auto command = [&real](const char *action) {
        QMenu *menu = real->menuTitled(QStringLiteral("Window"));
        Q_EMIT menu->aboutToShow();
        return QVResponderChain::findAction(menu, QString::fromLatin1(action));
    };
    auto labels = [&real] {
        QStringList list;
        for (int i = 1; i < real->tabBar()->count(); ++i)
            list.append(real->tabBar()->tabText(i));
        return list;
    };
    // Once the chooser shows: its rows, then OK or Cancel.
    QStringList offered;
    auto answer = [&offered](QDialogButtonBox::StandardButton which, int chosen = 0) {
        QTimer::singleShot(0, [&offered, which, chosen] {
            auto *sheet = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(sheet, nullptr);
            auto *popup = sheet->findChild<QComboBox *>();
            ASSERT_NE(popup, nullptr);
            popup->setCurrentIndex(chosen);
            offered.clear();
            for (int i = 0; i < popup->count(); ++i)
                offered.append(popup->itemText(i));
            saveScreenshot(*sheet, QStringLiteral("report-chooser"));
            sheet->findChild<QDialogButtonBox *>()->button(which)->click();
        });
    };

    ASSERT_NE(command("removeReport:"), nullptr);
    EXPECT_FALSE(command("removeReport:")->isEnabled());
    answer(QDialogButtonBox::Cancel);
    command("createReport:")->trigger();
    EXPECT_EQ(offered,
              (QStringList{"Channel List", "Color Count", "Equipment Count", "Import...", "New..."}));
    EXPECT_EQ(plot->reports()->numberOfReports(), 0);
    answer(QDialogButtonBox::Ok, 1);
    command("createReport:")->trigger();
    RunLoop::runUntilIdle();
    EXPECT_EQ(labels(), QStringList{QStringLiteral("Color Count")});
    EXPECT_TRUE(command("removeReport:")->isEnabled());

    command("showFrontSection:")->trigger();
    command("showSideSection:")->trigger();
    RunLoop::runUntilIdle();
    EXPECT_EQ(labels(), (QStringList{QStringLiteral("Color Count"), QStringLiteral("Side Section")}));
    saveScreenshot(*real, QStringLiteral("window-4-menu-tabs"));

    answer(QDialogButtonBox::Ok);
    command("removeReport:")->trigger();
    RunLoop::runUntilIdle();
    EXPECT_EQ(offered, QStringList{QStringLiteral("Color Count")});
    EXPECT_EQ(labels(), QStringList{QStringLiteral("Side Section")});
    EXPECT_EQ(plot->reports()->numberOfReports(), 0);
    real.reset();
    RunLoop::runUntilIdle();
    Dialogs::setShared(nullptr);
}
