/*
 * Creates the one shared font manager on first request and expresses font changes as functions
 * from font to font.
 */
#include "platform/FontManager.h"

#include "platform/SharedState.h"

#include <memory>

FontManager &FontManager::sharedFontManager()
{
    // Held by pointer so that the registered callback can destroy it; the next call then builds
    // and registers a new one.
    static std::unique_ptr<FontManager> shared;
    if (!shared) {
        shared = std::make_unique<FontManager>();
        SharedState::addReset(&shared, [] { shared.reset(); });
    }
    return *shared;
}

void FontManager::setSelectedFont(const QFont &font, bool multiple)
{
    _selected = font;
    _multiple = multiple;
}

QFont FontManager::convertFont(const QFont &font) const
{
    return _conversion ? _conversion(font) : _selected;
}

FontManager::Conversion FontManager::toFamily(const QString &family)
{
    return [family](const QFont &font) {
        QFont converted = font;
        converted.setFamily(family);
        return converted;
    };
}

FontManager::Conversion FontManager::toPointSize(double size)
{
    return [size](const QFont &font) {
        QFont converted = font;
        // A size of zero, a negative one or NaN leaves the font's size alone.
        if (size > 0)
            converted.setPointSizeF(size);
        return converted;
    };
}
