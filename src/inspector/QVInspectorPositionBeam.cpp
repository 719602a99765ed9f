// The inspector's Position and Beam tabs: how the selected positions number and lay out their
// instruments and map into 3-D, the default height of new positions, and the beam and device
// controls. No beams are drawn, so the beam controls store their values and post "updateBeams"
// or "updateAllBeams", and the device controls hand values to selection operations that change
// nothing.
#include "inspector/QVInspector.h"

#include "dmx/QVDMXTable.h"
#include "dmx/QVDeviceChannel.h"
#include "dmx/QVDeviceInfo.h"
#include "document/QVDocument.h"
#include "document/QVDocumentSelection.h"
#include "document/QVDocumentViewSettingsManager.h"
#include "document/QVDocumentWorldSpace.h"
#include "inspector/QVPositionInfoProperty.h"
#include "inspector/QVSelectionInfoProperties.h"
#include "inspector/QVSelectionInfoProperty.h"
#include "inspector/QVSelectionProperty.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeRoles.h"

#include <array>

namespace
{
// The pop-ups' codes by item index.
const std::array<QString, 9> NumberingCodes = {
    QString(),          QStringLiteral("rt"), QStringLiteral("rb"), QStringLiteral("lt"), QStringLiteral("lb"),
    QStringLiteral("tr"), QStringLiteral("tl"), QStringLiteral("br"), QStringLiteral("bl")};
// An index outside 0 to 2 makes codeAt answer "c", and indexOfCode gives 0 both for "c" and for a
// code it does not know, so the two agree on item 0 as the fallback.
const std::array<QString, 3> LayoutCodes = {QStringLiteral("c"), QStringLiteral("s"), QStringLiteral("e")};
const QString VariableBeamKey = QStringLiteral("vbm_per");
const QString BeamAxisKey = QStringLiteral("foc_a");
const QString ColorKey = QStringLiteral("color");

// An index outside the table, such as the -1 of a pop-up without a selection, gives the code of
// item 0 instead of reading past the array.
template <std::size_t N> QString codeAt(const std::array<QString, N> &codes, int index)
{
    return index >= 0 && index < int(N) ? codes[std::size_t(index)] : codes[0];
}

// Any code not in the table selects item 0.
template <std::size_t N> int indexOfCode(const std::array<QString, N> &codes, const QString &code)
{
    // The search starts at 1 because 0 is the answer anyway when nothing matches. In LayoutCodes
    // "s" gives 1 and "e" gives 2.
    for (std::size_t i = 1; i < N; ++i)
        if (codes[i] == code)
            return int(i);
    return 0;
}
} // namespace

// Undoes codeAt for the numbering pop-up: "lt" gives 3, and codeAt turns 3 back into "lt". The
// order of the table must therefore match the order of the pop-up's items. setupPositionTab passes
// this method as a plain function pointer, so its signature has to stay the same as
// layoutIndexForCode's.
int QVInspector::numberingIndexForCode(const QString &code)
{
    return indexOfCode(NumberingCodes, code);
}

int QVInspector::layoutIndexForCode(const QString &code)
{
    return indexOfCode(LayoutCodes, code);
}

// Position tab

void QVInspector::positionCodeChange(const QString &key, const QString &code)
{
    if (!_currentDocument)
        return;
    // With objects selected the code goes to them and the defaults stay untouched. With none
    // selected the code is stored as a default under the same key.
    QVDocumentSelection *selection = selectionManager();
    if (selection && selection->selectionCount() > 0)
        selection->setWithInfoProperty(*QVPositionInfoProperty::propertyWith(code, key, false));
    else
        UserDefaults::standard().setObject(code, key);
}

void QVInspector::numberingChange(int index)
{
    positionCodeChange(QVPositionRole::NumberOrderKey, codeAt(NumberingCodes, index));
}

void QVInspector::layoutChange(int index)
{
    positionCodeChange(QVPositionRole::OffsetOriginKey, codeAt(LayoutCodes, index));
}

