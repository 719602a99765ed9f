// A selection for the inspector's tests: each of its objects reports a fixed list of keys and
// values, and an edited property is kept instead of applied.
#pragma once

#include "document/QVDocumentSelection.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

using Report = QList<std::pair<QString, QVariant>>;

// A selection whose objects each report a fixed list, and which keeps what it was given.
class ReportingSelection : public QVDocumentSelection
{
public:
    using QVDocumentSelection::QVDocumentSelection;
    QList<Report> objects;
    QList<std::pair<QString, QVariant>> applied;

    void addToInspectableProperties(QVShapeSelectionProperties &properties) override
    {
        for (const Report &object : objects)
            for (const auto &[key, value] : object)
                properties.addSelectionProperty(value, key);
    }
    void setWithSelectionProperty(const QVShapeSelectionProperty &property) override
    {
        applied.append({property.key(), property.object()});
    }
};

