// A selection for the inspector's tests: each of its objects reports a fixed list of keys and
// values, and an edited property is kept instead of applied.
#pragma once

#include "document/QVDocumentSelection.h"
#include "inspector/QVLightInfoProperty.h"
#include "shapes/QVShape.h"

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


// One object's report of an information field: value and whether it shows the field's label.
struct InfoReport {
    QString key;
    QVariant value;
    bool label = false;
};

// A selection of plain shapes, each reporting a fixed list of information fields; what it is
// asked to apply or toggle is kept instead of done.
class InfoReportingSelection : public QVDocumentSelection
{
public:
    using QVDocumentSelection::QVDocumentSelection;
    QList<QList<InfoReport>> objects;
    QList<std::pair<QString, QVariant>> applied;
    // Values given to listed objects, with the objects still there.
    QList<std::pair<QVariant, QList<std::shared_ptr<QVShape>>>> appliedToObjects;
    QStringList added, removed;

    // One selected shape for each report list.
    void selectReporters(const QList<QList<InfoReport>> &reports)
    {
        objects = reports;
        resetSelection();
        for (qsizetype i = 0; i < reports.size(); ++i)
            setObjectSelection(std::make_shared<QVShape>(), true);
    }
    void addToInfoProperties(QVShapeSelectionProperties &properties) override
    {
        for (const auto &object : std::as_const(objects))
            for (const InfoReport &report : object)
                properties.addProperty(QVLightInfoProperty::propertyWith(report.value, report.key, report.label));
    }
    void setWithInfoProperty(const QVShapeSelectionProperty &property) override
    {
        if (!selection().isEmpty())
            applied.append({property.key(), property.object()});
    }
    void setWithInfoPropertyForObjects(const QVShapeSelectionProperty &property,
                                       const QList<std::weak_ptr<QVShape>> &list) override
    {
        QList<std::shared_ptr<QVShape>> present;
        for (const auto &weak : list)
            if (auto object = weak.lock())
                present.append(object);
        appliedToObjects.append({property.object(), present});
    }
    void addInfoTextFieldForKey(const QString &key) override
    {
        if (!selection().isEmpty())
            added.append(key);
    }
    void removeInfoTextFieldForKey(const QString &key) override
    {
        if (!selection().isEmpty())
            removed.append(key);
    }
};
