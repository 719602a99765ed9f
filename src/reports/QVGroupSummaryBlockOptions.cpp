/*
 * Keeps the settings of a copied group summary block in step with the user defaults and works out
 * the outline for a stage. A new instance loads its settings when constructed; the shared one then
 * gets a panel, if a maker was set, and fills it. After that each control handler changes one
 * setting and writes its key, unless _loadingSettings says that the panel is only being filled.
 * The panel pointer ends in one of two ways: the destructor disposes of the panel, or
 * windowWillClose forgets it and then releases the shared instance.
 */
#include "reports/QVGroupSummaryBlockOptions.h"

#include "document/QVDocument.h"
#include "document/QVDocumentController.h"
#include "document/QVDocumentWorldSpace.h"
#include "platform/SharedInstance.h"
#include "platform/UserDefaults.h"

#include <cmath>
#include <utility>

namespace
{
using SharedOptions = SharedInstance<QVGroupSummaryBlockOptions>;

// A static inside a function is built at first use, so a maker can be set at any point of startup.
// It is empty until then, which means no panel.
QVGroupSummaryBlockOptions::PanelMaker &panelMaker()
{
    static QVGroupSummaryBlockOptions::PanelMaker maker;
    return maker;
}

bool isPositive(double value)
{
    // Turns away NaN and infinity as well as zero and negative numbers, so that a ratio of two
    // accepted sides makes sense.
    return std::isfinite(value) && value > 0;
}
} // namespace

void QVGroupSummaryBlockOptions::setPanelMaker(PanelMaker maker)
{
    // Affects only shared instances made afterwards; a present one keeps the panel it has.
    panelMaker() = std::move(maker);
}

QVGroupSummaryBlockOptions::QVGroupSummaryBlockOptions()
{
    loadPrefs();
}

QVGroupSummaryBlockOptions::~QVGroupSummaryBlockOptions()
{
    // The pointer is cleared before the call, so anything dispose leads back to finds no panel
    // here.
    if (Panel *panel = std::exchange(_panel, nullptr))
        panel->dispose();
}

QVGroupSummaryBlockOptions *QVGroupSummaryBlockOptions::sharedGroupSummaryBlockOptions()
{
    return SharedOptions::get().get();
}

QVGroupSummaryBlockOptions *QVGroupSummaryBlockOptions::createSharedSummaryBockOptions()
{
    // Shared before the panel is made, so that code run by the maker can already find the
    // instance.
    SharedOptions::set(std::make_shared<QVGroupSummaryBlockOptions>());
    QVGroupSummaryBlockOptions *options = SharedOptions::get().get();
    if (const PanelMaker &maker = panelMaker()) {
        // The panel must be stored before the settings are loaded into it, since
        // loadSettingsIntoInterface does nothing without one.
        options->_panel = maker(*options);
        options->loadSettingsIntoInterface();
    }
    return options;
}

void QVGroupSummaryBlockOptions::releaseSharedSummaryBockOptions()
{
    SharedOptions::release();
}

QVDocument *QVGroupSummaryBlockOptions::currentDocument()
{
    const QVDocumentController *controller = QVDocumentController::sharedDocumentController();
    // Null without a controller or a current document, and also when the current document is of
    // another kind.
    return controller ? dynamic_cast<QVDocument *>(controller->currentDocument().get()) : nullptr;
}

// ---- Settings ----

void QVGroupSummaryBlockOptions::loadPrefs()
{
    const UserDefaults &defaults = UserDefaults::standard();
    // This one key stands for the whole set: restoreDefaultSettings writes it along with the
    // others, so without it nothing is read and the defaults are used.
    if (!defaults.hasValueForKey(StageLeftDefault)) {
        restoreDefaultSettings();
        return;
    }
    // The number is taken as stored, without a range check. The same goes for the layout, where an
    // unknown value leads to an empty outline.
    _copyOption = int(defaults.integerForKey(CopyTypeDefault));
    _getFocus = defaults.boolForKey(UsesFocusDefault);
    _consoleModeOption = defaults.boolForKey(ConsoleModeDefault);
    _locationOption = int(defaults.integerForKey(LocationOptionDefault));
    _graphicSize = defaults.doubleForKey(GraphicSizeDefault);
    _graphicOption = int(defaults.integerForKey(LayoutOptionDefault));
    _slString = defaults.stringForKey(StageLeftDefault).value_or(QString());
    _srString = defaults.stringForKey(StageRightDefault).value_or(QString());
    _dsString = defaults.stringForKey(DownstageDefault).value_or(QString());
    _usString = defaults.stringForKey(UpstageDefault).value_or(QString());
    _listXSpacing = defaults.doubleForKey(ListXSpacingDefault);
    _listYSpacing = defaults.doubleForKey(ListYSpacingDefault);
}

