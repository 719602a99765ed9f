// Guards: the window's real controls, driven as a user drives them, write their preferences by
// each control's rule and show every later change of them; the page list walks the twelve
// pages; text being typed survives a refresh; the address pop-ups and refresh buttons follow
// the listing; the close key closes and reopening shows current values; the Preferences... item opens the
// window. Every page is rendered to a PNG for looking at.
#include <gtest/gtest.h>

#include "Screenshot.h"
#include "app/QVAppDelegate.h"
#include "app/QVPrefsController.h"
#include "app/ui/QVAppMenus.h"
#include "app/ui/QVPrefsWindow.h"
#include "platform/RunLoop.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>

#include <array>

namespace
{

using Kind = QVPrefsController::ControlKind;
using Rule = QVPrefsController::StoreRule;

// The store is shared by the whole process, so a value written here through setBool or setObject
// is the one the window's controls have to show.
UserDefaults &prefs()
{
    return UserDefaults::standard();
}

const QStringList fakeAddresses = {"127.0.0.1", "fe80::1", "192.168.1.20"};

// The window is built on the controller, so the controller is declared first: members are
// destroyed in reverse order and the window goes while its controller still exists.
struct PrefsWindowTest : ::testing::Test {
    QVPrefsController controller;
    std::unique_ptr<QVPrefsWindow> window;

