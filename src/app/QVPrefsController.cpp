/*
 * Keeps the preferences window's state in step with the stored preferences through one table of
 * controls. Each row ties an outlet to a key and a rule: stateFromDefaults reads the key by that
 * rule into m_states, and storeControlValue writes it back. A stored change returns as a
 * notification, which refreshes the states on the main thread and emits interfaceChanged. The two
 * network pop-ups stand apart from the table: a worker thread lists the addresses and the main
 * thread fills them in. Notifications are watched from applicationFinishedLaunchingPrefsAreLoaded
 * on, so call it before relying on refreshes.
 */
#include "app/QVPrefsController.h"

#include "app/QVAppDelegate.h"
#include "document/QVDocumentController.h"
#include "foundation/ZQStatusReporter.h"
#include "foundation/ZQStringUtilities.h"
#include "foundation/ZQTextEntrySheetManager.h"
#include "network/QVNetworkAddresses.h"
#include "platform/RunLoop.h"
#include "platform/Strings.h"
#include "platform/UserDefaults.h"

#include <QPointer>
#include <QtDebug>

#include <algorithm>
#include <array>
#include <chrono>
#include <exception>
#include <utility>

namespace
{

using Kind = QVPrefsController::ControlKind;
using Rule = QVPrefsController::StoreRule;

// These spellings must match the keys in the table: a row's key is compared with some of them to
// pick special handling, and others are read directly. The keys for restoring OSC and DMX have no
// row of their own.
const QString UniverseSeparatorKey = QStringLiteral("universeSeparator");
const QString UniverseSeparatorFallback = QStringLiteral(".");
const QString PreservePDFKey = QStringLiteral("qvx_preserve_pdf");
const QString DimensionHashesKey = QStringLiteral("dimension_hashes");
const QString DMXProtocolKey = QStringLiteral("dmxin_protocol");
const QString RestoreConnectionsKey = QStringLiteral("restore_ext_connections");
const QString RestoreOSCKey = QStringLiteral("restore_osc");
const QString RestoreDMXKey = QStringLiteral("restore_dmx");
const QString NetworkErrorMessage =
    QStringLiteral("There was an error when trying to find network addresses.");
const QString PrefixesMessage = QStringLiteral("Limit search to names that begin with:");
const QString PrefixesDetail = QStringLiteral(
    "Separate prefixes with commas.  Use ## for any number.\nLeave blank to search all entries.");
// Same order as the titles of the autosave pop-up, whose fourth, Never, has no number here. Its
// index 3 is therefore one past the end, which stateFromDefaults relies on.
constexpr std::array<int, 3> AutosaveSeconds = {30, 60, 300};
// Both ends are accepted: 1024 and 65535 are stored as typed, 1023 and 65536 as 0.
constexpr int LowestPort = 1024;
constexpr int HighestPort = 65535;

// The numbers are rows of the page list, so this order has to be that of pageTitleKeys: General is
// 0 and Updates 11.
enum Page {
    General,
    Interface,
    Automatic,
    Format,
    Notation,
    KeyBlock,
    XML,
    Export,
    Focus,
    Beams,
    Network,
    Updates
};

// Builds a check box row. With alwaysDisabled, stateFromDefaults shows the box disabled and does
// not read its key.
QVPrefsController::Control box(const char *outlet, const char *key, Rule rule, const char *action, int page,
                               const char *title, bool alwaysDisabled = false)
{
    return {outlet, key, Kind::CheckBox, rule, action, page, title, {}, {}, alwaysDisabled};
}

QVPrefsController::Control field(const char *outlet, const char *key, Rule rule, const char *action, int page,
                                 const char *title)
{
    return {outlet, key, Kind::TextField, rule, action, page, title, {}, {}};
}

// With Rule::ItemValue the values run parallel to the titles and the chosen one is stored as text;
// with the index and autosave rules they stay empty.
QVPrefsController::Control popUp(const char *outlet, const char *key, Rule rule, const char *action, int page,
                                 const char *title, const QStringList &items, const QStringList &values = {},
                                 bool alwaysDisabled = false)
{
    return {outlet, key, Kind::PopUp, rule, action, page, title, items, values, alwaysDisabled};
}

// At once on the main thread; from elsewhere handed to it, once for a burst of calls.
void refreshOnMainThread(const QPointer<QVPrefsController> &self,
                         const std::shared_ptr<std::atomic<bool>> &pending)
{
    if (RunLoop::isMainThread()) {
        if (self)
            self->setupInterfaceForStandardDefaults();
        return;
    }
    // exchange returns the old value, so the first call of a burst gets false and queues the
    // refresh, while later ones get true and leave.
    if (pending->exchange(true))
        return;
    RunLoop::performOnMain([self, pending] {
        // Cleared before the preferences are read, so a write that comes during the refresh queues
        // another one. Cleared afterwards, that write could go unseen.
        pending->store(false);
        if (self)
            self->setupInterfaceForStandardDefaults();
    });
}

// The user's address list; a failed read of the interfaces lists none.
std::optional<QStringList> systemAddresses()
{
    return localIPv4Addresses();
}

} // namespace

