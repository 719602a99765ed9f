// Guards: every control of the preferences writes its key by its own rule and shows the key
// again whenever any preference changes, from any thread, the refresh always running on the main
// thread; ports no server can use are stored as 0; the Tramlite name, the PDF boxes, the autosave
// delay, the universe separator and the two notifications behave as users rely on; the address
// pop-ups follow the machine's IPv4 addresses and repair stale choices; the prefixes sheet stores
// only on OK; launch and quit start and stop the following.
#include <gtest/gtest.h>

#include "app/QVAppDelegate.h"
#include "app/QVPrefsController.h"
#include "document/QVDocumentController.h"
#include "foundation/ZQStatusReporter.h"
#include "platform/NotificationCenter.h"
#include "platform/Paths.h"
#include "platform/RunLoop.h"
#include "platform/ScriptedDialogs.h"
#include "platform/UserDefaults.h"

#include <QSet>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

namespace
{

using Kind = QVPrefsController::ControlKind;
using Rule = QVPrefsController::StoreRule;

UserDefaults &prefs()
{
    return UserDefaults::standard();
}

// Returns the first control with this key, or an empty string for an unknown one. The table test
// checks that no key occurs twice, so the first match is the only one.
QString outletOfKey(const QString &key)
{
    for (const auto &control : QVPrefsController::controls()) {
        if (control.key == key)
            return control.outlet;
    }
    return {};
}

// A controller that follows the preferences, as after launch.
struct PrefsControllerTest : ::testing::Test {
    // A fresh controller for each test. It has to begin following before a test writes a
    // preference, since the tests expect the shown values to keep up with the store.
    QVPrefsController controller;
    void SetUp() override { controller.applicationFinishedLaunchingPrefsAreLoaded(); }

    // Reads what the control displays, not the store. Checking it beside prefs() covers both
    // directions: control to key and key to control.
    QVariant shown(const QString &key) const { return controller.controlState(outletOfKey(key)).value; }
    // Stands for a user's edit. A write through prefs() instead stands for a change made
    // elsewhere, which the controller has to notice by itself.
    void change(const QString &key, const QVariant &value)
    {
        controller.controlDidChange(outletOfKey(key), value);
    }
};

// One value the user gives a control and what its key then holds, and one value written
// elsewhere and what the control then shows; by store rule.
struct RuleCase {
    QVariant userValue;
    QVariant stored;
    QVariant writtenElsewhere;
    QVariant shownAfter;
};

// Builds the expectation from the rule alone, so a new control with a known rule is covered
// without a new case. The value written elsewhere differs from the one stored before, so a control
// that failed to follow would show up.
RuleCase caseFor(const QVPrefsController::Control &control)
{
    switch (control.rule) {
    case Rule::TrueWhenOn:
        return {true, true, false, false};
    case Rule::TrueWhenOff:
        // The inverted box: switching it on stores false, and a false written elsewhere shows it
        // as on.
        return {true, false, false, true};
    case Rule::NoBitmap:
        return {true, true, false, false};
    case Rule::Text:
    case Rule::OSCName:
        // Any text but the Tramlite name passes through unchanged, so both rules can share one
        // sample here.
        return {QStringLiteral("a, b"), QStringLiteral("a, b"), QStringLiteral("zz"), QStringLiteral("zz")};
    case Rule::Integer:
        // The user's text becomes a number in the store, and the number is shown as text again:
        // "12" is stored as 12, and 7 appears as "7".
        return {QStringLiteral("12"), qint64(12), 7, QStringLiteral("7")};
    case Rule::Port:
        return {QStringLiteral("8080"), qint64(8080), 2000, QStringLiteral("2000")};
    case Rule::Number:
        return {0.25, 0.25, 0.75, 0.75};
    case Rule::ItemIndex:
        // Picks the last item, so a pop-up with four titles stores 3, and then writes 0 to move
        // the selection back to the first.
        return {int(control.itemTitles.size()) - 1, qint64(control.itemTitles.size() - 1), 0, 0};
    case Rule::ItemValue:
        // The store holds the item's value rather than its index. The case uses items 1 and 2, so
        // a control with this rule needs at least three values.
        return {1, control.itemValues.value(1), control.itemValues.value(2), 2};
    case Rule::AutosaveDelay:
        // Item 1 stands for 60 seconds, and 300 seconds written elsewhere selects item 2.
        return {1, qint64(60), 300, 2};
    }
    // Reached only for a rule without a case above. The values are then invalid, and since
    // sameValue() never accepts an invalid one, the control's check fails instead of passing
    // unnoticed.
    return {};
}

// Booleans and strings must agree in type as well as value, so true does not equal 1 and "7" does
// not equal 7. Other values are compared as doubles, so an int and a qint64 of the same size are
// equal. Two invalid values are not equal.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.typeId() == QMetaType::Bool || b.typeId() == QMetaType::Bool)
        return a.typeId() == b.typeId() && a.toBool() == b.toBool();
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.typeId() == b.typeId() && a.toString() == b.toString();
    return a.isValid() && b.isValid() && a.toDouble() == b.toDouble();
}

} // namespace