// The box is settled first and the selection written afterwards, so the box changes even when
// nothing is selected; in that case the state is stored nowhere.
void QVInspector::mapPointsChange()
{
    if (!_currentDocument || !_pane)
        return;
    // A mixed box turns on.
    const bool on = _pane->controlValue(QStringLiteral("mapPointsButton")).toInt() != 0;
    // A mixed box reads as -1, which counts as nonzero, so it is put back as 1, and the same 1
    // goes to the selection. Without this refill the box would still show the mixed state.
    QVInspectorControlValues v;
    v.checks.insert(QStringLiteral("mapPointsButton"), on ? 1 : 0);
    fillControls(v);
    QVDocumentSelection *selection = selectionManager();
    if (selection && selection->selectionCount() > 0)
        selection->setWithSelectionProperty(*QVSelectionProperty::propertyWith(on ? 1 : 0, QVPositionRole::MapPointsProperty));
}

void QVInspector::makeVertical()
{
    if (QVDocumentSelection *selection = selectionManager())
        selection->mapPositionsToVertical();
}

void QVInspector::makeAsDrawn()
{
    if (QVDocumentSelection *selection = selectionManager())
        selection->mapPositionsToAsDrawn();
}

void QVInspector::mapWithNextClick()
{
    if (_currentDocument)
        _currentDocument->setClickSetsPoint(3);
}

void QVInspector::defaultHeightChanged()
{
    QVDocumentWorldSpace *world = currentWorldSpace();
    if (!world)
        return;
    // The world space reads the typed text, and the field is then refilled with the world space's
    // own string, so it shows the height as held there and not as typed.
    world->setDefaultHeightWithString(controlText(QStringLiteral("defaultHeightField")));
    QVInspectorControlValues v;
    v.texts.insert(QStringLiteral("defaultHeightField"), world->defaultHeightString());
    fillControls(v);
}

// Gathers three properties over the selection and shows them in a single refresh. A property
// without a valid value disables its control and hides its mixed marker, but leaves the check box
// or the pop-up's item as it was, because that value is never set in v.
void QVInspector::setupPositionTab()
{
    const QVDocumentSelection *selection = selectionManager();
    if (!selection)
        return;
    QVInspectorControlValues v;
    const auto mapPoints =
        QVSelectionProperty::gather(selection->selection(), QVPositionRole::MapPointsProperty, &QVShape::getSelectionProperty);
    const bool mapped = mapPoints->object().isValid();
    v.mapPointsEnabled = v.mappingPopupEnabled = mapped;
    v.mapPointsMultiselect = mapped && mapPoints->hasMultipleValues();
    // Differing values show as -1, otherwise the gathered value decides between 1 and 0.
    if (mapped)
        v.checks.insert(QStringLiteral("mapPointsButton"),
                        mapPoints->hasMultipleValues() ? -1 : (mapPoints->object().toBool() ? 1 : 0));
    // Both code pop-ups follow the same rule. The reference parameters write straight into v, so
    // both calls must come before fillControls. With differing values the item of the gathered
    // object is still selected, and the marker beside it tells that the others differ.
    const auto codes = [&](const QString &key, std::optional<bool> &enabled, std::optional<bool> &marker,
                           std::optional<int> &index, int (*indexFor)(const QString &)) {
        const auto code = QVSelectionProperty::gather(selection->selection(), key, &QVShape::getInfoProperty);
        const bool has = code->object().isValid();
        enabled = has;
        marker = has && code->hasMultipleValues();
        if (has)
            index = indexFor(code->object().toString());
    };
    codes(QVPositionRole::NumberOrderKey, v.numberingPopupEnabled, v.numberingMultiselect, v.numberingPopupIndex,
          &numberingIndexForCode);
    codes(QVPositionRole::OffsetOriginKey, v.layoutPopupEnabled, v.layoutMultiselect, v.layoutPopupIndex,
          &layoutIndexForCode);
    fillControls(v);
}

// Beam tab: beam values

void QVInspector::beamPerentChange()
{
    // Without a selection the slider's move is dropped. It is not kept as a default, unlike the
    // codes of the Position tab.
    QVDocumentSelection *selection = selectionManager();
    if (!_pane || !selection || selection->selectionCount() == 0)
        return;
    const double percent = _pane->controlValue(QStringLiteral("vbeamSlider")).toDouble();
    selection->setWithSelectionProperty(*QVSelectionProperty::propertyWith(percent, VariableBeamKey));
}