void QVGroupSummaryBlockOptions::restoreDefaultSettings()
{
    const QVDocument *document = currentDocument();
    // Without a document or its world, the imperial extents are used.
    const bool metric = document && document->world() && document->world()->usesMetricSystem();
    _copyOption = CopyMappedGraphic;
    _getFocus = false;
    _consoleModeOption = false;
    _locationOption = CombinedLocation;
    _graphicSize = 100;
    _graphicOption = WidthFixed;
    // Stage left is positive and stage right negative, with the centre line at 0. The metric
    // extents span 10 m by 10 m, the imperial ones 32 by 30 feet, which at size 100 with the width
    // fixed gives an outline of 100 by 93.75.
    _slString = metric ? QStringLiteral("5m") : QStringLiteral("16'-0\"");
    _srString = metric ? QStringLiteral("-5m") : QStringLiteral("-16'-0\"");
    _dsString = metric ? QStringLiteral("0m") : QStringLiteral("0'-0\"");
    _usString = metric ? QStringLiteral("10m") : QStringLiteral("30'-0\"");
    _listXSpacing = 4;
    _listYSpacing = 16;

    // Writing the stage left key among these makes the next loadPrefs read the stored values
    // instead of coming back here.
    UserDefaults &defaults = UserDefaults::standard();
    defaults.setInteger(_copyOption, CopyTypeDefault);
    defaults.setBool(_getFocus, UsesFocusDefault);
    defaults.setInteger(_locationOption, LocationOptionDefault);
    defaults.setDouble(_graphicSize, GraphicSizeDefault);
    defaults.setInteger(_graphicOption, LayoutOptionDefault);
    defaults.setObject(_slString, StageLeftDefault);
    defaults.setObject(_srString, StageRightDefault);
    defaults.setObject(_dsString, DownstageDefault);
    defaults.setObject(_usString, UpstageDefault);
    defaults.setDouble(_listXSpacing, ListXSpacingDefault);
    defaults.setDouble(_listYSpacing, ListYSpacingDefault);
}

void QVGroupSummaryBlockOptions::loadSettingsIntoInterface()
{
    if (!_panel)
        return;
    // Filling a control can set off its handler, which would write the value straight back. The
    // former flag is restored, rather than false, so that a nested load does not lift the guard of
    // the outer one.
    const bool wasLoading = std::exchange(_loadingSettings, true);
    _panel->loadSettings(*this);
    _loadingSettings = wasLoading;
}

QString QVGroupSummaryBlockOptions::extentString(Extent extent) const
{
    // The cast lets both forms share one switch; the setting is only read and returned as a copy.
    return const_cast<QVGroupSummaryBlockOptions *>(this)->extentSetting(extent);
}

QString &QVGroupSummaryBlockOptions::extentSetting(Extent extent)
{
    switch (extent) {
    case StageLeft:
        return _slString;
    case StageRight:
        return _srString;
    case Downstage:
        return _dsString;
    // Upstage leaves the switch for the final return, so every path returns a setting.
    case Upstage:
        break;
    }
    return _usString;
}

const QString &QVGroupSummaryBlockOptions::extentDefault(Extent extent)
{
    // Must pair each extent with the same side as extentSetting does, because extentFieldChanged
    // takes the setting from one and the key from the other.
    switch (extent) {
    case StageLeft:
        return StageLeftDefault;
    case StageRight:
        return StageRightDefault;
    case Downstage:
        return DownstageDefault;
    case Upstage:
        break;
    }
    return UpstageDefault;
}

