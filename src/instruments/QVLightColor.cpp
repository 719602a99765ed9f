// QVLight: colours from the gel. A gel name goes to a colour-mixing fixture's emitter levels, or
// to a colour frame's nearest value, or onto the shape's fill and stroke; the beam and rendering
// colours are derived from it.
#include "instruments/QVLight.h"

#include "database/QVKey.h"
#include "database/QVKeyEntry.h"
#include "database/QVKind.h"
#include "dmx/QVDeviceInfo.h"
#include "dmx/QVLevelSender.h"
#include "document/QVDocument.h"
#include "document/QVLayerManager.h"
#include "foundation/ZQColorToStringUtilities.h"
#include "inspector/QVSelectionProperty.h"
#include "libraries/QVColorLibrary.h"
#include "platform/UserDefaults.h"

#include <QHash>

#include <utility>

namespace
{

// The fill preference and the stroke preference are independent: colorizeWithColor checks each
// separately, and colorForBeamUsingTransmission reads both to decide which of the shape's colours
// stands in for a gel.
const QString AutoColorPreference = QStringLiteral("auto_color");
const QString AutoColorStrokePreference = QStringLiteral("auto_color_stroke");
const QString IntensityKey = QStringLiteral("intensity");

// Read anew on each call, so a changed preference counts from the next colouring on.
bool preference(const QString &key)
{
    return UserDefaults::standard().boolForKey(key);
}

// Set while one colour-frame level is sent, for the whole process.
bool sendingFrameLevel = false;

// Raises the flag for one scope, early returns included. The destructor clears it unconditionally,
// so scopes must not nest; colorizeWithFrameFor tests the flag before it builds one. Copying is
// deleted because a copy's end would clear the flag too early.
class FrameLevelSending
{
public:
    FrameLevelSending() { sendingFrameLevel = true; }
    ~FrameLevelSending() { sendingFrameLevel = false; }
    FrameLevelSending(const FrameLevelSending &) = delete;
    FrameLevelSending &operator=(const FrameLevelSending &) = delete;
};

// Red, green and blue each the mean of the two; opaque.
Color meanColor(const Color &a, const Color &b)
{
    // For example, reds of 1.0 and 0.5 give 0.75. The alpha of both inputs is ignored.
    return Color::colorWithCalibratedRed((a.redComponent() + b.redComponent()) / 2,
                                         (a.greenComponent() + b.greenComponent()) / 2,
                                         (a.blueComponent() + b.blueComponent()) / 2, 1);
}

using MixLevels = QList<QVIndexedLevelRef> (*)(const Color &);

// The inverse mixing of each mix type.
const QHash<QString, MixLevels> &mixLevelsByType()
{
    // The keys match those of mixDisplayByType, and a new mix type needs an entry in both. An
    // unlisted type looks up as a null pointer, which setMixValuesWithColor tests for. The two
    // white types share one function and differ only in its flag.
    static const QHash<QString, MixLevels> table = {
        {QStringLiteral("cmy"), &QVColorLibrary::levelsWithCMYColor},
        {QStringLiteral("hsi"), &QVColorLibrary::levelsWithHSIColor},
        {QStringLiteral("rgb"), &QVColorLibrary::levelsWithRGBColor},
        {QStringLiteral("3led"), &QVColorLibrary::levelsWithRGBColor},
        {QStringLiteral("rgba"), &QVColorLibrary::levelsWithRGBAColor},
        {QStringLiteral("rgbw"), &QVColorLibrary::levelsWithRGBWColor},
        {QStringLiteral("7led"), &QVColorLibrary::levelsWithSevenLEDColor},
        {QStringLiteral("7led+"), &QVColorLibrary::levelsWithSevenLEDPlusColor},
        {QStringLiteral("7led2"), &QVColorLibrary::levelsWithSevenLEDTwoColor},
        {QStringLiteral("rgbaw"), &QVColorLibrary::levelsWithRGBAWColor},
        {QStringLiteral("rgbawv"), &QVColorLibrary::levelsWithRGBAWVColor},
        {QStringLiteral("wwc"), [](const Color &c) { return QVColorLibrary::levelsWithWWColor(c, true); }},
        {QStringLiteral("ccw"), [](const Color &c) { return QVColorLibrary::levelsWithWWColor(c, false); }},
    };
    return table;
}

// The type's "mixtype" value; none when the type has none.
std::optional<QString> mixTypeOf(const QVKeyEntry *entry)
{
    const std::optional<QVariant> value = entry ? entry->objectForKey(QVLight::MixTypeKey) : std::nullopt;
    return value ? std::optional<QString>(value->toString()) : std::nullopt;
}

// The display of each mix type's levels.
const QHash<QString, void (QVLight::*)()> &mixDisplayByType()
{
    // Without an entry here a type's levels can still be sent, but updateColorForMixType does
    // nothing for it.
    static const QHash<QString, void (QVLight::*)()> table = {
        {QStringLiteral("cmy"), &QVLight::updateColorWithCMY},
        {QStringLiteral("hsi"), &QVLight::updateColorWithHSI},
        {QStringLiteral("7led"), &QVLight::updateColorWith7LED},
        {QStringLiteral("7led+"), &QVLight::updateColorWith7LEDPlus},
        {QStringLiteral("7led2"), &QVLight::updateColorWith7LEDTwo},
        {QStringLiteral("3led"), &QVLight::updateColorWithRGB},
        {QStringLiteral("rgb"), &QVLight::updateColorWithRGB},
        {QStringLiteral("rgba"), &QVLight::updateColorWithRGBA},
        {QStringLiteral("rgbw"), &QVLight::updateColorWithRGBW},
        {QStringLiteral("rgbaw"), &QVLight::updateColorWithRGBAW},
        {QStringLiteral("rgbawv"), &QVLight::updateColorWithRGBAWV},
        {QStringLiteral("wwc"), &QVLight::updateColorWithWWCW},
        {QStringLiteral("ccw"), &QVLight::updateColorWithWWCW},
    };
    return table;
}

} // namespace

