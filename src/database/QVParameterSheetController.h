#pragma once

#include "database/QVPropertyListSheetController.h"

// The parameter sheet: the device setup parameters of an instrument as key/value pairs, whose
// keys are offered and shown under readable labels ("itilt_y" as "setup tilt y").
class QVParameterSheetController : public QVPropertyListSheetController
{
public:
    using QVPropertyListSheetController::QVPropertyListSheetController;

    // The names offered in the key column's combo box.
    int numberOfItemsInComboBoxCell() const;
    QString comboBoxCell(int index) const;

    std::optional<QString> objectValue(QVListSheetTable table, const QString &column, int row) const override;
    void setObjectValue(QVListSheetTable table, const QString &value, const QString &column,
                        int row) override;

    // The label of a parameter key, or nothing; the key of a label, or nothing.
    static std::optional<QString> labelForKey(const QString &key);
    static std::optional<QString> keyForLabel(const QString &label);
};
