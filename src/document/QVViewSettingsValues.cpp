/*
 * Converts view-state dictionary entries to numbers, flags and rectangles; the readers check the
 * stored type first, so an entry of the wrong kind gives a default instead of an error.
 */
#include "document/QVViewSettingsValues.h"

#include "platform/VariantNumbers.h"

namespace viewsettings
{

double doubleFrom(const QVariantMap &dict, const QString &key)
{
    const QVariant value = dict.value(key);
    return isNumberVariant(value) ? value.toDouble() : 0.0;
}

double floatFrom(const QVariantMap &dict, const QString &key)
{
    // Rounding through float drops digits: a stored 0.1 comes back as 0.10000000149011612.
    return double(float(doubleFrom(dict, key)));
}

bool boolFrom(const QVariantMap &dict, const QString &key)
{
    const QVariant value = dict.value(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    return isNumberVariant(value) && value.toDouble() != 0;
}

QRectF rectFrom(const QVariantMap &dict, const RectKeys &keys)
{
    // The key order x, y, width, height must stay the one insertRect writes.
    return QRectF(floatFrom(dict, keys[0]), floatFrom(dict, keys[1]), floatFrom(dict, keys[2]),
                  floatFrom(dict, keys[3]));
}

void insertRect(QVariantMap &dict, const QRectF &rect, const RectKeys &keys)
{
    dict.insert(keys[0], rect.x());
    dict.insert(keys[1], rect.y());
    dict.insert(keys[2], rect.width());
    dict.insert(keys[3], rect.height());
}

} // namespace viewsettings
