// The selection's instrument data commands: auto-fill, finding positions after a move, focus
// links and the levels the inspector shows for device keys.

#include "canvas/QVSelectionManager.h"

#include "canvas/QVSelectionViewHost.h"
#include "database/QVDatabaseManager.h"
#include "document/QVDocument.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "foundation/ZQStringUtilities.h"
#include "foundation/ZQSystemLog.h"
#include "inspector/QVInspector.h"
#include "inspector/QVSelectionProperties.h"
#include "instruments/QVLight.h"
#include "platform/FileNumbers.h"
#include "platform/UndoGuards.h"
#include "platform/UserDefaults.h"
#include "positions/QVPosition.h"
#include "text/QVChannelTextField.h"
#include "text/QVCircuitTextField.h"

#include <QChar>

#include <algorithm>

#include <cmath>
#include <exception>

namespace
{

// Both are matched against the database key that autofill() looks up from the inspector's field
// name, not against the name itself.
const QString UnitNumberKey = QStringLiteral("num");
const QString DimmerKey = QStringLiteral("dim");
const QString DontUseUniverseNotationPreference = QStringLiteral("dont_use_universe_notation");

enum class NumberStyle { Plain, Pound, Universe };

// Plain goes through float and so can carry a fraction; the other two styles convert the start to
// an integer type first.
QString numberText(double start, NumberStyle style)
{
    switch (style) {
    case NumberStyle::Pound:
        return int2poundstr(FileNumbers::saturatingCast<int>(start));
    case NumberStyle::Universe:
        return ZQStringUtilities::encodeUniverseNotation(FileNumbers::saturatingCast<qint64>(start));
    case NumberStyle::Plain:
        break;
    }
    return float2str(static_cast<float>(start));
}

} // namespace

// The pointers returned do not own their lights: the shared references in `found` end with this
// call, so callers use the list at once while the document still holds the shapes.
QList<QVLight *> QVSelectionManager::gatherLights(const QString &ifKey, int select) const
{
    QVShapeList found;
    QVLayer::addLightsToList(found, selection(), ifKey, false, select);
    QList<QVLight *> lights;
    lights.reserve(found.size());
    // Whatever was gathered that is not a QVLight is dropped here, so the result can be shorter
    // than `found`.
    for (const QVShapeRef &object : found)
        if (auto *light = dynamic_cast<QVLight *>(object.get()))
            lights.append(light);
    return lights;
}

QString QVSelectionManager::subdivisionLetters(int place)
{
    // As columns are lettered: "a" to "z", then "aa", "ab", ...; never past the letters.
    QString letters;
    // There is no letter for zero, hence the n - 1 in both the remainder and the division. Place
    // 28 gives 'b' (27 % 26 = 1), then n = 27 / 26 = 1 gives 'a', so "ab"; place 52 gives "az" and
    // 53 "ba". A place below 1 counts as 1.
    for (int n = std::max(place, 1); n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'a' + (n - 1) % 26));
    return letters;
}

// Numbers the lights first, then the circuit and channel text fields, in the order they were
// gathered. The number rises by `step` after each `every` targets: start 1, step 1, every 2 with
// subdivisions gives 1a, 1b, 2a, 2b, and 3 is stored as the next start.
void QVSelectionManager::autofill()
{
    if (selection().isEmpty())
        return;
    QVShapeList targets;
    QVLayer::addLightsToList(targets, selection(), QString(), false, 1);
    QVLayer::addObjectsIfEqualsClass(QVShapeClass::of<QVCircuitTextField>(), selection(), targets);
    QVLayer::addObjectsIfEqualsClass(QVShapeClass::of<QVChannelTextField>(), selection(), targets);
    if (targets.isEmpty())
        return;

    double start = QVInspector::startWith();
    const int step = QVInspector::changeBy();
    // Values below 1 count as 1. With 1 the number changes on each target, so subdivisions are
    // switched off: each letter would be "a".
    const int every = std::max(1, QVInspector::changeEvery());
    const bool subdivide = QVInspector::appendSubdivisions() && every > 1;
    const QString fillField = QVInspector::fillField();
    {
        // The block ends the undo group before the next start number is stored, so the group spans
        // the numbering alone.
        UndoGroup group(undoManager());
        const auto *owner = dynamic_cast<const QVDocument *>(document());
        const QVDatabaseManager *database = owner ? owner->databaseManager() : nullptr;
        // Without a document or database the key stays empty; the style is then Plain and the
        // targets are handed an empty key.
        const QString key = database ? database->keyForLightInfoHumanKey(fillField) : QString();
        const UserDefaults &defaults = UserDefaults::standard();
        NumberStyle style = NumberStyle::Plain;
        // The two preferences work in opposite directions: the pound form must be switched on,
        // while universe notation applies until it is switched off.
        if (key == UnitNumberKey && defaults.boolForKey(QVPosition::PoundPreference))
            style = NumberStyle::Pound;
        else if (key == DimmerKey && !defaults.boolForKey(DontUseUniverseNotationPreference))
            style = NumberStyle::Universe;

        int place = 1;
        try {
            for (const QVShapeRef &target : targets) {
                QString text = numberText(start, style);
                if (subdivide)
                    text += subdivisionLetters(place);
                // The counters advance only after this call returns. If it throws, the number
                // meant for this target is still in `start` and is the one stored for the next
                // run.
                target->autofillInfo(text, key);
                if (++place > every) {
                    place = 1;
                    start += step;
                }
            }
        } catch (const std::exception &e) {
            // What was numbered stays, and the next run continues from where this one stopped.
            zqSystemLog(QString::fromUtf8(e.what()));
        }
    }
    QVInspector::setStartWithPreference(start);
}

