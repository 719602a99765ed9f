// QVPositionInfoProperty: an information field of the selected positions, with whether they draw
// it as a label; shown under the field schema's name of the position key.
#pragma once

#include "inspector/QVSelectionInfoProperty.h"

class QVDatabaseManager;

class QVPositionInfoProperty : public QVSelectionInfoProperty
{
public:
    static std::shared_ptr<QVPositionInfoProperty> propertyWith(const QVariant &value, const QString &key,
                                                                bool hasField);
    QString humanKeyWithDatabase(const QVDatabaseManager *database) const override;
    std::shared_ptr<QVShapeSelectionProperty> copyProperty() const override;
};