TEST(QVPrefsControllerTableTest, OutletsAndKeysAreEachUsedOnceAndPagesExist)
{
    QSet<QString> outlets, keys;
    QSet<int> pages;
    for (const auto &control : QVPrefsController::controls()) {
        EXPECT_FALSE(outlets.contains(control.outlet)) << control.outlet.toStdString();
        EXPECT_FALSE(keys.contains(control.key)) << control.key.toStdString();
        outlets << control.outlet;
        keys << control.key;
        EXPECT_TRUE(control.page >= 0 && control.page < QVPrefsController::PageCount);
        pages << control.page;
        // Titles and values are paired by index, so lists of different length would leave an item
        // without a value or a value that cannot be chosen.
        if (control.rule == Rule::ItemValue) {
            EXPECT_EQ(control.itemValues.size(), control.itemTitles.size()) << control.key.toStdString();
        }
        // Every key has a shipped default.
        UserDefaults registeredOnly;
        registeredOnly.registerDefaultsFromFolder(Paths::resourcesFolder() + "/defaults");
        EXPECT_TRUE(registeredOnly.objectForKey(control.key).has_value()) << control.key.toStdString();
    }
    // The count is fixed on purpose of comparison: adding or removing a control means changing it
    // here too.
    EXPECT_EQ(outlets.size(), 65);
    // Page numbers were checked to lie in range above, so reaching the full count means that each
    // page has at least one control.
    EXPECT_EQ(pages.size(), QVPrefsController::PageCount) << "a page without controls";
}

TEST_F(PrefsControllerTest, EveryControlWritesItsKeyByItsRuleAndFollowsItsKey)
{
    prefs().setBool(true, "qvx_preserve_pdf"); // the no-bitmap box stores only while this is on
    // Values stay in the store from one control to the next. The boxes' keys are left at false by
    // their second write, which matters to a control whose rule reads another key.
    for (const auto &control : QVPrefsController::controls()) {
        SCOPED_TRACE(control.outlet.toStdString());
        const RuleCase c = caseFor(control);
        controller.controlDidChange(control.outlet, c.userValue);
        const std::optional<QVariant> stored = prefs().objectForKey(control.key);
        // Must stop the test here, because the optional is dereferenced on the next line.
        ASSERT_TRUE(stored.has_value());
        EXPECT_TRUE(sameValue(*stored, c.stored)) << stored->toString().toStdString();

        // Written past the controller and read back without running the loop: a change made on the
        // main thread has to be shown at once.
        prefs().setObject(c.writtenElsewhere, control.key);
        const QVPrefsController::ControlState state = controller.controlState(control.outlet);
        // Such a control still passed the storing check above; only its display stays empty and
        // disabled.
        if (control.alwaysDisabled) {
            EXPECT_FALSE(state.enabled);
            EXPECT_FALSE(state.value.isValid()) << "a beam control shows no value";
        } else {
            EXPECT_TRUE(state.enabled);
            EXPECT_TRUE(sameValue(state.value, c.shownAfter)) << state.value.toString().toStdString();
        }
    }
}

