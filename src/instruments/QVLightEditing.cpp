// QVLight under the mouse and in the inspector: hit testing with its labels, drags that snap a
// lone instrument onto the position under it, the end of a creation, the properties it offers
// and the label operations that reach the document's defaults.
#include "instruments/QVLight.h"

#include "database/QVDatabaseManager.h"
#include "database/QVDefaultInfoFields.h"
#include "database/QVKeyEntry.h"
#include "dmx/QVDeviceInfo.h"
#include "document/QVDocument.h"
#include "document/QVDocumentSelection.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "document/QVViewSettingsModel.h"
#include "inspector/QVLightInfoProperty.h"
#include "inspector/QVSelectionProperties.h"
#include "positions/QVPosition.h"
#include "shapes/QVDragState.h"
#include "shapes/QVShapeView.h"
#include "shapes/QVShapeWorld.h"
#include "text/QVInfoTextFields.h"

#include <QLineF>

// Hit testing

bool QVLight::containsPoint(const QPointF &point, QVShapeView *) const
{
    const QVKeyEntry *entry = keyEntry();
    const auto &outline = entry && entry->isStrip() ? pathForStripFill() : path();
    return outline && outline->containsPoint(point);
}

QVShape *QVLight::objectUnderMousePoint(const QPointF &point, bool alternate, QVShapeView *view)
{
    if (QVShape *picked = labelOrSelfUnderMousePoint(point, alternate, view))
        return picked;
    return QVLabelledShape<QVShape>::objectUnderMousePoint(point, alternate, view);
}

// Mouse editing

void QVLight::mouseDown(const QPointF &point, QVShapeView *view)
{
    QVDragState::setMouseWasDragged(false);
    QVDragState::setDragState(0);
    QVDragState::setDragAnchor(view ? view->snapPoint(point) : point);
}

void QVLight::mouseDragged(const QPointF &point, bool constrain, QVShapeView *view)
{
    QVDragState::setMouseWasDragged(true);
    const QPointF snapped = view ? view->snapPoint(point) : point;
    const QPointF step = snapped - QVDragState::dragAnchor();
    QVDragState::setDragAnchor(snapped);
    if (isLocked())
        return;

    QVDocument *owner = document();
    // In a section view the step is in section terms: the selection moves there, nothing snaps.
    if (view && view->sectionLayer()) {
        if (owner)
            owner->offsetSelectionByX(step.x(), step.y(), view);
        return;
    }
    const QVViewSettingsModel *settings = owner ? owner->qvviewSettings() : nullptr;
    const bool grid = (settings && settings->snapToGrid()) != constrain;
    const QVDocumentSelection *selection = owner ? owner->selectionManager() : nullptr;
    if (owner && (!grid || !selection || selection->selectionCount() != 1)) {
        owner->offsetSelectionByX(step.x(), step.y(), QVShape::view());
        return;
    }

    // A lone instrument snaps onto the position it sits on, else to the grid; the anchor follows
    // the snap so that the next step starts where the instrument went and it does not drift.
    const QPointF aimed = location() + step;
    const auto *own = dynamic_cast<const QVLayer *>(layer());
    const auto *hanger = own ? dynamic_cast<const QVPosition *>(own->getPositionForRect(bounds())) : nullptr;
    const QPointF landed = hanger ? hanger->snapPoint(aimed) : (view ? view->snapPoint(aimed) : aimed);
    QVDragState::setDragAnchor(QVDragState::dragAnchor() + (landed - aimed));
    const QPointF move = landed - location();
    offsetLocationByX(move.x(), move.y());
}

void QVLight::mouseUp(const QPointF &)
{
    QVDragState::setDragState(0);
    if (!QVDragState::mouseWasDragged() && !isCreating())
        return;
    QVDocument *owner = document();
    if (QVDocumentSelection *selection = owner ? owner->selectionManager() : nullptr) {
        selection->setAutodetectPositionsRequired(true);
        selection->autoUpdateFocusInfo();
    }
    if (isCreating()) {
        // Turned before the initial values, which place the default labels by the rotation.
        turnAsNeighbourOnPosition();
        setInitialValuesForNew(true);
        setIsCreating(false);
    }
}

