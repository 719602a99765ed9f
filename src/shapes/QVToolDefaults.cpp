/*
 * Reads and writes the drawing tools' preferences in the standard user defaults, keeping no copy
 * of its own. Several settings have separate keys for the symbol tool, the position tool and the
 * rest, so a setting's reader and writer must choose the same key. Colours pass through a keyed
 * archive in both directions. Line styles and text alignments are range-checked on reading, not on
 * writing.
 */
#include "shapes/QVToolDefaults.h"

#include "foundation/QVStringUtilities.h"
#include "platform/FileNumbers.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/UserDefaults.h"

#include <cmath>

namespace
{

UserDefaults &defaults()
{
    return UserDefaults::standard();
}

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

// A colour that cannot be archived leaves the stored one as it was.
void setArchivedColor(const Color &color, const char *name)
{
    if (const std::optional<QByteArray> data = KeyedArchiver::archivedData(QVariant::fromValue(color)))
        defaults().setObject(*data, key(name));
}

} // namespace

bool QVToolDefaults::drawStrokeForSymbolTool(bool symbolTool)
{
    return defaults().boolForKey(key(symbolTool ? "drawSt4sym" : "drawSt"));
}

Color QVToolDefaults::strokeColorForType(int type)
{
    // Only the light tool has a colour key of its own; the position tool shares the plain one,
    // unlike its width and line style.
    return archivedColorForKey(type == LightTool ? "stColor4sym" : "stColor").value_or(Color::blackColor());
}

float QVToolDefaults::strokeWidthForType(int type)
{
    const char *name = type == LightTool      ? "stWidth4sym"
                       : type == PositionTool ? "stWidth4position"
                                              : "stWidth";
    return static_cast<float>(defaults().doubleForKey(key(name)));
}

qint64 QVToolDefaults::lineStyleForType(int type)
{
    if (type == LightTool)
        return 0;
    const qint64 stored = defaults().integerForKey(key(type == PositionTool ? "lnStyle4position" : "lnStyle"));
    // The setter stores whatever it is given, so the range is enforced here: 13 is kept, while 14
    // and -1 become 0.
    return stored < 0 || stored > LastLineStyle ? 0 : stored;
}

bool QVToolDefaults::drawFillForSymbolTool(bool symbolTool)
{
    return defaults().boolForKey(key(symbolTool ? "drawFl4sym" : "drawFl"));
}

Color QVToolDefaults::fillColorForType(int type)
{
    return archivedColorForKey(type == LightTool ? "flColor4sym" : "flColor").value_or(Color::whiteColor());
}

std::optional<Color> QVToolDefaults::archivedColorForKey(const char *name)
{
    const std::optional<QVariant> stored = defaults().objectForKey(key(name));
    // A stored value of another type counts as no colour, and the callers here then use their
    // black or white.
    if (!stored || stored->typeId() != QMetaType::QByteArray)
        return std::nullopt;
    // Only a colour may come out of a stored preference.
    const KeyedUnarchiver::Result result =
        KeyedUnarchiver::unarchivedObject(stored->toByteArray(), {QStringLiteral("Color")});
    // Being convertible to a colour is not enough: the unarchived value must be exactly a Color.
    if (!result.ok() || !result.value.canConvert<Color>() || result.value.typeId() != qMetaTypeId<Color>())
        return std::nullopt;
    return result.value.value<Color>();
}

void QVToolDefaults::setStrokeColor(const Color &color, bool symbolTool)
{
    setArchivedColor(color, symbolTool ? "stColor4sym" : "stColor");
}

void QVToolDefaults::setFillColor(const Color &color, bool symbolTool)
{
    setArchivedColor(color, symbolTool ? "flColor4sym" : "flColor");
}

void QVToolDefaults::setDrawStroke(bool draw, bool symbolTool)
{
    defaults().setBool(draw, key(symbolTool ? "drawSt4sym" : "drawSt"));
}

void QVToolDefaults::setDrawFill(bool draw, bool symbolTool)
{
    defaults().setBool(draw, key(symbolTool ? "drawFl4sym" : "drawFl"));
}

void QVToolDefaults::setStrokeWidth(float width, bool symbolTool, bool positionTool)
{
    const char *name = symbolTool ? "stWidth4sym" : positionTool ? "stWidth4position" : "stWidth";
    defaults().setDouble(width, key(name));
}

void QVToolDefaults::setLineStyle(qint64 style, bool symbolTool, bool positionTool)
{
    const char *name = symbolTool ? "lnStyle4sym" : positionTool ? "lnStyle4position" : "lnStyle";
    defaults().setInteger(style, key(name));
}

double QVToolDefaults::numberingStart()
{
    const QString start = QStringLiteral("start");
    if (defaults().stringForKey(QStringLiteral("fillfield")) == QStringLiteral("Dimmer")) {
        const std::optional<QVariant> stored = defaults().objectForKey(start);
        return static_cast<float>(
            QVStringUtilities::decodeNumericProperty(stored.value_or(QVariant()), QStringLiteral("dim")));
    }
    return static_cast<float>(defaults().doubleForKey(start));
}

void QVToolDefaults::setNumberingStart(double start)
{
    // Narrowed to float before storing, as both reading paths narrow it: 16777217 is stored as
    // 16777216.
    defaults().setDouble(static_cast<float>(start), QStringLiteral("start"));
}

int QVToolDefaults::advanceNumberingStart()
{
    // The fraction is dropped before the step, so 4.7 gives 5 and -1.5 gives 0. The cast
    // saturates, which keeps a start beyond the range of int from overflowing. The start in force
    // at the call is not returned, only its successor.
    const int next = FileNumbers::saturatingCast<int>(std::trunc(numberingStart()) + 1);
    setNumberingStart(next);
    return next;
}

unsigned QVToolDefaults::textAlignment()
{
    const qint64 stored = defaults().integerForKey(QStringLiteral("textalign"));
    // Checked while still signed, since -1 cast to unsigned would be a huge number; -1 and 4 both
    // read as 0.
    return stored < 0 || stored > 3 ? 0 : unsigned(stored);
}

void QVToolDefaults::setTextAlignment(unsigned alignment)
{
    defaults().setInteger(alignment, QStringLiteral("textalign"));
}
