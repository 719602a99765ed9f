// Colour mixing of colour-changing fixtures: emitter levels to the colour the plot shows, and a
// picked colour to emitter levels. Every weight, target and band bound is calibration: the
// models are tables, and the code walks them.
#include "libraries/QVColorLibrary.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace
{

// Device subindices of the emitters.
enum Emitter : int {
    Hue = 18,
    Saturation = 19,
    Cyan = 20,
    Magenta = 21,
    Yellow = 22,
    Red = 23,
    Green = 24,
    Blue = 25,
    RedOrange = 26,
    Amber = 27,
    Indigo = 28,
    White = 29,
    WarmWhite = 30,
    CoolWhite = 31,
    // These values go out as subindices and also index the Levels array, which has Lime + 1
    // places. A new emitter with a higher number needs a larger array.
    Lime = 32,
};

// ---- forward

struct RGB {
    // Sums may exceed 1 while mixing; the mixers bring them back to at most 1 before making a
    // Color.
    double r = 0, g = 0, b = 0;
};

struct Channel {
    // The channel's place in its list picks the level it is multiplied with, so reordering a list
    // changes what the caller's levels mean.
    double weight;
    RGB contribution;
};

using Channels = std::vector<Channel>;

constexpr RGB RedLED{1, 0, 0}, GreenLED{0, 1, 0}, BlueLED{0, 0, 1}, WhiteLED{1, 1, 1};

const Channels RGBAChannels{{0.75, RedLED}, {1, GreenLED}, {0.5, BlueLED}, {0.92, {1, 0.6, 0}}};
const Channels RGBWChannels{{0.67, RedLED}, {1, GreenLED}, {0.4, BlueLED}, {1.2, WhiteLED}};
const Channels RGBAWChannels{
    {0.75, RedLED}, {1, GreenLED}, {0.5, BlueLED}, {0.92, {1, 0.6, 0}}, {1, WhiteLED}};

constexpr RGB SevenRedOrange{0.984, 0.118, 0}, SevenWhite{0.984, 0.984, 0.984}, SevenLime{0.65, 1, 0.65},
    SevenAmber{1, 0.5, 0}, SevenGreen{0, 1, 0}, SevenCyan{0, 1, 0.5}, SevenBlue{0, 0, 1},
    SevenTwoBlue{0.3, 0.3, 1}, SevenIndigo{0.25, 0, 1}, SevenRed{0.984, 0, 0.157};

struct SevenModel {
    Channels channels;
    // The seven-LED-two model leaves red alone unless red leads.
    bool reducesRed;
};

// In the seven-channel lists position 2 is green, 3 cyan, 4 blue and 6 red. sevenMix tests these
// positions, so the rows cannot be reordered freely.
const SevenModel SevenLED{{{0.65, SevenRedOrange},
                           {0.75, SevenAmber},
                           {1, SevenGreen},
                           {0.95, SevenCyan},
                           {0.95, SevenBlue},
                           {1, SevenIndigo},
                           {0.67, SevenRed}},
                          true};
const SevenModel SevenLEDPlus{{{0.875, SevenWhite},
                               {0.875, SevenAmber},
                               {0.375, SevenGreen},
                               {0.375, SevenCyan},
                               {0.8, SevenBlue},
                               {0.875, SevenIndigo},
                               {0.9, SevenRed}},
                              true};
const SevenModel SevenLEDTwo{{{1.25, SevenLime},
                              {0.875, SevenAmber},
                              {0.375, SevenGreen},
                              {0.375, SevenCyan},
                              {0.85, SevenTwoBlue},
                              {0.875, SevenIndigo},
                              {0.85, SevenRed}},
                             false};
const SevenModel RGBAWVModel{{{0.875, SevenWhite},
                              {0.875, SevenAmber},
                              {0.375, SevenGreen},
                              {0.8, SevenBlue},
                              {0.875, SevenIndigo},
                              {0.9, SevenRed}},
                             true};

// Positions in a model's channel list that the corrections look at.
constexpr size_t RedLeads = 6;
// Applied to red, or to green when red leads an over-full mix.
constexpr double RedReduction = 0.9;
constexpr double Boost = 1.1;

double levelAt(const QList<double> &levels, size_t i)
{
    // A short list reads as 0 beyond its end. Surplus levels are ignored, since the callers loop
    // over the channels.
    return i < size_t(levels.size()) ? levels.at(qsizetype(i)) : 0.0;
}

RGB sumOfContributions(const QList<double> &levels, const Channels &channels)
{
    RGB sum;
    for (size_t i = 0; i < channels.size(); ++i) {
        const double level = levelAt(levels, i);
        // Written as a negated test so that a NaN level is skipped together with zero and negative
        // ones.
        if (!(level > 0))
            continue;
        const double w = level * channels[i].weight;
        sum.r += w * channels[i].contribution.r;
        sum.g += w * channels[i].contribution.g;
        sum.b += w * channels[i].contribution.b;
    }
    return sum;
}

double largest(const RGB &c)
{
    return std::max({c.r, c.g, c.b});
}

// All levels 0 with bright: black rather than a division by 0.
RGB dividedBy(RGB c, double m)
{
    if (m > 0) {
        c.r /= m;
        c.g /= m;
        c.b /= m;
    }
    return c;
}

Color opaque(const RGB &c)
{
    return Color::colorWithCalibratedRed(c.r, c.g, c.b, 1);
}

Color simpleMix(const QList<double> &levels, const Channels &channels, bool bright)
{
    RGB c = sumOfContributions(levels, channels);
    // RGBA with red and amber at 1 sums to red 0.75 + 0.92 = 1.67 and green 0.552; divided by 1.67
    // that is 1 and 0.33. Dividing all three by one number keeps the hue. Red alone at 0.5 stays
    // at 0.375 unless bright lifts it to 1.
    const double m = largest(c);
    if (m > 1 || bright)
        c = dividedBy(c, m);
    return opaque(c);
}

Color sevenMix(const QList<double> &levels, const SevenModel &model, bool bright)
{
    // The leading channel: the first strictly largest weighted level, position 0 when none is.
    size_t k = 0;
    // Starts at 0 with a strict comparison, so of equal channels the first leads.
    double lead = 0;
    for (size_t i = 0; i < model.channels.size(); ++i) {
        const double w = levelAt(levels, i) * model.channels[i].weight;
        if (w > lead) {
            lead = w;
            k = i;
        }
    }
    RGB c = sumOfContributions(levels, model.channels);
    // Taken before the corrections on purpose for what follows: dividing by a maximum measured
    // afterwards would undo part of the reduction and the boost.
    const double m = largest(c);
    if (m > 1) {
        // When red leads, green is held back and red kept whole; otherwise red is held back if the
        // model asks for it.
        if (k == RedLeads)
            c.g *= RedReduction;
        else if (model.reducesRed)
            c.r *= RedReduction;
        if (k == 4) {
            c.b *= Boost;
        } else if (k == 2) {
            c.g *= Boost;
        } else if (k == 3) {
            c.g *= Boost;
            c.b *= Boost;
        }
        // Green and cyan at 1 in SevenLED sum to green 1.95 and blue 0.475, with green leading.
        // The boost makes green 2.145, and 2.145 / 1.95 = 1.1 is then cut to 1, while blue ends at
        // 0.24.
        c = dividedBy(c, m);
        // A boosted component may pass 1 by a tenth.
        c = {std::min(c.r, 1.0), std::min(c.g, 1.0), std::min(c.b, 1.0)};
    } else {
        // Here red is reduced even when it leads, and there is no boost.
        if (model.reducesRed)
            c.r *= RedReduction;
        // m still holds the value from before the reduction, so SevenLED red alone at 1 with
        // bright ends with a red component of 0.9.
        if (bright)
            c = dividedBy(c, m);
    }
    return opaque(c);
}

// ---- inverse

struct Target {
    int emitter;
    // The level the emitter has in white light and the one its blend moves toward, in percent.
    double target;
    // Otherwise the emitter starts from 0 away from its bands.
    bool baseFollowsTarget = true;
};

// Holds h below `upper`; the last band is open-ended. t = (tZero − h) / span, 0 at tZero; each
// span is written as the difference of the band's bounds and taken in double precision.
struct Band {
    // Bands are searched in order and the first with h below this bound is taken, so the bounds
    // must rise through the list.
    double upper;
    // At this hue e1 has faded out and e2 is at its height; at tZero − span it is the other way
    // round. In the RGBA band from amber to green, hue 0.2 gives t = (0.333 − 0.2) / 0.25 = 0.532
    // for amber and 0.468 for green.
    double tZero;
    double span;
    int e1;
    int e2;
    // The first emitter blends with t × t.
    bool squaredE1 = false;
};

constexpr double Open = std::numeric_limits<double>::infinity();

struct BandModel {
    // The emitters returned and their sequence. One that is computed but not listed here is
    // dropped.
    QList<int> order;
    QList<Target> targets;
    // The exponent on 1 − s for the base levels; a higher one clears them sooner as colour
    // deepens. At s = 0.5, power 2 leaves a quarter of the target and power 3 an eighth.
    int power;
    QList<Band> bands;
    bool finishesSevenTwo = false;
};

// Red stands at both ends of the hue circle. Hue 0 in the first band and hue 1 in the last both
// give t = 1 for red, so the levels do not jump where the circle closes.
const QList<Band> RGBABands{{0.083, 0.083, 0.083, Red, Amber},
                            {0.333, 0.333, 0.333 - 0.083, Amber, Green},
                            {0.677, 0.677, 0.677 - 0.333, Green, Blue},
                            {1, 1, 1 - 0.677, Blue, Red},
                            {Open, 1.083, 1.083 - 1, Red, Amber}};
const QList<Target> RGBATargets{{Red, 75}, {Green, 50}, {Blue, 100}, {Amber, 50, false}};

// The top band starts above t = 1 (levels jump at 0.975); kept as calibrated.
const QList<Band> RGBWBands{{0.333, 0.333, 0.333, Red, Green},
                            {0.677, 0.677, 0.677 - 0.333, Green, Blue},
                            {0.975, 1, 1 - 0.677, Blue, Red},
                            {Open, 1.333, 1.333 - 1, Red, Green}};

// Red peaks at 0.975, so the band from red to red-orange runs across hue 0 and is written as two
// rows with the same span of 0.045. Hue 0 in the first row and hue 1 in the last both give t =
// 0.02 / 0.045 = 0.444.
const QList<Band> SevenLEDBands{
    {0.02, 0.02, 0.02 + 1 - 0.975, Red, RedOrange}, {0.083, 0.083, 0.083 - 0.02, RedOrange, Amber},
    {0.333, 0.333, 0.333 - 0.083, Amber, Green},    {0.416, 0.416, 0.416 - 0.333, Green, Cyan},
    {0.677, 0.677, 0.677 - 0.416, Cyan, Blue},      {0.708, 0.708, 0.708 - 0.677, Blue, Indigo},
    {0.975, 0.975, 0.975 - 0.708, Indigo, Red},     {Open, 1.02, 0.02 + 1 - 0.975, Red, RedOrange}};

// In the last band indigo blends with t × t and so fades faster than red rises. Halfway, at hue
// 0.854, t is 0.5: at full saturation indigo gets 37.5 and red already 100.
const QList<Band> SevenLEDPlusBands{
    {0.083, 0.083, 0.083, Red, Amber},           {0.333, 0.333, 0.333 - 0.083, Amber, Green},
    {0.416, 0.416, 0.416 - 0.333, Green, Cyan},  {0.677, 0.677, 0.677 - 0.416, Cyan, Blue},
    {0.708, 0.708, 0.708 - 0.677, Blue, Indigo}, {Open, 1, 1 - 0.708, Indigo, Red, true}};
const QList<Target> SevenLEDPlusTargets{{Red, 45},  {Amber, 50}, {Green, 68},
                                        {Cyan, 72}, {Blue, 75},  {Indigo, 0}};

const BandModel RGBAModel{{Red, Green, Blue, Amber}, RGBATargets, 2, RGBABands};
const BandModel RGBWModel{{Red, Green, Blue, White}, {{Red, 75}, {Green, 68}, {Blue, 92}}, 2, RGBWBands};
// Gives the same levels as RGBAModel, with white added to the answer.
const BandModel RGBAWModel{{Red, Green, Blue, Amber, White}, RGBATargets, 2, RGBABands};
const BandModel SevenLEDModel{
    {Cyan, Red, Green, Blue, RedOrange, Amber, Indigo},
    {{Red, 92}, {RedOrange, 100}, {Amber, 68}, {Green, 68}, {Cyan, 72}, {Blue, 75}, {Indigo, 40}},
    2,
    SevenLEDBands};
const BandModel SevenLEDPlusModel{
    {Cyan, Red, Green, Blue, Amber, Indigo, White}, SevenLEDPlusTargets, 3, SevenLEDPlusBands};
// Differs from the model above by lime in place of white and by the finishing step for pale
// colours.
const BandModel SevenLEDTwoModel{
    {Cyan, Red, Green, Blue, Amber, Indigo, Lime}, SevenLEDPlusTargets, 3, SevenLEDPlusBands, true};
const BandModel RGBAWVBandModel{{Red, Green, Blue, Amber, Indigo, White},
                                {{Red, 45}, {Amber, 50}, {Green, 68}, {Blue, 75}, {Indigo, 0}},
                                3,
                                {{0.083, 0.083, 0.083, Red, Amber},
                                 {0.333, 0.333, 0.333 - 0.083, Amber, Green},
                                 {0.677, 0.677, 0.677 - 0.333, Green, Blue},
                                 {0.708, 0.708, 0.708 - 0.677, Blue, Indigo},
                                 {Open, 1, 1 - 0.708, Indigo, Red, true}}};

using Levels = std::array<double, Lime + 1>;

QList<QVIndexedLevelRef> inOrder(const Levels &levels, const QList<int> &order)
{
    QList<QVIndexedLevelRef> answer;
    answer.reserve(order.size());
    // Emitter numbers index the array directly, so an order list may name only emitters up to
    // Lime.
    for (int emitter : order)
        answer.append(QVIndexedLevelRef::indexedLevelRefWithLevel(levels[emitter], emitter));
    return answer;
}

QList<QVIndexedLevelRef> bandLevels(const Color &color, const BandModel &model)
{
    double h = 0, s = 0;
    // Brightness is not asked for: a dark and a bright colour of the same hue and saturation get
    // the same levels.
    color.colorUsingCalibratedRGB().getHue(&h, &s, nullptr);
    Levels levels{};
    Levels targets{};
    // 1 for white and 0 for a fully saturated colour, so the base levels vanish as saturation
    // rises.
    const double pale = std::pow(1 - s, model.power);
    for (const Target &t : model.targets) {
        targets[t.emitter] = t.target;
        // At s = 0.5 in the RGBA model red starts at 75 × 0.25 = 18.75 and green at 12.5, while
        // amber starts at 0 and appears only in its own bands.
        levels[t.emitter] = t.baseFollowsTarget ? t.target * pale : 0;
    }
    // Set for every model, but it reaches the caller only where the order lists White. A
    // saturation of 0.25 gives 75.
    levels[White] = 100 * (1 - s);

    auto band =
        std::find_if(model.bands.begin(), model.bands.end(), [h](const Band &b) { return h < b.upper; });
    // Each model's last bound is infinite, so only a hue that is NaN or infinite gets here;
    // without the step back, the end iterator would be dereferenced.
    if (band == model.bands.end())
        band = std::prev(model.bands.end());
    const double t = (band->tZero - h) / band->span;
    // Continuing the RGBA hue 0.2 at full saturation: amber's t = 0.532 gives a peak of 103, cut
    // to 100, and green's 0.468 gives 90.6. Both exceed the paths toward their targets, 26.6 and
    // 23.4.
    levels[band->e1] = blendEmitterLevel(levels[band->e1], s, band->squaredE1 ? t * t : t, targets[band->e1]);
    levels[band->e2] = blendEmitterLevel(levels[band->e2], s, 1 - t, targets[band->e2]);

    if (model.finishesSevenTwo) {
        // Pale colours are made mostly of amber, blue, indigo and lime.
        const double w2 = (1 - s) * (1 - s);
        // Read before indigo is raised, because lime is computed from the same shortfall. With
        // indigo at 0 and s = 0.5, w2 is 0.25, so indigo becomes 25 and lime 0.25 × 0.75 × 100 =
        // 18.75. At full saturation w2 is 0 and nothing is added.
        const double d = 100 - levels[Indigo];
        levels[Indigo] = std::min(100.0, levels[Indigo] + w2 * d);
        levels[Amber] += w2 * (100 - levels[Amber]);
        levels[Blue] += w2 * (100 - levels[Blue]);
        levels[Lime] = w2 * 0.75 * d;
    }
    return inOrder(levels, model.order);
}

} // namespace