TEST_F(PrefsControllerTest, PortsNoServerCanListenOnAreStoredAsZero)
{
    const struct {
        const char *typed;
        qint64 stored;
    } cases[] = {{"80", 0},       {"1023", 0},  {"1024", 1024}, {"8080", 8080}, {"65535", 65535},
                 {"65536", 0},    {"70000", 0}, {"abc", 0},     {"-8080", 0},   {"99999999999999999999", 0},
                 {" 8080x", 8080}};
    for (const char *outlet : {"_netServicePortField", "_oscPortField"}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(outlet) + " " + c.typed);
            // Starting from 4321 proves that a 0 was really written and is not left over from the
            // case before.
            prefs().setInteger(4321, QVPrefsController::control(outlet)->key);
            controller.controlDidChange(outlet, QString::fromUtf8(c.typed));
            EXPECT_EQ(prefs().integerForKey(QVPrefsController::control(outlet)->key), c.stored);
            EXPECT_EQ(controller.controlState(outlet).value.toString(), QString::number(c.stored));
        }
    }
}

TEST_F(PrefsControllerTest, KeyBlockRowsTakeTheLeadingWholeNumberAndNoNegative)
{
    const struct {
        const char *typed;
        qint64 stored;
    } cases[] = {{"12", 12}, {"3 rows", 3}, {"-3", 0}, {"x", 0}, {"0", 0}};
    // The same reading of leading digits as for ports, but without the port range: "3 rows" gives
    // 3, and small numbers such as 12 are kept. "-3" becomes 0, not 3.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        change("key_block_rows", QString::fromUtf8(c.typed));
        EXPECT_EQ(prefs().integerForKey("key_block_rows"), c.stored);
        EXPECT_EQ(shown("key_block_rows").toString(), QString::number(c.stored));
    }
}

TEST_F(PrefsControllerTest, TramliteInAnyCaseIsStoredAsItsConnectionName)
{
    // The name is shown localized but stored as a fixed connection name, so the expected display
    // has to come from the string table as well.
    const QString tramlite = QVPrefsController::localized("Tramlite");
    const struct {
        const char *typed;
        const char *stored;
        QString shown;
    } cases[] = {{"Tramlite", "QV_OSC", tramlite},
                 {"TRAMLITE", "QV_OSC", tramlite},
                 {"tramLite", "QV_OSC", tramlite},
                 {"Tramlite 2", "Tramlite 2", "Tramlite 2"},
                 {"QLab", "QLab", "QLab"}};
    // Only the whole name is translated, in any case: "TRAMLITE" is stored as QV_OSC and shown as
    // the localized name, while "Tramlite 2" is stored and shown as typed.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        change("osc_connection_name", QString::fromUtf8(c.typed));
        EXPECT_EQ(prefs().stringForKey("osc_connection_name"), QString::fromUtf8(c.stored));
        EXPECT_EQ(shown("osc_connection_name").toString(), c.shown);
    }
}

TEST_F(PrefsControllerTest, NoBitmapBoxFollowsPreservePDF)
{
    const QString noBitmap = outletOfKey("qvx_pdf_images_no_bitmap");
    change("qvx_preserve_pdf", true);
    EXPECT_TRUE(controller.controlState(noBitmap).enabled);
    change("qvx_pdf_images_no_bitmap", true);
    EXPECT_TRUE(prefs().boolForKey("qvx_pdf_images_no_bitmap"));

    // The key still holds true from the step before. With the PDF option off the box is disabled,
    // and an attempt to switch it on stores false instead.
    change("qvx_preserve_pdf", false);
    EXPECT_FALSE(controller.controlState(noBitmap).enabled);
    change("qvx_pdf_images_no_bitmap", true);
    EXPECT_FALSE(prefs().boolForKey("qvx_pdf_images_no_bitmap"));
    EXPECT_FALSE(shown("qvx_pdf_images_no_bitmap").toBool());
}