// The rule decides how the stored value and the control relate, and outlet names do not always
// tell the direction: ticking _disableGroupGoboIrisButton, titled for grouping, stores false under
// disable_group_goboiris because its rule is TrueWhenOff. A new row is enough to have a preference
// read, stored and refreshed, unless it needs a new rule.
const QList<QVPrefsController::Control> &QVPrefsController::controls()
{
    // Built once on the first call and kept while the program runs, so references and pointers
    // into it stay valid.
    static const QList<Control> table = {
        box("_autocolorButton", "auto_color", Rule::TrueWhenOn, "autocolorDidChange", Automatic,
            "Fill instruments with their color"),
        box("_autocolorstrokeButton", "auto_color_stroke", Rule::TrueWhenOn, "autocolorStrokeDidChange",
            Automatic, "Outline instruments in their color"),
        box("_disablenumberdisplayButton", "disable_number_display", Rule::TrueWhenOn,
            "disableNumberDisplayDidChange", Automatic, "Don't show unit numbers when numbering"),
        box("_disablefocusupdateButton", "disable_auto_focus", Rule::TrueWhenOn,
            "disableFocusUpdateDidChange", Focus,
            "Instruments of one purpose don't follow their focus instrument"),
        box("_disableupdatefieldlocationsButton", "disable_field_loc_update", Rule::TrueWhenOn,
            "disableUpdateFieldLocationsDidChange", Automatic,
            "Keep label placements when the rotation or type changes"),
        box("_enableautocolorsearchButton", "disable_color_search", Rule::TrueWhenOff,
            "enableAutoColorSearchDidChange", Automatic, "Offer a choice when a typed color matches several"),
        field("_colorprefixesField", "color_search_prefixes", Rule::Text, "colorSearchPrefixesChanged",
              Automatic, "Color search prefixes:"),
        box("_disableGroupGoboIrisButton", "disable_group_goboiris", Rule::TrueWhenOff,
            "disableGroupGoboIrisDidChange", Automatic, "Group added gobos and irises with their instrument"),
        box("_disableLightsMoveDevicesButton", "disable_lights_move_devices", Rule::TrueWhenOff,
            "disableLightsMoveDevicesDidChange", Automatic,
            "Moving an instrument carries its accessories and devices"),
        box("_incrementPastedCFieldButton", "increment_pasted_cfields", Rule::TrueWhenOn,
            "incrementPastedCFieldDidChange", Automatic,
            "Pasted channel and circuit fields take the next number"),
        box("_scaleTextFieldFontsButton", "scale_fonts_when_resizing", Rule::TrueWhenOn,
            "scaleTextFieldFontsDidChange", Interface, "Resizing a text field scales its font"),
        box("_preservePositionLinkButton", "preserve_position_link_by_name", Rule::TrueWhenOn,
            "preservePositionLinkDidChange", Automatic, "Instruments keep their position link by name"),
        box("_positionNumberByNameButton", "position_number_by_name", Rule::TrueWhenOn,
            "positionNumberByNameDidChange", Automatic,
            "Number the instruments linked to a position by name"),
        box("_disableVersionCheckButton", "disable_version_check", Rule::TrueWhenOn,
            "disableVersionCheckDidChange", Updates, "Don't check for a newer version at launch"),
        box("_autoInfoFieldColoringCheckButton", "auto_info_field_color", Rule::TrueWhenOn,
            "autoInfoFieldColoringDidChange", Interface, "Color information labels by field"),
        box("_scrollWheelAlwaysZoomsButton", "scrollwheel_always_zooms", Rule::TrueWhenOn,
            "scrollWheelAlwaysZoomsDidChange", Interface, "The scroll wheel zooms without Alt"),
        box("_disableMultitouchMagnifyButton", "disable_multitouch_magnify", Rule::TrueWhenOn,
            "disableMultitouchMagnifyDidChange", Interface, "Ignore pinching to zoom"),
        box("_disableMultitouchRotateButton", "disable_multitouch_rotate", Rule::TrueWhenOn,
            "disableMultitouchRotateDidChange", Interface, "Ignore two-finger rotating"),
        box("_toggleHideShowLayersModeButton", "QVPREF_TOGGLE_LAYER_HIDE_SHOW", Rule::TrueWhenOn,
            "toggleHideShowLayersModeDidChange", General, "Swap what Alt-click on a layer's Show box does"),
        box("_autoReopenAuxWindowsButton", "autoreopen_auxwindows", Rule::TrueWhenOn,
            "autoReopenAuxWindowsDidChange", General,
            "Reopen a plot's report, section and notes windows with it"),
        box("_exportReportHeadersButton", "exportReportHeaders", Rule::TrueWhenOn,
            "exportReportHeadersDidChange", Export, "Exported text begins with a header row"),
        box("_openPDFsWithPreviewButton", "open_pdfs_with_preview", Rule::TrueWhenOn,
            "openPDFsWithPreviewDidChange", Export, "Open saved PDFs in the PDF viewer"),
        box("_importRequireUUIDButton", "qvx_import_requires_uuid", Rule::TrueWhenOn,
            "importRequireUUIDDidChange", XML, "Importing light data needs instrument IDs"),
        box("_useModelPointButton", "beamexport_use_modelpt", Rule::TrueWhenOn, "useModelPointDidChange",
            Beams, "Aim beams at the model point", true),
        box("_useBeamPlaneButton", "beamexport_use_plane", Rule::TrueWhenOn, "useBeamPlaneDidChange", Beams,
            "Cut beams at the beam plane", true),
        popUp("_beamExportFormatPopup", "beam_export_format", Rule::ItemValue, "beamExportFormatDidChange",
              Beams, "Beam export format:",
              {"Comma-separated text", "Plain text", "Script", "POV-Ray scene", "Collada model"},
              {"csv", "txt", "scr", "pov", "dae"}, true),
        popUp("_beamExportLocationPopup", "beam_export_location", Rule::ItemIndex,
              "beamExportLocationDidChange", Beams,
              "Export beams to:", {"A place chosen each time", "The plot's folder"}, {}, true),
        popUp("_modelShaderPopup", "GLSL_SHADER", Rule::ItemValue, "modelShaderDidChange", Beams,
              "Model shader:",
              {"Basic lighting (per vertex)", "Basic lighting", "Basic lighting (double-sided)"},
              {"GLSLBasicLightingLS", "GLSLBasicLighting", "GLSLBasicLightingDS"}, true),
        box("_allowPostPutButton", "allow_post_and_put_connections", Rule::TrueWhenOn,
            "allowPostPutDidChange", Network, "Shared plots accept POST and PUT requests"),
        box("_browserCacheManifestButton", "use_cache_manifest", Rule::TrueWhenOn,
            "browserCacheManifestDidChange", Network, "Browsers may keep the shared pages offline"),
        field("_universeSeparatorField", "universeSeparator", Rule::Text, "universeSeparatorFieldDidChange",
              Notation, "DMX universe separator:"),
        field("_keyBlockRowsField", "key_block_rows", Rule::Integer, "keyBlockRowsFieldDidChange", KeyBlock,
              "Rows per key block column (0: one column):"),
        field("_colorMultipleField", "multiple_color_character", Rule::Text, "colorMultipleFieldDidChange",
              Notation, "Character joining several colors:"),
        field("_negativeXField", "negativeXlabel", Rule::Text, "negativeXFieldDidChange", Notation,
              "Offset prefix toward -X:"),
        field("_negativeYField", "negativeYlabel", Rule::Text, "negativeYFieldDidChange", Notation,
              "Offset prefix toward -Y:"),
        field("_positiveXField", "positiveXlabel", Rule::Text, "positiveXFieldDidChange", Notation,
              "Offset prefix toward +X:"),
        field("_positiveYField", "positiveYlabel", Rule::Text, "positiveYFieldDidChange", Notation,
              "Offset prefix toward +Y:"),
        box("_keyBlockShowUseCountButton", "key_block_show_use_counts", Rule::TrueWhenOn,
            "keyBlockShowUseCountDidChange", KeyBlock, "Key labels show use counts"),
        box("_useCountShowsInventoryButton", "key_use_count_ignores_inventory", Rule::TrueWhenOff,
            "useCountShowsInventoryDidChange", KeyBlock, "Use counts show the inventory count"),
        box("_titleKeyBlocksKeepSizeButton", "title_keyblock_update_keeps_size", Rule::TrueWhenOn,
            "titleKeyBlocksKeepSizeDidChange", KeyBlock, "Rebuilt title and key blocks keep their size"),
        box("_appendPoundToUnitNumberButton", "add_pound_to_unit_numbers", Rule::TrueWhenOn,
            "appendPoundToUnitNumberDidChange", Notation, "Write unit numbers with a leading #"),
        box("_duplicateUsesRelativeFocusButton", "duplicate_uses_relative_focus", Rule::TrueWhenOn,
            "duplicateUsesRelativeFocusDidChange", Focus,
            "A duplicate's focus keeps its offset from the instrument"),
        box("_dimensionHashesButton", "dimension_hashes", Rule::TrueWhenOn, "dimensionHashesDidChange",
            Interface, "Dimension lines end in hash marks"),
        box("_commaDelimiterButton", "useCommaDelimiter", Rule::TrueWhenOn, "commaDelimiterDidChange", Export,
            "Separate exported text with commas instead of tabs"),
        box("_bounceUsesDefAdjZButton", "bounce_uses_d_adj_z", Rule::TrueWhenOn, "bounceUsesDefAdjZDidChange",
            Focus, "Bounce focus uses the default height adjustment"),
        box("_bounceUsesLightYButton", "bounce_uses_light_y", Rule::TrueWhenOn, "bounceUsesLightYDidChange",
            Focus, "Bounce focus uses the instrument's Y"),
        box("_focusMovesWithLightButton", "focus_moves_with_light", Rule::TrueWhenOn,
            "focusMovesWithLightDidChange", Focus, "Moving an instrument moves its focus point"),
        box("_originChangeMovesFocusButton", "origin_change_moves_focus", Rule::TrueWhenOn,
            "originChangeMovesFocusDidChange", Focus, "Moving the origin moves the focus points"),
        {"_previewQualitySlider",
         "preview_quality",
         Kind::Slider,
         Rule::Number,
         "previewQualitySliderChange",
         Format,
         "Preview quality in saved plots:",
         {},
         {}},
        box("_jpegQVImageFormatButton", "qv_jpg_image_format", Rule::TrueWhenOn, "jpegQVImageFormatDidChange",
            Format, "Keep pictures as JPEG in plots"),
        box("_srgbColorSpaceFormatButton", "use_srgb_colorspace", Rule::TrueWhenOn,
            "srgbColorSpaceFormatDidChange", Format, "Tag pictures as sRGB"),
        box("_xmlPasteboardButton", "xml_pasteboard_format", Rule::TrueWhenOn, "xmlPasteboardDidChange",
            Format, "Copy objects also as XML text"),
        box("_pngQVXImageFormatButton", "qvx_png_image_format", Rule::TrueWhenOn,
            "pngQVXImageFormatDidChange", XML, "Write pictures as PNG instead of JPEG"),
        box("_pdfNoBitmapQVXImageFormatButton", "qvx_pdf_images_no_bitmap", Rule::NoBitmap,
            "pdfNoBitmapQVXImageFormatDidChange", XML, "Leave out the bitmap of PDF pictures"),
        box("_pdfQVXImageFormatButton", "qvx_preserve_pdf", Rule::TrueWhenOn, "pdfQVXImageFormatDidChange",
            XML, "Keep the PDF of PDF pictures"),
        box("_plaintextQVXFormatButton", "qvx_include_plain_text", Rule::TrueWhenOn,
            "plaintextQVXFormatDidChange", XML, "Write plain text beside styled text"),
        box("_skipPrologQVXFormatButton", "qvx_skip_xml_prolog", Rule::TrueWhenOn,
            "skipPrologQVXFormatDidChange", XML, "Write XML plots without the XML declaration"),
        {"_keyReplaceDataOptionMatrix",
         "keyentry_replacement_option",
         Kind::RadioGroup,
         Rule::ItemIndex,
         "keyReplaceDataOptionDidChange",
         Format,
         "When a new key brings a type the plot has:",
         {"Ask", "Keep the plot's type", "Replace it"},
         {}},
        field("_netServicePortField", "net_sharing_port", Rule::Port, "netServicePortFieldDidChange", Network,
              "Sharing port (0: any free port):"),
        field("_oscPortField", "osc_port", Rule::Port, "oscPortFieldDidChange", Network,
              "OSC port (0: any free port):"),
        field("_oscTargetField", "osc_connection_name", Rule::OSCName, "oscTargetFieldDidChange", Network,
              "OSC target:"),
        box("_oscSendsDimmersButton", "osc_out_sends_dimmers", Rule::TrueWhenOn, "oscSendsDimmersDidChange",
            Network, "OSC sends dimmer levels"),
        box("_restoreConnectionsButton", "restore_ext_connections", Rule::TrueWhenOn,
            "restoreConnectionsDidChange", Network, "Restore network connections at launch"),
        popUp("_dmxProtocolButton", "dmxin_protocol", Rule::ItemIndex, "dmxProtocolDidChange", Network,
              "DMX input:", {"Art-Net", "sACN"}),
        popUp("_autosaveDelayButton", "AutosaveDelay", Rule::AutosaveDelay, "autosaveDelayChanged", General,
              "Autosave:", {"Every 30 seconds", "Every minute", "Every 5 minutes", "Never"}),
    };
    return table;
}

