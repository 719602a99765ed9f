// The preferences window's controller: every control stands for one preference, written the moment
// the user changes it and refreshed whenever any preference changes, from whichever thread. It
// keeps what each control shows (value and enabled state) so that the window in app/ui only
// mirrors it; the network pop-ups list the machine's IPv4 addresses, gathered on a worker thread
// each time the window shows. One controller lives from launch to quit.
#pragma once

#include "platform/NotificationCenter.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

class QVPrefsController : public QObject
{
    Q_OBJECT

public:
    enum class ControlKind { CheckBox, TextField, Slider, RadioGroup, PopUp };
    // How a control's value becomes its preference, and back.
    enum class StoreRule {
        TrueWhenOn,    // box on → true
        TrueWhenOff,   // box off → true
        NoBitmap,      // on → true, but only while "qvx_preserve_pdf" is true
        Text,          // the field's text
        Integer,       // the text's leading integer, negatives as 0
        Port,          // the text's leading integer; outside 1024…65535 → 0 (any free port)
        OSCName,       // the text; "tramlite" in any case → "QV_OSC"
        Number,        // the slider's value in single precision
        ItemIndex,     // the chosen item's (or radio column's) index
        ItemValue,     // the chosen item's entry of `itemValues`; other items store nothing
        AutosaveDelay, // item 0 → 30, 1 → 60, 2 → 300 seconds, any other → 0 (off)
    };
    // One control of the window, in the order the refresh fills them.
    struct Control {
        QString outlet; // the control's name; the window names its widget so
        QString key;
        ControlKind kind;
        StoreRule rule;
        QString action; // the change handler's name, for whoever searches by it
        int page;
        QString title;          // the check box's or the field label's text
        QStringList itemTitles; // pop-up items and radio buttons
        QStringList itemValues; // ItemValue: what each item stores
        bool alwaysDisabled = false;
    };
    // What one control shows now: a bool for a box, a text for a field, a number for the
    // slider, an index for a radio group or pop-up; none when it shows no value.
    struct ControlState {
        QVariant value;
        bool enabled = true;
    };
    // An address pop-up: its item titles, the chosen one (-1: none) and whether it is enabled.
    struct PopUpState {
        QStringList items;
        int selected = -1;
        bool enabled = false;
    };
    // The machine's IPv4 address texts; none when they could not be read.
    using AddressLister = std::function<std::optional<QStringList>()>;

    static inline const QString DimensionStyleChangedNotification = QStringLiteral("dimension_style_changed");
    static inline const QString StringsTable = QStringLiteral("Preferences");
    static inline const QString NetSharingIPDefault = QStringLiteral("preferred_netsharing_ip");
    static inline const QString OSCIPAddressDefault = QStringLiteral("osc_ip_address");
    static inline const QString ColorSearchPrefixesDefault = QStringLiteral("color_search_prefixes");
    static inline const QString AnyInterfaceAddress = QStringLiteral("0.0.0.0");
    static inline const QString TramliteConnectionName = QStringLiteral("QV_OSC");
    static constexpr int PageCount = 12;
    // The OSC pop-up's two fixed items before the addresses.
    static constexpr int OSCOffItem = 0;
    static constexpr int OSCAnyInterfaceItem = 1;
    static constexpr quint64 NetworkErrorLevel = 21;

    static const QList<Control> &controls();
    static const Control *control(const QString &outlet);
    static const QStringList &pageTitleKeys();
    // A text of this window in the user's language.
    static QString localized(const QString &key);

    explicit QVPrefsController(QObject *parent = nullptr);
    ~QVPrefsController() override;

    // From launch: refresh once, then follow every preference change.
    void applicationFinishedLaunchingPrefsAreLoaded();
    // From quit: stop observing and write the preferences out.
    void applicationWillTerminate();

    // Any thread: the refresh runs on the main thread, at once when called there.
    void setStatesUsingStandardDefaults();
    // Main thread: every control from its preference, in the order of the control table.
    void setupInterfaceForStandardDefaults();

    ControlState controlState(const QString &outlet) const { return m_states.value(outlet); }
    // The user changed the control to this value (see ControlState for its kind).
    void controlDidChange(const QString &outlet, const QVariant &value);

    // The page list.
    int numberOfRowsInTableView() const { return PageCount; }
    std::optional<QString> tableView(int row) const;
    void tableViewSelectionDidChange(int row);
    int selectedPage() const { return m_selectedPage; }

    // The colour search prefixes sheet over the given window; OK stores the text.
    void setColorSearchPrefixes(QObject *window);
    void didEndSearchPrefixesSheet(const std::optional<QString> &prefixes);

    // Lists the addresses again, then asks the window to show.
    void showWindow();
    void refreshNetworkHosts();
    // Worker thread: lists the addresses and hands them to the main thread.
    void setupNetworkInterfaces();
    void populateNetworkPopupButtons(const QStringList &addresses);
    void enableNetworkButtons();
    void netSharingIPChanged(int item);
    void oscIPChanged(int item);
    const PopUpState &netSharingPopUp() const { return m_netSharingPopUp; }
    const PopUpState &oscPopUp() const { return m_oscPopUp; }
    bool refreshButtonsEnabled() const { return m_refreshButtonsEnabled; }
    // Main thread: waits for the address listing under way, if any, to finish its list.
    void waitForNetworkHosts();
    void setAddressLister(AddressLister lister) { m_addressLister = std::move(lister); }

    // Dormant: nothing calls these. After "restore_ext_connections", a worker would wait and
    // then ask the application to restore its OSC and DMX links, which it does not have.
    void setupNetworkConnections();
    static void restoreNetworkConnections(int waitSeconds);

Q_SIGNALS:
    // Some control's state changed; the window shows them all again.
    void interfaceChanged();
    void selectedPageChanged(int page);
    void windowShouldShow();

private:
    void storeControlValue(const Control &control, const QVariant &value);
    ControlState stateFromDefaults(const Control &control);
    void removeObservers();

    QHash<QString, ControlState> m_states;
    int m_selectedPage = 0;
    PopUpState m_netSharingPopUp;
    PopUpState m_oscPopUp;
    bool m_refreshButtonsEnabled = false;
    bool m_refreshing = false;
    bool m_refreshAgain = false;
    AddressLister m_addressLister;
    std::thread m_worker;
    ObserverToken m_defaultsObserver;
    // Set while a refresh handed to the main thread has not run yet, so that a burst of
    // changes on a worker asks for one refresh.
    std::shared_ptr<std::atomic<bool>> m_refreshPending = std::make_shared<std::atomic<bool>>(false);
};
