// QVPosition: drawing with its labels, the labels following its moves and turns, the plan hit
// test with the label rule, its inspector properties, selecting its instruments and its script
// commands.
#include "positions/QVPosition.h"

#include "database/QVDatabaseManager.h"
#include "database/QVInfoPropertyFields.h"
#include "document/QVDocument.h"
#include "document/QVDocumentScripting.h"
#include "document/QVLayerManager.h"
#include "foundation/ZQGraphicUtilities.h"
#include "inspector/QVPositionInfoProperty.h"
#include "shapes/QVShapeContainer.h"
#include "shapes/QVShapeDocument.h"
#include "shapes/QVShapeView.h"
#include "text/QVInfoTextField.h"
#include "text/QVInfoTextFields.h"

// Drawing

void QVPosition::draw(QPainter &painter)
{
    QVLabelledShape<QVLineShape>::draw(painter);
    // The labels are painted after the line, so where they overlap they lie on top of it.
    _fields->drawAll(painter);
}

void QVPosition::drawLighter(QPainter &painter, float lightness)
{
    QVLabelledShape<QVLineShape>::drawLighter(painter, lightness);
    _fields->drawAllLighter(painter, lightness);
}

void QVPosition::repaintAll()
{
    QVLabelledShape<QVLineShape>::repaintAll();
    _fields->repaintAll();
}

QRectF QVPosition::allBounds() const
{
    // Without labels the answer is the line's bounds alone, so no empty label rectangle enters the
    // combination.
    if (_fields->fields().isEmpty())
        return bounds();
    return NSRectCombiningRects(bounds(), _fields->allBounds());
}

QRectF QVPosition::drawExtent() const
{
    return unionRect(drawBounds(), _fields->drawExtent());
}

bool QVPosition::shouldDrawInRect(const QRectF &rect, QVShapeView *view) const
{
    // A position is refused here for a view that shows a section layer. A null view skips this
    // test and is treated like a plan view.
    if (view && view->sectionLayer())
        return false;
    // Either part is enough: a label dragged well away from the line still gets the position drawn
    // when only the label touches the rectangle.
    return rectsIntersect(drawBounds(), rect) || _fields->shouldDrawInRect(rect, view);
}

QVShape *QVPosition::objectUnderMousePoint(const QPointF &point, bool alternate, QVShapeView *view)
{
    if (QVShape *picked = labelOrSelfUnderMousePoint(point, alternate, view))
        return picked;
    // The inherited hit test runs only when the label rule picked nothing, so a label or the
    // position itself found above wins.
    return QVLabelledShape<QVLineShape>::objectUnderMousePoint(point, alternate, view);
}

void QVPosition::mouseUp(const QPointF &point)
{
    // The creating state is asked before the base class handles the release, so a new position
    // already has its initial values by then.
    if (isCreating())
        setInitialValuesForNew(true);
    QVLabelledShape<QVLineShape>::mouseUp(point);
}

// Labels follow

void QVPosition::offsetLocationByX(double dx, double dy)
{
    QVLabelledShape<QVLineShape>::offsetLocationByX(dx, dy);
    // Labels take the same offset as the line and so keep their place relative to it.
    _fields->offsetLocationByX(dx, dy);
}

void QVPosition::scaleBoundsFromEnclosingRect(const QRectF &oldRect, const QRectF &newRect)
{
    QVLabelledShape<QVLineShape>::scaleBoundsFromEnclosingRect(oldRect, newRect);
    _fields->scaleBoundsFromEnclosingRect(oldRect, newRect);
}

void QVPosition::setRotation(double degrees)
{
    // The lock is tested here as well because the labels are turned separately below; they must
    // not turn around a line that stays put.
    if (isLocked())
        return;
    // The old angle has to be read before the base class stores the new one. The labels turn only
    // by the difference: going from 30 to 45 degrees turns them by 15.
    const double old = rotation();
    QVLabelledShape<QVLineShape>::setRotation(degrees);
    _fields->rotateAllAboutPoint(QPointF(centerx(), centery()), degrees - old);
}

// Inspector