const QVPrefsController::Control *QVPrefsController::control(const QString &outlet)
{
    for (const Control &control : controls()) {
        if (control.outlet == outlet)
            return &control;
    }
    return nullptr;
}

const QStringList &QVPrefsController::pageTitleKeys()
{
    static const QStringList keys = {
        "pref_tab_general_title", "pref_tab_interface_title", "pref_tab_automatic_title",
        "pref_tab_format_title",  "pref_tab_notation_title",  "pref_tab_keyblock_title",
        "pref_tab_xml_title",     "pref_tab_export_title",    "pref_tab_focus_title",
        "pref_tab_beams_title",   "pref_tab_network_title",   "pref_tab_updates_title"};
    return keys;
}

QString QVPrefsController::localized(const QString &key)
{
    return Strings::localized(key, StringsTable);
}

QVPrefsController::QVPrefsController(QObject *parent) : QObject(parent), m_addressLister(&systemAddresses)
{
    m_oscPopUp.items = {localized("Off"), localized("any interface")};
    m_oscPopUp.selected = OSCOffItem;
}

QVPrefsController::~QVPrefsController()
{
    // The observer goes first, so no new notification starts work for a controller being torn
    // down. The join is required: the worker uses this object, and destroying a std::thread that
    // is still joinable ends the program.
    removeObservers();
    waitForNetworkHosts();
}

