// The inspector as the controller of one document window's pane: its link to the document, what
// it observes, the tab rule and the filling of the shared controls.
#include "inspector/QVInspector.h"

#include "database/QVKey.h"
#include "database/QVKeyEntry.h"
#include "dmx/QVDeviceChannel.h"
#include "dmx/QVDeviceInfo.h"
#include "document/QVDocument.h"
#include "document/QVDocumentSelection.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayerManager.h"
#include "document/QVToolPalette.h"
#include "inspector/QVSelectionInfoProperties.h"
#include "inspector/QVSelectionInfoProperty.h"
#include "inspector/QVSelectionProperties.h"
#include "inspector/QVSelectionProperty.h"
#include "platform/Strings.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "shapes/QVGroup.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeRoles.h"

#include <array>

namespace
{
const QString SelectionChange = QVDocumentSelection::SelectionChangeNotification;
const QString DocumentChange = QVDocument::DocumentChangeNotification;

// Tool tip keys of the cells, in cell order.
const std::array<QString, QVInspector::CellCount> CellToolTipKeys = {
    QStringLiteral("Document"), QStringLiteral("Layers"),  QStringLiteral("Drawing"),
    QStringLiteral("Measurement"), QStringLiteral("Symbol"), QStringLiteral("Position"),
    QStringLiteral("Info"),     QStringLiteral("Tools"),   QStringLiteral("beams")};

// Three-state value for a check box: -1 when the selected shapes disagree, otherwise 1 or 0. The
// mixed case is tested first because one object cannot stand for several values. A property
// without a value reads as false and gives 0.
int checkState(const QVSelectionProperty &property)
{
    if (property.hasMultipleValues())
        return -1;
    return property.object().toBool() ? 1 : 0;
}

// An invalid variant and one that cannot become a Color both give nullopt, so callers leave the
// colour well unset instead of showing a made-up colour.
std::optional<Color> colorOf(const QVariant &value)
{
    if (!value.isValid() || !value.canConvert<Color>())
        return std::nullopt;
    return value.value<Color>();
}

// A shape counts as a position in two ways: it has the role itself, or it is a group whose special
// object has it. A group without a special object is not a position, and the group's other members
// are not looked at.
bool isPosition(const QVShape &object)
{
    if (dynamic_cast<const QVPositionRole *>(&object))
        return true;
    const auto *group = dynamic_cast<const QVGroup *>(&object);
    return group && group->specialObject() && dynamic_cast<const QVPositionRole *>(group->specialObject());
}
} // namespace

QVInspector::QVInspector() = default;

// The observers hold lambdas that capture this, so they must be gone before the object is. The
// pane was given raw pointers to the two property lists owned here, so it is made to drop them
// before the members are destroyed.
QVInspector::~QVInspector()
{
    removeNotifications();
    if (_pane)
        _pane->setPropertyLists(nullptr, nullptr);
}

// Life and link to the document

void QVInspector::awakeFromNib()
{
    // Setup runs once. The flag is set at the very end, so a second call after a finished awake
    // changes nothing and does not replace the lists the pane points at.
    if (_initialAwakeFinished)
        return;
    _properties = std::make_unique<QVSelectionProperties>();
    _infoProperties = std::make_unique<QVSelectionInfoProperties>();
    if (_pane) {
        // The pane gets its lists and document before awakeControls, so they are in place when the
        // controls wake up.
        _pane->setPropertyLists(_properties.get(), _infoProperties.get());
        _pane->attachDocument(_currentDocument);
        _pane->awakeControls();
    }
    // After the tables: they rebuild the lists on a selection change before the controls fill.
    setupNotifications();
    setupLayersTableSortIndicator();
    setupWithDocument();
    if (_pane)
        _pane->updateKeyMenu();
    // The tab is set directly, not through setCurrentTab, so this step marks the Drawing cell
    // without running the rule in setTabForStatus.
    _current_tab = DrawingTab;
    if (_pane)
        _pane->selectCell(cellForTab(_current_tab));
    _initialAwakeFinished = true;
}