TEST_F(PrefsControllerTest, AutosaveItemsStoreSecondsAndSetTheDelayAtOnce)
{
    QVDocumentController documents;
    // Checks that the local object has become the shared one; otherwise the delay read from it
    // below would say nothing about the controller's effect.
    ASSERT_EQ(QVDocumentController::sharedDocumentController(), &documents);
    // 45 seconds belongs to no item, so the pop-up falls back to the last one, item 3.
    prefs().setInteger(45, "AutosaveDelay");
    EXPECT_EQ(shown("AutosaveDelay").toInt(), 3);
    const struct {
        int item;
        int seconds;
    } cases[] = {{0, 30}, {1, 60}, {2, 300}, {3, 0}, {0, 30}, {7, 0}};
    // The items stand for 30, 60, 300 and 0 seconds. Going back to item 0 before trying 7 makes
    // the last case visible: an item beyond the list stores 0 and is shown as item 3, where an
    // ignored call would have left 30.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        change("AutosaveDelay", c.item);
        EXPECT_EQ(prefs().integerForKey("AutosaveDelay"), c.seconds);
        EXPECT_EQ(documents.autosavingDelay(), c.seconds);
        EXPECT_EQ(shown("AutosaveDelay").toInt(), c.item > 3 ? 3 : c.item);
    }
}

TEST_F(PrefsControllerTest, AMissingUniverseSeparatorIsRepaired)
{
    // A damaged preferences file may hold something that is no text.
    prefs().setObject(QVariantList{1, 2}, "universeSeparator");
    // By the time setObject() returns, the controller has seen the change and replaced the list
    // with ".", so the store itself is repaired and not just the display.
    EXPECT_EQ(prefs().objectForKey("universeSeparator")->typeId(), QMetaType::QString);
    EXPECT_EQ(prefs().stringForKey("universeSeparator"), QString("."));
    EXPECT_EQ(shown("universeSeparator").toString(), ".");
    change("universeSeparator", QString("/"));
    EXPECT_EQ(prefs().stringForKey("universeSeparator"), QString("/"));
}

TEST_F(PrefsControllerTest, DimensionAndDMXChangesAreAnnouncedWithTheController)
{
    // Collects the names in the order of arrival, so the comparison at the end also catches a
    // repeated or additional announcement.
    QStringList posted;
    for (const QString &name : {QVPrefsController::DimensionStyleChangedNotification,
                                QVAppDelegate::DMXSettingChangeNotification}) {
        NotificationCenter::defaultCenter().addObserverForName(name, nullptr, [&](const Notification &n) {
            posted << n.name;
            EXPECT_EQ(n.object, &controller);
        });
    }
    change("dimension_hashes", true);
    EXPECT_TRUE(prefs().boolForKey("dimension_hashes"));
    change("dmxin_protocol", 1);
    EXPECT_EQ(prefs().integerForKey("dmxin_protocol"), 1);
    // A control without an announcement of its own: it must add nothing to the list.
    change("auto_color", true);
    prefs().setBool(false, "dimension_hashes"); // a write elsewhere announces nothing
    EXPECT_EQ(posted, QStringList({"dimension_style_changed", "DMXSettingChangeNotification"}));
}