void QVLight::turnAsNeighbourOnPosition()
{
    const auto *own = dynamic_cast<const QVLayer *>(layer());
    const QVShape *hanger = own ? own->getPositionForRect(bounds()) : nullptr;
    const QVDocument *owner = document();
    if (!hanger || !owner || !owner->layerManager())
        return;
    QVShapeList hung;
    owner->layerManager()->addLightsToListForPosition(hung, hanger);
    const QVShape *nearest = nullptr;
    double best = 0;
    for (const QVShapeRef &other : hung) {
        const double distance = QLineF(other->location(), location()).length();
        if (other.get() != this && (!nearest || distance < best)) {
            nearest = other.get();
            best = distance;
        }
    }
    if (nearest && nearest->rotation() != rotation())
        setRotation(nearest->rotation());
}

// Inspector

void QVLight::addToInspectableProperties(QVShapeSelectionProperties &properties, bool)
{
    if (const QVShapeWorld *space = world()) {
        properties.addSelectionProperty(space->stringFromX(location().x()), CenterXProperty);
        properties.addSelectionProperty(space->stringFromY(location().y()), CenterYProperty);
    }
    properties.addSelectionProperty(QString::asprintf("%3.2f", rotation()), RotateKey);
}

namespace
{
// A value the instrument lacks is reported as none, so that it never counts as a difference.
QVariant reportedValue(const QString &value)
{
    return value.isNull() ? QVariant() : QVariant(value);
}
} // namespace

void QVLight::addToInfoProperties(QVShapeSelectionProperties &properties, bool multiple)
{
    const QVKeyEntry *entry = keyEntry();
    const QVDocument *owner = document();
    const QVDatabaseManager *database = owner ? owner->databaseManager() : nullptr;
    if (!entry || !database)
        return;
    const auto shownFields = [&] {
        QStringList shown;
        for (const QString &key : entry->lightInfoFields())
            if (!database->hiddenForLightInfoKey(key) && !(multiple && database->singleForLightInfoKey(key)))
                shown.append(key);
        return shown;
    };
    // The inspector's list keeps each type's shown fields for the whole gathering and merges a
    // report into a listed entry without a property made for it: a select-all of thousands of
    // instruments asks the field database once per type, not once per instrument.
    auto *list = dynamic_cast<QVSelectionProperties *>(&properties);
    if (!list) {
        for (const QString &key : shownFields()) {
            const QVariant value = reportedValue(infoForKey(key));
            properties.addProperty(selectionInfoPropertyWith(value, key, _fields->hasFieldForKey(key)));
        }
        return;
    }
    auto &cache = list->gatheringCache();
    const QVSelectionProperties::GatheringKey cacheKey(entry, multiple);
    auto found = cache.find(cacheKey);
    if (found == cache.end())
        found = cache.insert(cacheKey, {shownFields(), {}});
    auto &gathered = found.value();
    for (qsizetype i = 0; i < gathered.keys.size(); ++i) {
        const QString &key = gathered.keys.at(i);
        const QVariant value = reportedValue(infoForKey(key));
        const bool hasField = _fields->hasFieldForKey(key);
        if (!list->absorbGatheredInfoReport(gathered, i, value, hasField))
            properties.addProperty(selectionInfoPropertyWith(value, key, hasField));
    }
}

void QVLight::addToInfoPropertiesForDevice(QVShapeSelectionProperties &properties, bool multiple)
{
    addToInfoProperties(properties, multiple);
    const QVKeyEntry *entry = keyEntry();
    const QVDeviceInfo *profile = entry ? entry->deviceInfo().get() : nullptr;
    if (!_dlevels || !profile)
        return;
    for (auto it = _dlevels->cbegin(); it != _dlevels->cend(); ++it)
        properties.addProperty(selectionInfoPropertyWith(profile->getDevicePercentForKey(*this, it.key()), it.key(), false));
}

std::shared_ptr<QVShapeSelectionProperty> QVLight::selectionInfoPropertyWith(const QVariant &value, const QString &key,
                                                                            bool hasField)
{
    return QVLightInfoProperty::propertyWith(value, key, hasField);
}

void QVLight::getInfoProperty(QVShapeSelectionProperty &property) const
{
    property.replyWithObject(reportedValue(infoForKey(property.key())));
}

// Labels as the document's defaults

void QVLight::copyDefaultVisibleInfoFields()
{
    if (QVDocument *owner = document())
        owner->defaultInfoFields()->setDefaultFieldsWithLight(*this);
}

void QVLight::copyDefaultFieldLocations()
{
    if (QVDocument *owner = document())
        owner->defaultInfoFields()->setDefaultLocationsWithLight(*this);
}
