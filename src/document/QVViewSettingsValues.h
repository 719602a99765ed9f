// Reading and writing the numbers and flags of the view-state dictionaries: numbers are read
// through their single-precision value, entries of another kind read as 0 or false.
#pragma once

#include "document/QVViewSettingsModel.h"

#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <array>

namespace viewsettings
{

using RectKeys = std::array<QString, 4>;

inline const RectKeys &frameKeys()
{
    static const RectKeys keys{QVViewSettingsModel::WindowFrameXKey, QVViewSettingsModel::WindowFrameYKey,
                               QVViewSettingsModel::WindowFrameWidthKey,
                               QVViewSettingsModel::WindowFrameHeightKey};
    return keys;
}

inline const RectKeys &scrollKeys()
{
    static const RectKeys keys{QVViewSettingsModel::ScrollXKey, QVViewSettingsModel::ScrollYKey,
                               QVViewSettingsModel::ScrollWidthKey, QVViewSettingsModel::ScrollHeightKey};
    return keys;
}

// A double, or 0 when the entry is missing or not a number.
double doubleFrom(const QVariantMap &dict, const QString &key);
// The same at single precision.
double floatFrom(const QVariantMap &dict, const QString &key);
// Numbers read true when not 0; anything else false.
bool boolFrom(const QVariantMap &dict, const QString &key);
QRectF rectFrom(const QVariantMap &dict, const RectKeys &keys);
void insertRect(QVariantMap &dict, const QRectF &rect, const RectKeys &keys);

} // namespace viewsettings