TEST_F(PrefsControllerTest, ChangesOnAWorkerRefreshOnTheMainThreadAndKeysWithoutControlsToo)
{
    std::atomic<int> refreshes{0};
    std::atomic<int> offMain{0};
    // No receiver object is given, so Qt runs the lambda directly on the thread that emits. That
    // is what lets offMain detect a refresh on the worker, and why the counters are atomic.
    QObject::connect(&controller, &QVPrefsController::interfaceChanged, [&] {
        ++refreshes;
        if (!RunLoop::isMainThread())
            ++offMain;
    });
    // The join makes sure that all fifty writes, s0 to s49, are finished before the checks, so a
    // refresh count of 0 means postponed and not merely early.
    std::thread([] {
        for (int i = 0; i < 50; ++i)
            prefs().setObject(QStringLiteral("s%1").arg(i), "negativeXlabel");
    }).join();
    EXPECT_EQ(refreshes, 0) << "the worker's changes wait for the main thread";
    EXPECT_EQ(shown("negativeXlabel").toString(), "");
    // Running the main loop delivers the postponed refresh. It reads the store at that moment, so
    // one refresh is enough to show the last value, s49.
    RunLoop::runUntilIdle();
    EXPECT_EQ(shown("negativeXlabel").toString(), "s49");
    EXPECT_EQ(refreshes, 1) << "a burst of changes asks for one refresh";
    EXPECT_EQ(offMain, 0);

    // On the main thread there is no waiting: the count rises without running the loop, even for a
    // key that no control shows.
    prefs().setInteger(1, "tools_3d_mode");
    EXPECT_EQ(refreshes, 2);
}

TEST_F(PrefsControllerTest, PageListHasTwelveTitledRows)
{
    QList<int> selected;
    QObject::connect(&controller, &QVPrefsController::selectedPageChanged,
                     [&](int page) { selected << page; });
    ASSERT_EQ(controller.numberOfRowsInTableView(), 12);
    QSet<QString> titles;
    for (int row = 0; row < 12; ++row) {
        const std::optional<QString> title = controller.tableView(row);
        ASSERT_TRUE(title.has_value());
        // A title equal to its key would mean that the lookup found no translation.
        EXPECT_NE(*title, QVPrefsController::pageTitleKeys()[row]) << "no localised title";
        titles << *title;
    }
    EXPECT_EQ(titles.size(), 12);
    EXPECT_FALSE(controller.tableView(12).has_value());
    EXPECT_FALSE(controller.tableView(-1).has_value());
    // Row 10 is accepted. Rows 12 and -1 lie just outside the list and must neither move the
    // selection nor emit the signal, so a single 10 is recorded.
    controller.tableViewSelectionDidChange(10);
    controller.tableViewSelectionDidChange(12);
    controller.tableViewSelectionDidChange(-1);
    EXPECT_EQ(controller.selectedPage(), 10);
    EXPECT_EQ(selected, QList<int>({10}));
}

TEST_F(PrefsControllerTest, PrefixesSheetStoresOnlyOnOK)
{
    ScriptedDialogs dialogs;
    Dialogs::setShared(&dialogs);
    prefs().setObject("R##, L", "color_search_prefixes");
    // The answers are queued before a sheet opens and are used in order: the first is an OK with
    // text, the second, std::nullopt, a cancel.
    dialogs.answerTextEntry(QStringLiteral("G, N##"));
    dialogs.answerTextEntry(std::nullopt);
    controller.setColorSearchPrefixes(nullptr);
    RunLoop::runUntilIdle();
    EXPECT_EQ(prefs().stringForKey("color_search_prefixes"), QString("G, N##"));
    EXPECT_EQ(shown("color_search_prefixes").toString(), "G, N##");
    // The cancelled sheet must leave the first answer in the store. Its default input, checked
    // below, shows that a sheet opens with the value stored at that time.
    controller.setColorSearchPrefixes(nullptr);
    RunLoop::runUntilIdle();
    EXPECT_EQ(prefs().stringForKey("color_search_prefixes"), QString("G, N##"));

    ASSERT_EQ(dialogs.textEntries().size(), 2);
    const TextEntryRequest &first = dialogs.textEntries().first();
    EXPECT_EQ(first.message, "Limit search to names that begin with:");
    EXPECT_EQ(first.detail,
              "Separate prefixes with commas.  Use ## for any number.\nLeave blank to search all entries.");
    EXPECT_EQ(first.defaultInput, "R##, L");
    EXPECT_EQ(dialogs.textEntries()[1].defaultInput, "G, N##");
    EXPECT_TRUE(dialogs.problems().isEmpty());
    // The scripted dialogs live on this test's stack, so the shared pointer has to be cleared
    // before they are destroyed.
    Dialogs::setShared(nullptr);
}

