// The inspector's Tools tab: the parameters of the repetitive editing commands, stored as tool
// defaults and shown in the tab, the commands sent to the canvas, and the validation of the menu
// items whose target is the inspector.
#include "inspector/QVInspector.h"

#include "document/QVDocument.h"
#include "document/QVDocumentSelection.h"
#include "document/QVDocumentWorldSpace.h"
#include "foundation/QVStringUtilities.h"
#include "foundation/ZQGraphicUtilities.h"
#include "foundation/ZQStringUtilities.h"
#include "platform/Strings.h"
#include "platform/UserDefaults.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
const QString DimmerField = QStringLiteral("Dimmer");
const QString AutoFillAction = QStringLiteral("autoFill:");

// The values of a refresh that shows one control.
template <class T, class V> QVInspectorControlValues only(std::optional<T> QVInspectorControlValues::*control, V value)
{
    QVInspectorControlValues values;
    // The member pointer picks the control and fixes T, so a value for copies is stored as an int
    // and one for direction as a double. The other optionals stay empty, which leaves their
    // controls alone.
    values.*control = T(value);
    return values;
}

// Saturates where a plain cast would change the number: 3000000000 becomes 2147483647.
int clampedInt(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
} // namespace

// Adds to the caller's values and does not fill the controls itself, so the parameters can go out
// together with others in one refresh. The distance is left to setupDistanceForDocument, because
// its text needs the document's world space.
void QVInspector::addToolValues(QVInspectorControlValues &v)
{
    v.direction = direction();
    v.copies = copies();
    v.startWith = startWith();
    v.changeBy = changeBy();
    v.changeEvery = changeEvery();
    v.appendSubdivisions = appendSubdivisions();
    v.fillField = fillField();
}

void QVInspector::giveKeyboardBack()
{
    if (QVDocumentSelection *selection = selectionManager())
        selection->notifyWindowShouldBecomeKeyAndFront();
}

// Parameters

void QVInspector::distanceChange(const QString &text)
{
    const QVDocumentWorldSpace *world = currentWorldSpace();
    if (!world)
        return;
    // The world space turns text with units into points, the unit in which the distance is stored.
    // A result that is not finite is stored as 0.
    const double points = world->floatWithUnitsObject(text);
    setDistance(std::isfinite(points) ? points : 0);
    setupDistanceForDocument();
    giveKeyboardBack();
}

void QVInspector::distanceStepperChange(double points)
{
    if (!currentWorldSpace())
        return;
    setDistance(points);
    setupDistanceForDocument();
    giveKeyboardBack();
}

void QVInspector::setupDistanceForDocument()
{
    const QVDocumentWorldSpace *world = currentWorldSpace();
    if (!world)
        return;
    QVInspectorControlValues v;
    // The field gets text in ruler units while the stepper works in points, so the same distance
    // is given twice. The stepper's increment is the document's rounding, or the initial rounding
    // if that is 0 or less, since a step of 0 would not move.
    v.distance = distance();
    v.distanceText = world->rulerStringFromFloat(distance());
    v.distanceStep = world->rounding() > 0 ? world->rounding() : world->initialRounding();
    fillControls(v);
}

void QVInspector::directionChange(double degrees)
{
    // Infinity and NaN become 0 before they reach normalizeDegrees. The control is then filled
    // from the stored direction, so it shows the normalized angle.
    setDirection(std::isfinite(degrees) ? normalizeDegrees(degrees) : 0);
    fillControls(only(&QVInspectorControlValues::direction, direction()));
    giveKeyboardBack();
}

void QVInspector::copiesChange(qint64 copies)
{
    // At least one copy is kept: 0 and -5 both become 1. The 64-bit number is clamped before the
    // comparison so that a huge value stays large instead of wrapping.
    setCopies(std::max(1, clampedInt(copies)));
    // The class name is needed because the parameter copies hides the method of the same name;
    // this reads back the stored number.
    fillControls(only(&QVInspectorControlValues::copies, QVInspector::copies()));
    giveKeyboardBack();
}