void QVInspector::setupNotifications()
{
    // Guards against double registration, which would run each handler twice per notification.
    // removeNotifications clears the flag, so the pair can be used to register again.
    if (_notificationsAreSetup)
        return;
    NotificationCenter &center = NotificationCenter::defaultCenter();
    _observers.append(center.addObserver(this, SelectionChange, nullptr,
                                         [this](const Notification &n) { selectionStatusChange(n); }));
    // The sender is not checked: a tool change in any palette refills the controls, but from this
    // inspector's own document, so a foreign change only costs a refresh.
    _observers.append(center.addObserver(this, QVToolPalette::ToolDidChangeNotification, nullptr,
                                         [this](const Notification &) { setupBasedOnSelection(); }));
    _observers.append(center.addObserver(this, DocumentChange, nullptr, [this](const Notification &n) {
        // Every edit posts this: the symbols and key counts are left to their own changes, but
        // for a key replaced whole (a library taken, unused types removed, either undone).
        if (!_currentDocument || n.object != _currentDocument || _currentDocument->qvclosing())
            return;
        // The weak reference names the key the symbols were last compared with. If that key has
        // expired, lock() gives null, which differs from a live key, and the symbols are set up
        // again. An ordinary edit keeps the same key and skips this.
        if (_symbolsKey.lock() != _currentDocument->key())
            setupSymbols();
        setupDocumentControls();
    }));
    // Undo and redo in this document's window rebuild as a selection change would.
    for (const QString &name : {UndoManager::DidUndoChangeNotification, UndoManager::DidRedoChangeNotification})
        _observers.append(center.addObserver(this, name, nullptr, [this](const Notification &n) {
            // Undo notifications carry their undo manager as the object, which is how those from
            // other documents are told apart.
            if (!_currentDocument || n.object != _currentDocument->undoManager())
                return;
            const QVDocumentSelection *selection = selectionManager();
            // The handler is called directly with a notification built here, so nothing is
            // broadcast to other observers. Its object is this document's own notification object,
            // since selectionStatusChange stops early for any other sender.
            selectionStatusChange(Notification{SelectionChange, selection ? selection->notificationObject() : nullptr, {}});
            // An undone resize posts no document change: the page counts and origin follow here.
            setupSizes();
            setupRulerAndOrigin();
        }));
    _observers.append(center.addObserver(this, UserDefaults::DidChangeNotification, nullptr,
                                         [this](const Notification &) { setupForPrefs(); }));
    // Any document's layer change reloads the table; the palette's choice is filtered by sender.
    _observers.append(center.addObserver(this, QVLayerManager::LayerChangeNotification, nullptr,
                                         [this](const Notification &) { updateLayers(); }));
    _observers.append(center.addObserver(this, QStringLiteral("selected_symbol_changed"), nullptr,
                                         [this](const Notification &n) { symbolSelectionChange(n); }));
    _notificationsAreSetup = true;
}

// Undoes setupNotifications and may be called when nothing is registered: the loop is then empty.
// documentWillClose, restoreCurrentDocument and the destructor all rely on that.
void QVInspector::removeNotifications()
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    for (const ObserverToken &token : std::as_const(_observers))
        center.removeObserver(token);
    _observers.clear();
    _notificationsAreSetup = false;
}

QVDocumentWorldSpace *QVInspector::currentWorldSpace() const
{
    return _currentDocument ? _currentDocument->world() : nullptr;
}

QVDocumentSelection *QVInspector::selectionManager() const
{
    return _currentDocument ? _currentDocument->selectionManager() : nullptr;
}

// Without a document the count is 0, so the tab rule treats a detached inspector like one with
// nothing selected.
qsizetype QVInspector::selectionCount() const
{
    const QVDocumentSelection *selection = selectionManager();
    return selection ? selection->selectionCount() : 0;
}