double blendEmitterLevel(double base, double s, double t, double target)
{
    // At s = 1 the peak is already 100 at t = 0.5 and stays at or above 100 up to t = 1, so
    // halfway through a band both emitters are full. At t = 0.25 it is 37.5. For pale colours s
    // shrinks it and the path from base to target wins.
    const double peak = s * t * (100 + 200 * (0.5 - std::abs(t - 0.5)));
    // The clamp is needed at both ends: the peak can pass 100, and t can leave 0..1. At hue 0.975
    // the top RGBW band gives t = 1.075, so green gets −0.075 and would turn negative at full
    // saturation.
    return std::clamp(std::max(peak, base + (target - base) * t), 0.0, 100.0);
}

Color QVColorLibrary::colorWithRGBA(const QList<double> &levels, bool bright)
{
    return simpleMix(levels, RGBAChannels, bright);
}

Color QVColorLibrary::colorWithRGBW(const QList<double> &levels, bool bright)
{
    return simpleMix(levels, RGBWChannels, bright);
}

Color QVColorLibrary::colorWithRGBAW(const QList<double> &levels, bool bright)
{
    return simpleMix(levels, RGBAWChannels, bright);
}

Color QVColorLibrary::colorWithSevenColors(const QList<double> &levels, bool bright)
{
    return sevenMix(levels, SevenLED, bright);
}