void QVPrefsController::applicationFinishedLaunchingPrefsAreLoaded()
{
    setStatesUsingStandardDefaults();
    // Calling this method a second time replaces the observer instead of adding another.
    removeObservers();
    // Any store's writes, from any thread; the refresh itself always runs on the main thread.
    QPointer<QVPrefsController> self(this);
    // The closure holds its own share of the flag and a guarded pointer, never this, so a refresh
    // still queued for the main thread can run after the controller is gone.
    auto pending = m_refreshPending;
    m_defaultsObserver = NotificationCenter::defaultCenter().addObserverForName(
        UserDefaults::DidChangeNotification, nullptr,
        [self, pending](const Notification &) { refreshOnMainThread(self, pending); });
}

void QVPrefsController::applicationWillTerminate()
{
    // Watching ends before the final write, so that write sets off no refresh. A failure is only
    // logged and does not hold up the quit.
    removeObservers();
    waitForNetworkHosts();
    if (!UserDefaults::standard().synchronize())
        qWarning("Preferences: the preferences could not be written at quit");
}

void QVPrefsController::removeObservers()
{
    // exchange empties the member in the same step, so quitting and then destroying the controller
    // hands the real token over just once.
    NotificationCenter::defaultCenter().removeObserver(std::exchange(m_defaultsObserver, {}));
}