// Attaches a document to the pane and shows the tabs again, the reverse of documentWillClose. It
// does not refill the controls itself.
void QVInspector::restoreCurrentDocument(QVDocument *document)
{
    _currentDocument = document;
    if (_pane) {
        _pane->setPanelTabsVisible(true);
        _pane->attachDocument(document);
    }
    // Registering anew after attachDocument keeps the order used in awakeFromNib: the pane first,
    // then this inspector. setupNotifications alone would return at once if the observers were
    // still registered.
    removeNotifications();
    setupNotifications();
}

// Lets go of the document in steps. Sheets are cancelled while _currentDocument is still set; then
// the pane and both lists drop their references, and the pointer is cleared. From then on the null
// checks in the other methods turn late calls into no-ops.
void QVInspector::documentWillClose()
{
    cancelOpenSheets();
    if (_pane) {
        _pane->setPanelTabsVisible(false);
        _pane->attachDocument(nullptr);
    }
    if (_properties)
        _properties->setSelectionManager(nullptr);
    if (_infoProperties)
        _infoProperties->setSelectionManager(nullptr);
    _currentDocument = nullptr;
    removeNotifications();
}

void QVInspector::documentIsBrowsingVersions()
{
    if (_pane)
        _pane->setPanelTabsVisible(false);
}

void QVInspector::abortTableEditing()
{
    if (_pane)
        _pane->abortTableEditing();
}

void QVInspector::refreshInfoTableExpansion()
{
    if (_pane)
        _pane->refreshInfoExpansion();
}

// Tabs

bool QVInspector::tabChangesWithSelection(int tab)
{
    return tab == DrawingTab || tab == MeasurementTab || tab == InfoTab;
}

// Within setTabForStatus this separates Measurement and Info, which need a selection under any
// tool, from Drawing, which stays up without one while a tool other than the arrow is active.
bool QVInspector::tabMustHaveSelection(int tab)
{
    return tab == MeasurementTab || tab == InfoTab || tab == ToolsTab;
}

// Tabs and cells differ by one because EmptyTab has no cell. Tab 1 maps to cell 1, but tab 3 maps
// to cell 2. EmptyTab and numbers out of range give -1.
int QVInspector::cellForTab(int tab)
{
    if (tab < 0 || tab >= TabCount || tab == EmptyTab)
        return -1;
    return tab < EmptyTab ? tab : tab - 1;
}

// Inverse of cellForTab: cells before the gap keep their number and later ones move up by one, so
// cell 1 gives tab 1 and cell 2 gives tab 3. The result is never EmptyTab; a cell out of range
// gives -1.
int QVInspector::tabForCell(int cell)
{
    if (cell < 0 || cell >= CellCount)
        return -1;
    return cell < EmptyTab ? cell : cell + 1;
}

QString QVInspector::toolTipKeyForCell(int cell)
{
    return cell >= 0 && cell < CellCount ? CellToolTipKeys[size_t(cell)] : QString();
}

void QVInspector::setCurrentTab(int tab)
{
    // Tab 2 is only ever shown, never asked for.
    if (tab < 0 || tab >= TabCount || tab == EmptyTab)
        return;
    // The requested tab is remembered even if setTabForStatus then shows the empty panel, so the
    // cell marks the user's choice and not the panel on view.
    _current_tab = tab;
    if (_pane)
        _pane->selectCell(cellForTab(tab));
    setTabForStatus();
}

// The expansion is refreshed before the tab is shown. Showing the Info tab through setCurrentTab
// directly would skip that step, which is why cellClicked sends this tab here.
void QVInspector::setInfoTab()
{
    refreshInfoTableExpansion();
    setCurrentTab(InfoTab);
}

void QVInspector::jumpToInfoTab()
{
    setInfoTab();
}

void QVInspector::jumpToToolsTab()
{
    setCurrentTab(ToolsTab);
}

void QVInspector::cellClicked(int cell)
{
    // A cell out of range yields -1, which matches neither branch, so the click is ignored.
    const int tab = tabForCell(cell);
    if (tab == InfoTab)
        setInfoTab();
    else if (tab >= 0)
        setCurrentTab(tab);
}