TEST_F(PrefsControllerTest, AddressPopUpsFollowTheListedAddresses)
{
    const QString off = QVPrefsController::localized("Off");
    const QString any = QVPrefsController::localized("any interface");
    const struct {
        const char *name;
        QStringList addresses;
        std::optional<QString> storedSharing, storedOSC;
        QStringList sharingItems;
        int sharingSelected;
        std::optional<QString> sharingAfter;
        int oscSelected;
        std::optional<QString> oscAfter;
    } cases[] = {
        {"no IPv4 address", {"fe80::1", "::1"}, "10.0.0.2", "10.0.0.2", {}, -1, "", 0, ""},
        {"nothing stored takes the first that is not loopback",
         {"127.0.0.1", "fe80::1%eth0", "10.0.0.2"},
         std::nullopt,
         std::nullopt,
         {"127.0.0.1", "10.0.0.2"},
         1,
         "10.0.0.2",
         0,
         ""},
        {"stored choices present",
         {"127.0.0.1", "10.0.0.2"},
         "10.0.0.2",
         "10.0.0.2",
         {"127.0.0.1", "10.0.0.2"},
         1,
         "10.0.0.2",
         3,
         "10.0.0.2"},
        {"any interface", {"127.0.0.1"}, "127.0.0.1", "0.0.0.0", {"127.0.0.1"}, 0, "127.0.0.1", 1, "0.0.0.0"},
        {"stale choices",
         {"127.0.0.1", "192.168.1.4"},
         "10.9.9.9",
         "10.9.9.9",
         {"127.0.0.1", "192.168.1.4"},
         1,
         "192.168.1.4",
         0,
         ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // An invalid QVariant stands for nothing stored. Both keys are set before the controller
        // is made, so each case starts from its own choices and not from those the last case left.
        prefs().setObject(c.storedSharing ? QVariant(*c.storedSharing) : QVariant(),
                          "preferred_netsharing_ip");
        prefs().setObject(c.storedOSC ? QVariant(*c.storedOSC) : QVariant(), "osc_ip_address");
        QVPrefsController fresh;
        fresh.setAddressLister([&] { return std::optional<QStringList>(c.addresses); });
        // The order matters: showing the window starts the listing on a worker, the wait lets it
        // finish, and the run loop then brings the result to the main thread, where the pop-ups
        // are filled.
        fresh.showWindow();
        fresh.waitForNetworkHosts();
        RunLoop::runUntilIdle();
        EXPECT_EQ(fresh.netSharingPopUp().items, c.sharingItems);
        EXPECT_EQ(fresh.netSharingPopUp().selected, c.sharingSelected);
        EXPECT_EQ(prefs().stringForKey("preferred_netsharing_ip"), c.sharingAfter); // "" is the default
        EXPECT_EQ(fresh.oscPopUp().items, QStringList({off, any}) + c.sharingItems);
        EXPECT_EQ(fresh.oscPopUp().selected, c.oscSelected);
        EXPECT_EQ(prefs().stringForKey("osc_ip_address"), c.oscAfter);
        // Without an IPv4 address both pop-ups and the refresh buttons stay disabled, although OSC
        // still lists its two fixed items.
        const bool enabled = !c.sharingItems.isEmpty();
        EXPECT_EQ(fresh.netSharingPopUp().enabled, enabled);
        EXPECT_EQ(fresh.oscPopUp().enabled, enabled);
        EXPECT_EQ(fresh.refreshButtonsEnabled(), enabled);
    }
}

TEST_F(PrefsControllerTest, ChoosingAddressesStoresThem)
{
    // Fills the pop-ups directly, so the choices can be tested without a lister or a worker.
    controller.populateNetworkPopupButtons({"127.0.0.1", "10.0.0.2"});
    controller.netSharingIPChanged(1);
    EXPECT_EQ(prefs().stringForKey("preferred_netsharing_ip"), QString("10.0.0.2"));
    // Items 0 and 1 are Off and any interface, so item 3 is the second address, the one that
    // sharing has as item 1.
    controller.oscIPChanged(3);
    EXPECT_EQ(prefs().stringForKey("osc_ip_address"), QString("10.0.0.2"));
    controller.oscIPChanged(QVPrefsController::OSCAnyInterfaceItem);
    EXPECT_EQ(prefs().stringForKey("osc_ip_address"), QString("0.0.0.0"));
    controller.oscIPChanged(QVPrefsController::OSCOffItem);
    EXPECT_EQ(prefs().stringForKey("osc_ip_address"), QString()) << "back to the shipped default";
    EXPECT_EQ(controller.oscPopUp().selected, QVPrefsController::OSCOffItem);
    // An index beyond the list is ignored, so the key stays as Off left it.
    controller.oscIPChanged(9); // no such item
    EXPECT_EQ(prefs().stringForKey("osc_ip_address"), QString());
}

TEST_F(PrefsControllerTest, AFailingAddressListIsReportedAndLeavesTheControlsDisabled)
{
    QList<QPair<QString, quint64>> reports;
    const int observer = ZQStatusReporter::addStatusObserver([&](const QString &message, quint64 level) {
        reports.append({message, level});
    });
    std::thread::id listedOn;
    // Returning std::nullopt means that the listing failed, which differs from an empty list. The
    // thread is noted here to show where the lister runs.
    controller.setAddressLister([&]() -> std::optional<QStringList> {
        listedOn = std::this_thread::get_id();
        return std::nullopt;
    });
    controller.showWindow();
    // The wait also makes it sound to read listedOn below, since the worker has finished writing
    // it.
    controller.waitForNetworkHosts();
    RunLoop::runUntilIdle();
    EXPECT_NE(listedOn, std::this_thread::get_id()) << "listed on a worker";
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].first, "There was an error when trying to find network addresses.");
    EXPECT_EQ(reports[0].second, 21u);
    EXPECT_FALSE(controller.netSharingPopUp().enabled);
    EXPECT_FALSE(controller.oscPopUp().enabled);
    EXPECT_FALSE(controller.refreshButtonsEnabled());

    // An exception from the lister must end in the same way as std::nullopt: one more report and
    // disabled controls, with nothing escaping from the worker.
    controller.setAddressLister(
        []() -> std::optional<QStringList> { throw std::runtime_error("no sockets"); });
    controller.refreshNetworkHosts();
    controller.waitForNetworkHosts();
    RunLoop::runUntilIdle();
    EXPECT_EQ(reports.size(), 2);
    EXPECT_FALSE(controller.refreshButtonsEnabled());
    // The observer refers to the local list, so it must be removed before that list goes out of
    // scope.
    ZQStatusReporter::removeStatusObserver(observer);
}