void QVPrefsController::setStatesUsingStandardDefaults()
{
    refreshOnMainThread(this, m_refreshPending);
}

// Reads all rows again rather than the one that changed, since one key can affect two controls:
// qvx_preserve_pdf has its own box and also enables the no-bitmap box.
void QVPrefsController::setupInterfaceForStandardDefaults()
{
    // A refresh may write (the repaired separator), which asks for another: run it after this one.
    if (m_refreshing) {
        // Reached when a write made inside the loop below notifies at once. It only leaves a
        // request, because nesting would start over in the middle of a pass.
        m_refreshAgain = true;
        return;
    }
    m_refreshing = true;
    do {
        // Reset before the pass, so a request made during it is kept. With no separator stored,
        // the first pass writes the full stop and may ask for a second, which finds it, writes
        // nothing and ends the loop.
        m_refreshAgain = false;
        for (const Control &control : controls())
            m_states.insert(control.outlet, stateFromDefaults(control));
    } while (m_refreshAgain);
    // Released before the signal, so a receiver that stores a preference gets a refresh of its
    // own.
    m_refreshing = false;
    Q_EMIT interfaceChanged();
}

// Turns the stored value into what the control shows: a bool for check boxes, text for fields, a
// number for the slider, and an index for pop-ups and radio groups, where -1 is no choice. It also
// writes in one case, when no universe separator is stored.
QVPrefsController::ControlState QVPrefsController::stateFromDefaults(const Control &control)
{
    UserDefaults &defaults = UserDefaults::standard();
    ControlState state;
    if (control.alwaysDisabled) {
        state.enabled = false;
        return state;
    }
    const QString &key = control.key;
    switch (control.rule) {
    case StoreRule::TrueWhenOn:
        state.value = defaults.boolForKey(key);
        break;
    case StoreRule::TrueWhenOff:
        // Inverted because the key states the opposite of the title: disable_color_search set to
        // true shows an unticked box.
        state.value = !defaults.boolForKey(key);
        break;
    case StoreRule::NoBitmap:
        // The box can be changed only while PDFs are kept, but its stored value shows even when it
        // is disabled.
        state.value = defaults.boolForKey(key);
        state.enabled = defaults.boolForKey(PreservePDFKey);
        break;
    case StoreRule::Text: {
        // Absent and empty differ: an absent separator is replaced by a full stop and saved, while
        // one the user has cleared stays empty.
        std::optional<QString> text = defaults.stringForKey(key);
        if (!text && key == UniverseSeparatorKey) {
            defaults.setObject(UniverseSeparatorFallback, key);
            text = UniverseSeparatorFallback;
        }
        state.value = text.value_or(QString());
        break;
    }
    case StoreRule::OSCName: {
        // One target name is stored as a fixed constant and shown in the user's language;
        // storeControlValue turns the typed name back into the constant.
        const QString name = defaults.stringForKey(key).value_or(QString());
        state.value = name == TramliteConnectionName ? localized("Tramlite") : name;
        break;
    }
    case StoreRule::Integer:
    case StoreRule::Port:
        state.value = QString::number(defaults.integerForKey(key));
        break;
    case StoreRule::Number:
        state.value = defaults.doubleForKey(key);
        break;
    case StoreRule::ItemIndex: {
        // The range is tested on the 64-bit number before it is narrowed to int; otherwise
        // 4294967296 would become 0 and show the first item. With the two DMX inputs, 0 and 1 are
        // choices and 2 gives -1.
        const qint64 index = defaults.integerForKey(key);
        state.value = index >= 0 && index < control.itemTitles.size() ? int(index) : -1;
        break;
    }
    case StoreRule::ItemValue:
        state.value = int(control.itemValues.indexOf(defaults.stringForKey(key).value_or(QString())));
        break;
    case StoreRule::AutosaveDelay: {
        const qint64 seconds = defaults.integerForKey(key);
        const auto found = std::find(AutosaveSeconds.begin(), AutosaveSeconds.end(), seconds);
        // 60 is found at index 1. A number not in the list, such as 0 or 45, gives the end and so
        // index 3, which is Never.
        state.value = int(found - AutosaveSeconds.begin());
        break;
    }
    }
    return state;
}

