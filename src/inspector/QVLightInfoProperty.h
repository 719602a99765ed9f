// QVLightInfoProperty: an information field of the selected instruments, with whether they draw
// it as a label; shown under the field schema's name of the instrument key.
#pragma once

#include "inspector/QVSelectionInfoProperty.h"

class QVDatabaseManager;

class QVLightInfoProperty : public QVSelectionInfoProperty
{
public:
    static std::shared_ptr<QVLightInfoProperty> propertyWith(const QVariant &value, const QString &key,
                                                             bool hasField);
    QString humanKeyWithDatabase(const QVDatabaseManager *database) const override;
    std::shared_ptr<QVShapeSelectionProperty> copyProperty() const override;
};