Color QVColorLibrary::colorWithSevenColorsPlus(const QList<double> &levels, bool bright)
{
    return sevenMix(levels, SevenLEDPlus, bright);
}

Color QVColorLibrary::colorWithSevenColorsTwo(const QList<double> &levels, bool bright)
{
    return sevenMix(levels, SevenLEDTwo, bright);
}

Color QVColorLibrary::colorWithRGBAWV(const QList<double> &levels, bool bright)
{
    return sevenMix(levels, RGBAWVModel, bright);
}

Color QVColorLibrary::colorWithWW(double ww, double cw, bool warm)
{
    // The two weights add up to 1, with the larger on the white that warm selects: the first when
    // set, the second otherwise.
    const double a = (warm ? 0.67 : 0.33) * ww;
    const double b = (warm ? 0.33 : 0.67) * cw;
    RGB c{a + 0.92 * b, 0.98 * (a + b), 0.92 * a + b};
    const double m = largest(c);
    // Levels within 0..1 reach 0.98 at most (both at 1), so the division acts only on levels above
    // 1. Dim mixes stay dim.
    if (m > 1)
        c = dividedBy(c, m);
    return opaque(c);
}

QList<QVIndexedLevelRef> QVColorLibrary::levelsWithCMYColor(const Color &color)
{
    double c = 0, m = 0, y = 0, k = 0;
    color.getCyan(&c, &m, &y, &k);
    // A tenth of the black part is added to all three, as there is no black emitter: component 0.5
    // with k 0.2 gives 52, and 0.95 with 0.8 gives 103, cut to 100.
    const auto level = [k](double component) { return std::min(100.0, 100 * component + 10 * k); };
    return {QVIndexedLevelRef(level(y), Yellow), QVIndexedLevelRef(level(c), Cyan),
            QVIndexedLevelRef(level(m), Magenta)};
}