// Only stores; m_states follows when the write's notification brings a refresh. An outlet without
// a row is ignored.
void QVPrefsController::controlDidChange(const QString &outlet, const QVariant &value)
{
    if (const Control *changed = control(outlet))
        storeControlValue(*changed, value);
}

void QVPrefsController::storeControlValue(const Control &control, const QVariant &value)
{
    UserDefaults &defaults = UserDefaults::standard();
    const QString &key = control.key;
    switch (control.rule) {
    case StoreRule::TrueWhenOn:
        defaults.setBool(value.toBool(), key);
        break;
    case StoreRule::TrueWhenOff:
        defaults.setBool(!value.toBool(), key);
        break;
    case StoreRule::NoBitmap:
        // True can be stored only while PDFs are kept; ticking the box otherwise stores false.
        defaults.setBool(value.toBool() && defaults.boolForKey(PreservePDFKey), key);
        break;
    case StoreRule::Text:
        defaults.setObject(value.toString(), key);
        break;
    case StoreRule::OSCName: {
        // The name is recognised in upper or lower case and stored as the constant; another name
        // is stored as typed.
        const QString name = value.toString();
        defaults.setObject(name.compare("tramlite", Qt::CaseInsensitive) == 0 ? TramliteConnectionName : name,
                           key);
        break;
    }
    case StoreRule::Integer:
        // A negative row count has no layout: it is one column, as 0 is.
        defaults.setInteger(std::max<qint64>(0, leadingInteger(value.toString())), key);
        break;
    case StoreRule::Port: {
        // Ports no server can listen on become 0: any free port.
        const qint64 port = leadingInteger(value.toString());
        // 80 and 70000 are both stored as 0, 8000 as it is. The field shows the corrected number
        // after the next refresh.
        defaults.setInteger(port < LowestPort || port > HighestPort ? 0 : port, key);
        break;
    }
    case StoreRule::Number:
        // Rounded to single precision first, so 0.7 is stored as about 0.69999999.
        defaults.setDouble(double(float(value.toDouble())), key);
        break;
    case StoreRule::ItemIndex:
        defaults.setInteger(value.toInt(), key);
        break;
    case StoreRule::ItemValue: {
        // An index outside the values writes nothing, so the earlier choice stays.
        const int item = value.toInt();
        if (item >= 0 && item < control.itemValues.size())
            defaults.setObject(control.itemValues[item], key);
        break;
    }
    case StoreRule::AutosaveDelay: {
        const int item = value.toInt();
        // Index 1 gives 60. Never, index 3, lies past the last entry and gives 0, as does -1.
        const int seconds =
            item >= 0 && item < int(AutosaveSeconds.size()) ? AutosaveSeconds[size_t(item)] : 0;
        defaults.setInteger(seconds, key);
        // Handed on directly as well, so the new delay reaches a document controller that is
        // already running.
        if (QVDocumentController *documents = QVDocumentController::sharedDocumentController())
            documents->setAutosavingDelay(seconds);
        break;
    }
    }
    // Posted after the switch, so a receiver that reads the preference gets the new value. Each
    // store of the key posts, even when the value is the one it had.
    if (key == DimensionHashesKey)
        NotificationCenter::defaultCenter().post(DimensionStyleChangedNotification, this);
    else if (key == DMXProtocolKey)
        NotificationCenter::defaultCenter().post(QVAppDelegate::DMXSettingChangeNotification, this);
}