// Lights are updated first and the layers' positions once at the end, so updatePositions() sees
// the finished state. A section view changes nothing here.
void QVSelectionManager::autoDetectPositions()
{
    if (_currentView && _currentView->isSectionView())
        return;
    const QList<QVLight *> lights = gatherLights(QVLight::HangKey, 0);
    for (QVLight *light : lights)
        light->autoDetectPositionAndNumber(true, true, false);
    if (QVLayerManager *layers = layerManager())
        layers->updatePositions();
}

// Clearing the flag makes repeated calls cheap: they return at the first test until something sets
// it again.
void QVSelectionManager::autoDetectPositionsIfRequired()
{
    if (!autodetectPositionsRequired())
        return;
    autoDetectPositions();
    setAutodetectPositionsRequired(false);
}

void QVSelectionManager::autoUpdateFocusInfo()
{
    for (QVLight *light : gatherLights(QVLight::FocusXKey, 0))
        light->autoUpdateFocusInfo();
}

void QVSelectionManager::updateFocusLinkedToUse()
{
    for (QVLight *light : gatherLights(QVLight::FocusXKey, 0))
        light->updateFocusLinkedToUse();
}

// Looks for a level in a fixed order: the key's own rule below, then the selection's plain value
// for the key, then the inspector's list, and finally 0. An empty selection gives 0 without asking
// the list.
double QVSelectionManager::levelForDeviceKey(const QString &key,
                                             const QVShapeSelectionProperties *information) const
{
    // The inspector hands its information list.
    const auto *infoProperties = dynamic_cast<const QVSelectionProperties *>(information);
    if (selection().isEmpty())
        return 0;
    // Keeps "no value" apart from a level of 0: a real 0 is returned and ends the search, whereas
    // nullopt lets the next source answer.
    const auto selectionValue = [this](const QString &of) -> std::optional<double> {
        const QVariant value = getSelectionPropertyForKey(of)->object();
        if (!value.isValid() || value.isNull())
            return std::nullopt;
        return value.toDouble();
    };
    if (key == QVLight::IntensityKey) {
        if (const auto value = selectionValue(key))
            return *value;
    } else if (key == QVLight::VariableBeamKey) {
        // The percent value is a fraction, so 0.5 is shown as 50. If it is absent, the lookup
        // after this chain returns the key's own value unscaled.
        if (const auto value = selectionValue(QVLight::VariableBeamPercentKey))
            return *value * 100;
    } else if (key == QVLight::ColorKey || key == QVLight::PanKey || key == QVLight::TiltKey) {
        // Negative values are shown as 0, so a pan of -30 gives 0.
        if (const auto value = selectionValue(key))
            return std::max(0.0, *value);
    } else if (key == QVLight::VariableBeamPercentKey) {
        // The iris value takes precedence; the key asked for is read only when there is none.
        if (const auto value = selectionValue(QVLight::IrisPercentKey))
            return *value;
    }
    // Serves keys with no rule above and those whose substitute key had no value. For intensity,
    // colour, pan and tilt it repeats a lookup that has already come back empty.
    if (const auto value = selectionValue(key))
        return *value;
    if (infoProperties) {
        if (const auto property = infoProperties->propertyForKey(key)) {
            const QVariant value = property->object();
            if (value.isValid() && !value.isNull())
                return value.toDouble();
        }
    }
    return 0;
}

void QVSelectionManager::setDeviceValue(const QVariant &, const QString &, QVKeyEntry *, bool) {}

void QVSelectionManager::setLevelOfSelectedLights(float) {}

void QVSelectionManager::createBeams() {}

// Only an exact 0 removes the beam; a level of 0.01 already creates one. A light with no beam
// width is left as it is.
void QVSelectionManager::setLight(QVLight &light, float level)
{
    // Every instrument answers a beam width, and beams are neither made nor removed here.
    if (light.beamWidth() <= 0)
        return;
    if (level == 0)
        light.removeBeam();
    else
        light.createBeam();
}