// Colours derived from the gel

std::optional<Color> QVLight::colorForBeamUsingTransmission(bool useTransmission) const
{
    // The beam's own colour string wins over the instrument's colour field. The test is for null,
    // not empty: an empty beam string counts as set and leads to white below.
    QString gel = beamColorString();
    if (gel.isNull())
        gel = infoForKey(ColorKey);
    const QVDocument *owner = document();
    const QVKey *key = owner ? owner->key().get() : nullptr;
    std::optional<Color> color;
    std::optional<Color> transmission;
    if (!gel.isNull()) {
        if (gel.isEmpty()) {
            color = Color::whiteColor();
        } else if (key) {
            // A name the key doesn't resolve leaves the colour unset, so the shape's own colour is
            // used further down.
            color = key->colorForColorName(gel);
            if (useTransmission)
                transmission = key->transmissionColorForName(gel);
        }
    }
    if (!color) {
        // The stroke stands in only when gels colour the stroke but not the fill, since
        // colorizeWithColor then leaves the fill without the gel's colour. In the other three
        // combinations the fill is used.
        if (!preference(AutoColorPreference) && preference(AutoColorStrokePreference))
            color = _strokeColor;
        else
            color = _fillColor;
    }
    if (useTransmission && color && transmission)
        return meanColor(*transmission, *color);
    return color;
}

// Unlike the beam colour, this starts from the fill and mixes in the gel's transmission colour if
// there is one. An empty gel has no special case here, and without a fill the result is empty even
// when a transmission colour was found.
std::optional<Color> QVLight::colorForRendering() const
{
    QString gel = beamColorString();
    if (gel.isNull())
        gel = infoForKey(ColorKey);
    const QVDocument *owner = document();
    const QVKey *key = owner ? owner->key().get() : nullptr;
    const std::optional<Color> transmission =
        key && !gel.isNull() ? key->transmissionColorForName(gel) : std::nullopt;
    if (transmission && _fillColor)
        return meanColor(*transmission, *_fillColor);
    return _fillColor;
}

// Colouring the shape

void QVLight::colorizeWithColor(const std::optional<Color> &color)
{
    if (color) {
        // With components from 0 to 1 the sum runs from 0 to 3. A gel of 0.05, 0.1, 0.1 sums to
        // 0.25, so its fill becomes a one-third grey while its stroke keeps the gel colour. White
        // sums to 3, so it keeps a white fill and gets a black stroke.
        const double sum = color->redComponent() + color->greenComponent() + color->blueComponent();
        // Nearly black gels would vanish on the plan, nearly white ones lose their outline.
        const Color fill = sum < 0.3 ? Color::colorWithCalibratedWhite(1.0 / 3) : *color;
        const Color stroke = sum > 2.95 ? Color::blackColor() : *color;
        if (preference(AutoColorPreference)) {
            setWithSelectionProperty(
                *QVSelectionProperty::propertyWith(QVariant::fromValue(fill), FillColorProperty));
            // Drawing is switched on as well, or a shape that had no fill would not show the new
            // colour.
            setDrawFill(true);
        }
        if (preference(AutoColorStrokePreference)) {
            setWithSelectionProperty(
                *QVSelectionProperty::propertyWith(QVariant::fromValue(stroke), StrokeColorProperty));
            setDrawStroke(true);
        }
    }
    // Runs even without a colour or with both preferences off, because the beam's colour can come
    // from the gel name alone.
    updateBeam();
}

void QVLight::setBlackFillColor()
{
    setFillColor(Color::blackColor());
}

// Routing a gel

namespace
{
// Without a document or key the answer is the same as for an unknown name, and the callers then
// change nothing.
std::optional<Color> gelColor(const QVDocument *document, const QString &name)
{
    const QVKey *key = document ? document->key().get() : nullptr;
    return key ? key->colorForColorName(name) : std::nullopt;
}
} // namespace