std::optional<QString> QVPrefsController::tableView(int row) const
{
    if (row < 0 || row >= pageTitleKeys().size())
        return std::nullopt;
    return localized(pageTitleKeys()[row]);
}

void QVPrefsController::tableViewSelectionDidChange(int row)
{
    // Selecting the page already shown is dropped, so a view that sets its row in answer to the
    // signal does not set off another.
    if (row < 0 || row >= PageCount || row == m_selectedPage)
        return;
    m_selectedPage = row;
    Q_EMIT selectedPageChanged(row);
}

void QVPrefsController::setColorSearchPrefixes(QObject *window)
{
    // The sheet may end after the controller has gone; its answer is then dropped.
    QPointer<QVPrefsController> self(this);
    ZQTextEntrySheetManager::runTextEntrySheetWithWindow(
        window,
        [self](const QString &prefixes) {
            if (self)
                self->didEndSearchPrefixesSheet(prefixes);
        },
        localized(PrefixesMessage), localized(PrefixesDetail),
        controlState(QStringLiteral("_colorprefixesField")).value.toString());
}

void QVPrefsController::didEndSearchPrefixesSheet(const std::optional<QString> &prefixes)
{
    // No value writes nothing, while an empty text is stored: by the sheet's own wording, blank
    // means searching all entries.
    if (prefixes)
        UserDefaults::standard().setObject(*prefixes, ColorSearchPrefixesDefault);
}

// The listing starts before the window is asked to appear, so it opens with its network controls
// already disabled.
void QVPrefsController::showWindow()
{
    refreshNetworkHosts();
    Q_EMIT windowShouldShow();
}

// Call this from one thread only, because m_worker has no lock. It waits for a listing still under
// way, then starts a new one.
void QVPrefsController::refreshNetworkHosts()
{
    // Disabled until the new list is in, so no choice is made from a list about to be replaced.
    m_refreshButtonsEnabled = false;
    m_netSharingPopUp.enabled = false;
    m_oscPopUp.enabled = false;
    Q_EMIT interfaceChanged();
    // The listing before is done or nearly: the interfaces are read in moments.
    waitForNetworkHosts();
    // The old thread has to be joined by now: assigning to a std::thread that is still joinable
    // ends the program.
    m_worker = std::thread([this] { setupNetworkInterfaces(); });
}

// joinable is false before the first listing and after a join, so further calls do nothing. The
// caller blocks here, so the worker must never wait for the calling thread in turn.
void QVPrefsController::waitForNetworkHosts()
{
    if (m_worker.joinable())
        m_worker.join();
}

// Runs on the worker thread, so it leaves the pop-ups and preferences alone and passes the list to
// the main thread by value.
void QVPrefsController::setupNetworkInterfaces()
{
    std::optional<QStringList> addresses;
    // An exception that left a thread's function would end the program. Caught here, it leaves
    // addresses unset, which counts as a failure below.
    try {
        addresses = m_addressLister ? m_addressLister() : std::nullopt;
    } catch (const std::exception &error) {
        qWarning("Preferences: listing the network addresses failed: %s", error.what());
    } catch (...) {
        qWarning("Preferences: listing the network addresses failed");
    }
    // Unset means the listing failed; an empty list means it worked but found nothing, and still
    // goes on to clear the pop-ups. After a failure the controls stay disabled until a later
    // listing brings addresses.
    if (!addresses) {
        ZQStatusReporter::reportStatus(NetworkErrorMessage, NetworkErrorLevel);
        return;
    }
    // The destructor waits for this thread, so the controller is there to point at.
    QPointer<QVPrefsController> self(this);
    RunLoop::performOnMain([self, list = *addresses] {
        if (self)
            self->populateNetworkPopupButtons(list);
    });
}