void QVPosition::addToInfoProperties(QVShapeSelectionProperties &properties, bool multiple)
{
    QVDocument *owner = document();
    QVDatabaseManager *database = owner ? owner->databaseManager() : nullptr;
    if (!database)
        return;
    for (const auto &field : database->positionInfoFields().fields()) {
        const QString &key = field->key();
        // Hidden keys are left out, and with several shapes selected so are the keys that make
        // sense for a single position only.
        if (database->hiddenForPositionInfoKey(key) || (multiple && database->singleForPositionInfoKey(key)))
            continue;
        const QString value = infoForKey(key);
        // Only a null value drops the property; an empty string still gets its row in the
        // inspector.
        if (value.isNull())
            continue;
        properties.addProperty(selectionInfoPropertyWith(value, key, _fields->hasFieldForKey(key)));
    }
}

std::shared_ptr<QVShapeSelectionProperty>
QVPosition::selectionInfoPropertyWith(const QVariant &value, const QString &key, bool hasField)
{
    return QVPositionInfoProperty::propertyWith(value, key, hasField);
}

void QVPosition::setWithInfoProperty(const QVShapeSelectionProperty &property)
{
    setInfo(property.object().toString(), property.key());
}

void QVPosition::getInfoProperty(QVShapeSelectionProperty &property) const
{
    property.replyWithObject(infoForKey(property.key()));
}

void QVPosition::selectMyLights()
{
    QVLayerManager *manager = layerManager();
    QVDocument *owner = document();
    QVDocumentSelection *selection = owner ? owner->selectionManager() : nullptr;
    if (!manager || !selection)
        return;
    QList<std::shared_ptr<QVShape>> lights;
    manager->addLightsToListByLocationForPosition(lights, this);
    for (const std::shared_ptr<QVShape> &light : lights) {
        // A grouped instrument is selected as its outermost group.
        std::shared_ptr<QVShape> chosen = light;
        // The climb ends at the first container that is not a shape, or at none, since the cast
        // then gives null.
        while (auto *group = dynamic_cast<QVShape *>(chosen->container()))
            chosen = group->shared_from_this();
        selection->selectObject(chosen);
    }
    // The change is announced once after the loop instead of once for each instrument, and not at
    // all when none was found. The existing selection is not cleared here.
    if (!lights.isEmpty())
        selection->selectionChange();
}

// Scripting

std::optional<QVShape::ObjectSpecifier> QVPosition::objectSpecifier() const
{
    const QVDocument *owner = document();
    if (!owner)
        return std::nullopt;
    const QList<std::shared_ptr<QVShape>> listed = owner->scripting().positions();
    // The index counts from zero in the order of the document's position list, so it holds only as
    // long as that list is unchanged. A position that is not listed has no specifier.
    for (qsizetype i = 0; i < listed.size(); ++i) {
        if (listed[i].get() == this)
            return ObjectSpecifier{QVDocumentScripting::PositionsElement, qint64(i)};
    }
    return std::nullopt;
}

QVariant QVPosition::showField(const QVariantMap &arguments)
{
    const QVariant key = arguments.value(KeyArgument);
    // Without a key nothing is added, but the command still answers with the position.
    if (key.isValid())
        addInfoTextFieldForKey(key.toString());
    return QVariant::fromValue(static_cast<QVShape *>(this));
}

QVariant QVPosition::getInfo(const QVariantMap &arguments)
{
    const QVariant key = arguments.value(KeyArgument);
    if (!key.isValid())
        return {};
    const QString value = infoForKey(key.toString());
    // A key without a value answers with an empty string, while a call without a key answers with
    // an invalid variant. Scripts can tell the two apart.
    return value.isNull() ? QStringLiteral("") : value;
}

QVariant QVPosition::setInfo(const QVariantMap &arguments)
{
    const QVariant key = arguments.value(KeyArgument);
    const QVariant value = arguments.value(ValueArgument);
    if (key.isValid() && value.isValid())
        setInfo(value.toString(), key.toString());
    return QVariant::fromValue(static_cast<QVShape *>(this));
}

QVariant QVPosition::setMapping(const QVariantMap &arguments)
{
    const QVariant value = arguments.value(ValueArgument);
    // A missing value leaves the mapping as it is. Otherwise only the exact text "true" turns it
    // on: a boolean true converts to that text, but the number 1 becomes "1" and turns the mapping
    // off.
    if (value.isValid())
        setMapPoints(value.toString() == QLatin1String("true"));
    return QVariant::fromValue(static_cast<QVShape *>(this));
}