// The order of the two attempts matters. An instrument with a mix type gets its levels and then
// has its shape coloured, and its frame is never tried. Without a mix type the frame is tried, and
// the shape is coloured only if the frame doesn't take the gel.
void QVLight::colorizeWith(const QString &color)
{
    const std::optional<Color> found = gelColor(document(), color);
    if (!found)
        return;
    // A colour frame that takes the gel leaves the shape as it is.
    if (setMixValuesWithColor(*found) || !colorizeWithFrameFor(*found))
        colorizeWithColor(found);
}

// Sends emitter levels only: an instrument without a mix type is left unchanged, with no fallback
// to a frame or the shape.
void QVLight::colorizeMixWith(const QString &color)
{
    if (const std::optional<Color> found = gelColor(document(), color))
        setMixValuesWithColor(*found);
}

void QVLight::colorizeBeamWith(const QString &color)
{
    const std::optional<Color> found = gelColor(document(), color);
    if (!found)
        return;
    // Stored only once the name has resolved, so an unknown name keeps the previous beam colour.
    // It has to precede the colouring, which ends by updating the beam, and the beam colour is
    // looked up from this string first.
    setBeamColorString(color);
    colorizeWithColor(found);
}

// Called on a part of a device, this colours the owner's beam. The link to the owner is resolved
// on first use, and without an owner nothing happens.
void QVLight::colorizeBeamWithColor(const Color &color)
{
    if (!_owner)
        connectOwner();
    QVLight *target = _owner;
    if (!target)
        return;
    const QVKeyEntry *entry = keyEntry();
    if (entry && entry->hasKeyField(MixTypeKey)) {
        const QVDeviceInfo *profile = entry->deviceInfo().get();
        // A colour-mixing device with no intensity channel, or no profile at all, has no level of
        // its own to light the beam, so it is set to 100 here. This acts on the part, not on its
        // owner.
        if (!profile || !profile->deviceChannelForKey(IntensityKey))
            setBeamForLevel(100);
    }
    // The colour travels as text and is looked up again as a name through the owner's key; if that
    // lookup fails, the owner stays unchanged.
    target->colorizeBeamWith(ZQColorToStringUtilities::stringWithColor(color));
}

// Sending levels

void QVLight::sendLevel(float level, const QString &key)
{
    // Parameters without a channel are skipped silently, so callers can offer a level for every
    // key without checking the fixture first.
    const QString channel = channelStringForKey(key);
    if (channel.isEmpty())
        return;
    QVDocument *owner = document();
    if (QVLayerManager *layers = owner ? owner->layerManager().get() : nullptr)
        layers->setLevel(level, channel);
}

// True means that the instrument has a mix type, not that a level was sent. colorizeWith relies on
// this to keep such an instrument away from the frame.
bool QVLight::setMixValuesWithColor(const Color &color)
{
    const QVKeyEntry *entry = keyEntry();
    const std::optional<QString> mixType = mixTypeOf(entry);
    if (!mixType)
        return false;
    const MixLevels levelsFor = mixLevelsByType().value(*mixType);
    if (!levelsFor)
        return true;
    const QList<QVIndexedLevelRef> levels = levelsFor(color);
    // Has to stay in scope for the whole loop, so that all the emitter levels of one colour are
    // sent within the same collecting scope.
    QVLevelSender::Collecting collecting(undoManager());
    for (const QVIndexedLevelRef &level : levels)
        sendLevel(float(level.level()), QVKind::colorMixKeyForSubindex(int(level.index())));
    return true;
}

// False tells colorizeWith to colour the shape instead: there is no frame channel, its table is
// empty, no entry comes close, or a frame level is already being sent.
bool QVLight::colorizeWithFrameFor(const Color &color)
{
    const QVKeyEntry *entry = keyEntry();
    const QVDeviceInfo *profile = entry ? entry->deviceInfo().get() : nullptr;
    const QVDeviceChannel *frame = profile ? profile->deviceChannelForKey(ColorKey) : nullptr;
    if (!frame || frame->dmxTable()->isEmpty())
        return false;
    // The entry can't be null here, because a frame was found through its profile.
    const QVKey *key = entry->owner();
    const QStringList titles = frame->dmxTable()->arrayOfDefinedValues(
        true, [key](const QString &name) { return key ? key->fullNameForColorName(name) : std::nullopt; });
    const QVColorEntryPtr nearest = QVColorLibrary::findClosestToColor(color, titles);
    // If sending a level leads back here, the inner call stops at this test instead of sending
    // another level.
    if (!nearest || sendingFrameLevel)
        return false;
    const double level = frame->dmxTable()->levelForDefinedValue(nearest->name(), false);
    // Declared before the collecting scope and so destroyed after it: the flag is still up while
    // that scope ends.
    FrameLevelSending sending;
    QVLevelSender::Collecting collecting(undoManager());
    sendLevel(float(level), ColorKey);
    return true;
}

// The opposite direction to setMixValuesWithColor: the mix type picks the member function that
// shows the current levels as a colour. A missing or unlisted type changes nothing.
void QVLight::updateColorForMixType()
{
    const QVKeyEntry *entry = keyEntry();
    const std::optional<QString> mixType = mixTypeOf(entry);
    if (!mixType)
        return;
    if (const auto display = mixDisplayByType().value(*mixType))
        (this->*display)();
}