// Rebuilds both pop-ups and settles what is selected, correcting the preferences where a saved
// address is no longer listed. Sharing then falls back to another address, if there is one, and
// OSC to Off.
void QVPrefsController::populateNetworkPopupButtons(const QStringList &addresses)
{
    UserDefaults &defaults = UserDefaults::standard();
    m_netSharingPopUp.items.clear();
    m_netSharingPopUp.selected = -1;
    m_oscPopUp.items = {localized("Off"), localized("any interface")};
    m_oscPopUp.selected = OSCOffItem;
    const std::optional<QString> sharingAddress = defaults.stringForKey(NetSharingIPDefault);
    const std::optional<QString> oscAddress = defaults.stringForKey(OSCIPAddressDefault);
    int sharingChoice = -1;
    int oscChoice = -1;
    for (const QString &address : addresses) {
        // A colon marks an IPv6 address; the pop-ups offer IPv4 only.
        if (address.contains(u':'))
            continue;
        // The index this address is about to get in the sharing pop-up. In the OSC pop-up it is
        // two higher, after Off and any interface: the third address kept has index 2 in one and 4
        // in the other. With duplicates the first match counts.
        const int taken = int(m_netSharingPopUp.items.size());
        if (sharingChoice < 0 && address == sharingAddress)
            sharingChoice = taken;
        if (oscChoice < 0 && address == oscAddress)
            oscChoice = taken + 2;
        m_netSharingPopUp.items << address;
        m_oscPopUp.items << address;
    }
    // The writes below refresh the other controls; the pop-ups are complete by then.
    if (sharingChoice >= 0)
        m_netSharingPopUp.selected = sharingChoice;
    else if (!m_netSharingPopUp.items.isEmpty()) {
        // Peers cannot reach a loopback address: the first other one is announced if any.
        const auto reachable = std::find_if(m_netSharingPopUp.items.cbegin(), m_netSharingPopUp.items.cend(),
                                            [](const QString &item) { return !isLoopbackIPv4Address(item); });
        // With nothing but loopback addresses, the first of them is taken.
        m_netSharingPopUp.selected = reachable == m_netSharingPopUp.items.cend()
                                         ? 0
                                         : int(reachable - m_netSharingPopUp.items.cbegin());
        defaults.setObject(m_netSharingPopUp.items[m_netSharingPopUp.selected], NetSharingIPDefault);
    } else
        defaults.removeObjectForKey(NetSharingIPDefault);
    // Off was selected above and stays so when the saved address is gone or none was saved;
    // removing the key makes the preference agree.
    if (oscChoice >= 0)
        m_oscPopUp.selected = oscChoice;
    else if (oscAddress == AnyInterfaceAddress)
        m_oscPopUp.selected = OSCAnyInterfaceItem;
    else
        defaults.removeObjectForKey(OSCIPAddressDefault);
    Q_EMIT interfaceChanged();
    // The filled lists are announced first, still disabled, and enabling follows through
    // performOnMain. With no address to offer, the controls stay disabled.
    if (!m_netSharingPopUp.items.isEmpty()) {
        QPointer<QVPrefsController> self(this);
        RunLoop::performOnMain([self] {
            if (self)
                self->enableNetworkButtons();
        });
    }
}

void QVPrefsController::enableNetworkButtons()
{
    m_refreshButtonsEnabled = true;
    m_netSharingPopUp.enabled = true;
    m_oscPopUp.enabled = true;
    Q_EMIT interfaceChanged();
}

void QVPrefsController::netSharingIPChanged(int item)
{
    if (item < 0 || item >= m_netSharingPopUp.items.size())
        return;
    m_netSharingPopUp.selected = item;
    // The address is stored rather than its index, because the order can differ at the next
    // listing.
    UserDefaults::standard().setObject(m_netSharingPopUp.items[item], NetSharingIPDefault);
}

void QVPrefsController::oscIPChanged(int item)
{
    if (item < 0 || item >= m_oscPopUp.items.size())
        return;
    m_oscPopUp.selected = item;
    UserDefaults &defaults = UserDefaults::standard();
    // Off is stored as no key at all, which populateNetworkPopupButtons reads back as Off.
    if (item == OSCOffItem)
        defaults.removeObjectForKey(OSCIPAddressDefault);
    else if (item == OSCAnyInterfaceItem)
        defaults.setObject(AnyInterfaceAddress, OSCIPAddressDefault);
    else
        defaults.setObject(m_oscPopUp.items[item], OSCIPAddressDefault);
}

// The wait must not hold up the launch, so it happens on a thread of its own. That thread can be
// detached because the function is static and the closure captures nothing: neither needs the
// controller.
void QVPrefsController::setupNetworkConnections()
{
    if (UserDefaults::standard().boolForKey(RestoreConnectionsKey))
        std::thread([] { restoreNetworkConnections(5); }).detach();
}

void QVPrefsController::restoreNetworkConnections(int waitSeconds)
{
    // Blocks the calling thread for the whole wait, so this must not be called on the main thread.
    std::this_thread::sleep_for(std::chrono::seconds(waitSeconds));
    // Read after the wait, so a change made during it still counts.
    const bool osc = UserDefaults::standard().boolForKey(RestoreOSCKey);
    const bool dmx = UserDefaults::standard().boolForKey(RestoreDMXKey);
    RunLoop::performOnMain([osc, dmx] {
        // Looked up only when the closure runs on the main thread, since the delegate may be gone
        // by then.
        QVAppDelegate *delegate = QVAppDelegate::shared();
        if (!delegate)
            return;
        if (osc)
            delegate->restoreOSC();
        if (dmx)
            delegate->restoreDMX();
    });
}