// Works without the fixture, whose SetUp() would start the following by itself. Here the
// application delegate's own launch and quit calls have to do it.
TEST(QVPrefsControllerLaunchTest, LaunchStartsFollowingAndQuitStops)
{
    QTemporaryDir home;
    // Points the user folders into a temporary directory before the delegate is created, so launch
    // and quit work on folders that vanish with the test.
    Paths::setUserFolderLocationsForTesting(home.filePath("current"), home.filePath("old"));
    QVAppDelegate delegate;
    QVPrefsController &controller = *delegate.prefsController();
    // Written before the launch, so the controller must read the present values when it starts
    // following and not only react to later changes.
    prefs().setObject("before", "positiveXlabel");
    delegate.applicationWillFinishLaunching();
    EXPECT_EQ(controller.controlState("_positiveXField").value.toString(), "before");
    prefs().setObject("during", "positiveXlabel");
    EXPECT_EQ(controller.controlState("_positiveXField").value.toString(), "during");
    delegate.applicationShouldTerminate();
    delegate.applicationWillTerminate();
    // The store now holds "after", but the control must still show "during": after quitting, a
    // change no longer reaches the controller.
    prefs().setObject("after", "positiveXlabel");
    EXPECT_EQ(controller.controlState("_positiveXField").value.toString(), "during");
}