QRectF QVGroupSummaryBlockOptions::graphicOutlineForSize(const QSizeF &stage) const
{
    // For size 100 and a stage of 400 by 200: 100 by 50 with the width fixed, 200 by 100 with the
    // height fixed, and 100 by 100 for the square.
    const double s = _graphicSize, w = stage.width(), h = stage.height();
    // A stage of no width or depth (typed extents can make one) has no outline, rather than one
    // of infinite size.
    switch (_graphicOption) {
    case WidthFixed:
        return isPositive(w) && isPositive(h) ? QRectF(0, 0, s, s * h / w) : QRectF();
    case HeightFixed:
        return isPositive(w) && isPositive(h) ? QRectF(0, 0, s * w / h, s) : QRectF();
    case Square:
        // Nothing is divided here, so the stage's sides are not checked and its proportions are
        // not kept.
        return QRectF(0, 0, s, s);
    default:
        return QRectF();
    }
}

// ---- Control handlers ----

void QVGroupSummaryBlockOptions::copyTypeChanged(int index)
{
    if (_loadingSettings)
        return;
    // The index is stored as it comes, so renumbering CopyType would change the meaning of
    // settings already stored.
    _copyOption = index;
    UserDefaults::standard().setInteger(_copyOption, CopyTypeDefault);
}

void QVGroupSummaryBlockOptions::mapTypeChanged(int index)
{
    if (_loadingSettings)
        return;
    // Index 1 stands for the focus; any other index turns it off.
    _getFocus = index == 1;
    UserDefaults::standard().setBool(_getFocus, UsesFocusDefault);
}

void QVGroupSummaryBlockOptions::locationOptionsChanged(int index)
{
    if (_loadingSettings)
        return;
    _locationOption = index;
    UserDefaults::standard().setInteger(_locationOption, LocationOptionDefault);
}

void QVGroupSummaryBlockOptions::graphicSizeChanged(double size)
{
    if (_loadingSettings)
        return;
    // Not checked here: a size of zero or less gives an outline that mappedGraphicShapes turns
    // away.
    _graphicSize = size;
    UserDefaults::standard().setDouble(_graphicSize, GraphicSizeDefault);
}

void QVGroupSummaryBlockOptions::graphicOptionChanged(int index)
{
    if (_loadingSettings)
        return;
    _graphicOption = index;
    UserDefaults::standard().setInteger(_graphicOption, LayoutOptionDefault);
}

void QVGroupSummaryBlockOptions::consoleModeChanged(bool on)
{
    if (_loadingSettings)
        return;
    _consoleModeOption = on;
    UserDefaults::standard().setBool(_consoleModeOption, ConsoleModeDefault);
}

QString QVGroupSummaryBlockOptions::extentFieldChanged(Extent extent, const QString &text)
{
    QString &setting = extentSetting(extent);
    // While loading, the text is ignored and the field gets the present setting back.
    if (_loadingSettings)
        return setting;
    // The rewritten text is stored and returned, so the field, the setting and the user default
    // agree.
    setting = regularizeString(text);
    UserDefaults::standard().setObject(setting, extentDefault(extent));
    return setting;
}

void QVGroupSummaryBlockOptions::listXFieldChanged(double spacing)
{
    if (_loadingSettings)
        return;
    // This is the gap between the end of one label's box and the start of the next.
    _listXSpacing = spacing;
    UserDefaults::standard().setDouble(_listXSpacing, ListXSpacingDefault);
}

void QVGroupSummaryBlockOptions::listYFieldChanged(double spacing)
{
    if (_loadingSettings)
        return;
    // Unlike the horizontal spacing this is the whole step from row to row, text height included.
    _listYSpacing = spacing;
    UserDefaults::standard().setDouble(_listYSpacing, ListYSpacingDefault);
}

QString QVGroupSummaryBlockOptions::regularizeString(const QString &text)
{
    const QVDocument *document = currentDocument();
    const QVDocumentWorldSpace *world = document ? document->world() : nullptr;
    if (!world)
        return text;
    // Reading the text as a number and writing it out again gives every extent the ruler's one
    // style, however it was typed.
    return world->rulerStringFromFloat(world->floatWithUnitsObject(QVariant(text)));
}

void QVGroupSummaryBlockOptions::resetSettings()
{
    // The settings have to change first, since the panel is filled from them.
    restoreDefaultSettings();
    loadSettingsIntoInterface();
}

void QVGroupSummaryBlockOptions::windowWillClose()
{
    // The panel goes by itself: it is no longer the options' to dispose of.
    _panel = nullptr;
    // An instance that is no longer the shared one must not end its successor. The release can
    // destroy this object, so it comes last, with the panel already forgotten so that the
    // destructor does not dispose of it.
    if (sharedGroupSummaryBlockOptions() == this)
        releaseSharedSummaryBockOptions();
}
