// FontManager: the application's one font panel state. Whatever shows the selection sets the
// selected font (marked multiple when the selected objects differ); a font change the user asks
// for is a conversion that each receiving object applies to its own font, so changing only the
// size keeps every object's family.
#pragma once

#include <QFont>

#include <functional>

class FontManager
{
public:
    using Conversion = std::function<QFont(const QFont &)>;

    static FontManager &sharedFontManager();

    QFont selectedFont() const { return _selected; }
    bool isMultiple() const { return _multiple; }
    void setSelectedFont(const QFont &font, bool multiple);

    // The change to apply; none makes every font the selected one.
    void setConversion(Conversion conversion) { _conversion = std::move(conversion); }
    QFont convertFont(const QFont &font) const;

    // Common conversions.
    static Conversion toFamily(const QString &family);
    static Conversion toPointSize(double size);

private:
    QFont _selected;
    bool _multiple = false;
    Conversion _conversion;
};
