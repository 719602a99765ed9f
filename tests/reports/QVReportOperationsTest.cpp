// Guards the report operations no window uses, one answer each: the template of the title a
// chooser has selected (from a library, from the shared one, and without either), the counted
// items' numeric look-up and their system log lines, the windows of a plot's report tables, and
// the instruments a light list keeps with their look-up by index.
#include "../common/LibraryFolders.h"
#include "../foundation/QtPrinters.h"

#include "document/QVDocument.h"
#include "document/QVDocumentReportsManager.h"
#include "document/QVReportTable.h"
#include "foundation/ZQItemChooser.h"
#include "foundation/ZQSystemLog.h"
#include "instruments/QVLight.h"
#include "reports/QVLightCountItems.h"
#include "reports/QVLightListReport.h"
#include "reports/QVReportClasses.h"
#include "reports/QVReportsManager.h"

#include <QObject>

#include <gtest/gtest.h>

namespace
{

// A report's table shown in the window given (none: a table in no window).
class WindowTable : public QVReportTable
{
public:
    explicit WindowTable(QObject *window) : _window(window) {}
    double heightPerPage() const override { return 0; }
    double intercellSpacingHeight() const override { return 0; }
    void moveColumn(qint64, qint64) override {}
    QObject *sheetWindow() const override { return _window; }

private:
    QObject *_window;
};

class QVReportOperationsTest : public ::testing::Test
{
protected:
    void SetUp() override { registerReportClasses(); }
    void TearDown() override
    {
        // The test's sink appends to a list local to the test body, so it must not stay installed
        // once the body has returned.
        zqSetSystemLogSink({});
        // Drops the shared library, so a following test can again ask for a report while there is
        // none.
        QVReportsManager::releaseSharedReportsManager();
    }

    // A report's title, or "none".
    static QString titleOf(const QVReportRef &report)
    {
        return report ? report->title() : QStringLiteral("none");
    }

    // As a member it is constructed before SetUp and destroyed after TearDown, so it outlasts the
    // shared library released there.
    LibraryFolders folders; // no template files: the built-in templates
};

QString yesNo(bool answer)
{
    return answer ? QStringLiteral("yes") : QStringLiteral("no");
}

} // namespace

TEST_F(QVReportOperationsTest, EachOperationGivesItsAnswer)
{
    ZQItemChooser chooser;
    // This has to come before the pop-up is filled from the shared library; asked later, it would
    // no longer show the answer without one.
    const QVReportRef beforeAnyLibrary = QVReportsManager::sharedReportForPopupButton(chooser);
    // "Channel List", "Color Count", "Equipment Count", "Import...", "New...".
    QVReportsManager::setupPopupWithSharedReports(chooser);
    // Indexes count from 0, so 2 is "Equipment Count". The same chooser is later put to `library`,
    // which did not fill it, so the title alone has to find the template there.
    chooser.selectItemAtIndex(2);
    QVReportsManager library;
    library.addDefaultReports();
    ZQItemChooser pastTheItems;
    library.setupPopupButton(pastTheItems);
    // The size is one past the last index, so no title is selected and the look-up has to fail
    // with a reason.
    pastTheItems.selectItemAtIndex(pastTheItems.itemTitles().size());
    QString reason;
    const QVReportRef none = library.reportForPopupButton(pastTheItems, &reason);

    QVLightCountItems items;
    // A plain number, a number with text after it, and a text with no leading digits. The look-ups
    // below find 12 and 7, and also 0, although no item reads "0"; 3 is not found.
    for (const char *value : {"12", "7|x", "R02"})
        items.countString(QString::fromLatin1(value), 1);
    QStringList logged;
    // The sink is in place only around printItems, so `logged` holds that call's lines and no
    // others.
    zqSetSystemLogSink([&logged](const QString &line) { logged.append(line); });
    items.printItems();
    zqSetSystemLogSink({});

    QObject tabWindow, ownWindow, earlier;
    tabWindow.setObjectName(QStringLiteral("tab"));
    ownWindow.setObjectName(QStringLiteral("own"));
    earlier.setObjectName(QStringLiteral("earlier"));
    // Declared before the document and the report list, so the tables outlive the reports that are
    // given their addresses.
    WindowTable inTab(&tabWindow), inNoWindow(nullptr), inOwn(&ownWindow);
    QVDocument doc;
    const QList<QVReportRef> reports = {
        QVReportsManager::createChannelList(), QVReportsManager::createColorList(),
        QVReportsManager::createEquipmentList(), QVReportsManager::createColorList()};
    doc.reports()->setReports(reports);
    // The report at index 1 gets no table and the one at index 2 a table in no window. Neither may
    // add an entry, which leaves "tab" and "own" in report order.
    reports.at(0)->setTable(&inTab);
    reports.at(2)->setTable(&inNoWindow);
    reports.at(3)->setTable(&inOwn);
    // Starts with an entry, to show that windows are appended and the existing ones kept.
    QList<QObject *> windows = {&earlier};
    doc.reports()->addReportWindowsToArray(windows);
    QStringList windowNames;
    for (const QObject *window : windows)
        windowNames.append(window->objectName());

    const auto lightList = QVLightListReport::defaultReport();
    const auto first = std::make_shared<QVLight>();
    const auto second = std::make_shared<QVLight>();
    lightList->setLights({first, second});
    // Names a light by its address, so an equal copy would show as "other". Index 2, one past the
    // end, and -1 both have to give null, shown as "none".
    const auto lightName = [&](qint64 index) {
        const QVLight *light = lightList->lightAtIndex(index);
        return QString::fromLatin1(light == first.get()    ? "first"
                                   : light == second.get() ? "second"
                                   : light                 ? "other"
                                                           : "none");
    };

    // The answers are worked out while this array is built, from the state the steps above left;
    // the loop only compares them.
    const struct {
        const char *operation;
        QString answer;
        QString expected;
    } cases[] = {
        {"sharedReportForPopupButton", titleOf(QVReportsManager::sharedReportForPopupButton(chooser)),
         "Equipment Count"},
        {"sharedReportForPopupButton without a library", titleOf(beforeAnyLibrary), "none"},
        {"reportForPopupButton", titleOf(library.reportForPopupButton(chooser)), "Equipment Count"},
        {"reportForPopupButton of no item", titleOf(none) + ": " + reason,
         "none: The library holds no report of that name."},
        {"containsNumericItem",
         QStringList{yesNo(items.containsNumericItem(12)), yesNo(items.containsNumericItem(7)),
                     yesNo(items.containsNumericItem(0)), yesNo(items.containsNumericItem(3))}
             .join(' '),
         "yes yes yes no"},
        {"printItems", logged.join('\n'), "#: 12\n#: 7|x\n#: R02"},
        {"addReportWindowsToArray", windowNames.join(' '), "earlier tab own"},
        {"lights and lightAtIndex",
         QStringLiteral("%1: %2 %3 %4 %5")
             .arg(lightList->lights().size())
             .arg(lightName(0), lightName(1), lightName(2), lightName(-1)),
         "2: first second none none"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.answer, c.expected) << c.operation;
}