QList<QVIndexedLevelRef> QVColorLibrary::levelsWithHSIColor(const Color &color)
{
    double h = 0, s = 0;
    // Hue goes out as a percentage of the circle, so 0.5 becomes 50. Brightness is left out.
    color.getHue(&h, &s, nullptr);
    return {QVIndexedLevelRef(std::min(100.0, 100 * h), Hue),
            QVIndexedLevelRef(std::min(100.0, 100 * s), Saturation)};
}

QList<QVIndexedLevelRef> QVColorLibrary::levelsWithRGBColor(const Color &color)
{
    const Color rgb = color.colorUsingCalibratedRGB();
    // The components are passed on directly, so brightness does lower these levels, unlike in the
    // band models.
    return {QVIndexedLevelRef(100 * rgb.redComponent(), Red),
            QVIndexedLevelRef(100 * rgb.greenComponent(), Green),
            QVIndexedLevelRef(100 * rgb.blueComponent(), Blue)};
}

QList<QVIndexedLevelRef> QVColorLibrary::levelsWithRGBAColor(const Color &color)
{
    return bandLevels(color, RGBAModel);
}

QList<QVIndexedLevelRef> QVColorLibrary::levelsWithRGBWColor(const Color &color)
{
    return bandLevels(color, RGBWModel);
}