void QVInspector::tabViewDidSelectTabViewItem(int tab)
{
    if ((tab == MeasurementTab || tab == InfoTab) && _window && _currentDocument)
        _window->setSelectionManagerCurrentViewToSelectedTabView();
}

// Falls back to the arrow tool when there is no document or palette. For setTabForStatus that
// means the Drawing tab gives way to the empty panel if nothing is selected.
int QVInspector::currentTool() const
{
    const QVToolPalette *tools = _currentDocument ? _currentDocument->tools() : nullptr;
    return tools ? tools->tool() : QVToolPalette::ArrowTool;
}

// One position anywhere in the selection is enough, and null entries are skipped.
bool QVInspector::selectionContainsPosition() const
{
    const QVDocumentSelection *selection = selectionManager();
    if (!selection)
        return false;
    for (const auto &object : selection->selection())
        if (object && isPosition(*object))
            return true;
    return false;
}

// Decides which panel is visible for the remembered tab. With nothing selected and the arrow tool,
// Drawing shows the empty panel; with the light tool it stays, showing the defaults for new
// shapes. _current_tab is not changed here, so the chosen tab returns by itself once something is
// selected.
void QVInspector::setTabForStatus()
{
    if (!_pane)
        return;
    const int tab = _current_tab;
    if (tabChangesWithSelection(tab) && selectionCount() == 0) {
        if (tabMustHaveSelection(tab) || currentTool() == QVToolPalette::ArrowTool) {
            _pane->showPanelTab(EmptyTab);
            return;
        }
    }
    // Sub-tab 0 is for a selection that includes a position, 1 for everything else, an empty
    // selection included. It is set before the panel is shown.
    _pane->showPositionSubTab(selectionContainsPosition() ? 0 : 1);
    _pane->showPanelTab(tab);
}

// Refresh

void QVInspector::selectionStatusChange(const Notification &notification)
{
    // Any document's change ends an open list or text sheet, and an edit in this inspector's
    // tables.
    endParameterListSheet();
    endTextViewSheet();
    // Either list may be in an edit. Focus moves to the current tab first, and only then are both
    // flags cleared, so the next notification does not repeat this.
    const bool editing = (_properties && _properties->editing()) || (_infoProperties && _infoProperties->editing());
    if (editing) {
        if (_window)
            _window->makeCurrentTabFirstResponder();
        _properties->setEditing(false);
        _infoProperties->setEditing(false);
    }
    // The steps above run for any sender; the refill below runs only for this document's
    // selection. Returning here also covers a closed document, so _currentDocument can be used
    // without a check afterwards.
    const QVDocumentSelection *selection = selectionManager();
    if (!selection || notification.object != selection->notificationObject())
        return;
    if (UserDefaults::standard().boolForKey(QStringLiteral("show_key_use_counts")))
        _currentDocument->refreshKeyCounts();
    // The pane's tables rebuild both lists on the same notification, before this observer.
    setupBasedOnSelection();
}

// Common entry for selection, tool and undo changes. It fills the controls from the selected
// shapes or, with none, from the defaults, then applies the tab rule, since the same change may
// also switch between a tab and the empty panel.
void QVInspector::setupBasedOnSelection()
{
    if (!_currentDocument)
        return;
    if (selectionCount() > 0)
        setupWithSelection();
    else
        setupWithDefault();
    setTabForStatus();
}

void QVInspector::fillControls(const QVInspectorControlValues &values)
{
    if (_pane)
        _pane->fillControls(values);
}

