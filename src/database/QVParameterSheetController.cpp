/*
 * Swaps stored parameter keys for readable labels in the key column of a property list sheet,
 * using one table that also fills the combo box. Reading asks the base class first and then
 * translates its answer; writing translates first and lets the base class store the key. Text the
 * table lacks passes unchanged both ways, so other keys can still be shown and entered.
 */
#include "database/QVParameterSheetController.h"

#include <array>
#include <utility>

namespace
{

// Key and label, in the order the combo box offers them.
constexpr std::array<std::pair<const char *, const char *>, 7> parameterLabels{{
    {"ipan", "setup pan"},
    {"itilt_x", "setup tilt x"},
    {"itilt_y", "setup tilt y"},
    {"rev_pan", "reverse pan"},
    {"rev_tilt", "reverse tilt"},
    {"bm_t", "iris tight"},
    {"bm_w", "iris wide"},
}};

} // namespace

int QVParameterSheetController::numberOfItemsInComboBoxCell() const
{
    return int(parameterLabels.size());
}

QString QVParameterSheetController::comboBoxCell(int index) const
{
    if (index < 0 || index >= int(parameterLabels.size()))
        return QString();
    return QString::fromLatin1(parameterLabels[size_t(index)].second);
}

std::optional<QString> QVParameterSheetController::labelForKey(const QString &key)
{
    // The match is exact and case-sensitive: "ipan" gives "setup pan", while "IPAN" gives nothing.
    for (const auto &[k, label] : parameterLabels) {
        if (key == QLatin1String(k))
            return QString::fromLatin1(label);
    }
    return std::nullopt;
}

std::optional<QString> QVParameterSheetController::keyForLabel(const QString &label)
{
    for (const auto &[key, l] : parameterLabels) {
        if (label == QLatin1String(l))
            return QString::fromLatin1(key);
    }
    return std::nullopt;
}

std::optional<QString> QVParameterSheetController::objectValue(QVListSheetTable table, const QString &column,
                                                               int row) const
{
    std::optional<QString> value = QVPropertyListSheetController::objectValue(table, column, row);
    // The table argument is not looked at, so known keys read as labels in the edited list and the
    // library alike.
    if (value && column == QVListSheetController::KeyColumn) {
        if (const std::optional<QString> label = labelForKey(*value))
            return label;
    }
    return value;
}

void QVParameterSheetController::setObjectValue(QVListSheetTable table, const QString &value,
                                                const QString &column, int row)
{
    // Choosing "iris wide" stores "bm_w"; typing "bm_w" or "zoom" matches no label and is stored
    // as typed.
    if (column == QVListSheetController::KeyColumn)
        QVPropertyListSheetController::setObjectValue(table, keyForLabel(value).value_or(value), column, row);
    else
        QVPropertyListSheetController::setObjectValue(table, value, column, row);
}