void QVInspector::beamAxisChange()
{
    QVDocumentSelection *selection = selectionManager();
    if (!_pane || !selection || selection->selectionCount() == 0)
        return;
    const double axis = _pane->controlValue(QStringLiteral("beamAxisSlider")).toDouble();
    // The axis travels as an info property, while the percentage above travels as a selection
    // property; each needs its own setter.
    selection->setWithInfoProperty(*QVSelectionInfoProperty::propertyWith(axis, BeamAxisKey, false));
}

void QVInspector::intensityChange(double level)
{
    // The level comes as an argument, so this works without a pane, unlike the two slider handlers
    // above.
    QVDocumentSelection *selection = selectionManager();
    if (!selection || selection->selectionCount() == 0)
        return;
    selection->setLevelOfSelectedLights(float(level));
    // The refill shows the instruments' stored intensity again.
    selection->selectionChange();
}

void QVInspector::postBeamNotification(const QString &name)
{
    // Without a document the notification still goes out, with a null object;
    // beamTransparencyChange can get here that way.
    NotificationCenter::defaultCenter().post(name, _currentDocument ? _currentDocument->notificationObject() : nullptr);
}

// One handler serves both length fields. The flag picks the outlet, the setter and the string read
// back, and the three must stay paired, or one field would show the other's length.
void QVInspector::beamLengthChange(bool plane)
{
    if (!_currentDocument)
        return;
    const QString outlet = plane ? QStringLiteral("beamPlaneField") : QStringLiteral("bounceDistanceField");
    if (plane)
        _currentDocument->setBeamPlaneWithString(controlText(outlet));
    else
        _currentDocument->setBounceDistanceWithString(controlText(outlet));
    // Posted after the new length is stored, so that an observer reading the document finds the
    // new value.
    postBeamNotification(QVDocument::UpdateBeamsNotification);
    QVInspectorControlValues v;
    v.texts.insert(outlet, plane ? _currentDocument->beamPlaneString() : _currentDocument->bounceDistanceString());
    fillControls(v);
}

void QVInspector::beamTransparencyChange()
{
    if (!_pane)
        return;
    const double transparency = _pane->controlValue(QStringLiteral("beamTransparencySlider")).toDouble();
    // The value is kept in two places: by the inspector itself and, with a document open, in that
    // document's view settings, from which setupBeamSettings reads it back. Both are written
    // before observers are told.
    setBeamTransparency(float(transparency));
    if (_currentDocument)
        _currentDocument->viewSettings()->setBeamTransparency(transparency);
    postBeamNotification(QVDocument::UpdateAllBeamsNotification);
}

void QVInspector::beamDisplayChange(BeamDisplay which)
{
    if (!_currentDocument)
        return;
    // The stored flag is inverted whatever the box shows.
    QVDocumentViewSettingsManager &settings = *_currentDocument->viewSettings();
    switch (which) {
    case BeamDisplay::Beams:
        settings.toggleShouldShowBeamPaths();
        break;
    case BeamDisplay::AltBeams:
        settings.toggleShouldShowAltBeamPaths();
        break;
    case BeamDisplay::Shutters:
        settings.togglehouldShowBeamShutters();
        break;
    }
    // Refilling from the stored flags brings a box that was out of step back in line. If the flag
    // was already on when the user ticked the box, the toggle turns it off and the box ends up
    // off.
    setupBeamSettings();
    postBeamNotification(QVDocument::UpdateAllBeamsNotification);
}

void QVInspector::illuminationNormalPopUpChange(int tag)
{
    if (!_currentDocument)
        return;
    // The tag is stored as it comes, and setupBeamSettings hands it back to select the item, so
    // changing an item's tag changes what stored settings select.
    _currentDocument->viewSettings()->setIlluminationNormalOption(tag);
    postBeamNotification(QVDocument::UpdateAllBeamsNotification);
}

// Only shows the stored settings and posts nothing; a handler that changes a setting posts the
// notification itself after this refill.
void QVInspector::setupBeamSettings()
{
    if (!_currentDocument)
        return;
    const QVDocumentViewSettingsManager &settings = *_currentDocument->viewSettings();
    QVInspectorControlValues v;
    v.checks.insert(QStringLiteral("showBeamsButton"), settings.shouldShowBeamPaths() ? 1 : 0);
    v.checks.insert(QStringLiteral("showAltBeamsButton"), settings.shouldShowAltBeamPaths() ? 1 : 0);
    v.checks.insert(QStringLiteral("showShuttersButton"), settings.shouldShowBeamShutters() ? 1 : 0);
    v.beamTransparencySlider = settings.beamTransparency();
    v.illuminationTag = settings.illuminationNormalOption();
    fillControls(v);
}