void QVInspector::setupWithSelection()
{
    QVDocumentSelection *selection = selectionManager();
    if (!selection)
        return;
    // Reads one key from all selected shapes and merges the answers into a property that knows
    // whether they differ. Most values below come through this; a few come from the Info list
    // instead.
    const auto get = [&](const QString &key) {
        return QVSelectionProperty::gather(selection->selection(), key, &QVShape::getSelectionProperty);
    };
    QVInspectorControlValues v;
    // 1.-3. Stroke.
    v.strokeButton = checkState(*get(QVShape::DrawStrokeProperty));
    const auto stroke = get(QVShape::StrokeColorProperty);
    // The colour's own alpha is only a first value for the slider; a valid stroke alpha below
    // replaces it. With a colour alpha of 0.5 and a stroke alpha of 0.8 the slider shows 0.8, and
    // without a stroke alpha it shows 0.5.
    if (const auto color = colorOf(stroke->object())) {
        v.strokeColorWell = *color;
        v.strokeTransparencySlider = color->alphaComponent();
    }
    v.strokeColorMultiselect = stroke->hasMultipleValues();
    const auto strokeAlpha = get(QVShape::StrokeAlphaProperty);
    if (strokeAlpha->object().isValid())
        v.strokeTransparencySlider = strokeAlpha->object().toDouble();
    v.strokeTransparencyMultiselect = strokeAlpha->hasMultipleValues();
    // 4.-6. Fill; the fill slider is not taken from the colour.
    v.fillButton = checkState(*get(QVShape::DrawFillProperty));
    const auto fill = get(QVShape::FillColorProperty);
    if (const auto color = colorOf(fill->object()))
        v.fillColorWell = *color;
    v.fillColorMultiselect = fill->hasMultipleValues();
    const auto fillAlpha = get(QVShape::FillAlphaProperty);
    if (fillAlpha->object().isValid())
        v.fillTransparencySlider = fillAlpha->object().toDouble();
    v.fillTransparencyMultiselect = fillAlpha->hasMultipleValues();
    // 7.-9. Width, line style, field style; none shows 0.
    const auto width = get(QVShape::StrokeWidthProperty);
    v.strokeWidth = width->object().toDouble();
    v.strokeWidthMultiselect = width->hasMultipleValues();
    const auto style = get(QVShape::LineStyleProperty);
    // The stored style number is not the menu position, so it is translated. The field style below
    // is used as the index directly.
    v.lineStyleIndex = int(menuIndexForLineStyle(style->object().toLongLong()));
    v.lineStyleMultiselect = style->hasMultipleValues();
    const auto fieldStyle = get(QVShape::FieldStyleProperty);
    v.fieldStyleIndex = fieldStyle->object().toInt();
    v.fieldStyleMultiselect = fieldStyle->hasMultipleValues();
    // 10. Rotation.
    const auto rotate = get(QVShape::RotateKey);
    const double r = rotate->object().toDouble();
    // The rotation is shown in two sets of controls, which must get the same values to stay in
    // step.
    v.rotateSlider = v.sfRotateSlider = r;
    v.rotateField = v.sfRotateField = degreesText(r);
    v.rotateLabel = v.sfRotateLabel =
        Strings::localized(rotate->hasMultipleValues() ? QStringLiteral("Degrees...") : QStringLiteral("Degrees"));
    // 11. The selection's instrument type in the key and the palette.
    const auto id = get(QStringLiteral("id"));
    const std::shared_ptr<QVKey> &key = _currentDocument->key();
    // The order matters: the entry is selected in the key, the notification lets observers follow,
    // and only then is the pane asked for its row. Asked earlier, it could still report the
    // previous symbol.
    if (key && id->object().isValid())
        key->selectEntryWithKeyID(id->object().toString());
    NotificationCenter::defaultCenter().post(QVKey::SymbolShouldBeSelectedNotification, this);
    const qint64 index = _pane ? _pane->symbolSelectedIndex() : -1;
    if (index >= 0 && key) {
        if (const QVKeyEntryPtr entry = key->entryAtIndex(index)) {
            const QString label = entry->labelText();
            // With several types selected the label of the one chosen row is marked as partial:
            // "Spot" becomes "(...) Spot".
            v.keyLabel = id->hasMultipleValues() ? QStringLiteral("(...) %1").arg(label) : label;
        }
        v.symbolsTableRow = index;
    }
    // 12.-14. Beam values.
    const auto vbeam = get(QStringLiteral("vbm_per"));
    // Shapes without this value disable the slider, and its number is then left unset. The
    // multiselect mark also needs a valid value, so a disabled slider is not marked as mixed.
    v.vbeamEnabled = vbeam->object().isValid();
    if (vbeam->object().isValid())
        v.vbeamSlider = vbeam->object().toDouble();
    v.vbeamMultiselect = vbeam->object().isValid() && vbeam->hasMultipleValues();
    const auto intensity = get(QStringLiteral("intensity"));
    v.intensityEnabled = intensity->object().isValid();
    if (intensity->object().isValid())
        v.intensitySlider = intensity->object().toDouble();
    // This value comes from the Info list, not from the shapes, so the list must already be
    // rebuilt for the new selection. That is why the pane's tables have to observe the change
    // before this inspector does.
    const auto focusAxis = _infoProperties ? _infoProperties->propertyForKey(QStringLiteral("foc_a")) : nullptr;
    const bool hasAxis = focusAxis && focusAxis->object().isValid();
    v.beamAxisEnabled = hasAxis;
    if (hasAxis)
        v.beamAxisSlider = focusAxis->object().toDouble();
    v.beamAxisMultiselect = hasAxis && focusAxis->hasMultipleValues();
    // 15. The device address pop-up lists the selected profile's channels.
    const auto channel = _infoProperties ? _infoProperties->propertyForKey(QStringLiteral("chan")) : nullptr;
    // No channel property or an empty channel turns off all three address and value controls. The
    // pop-up's items are left unset in this branch.
    if (!channel || channel->object().toString().isEmpty()) {
        v.addressEnabled = v.addressPopUpEnabled = v.valuePopUpEnabled = false;
    } else {
        // The user's pick lives only in the pop-up: keep it when the profile still has it.
        const QString previous = controlText(QStringLiteral("addressPopUp"));
        QStringList titles;
        // The old pick is found again by its title, not its position. If the pop-up showed "Pan"
        // and the new profile lists "Dimmer", "Pan", "Tilt", the index becomes 1; without such a
        // title it stays -1. If titles repeat, the last match wins.
        qint64 selected = -1;
        if (const std::shared_ptr<QVDeviceInfo> profile = _currentDocument->selectedDeviceInfo()) {
            for (qint64 i = 0; i < profile->numberOfDeviceChannels(); ++i) {
                const QVDeviceChannel *deviceChannel = profile->deviceChannelAtIndex(i);
                titles << profile->humanKeyForIndex(i, deviceChannel ? deviceChannel->keyNames() : nullptr);
                if (titles.last() == previous)
                    selected = i;
            }
            v.addressPopUpEnabled = v.addressEnabled = true;
        } else {
            // Without a profile the pop-up is disabled and also gets an empty list with index -1,
            // so no channels of an earlier profile remain in it.
            v.addressPopUpEnabled = false;
        }
        v.addressPopUpItems = titles;
        v.addressPopUpIndex = selected;
    }
    // 16. The Tools tab shows the stored values with a selection too: numbering moves its start.
    v.autofillEnabled = true;
    addToolValues(v);
    fillControls(v);
    // The chosen channel's level and defined values, once the pop-up lists the profile's.
    if (v.addressPopUpEnabled.value_or(false))
        deviceAddressPopupChanged();
    setupPositionTab();
}