void QVInspector::startWithChange(const QString &text)
{
    double start = leadingDouble(text);
    // A dimmer start may be typed in universe notation; it is stored as the absolute address.
    if (fillField() == DimmerField)
        start = std::trunc(QVStringUtilities::decodeNumericProperty(text, QStringLiteral("dim")));
    if (!std::isfinite(start))
        start = 0;
    // setStartWithPreference stores the number, while setStartWith only shows one. Reading it back
    // through startWith shows the value as stored, after its conversion to float.
    setStartWithPreference(float(start));
    setStartWith(startWith());
    giveKeyboardBack();
}

void QVInspector::setStartWith(double value)
{
    fillControls(only(&QVInspectorControlValues::startWith, value));
}

void QVInspector::changeByChange(qint64 step)
{
    // There is no lower limit as there is for copies, so a step of 0 or a negative one is kept.
    setChangeBy(clampedInt(step));
    fillControls(only(&QVInspectorControlValues::changeBy, changeBy()));
    giveKeyboardBack();
}

void QVInspector::changeEveryChange(qint64 every)
{
    setChangeEvery(clampedInt(every));
    fillControls(only(&QVInspectorControlValues::changeEvery, changeEvery()));
    giveKeyboardBack();
}

void QVInspector::appendSubdivisionsChange(bool append)
{
    setAppendSubdivisions(append);
}

void QVInspector::fieldSelectionChange(const QString &title)
{
    // The pop-up's title itself is stored, and startWithChange compares it with "Dimmer", so the
    // item's title must match that constant exactly.
    setFillField(title);
}

// Commands

void QVInspector::performToolCommand(const QString &action)
{
    // The keyboard goes back before the action is sent; the parameter handlers do it last, once
    // their value is stored.
    giveKeyboardBack();
    if (!_window || !_window->sendAction(action))
        return;
    // Reached only if the window took the action. Autofill alone is followed by a refresh: the
    // selection's values if there is a selection, then the start number as now stored.
    if (action == AutoFillAction) {
        if (selectionCount() > 0)
            setupWithSelection();
        setStartWith(startWith());
    }
}

QVInspector::MenuItemState QVInspector::validateMenuItem(const QString &action) const
{
    // An action not named below returns this state unchanged, so a new menu item needs a branch
    // only if its state can vary.
    MenuItemState state;
    static const QStringList needOne = {
        QStringLiteral("duplicateObjects:"), QStringLiteral("addNewObjects:"),   QStringLiteral("moveObjects:"),
        QStringLiteral("rnrObjects:"),       QStringLiteral("mirrorObjectsLR:"), QStringLiteral("mirrorObjectsTB:"),
        QStringLiteral("createBeams:"),      QStringLiteral("createLengthLabels:"), QStringLiteral("simplifyObjects:")};
    const UserDefaults &defaults = UserDefaults::standard();
    const QVDocumentWorldSpace *world = currentWorldSpace();
    if (needOne.contains(action)) {
        state.enabled = selectionCount() > 0;
    } else if (action == QStringLiteral("createDimensions:") || action == QStringLiteral("createConnection:")) {
        // These commands work between objects, so one selected object is not enough.
        state.enabled = selectionCount() > 1;
    } else if (action == QStringLiteral("toggleEntryCountDisplay:")) {
        // The title names what choosing the item will do, not the present state: while counts are
        // shown it offers the full entry name.
        state.title = Strings::localized(defaults.boolForKey(QStringLiteral("show_key_use_counts"))
                                             ? QStringLiteral("Show Full Entry Name")
                                             : QStringLiteral("Show Number Used"));
    } else if (action == QStringLiteral("toggleShowPaletteScroller:")) {
        state.checked = defaults.boolForKey(QStringLiteral("use_legacy_scroll_style"));
    } else if (action == QStringLiteral("toggleKeepInKey:")) {
        // Without a document the item shows unchecked; the two printing items below do the same
        // without a world space.
        state.checked = _currentDocument && _currentDocument->keepKeyEntryInKey();
    } else if (action == QStringLiteral("toggleScaleToOnePageBeforePrinting:")) {
        state.checked = world && world->scaleToOnePageBeforePrinting();
    } else if (action == QStringLiteral("toggleAllowZoomedPrinting:")) {
        state.checked = world && world->allowZoomedPrinting();
    }
    return state;
}