    void SetUp() override
    {
        // Replaces the lister before anything can ask for addresses, so no result depends on the
        // network of the machine running the tests.
        controller.setAddressLister([] { return std::optional<QStringList>(fakeAddresses); });
        controller.applicationFinishedLaunchingPrefsAreLoaded();
        window = std::make_unique<QVPrefsWindow>(controller);
    }
    // Waiting for the hosts ends the listing, and running the loop until idle then delivers what
    // is queued. Without both steps the pop-ups could still be empty and disabled when a test
    // looks at them.
    void showAndList()
    {
        controller.showWindow();
        controller.waitForNetworkHosts();
        RunLoop::runUntilIdle();
    }
    // A missing outlet and a widget of another type both give null here. The check is EXPECT
    // because gtest's ASSERT macros cannot be used in a function that returns a value, so a caller
    // still receives the null pointer.
    template <class T> T *widget(const QString &outlet) const
    {
        auto *found = qobject_cast<T *>(window->controlForOutlet(outlet));
        EXPECT_NE(found, nullptr) << outlet.toStdString();
        return found;
    }
    // visualItemRect is in viewport coordinates, so the click has to go to the viewport and not to
    // the list itself. The row number is also the page number.
    void clickPage(int row)
    {
        QListWidget *list = window->pageList();
        const QRect rect = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // Selecting all first makes the keys replace the old text instead of adding to it, and Return
    // commits the edit; until then nothing typed is stored.
    static void type(QLineEdit *field, const QString &text)
    {
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
};

// What the control's rule stores when the box is left in this state.
bool storedForBox(Rule rule, bool checked)
{
    // The inversion is its own opposite, so the same function serves both directions: under
    // TrueWhenOff a checked box goes with false and an unchecked one with true.
    return rule == Rule::TrueWhenOff ? !checked : checked;
}

} // namespace

TEST_F(PrefsWindowTest, EveryControlDrivenByTheUserWritesItsKeyAndShowsLaterChanges)
{
    showAndList();
    // The no-bitmap box is disabled while this preference is off, and the loop requires each
    // control not marked alwaysDisabled to be enabled.
    prefs().setBool(true, "qvx_preserve_pdf");
    // Indexed by pop-up item: items 0 to 2 store 30, 60 and 300 seconds, and a later item stores
    // 0.
    constexpr std::array<int, 3> autosaveSeconds = {30, 60, 300};
    for (const auto &control : QVPrefsController::controls()) {
        SCOPED_TRACE(control.outlet.toStdString());
        // Controls on a page that is not in front are not visible, so the page is brought forward
        // before the control is looked at or clicked.
        clickPage(control.page);
        ASSERT_EQ(window->pages()->currentIndex(), control.page);
        QWidget *any = window->controlForOutlet(control.outlet);
        ASSERT_NE(any, nullptr);
        ASSERT_TRUE(any->isVisible());
        // Such a control has no value to show, so a box must be unchecked and a pop-up must have
        // no current item, which Qt reports as -1. The continue skips the driving below.
        if (control.alwaysDisabled) {
            EXPECT_FALSE(any->isEnabled());
            if (auto *box = qobject_cast<QCheckBox *>(any)) {
                EXPECT_FALSE(box->isChecked());
            }
            if (auto *popUp = qobject_cast<QComboBox *>(any)) {
                EXPECT_EQ(popUp->currentIndex(), -1);
            }
            continue;
        }
        ASSERT_TRUE(any->isEnabled());
        const QString &key = control.key;
        switch (control.kind) {
        case Kind::CheckBox: {
            auto *box = widget<QCheckBox>(control.outlet);
            QTest::mouseClick(box, Qt::LeftButton);
            EXPECT_EQ(prefs().boolForKey(key), storedForBox(control.rule, box->isChecked()));
            // Flips the value the click has just stored, which puts the preference back where it
            // was. Thus a preference that enables another control, once true, goes to false and
            // back to true, and the dependent control is still enabled when the loop reaches it.
            prefs().setBool(!prefs().boolForKey(key), key);
            EXPECT_EQ(storedForBox(control.rule, box->isChecked()), prefs().boolForKey(key));
            break;
        }
        case Kind::TextField: {
            auto *field = widget<QLineEdit>(control.outlet);
            const bool number = control.rule == Rule::Integer || control.rule == Rule::Port;
            // 8080 is accepted by both number rules, while the comma, space and hash signs show
            // that plain text is stored exactly as typed.
            type(field, number ? "8080" : "A, b##");
            if (number)
                EXPECT_EQ(prefs().integerForKey(key), 8080);
            else
                EXPECT_EQ(prefs().stringForKey(key), QString("A, b##"));
            prefs().setObject(number ? QVariant(2048) : QVariant("zz"), key);
            EXPECT_EQ(field->text(), number ? "2048" : "zz");
            break;
        }
        case Kind::Slider: {
            auto *slider = widget<QSlider>(control.outlet);
            // A known start makes the key step predictable: 0.5 puts the slider at 50, Right moves
            // it to 51, and 0.51 is stored. The comparison is in float because hundredths have no
            // exact binary form.
            prefs().setDouble(0.5, key);
            QTest::keyClick(slider, Qt::Key_Right);
            EXPECT_FLOAT_EQ(float(prefs().doubleForKey(key)), 0.51f);
            prefs().setDouble(0.75, key);
            EXPECT_EQ(slider->value(), 75);
            break;
        }
        case Kind::RadioGroup: {
            // The stored number is the index of the button, so the buttons must be found in the
            // order of the item titles.
            const QList<QRadioButton *> buttons = any->findChildren<QRadioButton *>();
            ASSERT_EQ(buttons.size(), control.itemTitles.size());
            QTest::mouseClick(buttons.last(), Qt::LeftButton);
            EXPECT_EQ(prefs().integerForKey(key), buttons.size() - 1);
            // Index 1 must differ from the last button for the two checks below to hold together,
            // so each radio group needs at least three items.
            prefs().setInteger(1, key);
            EXPECT_TRUE(buttons[1]->isChecked());
            EXPECT_FALSE(buttons.last()->isChecked());
            break;
        }
        case Kind::PopUp: {
            auto *popUp = widget<QComboBox>(control.outlet);
            // Down does nothing on the last item, so Up is used there; either way the current item
            // changes and a write follows.
            const bool atEnd = popUp->currentIndex() == popUp->count() - 1;
            QTest::keyClick(popUp, atEnd ? Qt::Key_Up : Qt::Key_Down);
            const int item = popUp->currentIndex();
            if (control.rule == Rule::AutosaveDelay) {
                EXPECT_EQ(prefs().integerForKey(key), item < 3 ? autosaveSeconds[size_t(item)] : 0);
                // 60 seconds is entry 1 of the table above, so the second item must become
                // current.
                prefs().setInteger(60, key);
                EXPECT_EQ(popUp->currentIndex(), 1);
            } else {
                EXPECT_EQ(prefs().integerForKey(key), item);
                prefs().setInteger(0, key);
                EXPECT_EQ(popUp->currentIndex(), 0);
            }
            break;
        }
        }
    }
}

TEST_F(PrefsWindowTest, PortAndTargetFieldsShowWhatWasStored)
{
    // A port the rule refuses is stored as 0 and the field then shows that 0 in place of the typed
    // text: 80 and 70000 both end so, while 8080 and 2048 are kept in the test above.
    auto *port = widget<QLineEdit>("_netServicePortField");
    type(port, "80");
    EXPECT_EQ(prefs().integerForKey("net_sharing_port"), 0);
    EXPECT_EQ(port->text(), "0");
    type(port, "70000");
    EXPECT_EQ(port->text(), "0");
    auto *target = widget<QLineEdit>("_oscTargetField");
    // The typed name is matched without regard to case. What is stored is the identifier QV_OSC,
    // and the field shows the localized name for it.
    type(target, "TRAMLITE");
    EXPECT_EQ(prefs().stringForKey("osc_connection_name"), QString("QV_OSC"));
    EXPECT_EQ(target->text(), QVPrefsController::localized("Tramlite"));
}

TEST_F(PrefsWindowTest, NoBitmapBoxIsEnabledOnlyWithPreservePDF)
{
    auto *preserve = widget<QCheckBox>("_pdfQVXImageFormatButton");
    auto *noBitmap = widget<QCheckBox>("_pdfNoBitmapQVXImageFormatButton");
    // Relies on the preserve preference being off at the start, since the first click on its box
    // has to turn it on.
    EXPECT_FALSE(noBitmap->isEnabled());
    QTest::mouseClick(preserve, Qt::LeftButton);
    EXPECT_TRUE(noBitmap->isEnabled());
    QTest::mouseClick(noBitmap, Qt::LeftButton);
    EXPECT_TRUE(prefs().boolForKey("qvx_pdf_images_no_bitmap"));
    QTest::mouseClick(preserve, Qt::LeftButton);
    EXPECT_FALSE(noBitmap->isEnabled());
}

TEST_F(PrefsWindowTest, TextBeingTypedSurvivesARefresh)
{
    window->show();
    clickPage(4);
    // A widget has keyboard focus only in the active window, so without this the focus check below
    // would fail.
    QApplication::setActiveWindow(window.get());
    auto *field = widget<QLineEdit>("_negativeXField");
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    QTest::keyClicks(field, "SL ");
    prefs().setBool(true, "auto_color"); // any change refreshes the window
    EXPECT_EQ(field->text(), "SL ");
    // Shows that the refresh really reached the window; otherwise the unchanged text above would
    // prove nothing.
    EXPECT_TRUE(widget<QCheckBox>("_autocolorButton")->isChecked());
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(prefs().stringForKey("negativeXlabel"), QString("SL "));
}

TEST_F(PrefsWindowTest, AddressPopUpsAndRefreshButtonsFollowTheListing)
{
    auto *sharing = widget<QComboBox>("_netsharingippopupbutton");
    auto *osc = widget<QComboBox>("_oscippopupbutton");
    auto *refresh = widget<QPushButton>("_refreshhostsbutton");
    auto *refreshOSC = widget<QPushButton>("_refreshoschostsbutton");
    // Before the first listing there is nothing to choose from, so the pop-up starts disabled.
    EXPECT_FALSE(sharing->isEnabled());
    showAndList();
    ASSERT_TRUE(window->isVisible());
    EXPECT_TRUE(sharing->isEnabled() && osc->isEnabled() && refresh->isEnabled() && refreshOSC->isEnabled());
    ASSERT_EQ(sharing->count(), 2);
    EXPECT_EQ(sharing->itemText(1), "192.168.1.20");
    EXPECT_EQ(osc->count(), 4);
    EXPECT_EQ(osc->currentIndex(), 0);

    QTest::keyClick(sharing, Qt::Key_Down);
    EXPECT_EQ(prefs().stringForKey("preferred_netsharing_ip"), QString("192.168.1.20"));
    QTest::keyClick(osc, Qt::Key_Down);
    EXPECT_EQ(prefs().stringForKey("osc_ip_address"), QString("0.0.0.0"));

    // Both refresh buttons start the same listing, so pressing the OSC one also disables the
    // other. This must be checked before the wait, which ends the listing and enables them again.
    QTest::mouseClick(refreshOSC, Qt::LeftButton);
    EXPECT_FALSE(refresh->isEnabled());
    EXPECT_FALSE(osc->isEnabled());
    controller.waitForNetworkHosts();
    RunLoop::runUntilIdle();
    EXPECT_TRUE(refresh->isEnabled());
    // The new listing must leave both pop-ups on the items chosen before it.
    EXPECT_EQ(sharing->currentIndex(), 1);
    EXPECT_EQ(osc->currentIndex(), 1);
}

TEST_F(PrefsWindowTest, WalkEveryPageAndTakeItsPicture)
{
    prefs().setBool(true, "qvx_preserve_pdf");
    // Gives the prefix preference some content, so that its page is not pictured with an empty
    // value.
    prefs().setObject("R##, L##", "color_search_prefixes");
    showAndList();
    for (int page = 0; page < QVPrefsController::PageCount; ++page) {
        SCOPED_TRACE(page);
        clickPage(page);
        EXPECT_EQ(window->pages()->currentIndex(), page);
        EXPECT_EQ(window->pageList()->currentRow(), page);
        QWidget *shown = window->pages()->currentWidget();
        // The window opens big enough for its largest page.
        EXPECT_GE(shown->width(), shown->minimumSizeHint().width());
        EXPECT_GE(shown->height(), shown->minimumSizeHint().height());
        // The page number is padded to two digits, so page 3 gives 03 and the pictures sort in
        // page order.
        const QString name = QStringLiteral("preferences-%1-%2")
                                 .arg(page, 2, 10, QLatin1Char('0'))
                                 .arg(window->pageList()->item(page)->text());
        saveScreenshot(*window, name);
    }
}

TEST_F(PrefsWindowTest, ClosedAndReopenedShowsCurrentValues)
{
    showAndList();
    clickPage(5);
    QApplication::setActiveWindow(window.get());
    QTest::keySequence(window.get(), QKeySequence::Close); // nothing to apply: the key closes
    EXPECT_FALSE(window->isVisible());
    // Written while the window is closed, so the field can be right only if the window catches up
    // by the time it is shown again.
    prefs().setInteger(4, "key_block_rows");
    showAndList();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->pages()->currentIndex(), 5) << "the page chosen before";
    EXPECT_EQ(widget<QLineEdit>("_keyBlockRowsField")->text(), "4");
}

TEST(QVAppMenusPreferencesTest, PreferencesItemShowsTheOneWindow)
{
    QVAppDelegate delegate;
    QVAppMenus menus(delegate);
    QAction *item = menus.preferencesAction();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "Preferences...");
    EXPECT_FALSE(item->shortcut().isEmpty());
    // The window is made on the first use of the item, not together with the menus.
    EXPECT_EQ(menus.preferencesWindow(), nullptr);
    item->trigger();
    delegate.prefsController()->waitForNetworkHosts();
    QVPrefsWindow *window = menus.preferencesWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->windowTitle().isEmpty());
    window->close();
    item->trigger();
    delegate.prefsController()->waitForNetworkHosts();
    // Closing only hides the window: the second trigger must bring back the same object, not a new
    // one.
    EXPECT_EQ(menus.preferencesWindow(), window);
    EXPECT_TRUE(window->isVisible());
    // Runs what is still queued while the delegate and the menus exist; both are destroyed when
    // the test returns.
    RunLoop::runUntilIdle();
}