// Shows what the next drawn shape would get, read per tool, so it must run again on each tool
// change. It also resets what setupWithSelection may have left behind: mixed marks are cleared and
// controls that need a selection are disabled.
void QVInspector::setupWithDefault()
{
    if (!_currentDocument)
        return;
    const int tool = currentTool();
    const bool symbolTool = tool == QVToolPalette::LightTool;
    QVInspectorControlValues v;
    // 1.-2. Stroke and fill: the colour shows opaque, its alpha on the slider; no colour turns
    // the check box off.
    v.strokeButton = drawStrokeForSymbolTool(symbolTool) ? 1 : 0;
    v.strokeColorMultiselect = v.strokeTransparencyMultiselect = false;
    const Color stroke = strokeColorForType(tool);
    // A stroke colour with alpha 0.4 appears in the well with alpha 1, while the slider shows 0.4.
    v.strokeColorWell = stroke.colorWithAlphaComponent(1);
    v.strokeTransparencySlider = stroke.alphaComponent();
    v.fillButton = drawFillForSymbolTool(symbolTool) ? 1 : 0;
    v.fillColorMultiselect = v.fillTransparencyMultiselect = false;
    const Color fill = fillColorForType(tool);
    v.fillColorWell = fill.colorWithAlphaComponent(1);
    v.fillTransparencySlider = fill.alphaComponent();
    // 3.-4.
    v.strokeWidthMultiselect = false;
    v.strokeWidth = strokeWidthForType(tool);
    v.lineStyleIndex = int(lineStyleMenuIndexForType(tool));
    v.lineStyleMultiselect = false;
    // 5.
    v.reselectSymbol = true;
    // 6.
    const double r = rotation();
    v.rotateSlider = v.sfRotateSlider = r;
    v.rotateField = v.sfRotateField = degreesText(r);
    v.rotateLabel = Strings::localized(QStringLiteral("Degrees"));
    // 7. Tools tab.
    addToolValues(v);
    // 8. Beam and device controls.
    v.vbeamEnabled = v.beamAxisEnabled = v.intensityEnabled = false;
    v.addressEnabled = v.addressPopUpEnabled = v.valuePopUpEnabled = false;
    v.vbeamMultiselect = v.beamAxisMultiselect = false;
    v.beamTransparencySlider = beamTransparency();
    // 9.
    v.autofillEnabled = v.mapPointsEnabled = v.mappingPopupEnabled = false;
    v.mapPointsMultiselect = v.numberingMultiselect = v.layoutMultiselect = false;
    // 10. Numbering and layout of new positions.
    const bool positionTool = tool == QVToolPalette::PositionTool;
    // Both pop-ups are usable only with the position tool. For other tools their indexes stay
    // unset, as there is no new position they would apply to.
    v.numberingPopupEnabled = v.layoutPopupEnabled = positionTool;
    if (positionTool) {
        const UserDefaults &defaults = UserDefaults::standard();
        // The preference holds a code, not a menu index, so it is translated. A missing preference
        // is passed on as an empty code.
        v.numberingPopupIndex =
            numberingIndexForCode(defaults.stringForKey(QVPositionRole::NumberOrderPreference).value_or(QString()));
        v.layoutPopupIndex =
            layoutIndexForCode(defaults.stringForKey(QVPositionRole::OffsetOriginPreference).value_or(QString()));
    }
    fillControls(v);
}