QList<QVIndexedLevelRef> QVColorLibrary::levelsWithRGBAWColor(const Color &color)
{
    return bandLevels(color, RGBAWModel);
}

QList<QVIndexedLevelRef> QVColorLibrary::levelsWithSevenLEDColor(const Color &color)
{
    return bandLevels(color, SevenLEDModel);
}

QList<QVIndexedLevelRef> QVColorLibrary::levelsWithSevenLEDPlusColor(const Color &color)
{
    return bandLevels(color, SevenLEDPlusModel);
}

QList<QVIndexedLevelRef> QVColorLibrary::levelsWithSevenLEDTwoColor(const Color &color)
{
    return bandLevels(color, SevenLEDTwoModel);
}

QList<QVIndexedLevelRef> QVColorLibrary::levelsWithRGBAWVColor(const Color &color)
{
    return bandLevels(color, RGBAWVBandModel);
}

QList<QVIndexedLevelRef> QVColorLibrary::levelsWithWWColor(const Color &color, bool warm)
{
    double h = 0, s = 0, v = 0;
    color.colorUsingCalibratedRGB().getHue(&h, &s, &v);
    const double full = 100 * v;
    // What is left of the brightness after saturation; for a grey it equals full, and both whites
    // get the same level.
    const double pale = 100 * v * (1 - s);
    const bool cool = h > 0.33 && h < 0.67;
    // The emitter nearer the colour's temperature takes the full brightness.
    const bool whiteTakesFull = cool == warm;
    return {QVIndexedLevelRef(whiteTakesFull ? full : pale, White),
            QVIndexedLevelRef(whiteTakesFull ? pale : full, warm ? WarmWhite : CoolWhite)};
}
