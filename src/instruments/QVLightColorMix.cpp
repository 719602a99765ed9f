// QVLight: the colour a colour-mixing fixture shows, from the emitter levels it stores in percent
// (its type's values answering for missing ones), one operation per mixing model.
#include "instruments/QVLight.h"

#include "foundation/ZQStringUtilities.h"
#include "libraries/QVColorLibrary.h"

std::optional<QList<double>> QVLight::mixLevels(std::initializer_list<const char *> keys, bool &anyText) const
{
    QList<double> levels;
    levels.reserve(qsizetype(keys.size()));
    for (const char *key : keys) {
        const QString value = infoForKey(QString::fromLatin1(key));
        if (value.isNull())
            return std::nullopt;
        anyText = anyText || !value.isEmpty();
        levels.append(double(leadingNumber(value)) / 100);
    }
    return levels;
}

void QVLight::showMixColor(Color color, bool anyText)
{
    if (color.redComponent() + color.greenComponent() + color.blueComponent() == 0) {
        colorizeWithColor(Color::whiteColor());
        // Levels that are really all zero keep the beam colour the fixture had.
        if (anyText) {
            setMixIsBlack(true);
            updateBeam();
            return;
        }
        color = Color::whiteColor();
    }
    setMixIsBlack(false);
    colorizeBeamWithColor(color);
}

void QVLight::updateColorWithCMY()
{
    bool anyText = false;
    if (const auto l = mixLevels({"mixCy", "mixMg", "mixYl"}, anyText))
        colorizeBeamWithColor(Color::colorWithDeviceCyan(l->at(0), l->at(1), l->at(2), 0, 1));
}

void QVLight::updateColorWithHSI()
{
    bool anyText = false;
    if (const auto l = mixLevels({"mixHue", "mixSat"}, anyText))
        colorizeBeamWithColor(Color::colorWithHue(l->at(0), l->at(1), 1, 1));
}

void QVLight::showMixOf(std::initializer_list<const char *> keys, Color (*mix)(const QList<double> &levels))
{
    bool anyText = false;
    if (const auto levels = mixLevels(keys, anyText))
        showMixColor(mix(*levels), anyText);
}

// The emitter models read red first; the mixing takes their levels in its own order.

void QVLight::updateColorWithRGB()
{
    showMixOf({"mixRd", "mixGn", "mixBl"},
              [](const QList<double> &l) { return Color::colorWithDeviceRed(l.at(0), l.at(1), l.at(2), 1); });
}

void QVLight::updateColorWithRGBA()
{
    showMixOf({"mixRd", "mixGn", "mixBl", "mixAm"},
              [](const QList<double> &l) { return QVColorLibrary::colorWithRGBA(l, false); });
}

void QVLight::updateColorWithRGBW()
{
    showMixOf({"mixRd", "mixGn", "mixBl", "mixWh"},
              [](const QList<double> &l) { return QVColorLibrary::colorWithRGBW(l, false); });
}

void QVLight::updateColorWithRGBAW()
{
    // Mixed as red, green, blue, amber, white.
    showMixOf({"mixRd", "mixWh", "mixAm", "mixGn", "mixBl"}, [](const QList<double> &l) {
        return QVColorLibrary::colorWithRGBAW({l.at(0), l.at(3), l.at(4), l.at(2), l.at(1)}, false);
    });
}

void QVLight::updateColorWithRGBAWV()
{
    // Mixed as white, amber, green, blue, indigo, red.
    showMixOf({"mixRd", "mixWh", "mixAm", "mixGn", "mixBl", "mixIn"}, [](const QList<double> &l) {
        return QVColorLibrary::colorWithRGBAWV({l.at(1), l.at(2), l.at(3), l.at(4), l.at(5), l.at(0)}, false);
    });
}

namespace
{
// Seven emitters mixed in the order they are read, red moved last.
QList<double> redLast(const QList<double> &levels)
{
    return levels.mid(1) + QList<double>{levels.at(0)};
}
} // namespace

void QVLight::updateColorWith7LED()
{
    showMixOf({"mixRd", "mixRo", "mixAm", "mixGn", "mixCy", "mixBl", "mixIn"},
              [](const QList<double> &l) { return QVColorLibrary::colorWithSevenColors(redLast(l), false); });
}

void QVLight::updateColorWith7LEDPlus()
{
    showMixOf({"mixRd", "mixWh", "mixAm", "mixGn", "mixCy", "mixBl", "mixIn"}, [](const QList<double> &l) {
        return QVColorLibrary::colorWithSevenColorsPlus(redLast(l), false);
    });
}

void QVLight::updateColorWith7LEDTwo()
{
    showMixOf({"mixRd", "mixLm", "mixAm", "mixGn", "mixCy", "mixBl", "mixIn"}, [](const QList<double> &l) {
        return QVColorLibrary::colorWithSevenColorsTwo(redLast(l), false);
    });
}

void QVLight::updateColorWithWWCW()
{
    bool anyText = false;
    const auto white = mixLevels({"mixWh"}, anyText);
    if (!white)
        return;
    // A warm white level makes it the warm model; otherwise a cool white one is needed.
    if (const auto warm = mixLevels({"mixWW"}, anyText)) {
        showMixColor(QVColorLibrary::colorWithWW(warm->at(0), white->at(0), true), anyText);
        return;
    }
    if (const auto cool = mixLevels({"mixCW"}, anyText))
        showMixColor(QVColorLibrary::colorWithWW(white->at(0), cool->at(0), false), anyText);
}