// Beam tab: device levels

QVDeviceChannel *QVInspector::chosenDeviceChannel() const
{
    // Null stands for no document, no pane, no selected item or no device profile, so each caller
    // has to test the result. The callers use the pointer at once and do not keep it.
    if (!_currentDocument || !_pane)
        return nullptr;
    // The item's index doubles as the channel's index in the profile, so the address pop-up must
    // list the channels in the profile's order.
    const int index = _pane->selectedIndex(QStringLiteral("addressPopUp"));
    const std::shared_ptr<QVDeviceInfo> profile = _currentDocument->selectedDeviceInfo();
    return index >= 0 && profile ? profile->deviceChannelAtIndex(index) : nullptr;
}

// The order of the refreshes matters: the slider gets its level, the value pop-up gets the items
// of the new channel, and only then is one of them selected. An index set before the items were
// replaced would refer to the previous channel's list.
void QVInspector::deviceAddressPopupChanged()
{
    // Stays 0, the first item, when there is no channel or the channel has no table.
    qint64 value = 0;
    if (QVDeviceChannel *channel = chosenDeviceChannel()) {
        const QString key = channel->key().value_or(QString());
        const QVDocumentSelection *selection = selectionManager();
        const double level = selection ? selection->levelForDeviceKey(key, _infoProperties.get()) : 0;
        QVInspectorControlValues v;
        v.addressSliderValue = level;
        fillControls(v);
        if (channel->dmxTable())
            value = channel->dmxTable()->indexForDefinedValueAtLevel(level);
    }
    setupDefinedValuePopup();
    QVInspectorControlValues v;
    v.valuePopUpIndex = int(value);
    fillControls(v);
}

void QVInspector::setupDefinedValuePopup()
{
    QVInspectorControlValues v;
    QStringList items;
    // Three cases: a channel with defined values enables the pop-up, a channel without any leaves
    // the enabled state alone, and no channel disables it. A channel without a key does not equal
    // "color", so it passes false for the list.
    if (QVDeviceChannel *channel = chosenDeviceChannel()) {
        if (const QVDMXTablePtr &table = channel->dmxTable())
            items = table->arrayOfDefinedValues(channel->key() == ColorKey);
        // With no defined values the pop-up keeps its enabled state.
        if (!items.isEmpty())
            v.valuePopUpEnabled = true;
    } else {
        v.valuePopUpEnabled = false;
    }
    // Set in each of the three cases. An empty list still counts as a value here, so it clears the
    // items of the channel chosen before; leaving the value unset would keep them.
    v.valuePopUpItems = items;
    fillControls(v);
}

void QVInspector::subchannelLevelChanged(double level)
{
    QVDocumentSelection *selection = selectionManager();
    if (!selection)
        return;
    QVDeviceChannel *channel = chosenDeviceChannel();
    if (channel && selection->selectionCount() > 0)
        selection->setDeviceValue(level, channel->key().value_or(QString()), nullptr, false);
    // Runs even when no level was sent, so that the controls are refreshed from the selection and
    // do not just keep what the user dragged to.
    selection->selectionChange();
}

void QVInspector::definedValuePopupChanged()
{
    QVDocumentSelection *selection = selectionManager();
    QVDeviceChannel *channel = chosenDeviceChannel();
    const int index = _pane ? _pane->selectedIndex(QStringLiteral("valuePopUp")) : -1;
    // The index is -1 without a pane or a selected item, and a channel may have no table, so both
    // are ruled out before the lookup.
    if (!selection || !channel || index < 0 || !channel->dmxTable())
        return;
    // The item's index is used as the table's entry index, which relies on arrayOfDefinedValues
    // listing the values in the order of the entries. An index without an entry sends nothing, but
    // the refresh below still follows.
    if (const QVDMXTableEntryPtr entry = channel->dmxTable()->dmxTableEntryAtIndex(index))
        selection->setDeviceValue(entry->value, channel->key().value_or(QString()), nullptr, false);
    selection->selectionChange();
}