// Full setup for a document, run on awake. Symbols and key counts are handled here and not in
// setupDocumentControls, because that method also runs after every edit of the document.
void QVInspector::setupWithDocument()
{
    if (!_currentDocument)
        return;
    if (UserDefaults::standard().boolForKey(QStringLiteral("show_key_use_counts")))
        _currentDocument->refreshKeyCounts();
    setupSymbols();
    setupDocumentControls();
}

// Refills everything that depends on the document but not on its key. It reads only the current
// state, so it can be run again after any change.
void QVInspector::setupDocumentControls()
{
    if (!_currentDocument)
        return;
    setupDocumentInfo();
    setupSizes();
    setupMargins();
    setupRulerAndOrigin();
    setupDistanceForDocument();
    setupBeamSettings();
    if (_pane)
        _pane->setupAutofillTitlesForPopup();
    setupForPrefs();
    updateDisableFieldSelection();
}

// Runs both on a change of the user defaults and as part of setupDocumentControls. The values are
// gathered into one struct and handed over together; without a pane there is nothing to show.
void QVInspector::setupForPrefs()
{
    if (!_pane)
        return;
    const UserDefaults &defaults = UserDefaults::standard();
    QVInspectorPrefs prefs;
    prefs.resizeDocMode = int(defaults.integerForKey(QStringLiteral("resize_doc_mode")));
    prefs.paletteZoomLevel = int(defaults.integerForKey(QStringLiteral("palette_zoom_level")));
    prefs.legacyScrollStyle = defaults.boolForKey(QStringLiteral("use_legacy_scroll_style"));
    _pane->showPrefs(prefs);
}
