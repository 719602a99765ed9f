// What the layer manager does when the document's key changes.
#include "document/QVLayerManager.h"

#include "shapes/QVShape.h"
#include "shapes/QVShapeRoles.h"

void QVLayerManager::connectDatabaseObjects() const
{
    // Groups pass it on to their members.
    for (const QVLayerRef &layer : _layers)
        for (const QVShapeRef &object : layer->objects())
            object->connectDatabaseObjects();
}

void QVLayerManager::updatedKeyEntry(const std::shared_ptr<QVKeyEntry> &entry) const
{
    if (!entry)
        return;
    QVShapeList lights;
    addLightsToList(lights, true, QString(), false);
    for (const QVShapeRef &light : lights)
        if (auto *role = dynamic_cast<QVLightRole *>(light.get()))
            role->updatedKeyEntry(entry);
}
