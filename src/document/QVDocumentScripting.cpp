/*
 * Answers script requests against a document: it looks up element lists and info properties by
 * key, runs commands from argument maps and inserts new objects. List keys resolve through one
 * static table of member functions, which both elementKeys and elementsForKey read. Sorted symbols
 * are cached in _symbolOrder until the layer manager's stamp changes, and somelights depends on
 * the key and value that setSomeLights stored earlier. The document's parts are fetched through
 * virtual accessors that may answer null, in which case a request yields an empty result or does
 * nothing. The closing functions are QVDocument's own and create the scripting object on first
 * use.
 */
#include "document/QVDocumentScripting.h"

#include "dmx/QVLevelSender.h"
#include "document/QVDocument.h"
#include "document/QVDocumentInfo.h"
#include "document/QVDocumentSelection.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "foundation/ZQStringUtilities.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeRoles.h"

#include <QHash>

#include <algorithm>

namespace
{
// A script's number may arrive as a number or as text; text is read leniently, 0 if it is none.
float floatValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString)
        return leadingNumber(value.toString());
    return value.toFloat();
}

// A missing or null argument becomes a null QString, not just an empty one. somelights relies on
// that difference to tell a value that was not set from an empty text.
QString textValue(const QVariant &value)
{
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

const QVLightRole *asLight(const QVShape &shape)
{
    return dynamic_cast<const QVLightRole *>(&shape);
}

// A shape without the 3D model role fails the cast and matches neither variant, so the two
// variants never share a shape and do not cover every shape.
QVShapeClass model3dClass(bool line)
{
    auto matches = [line](const QVShape &shape) {
        const auto *model = dynamic_cast<const QVModel3dRole *>(&shape);
        return model && model->isLine3d() == line;
    };
    return {matches, matches};
}

// A shape counts as a line by its class or by carrying the line role. Only the selected lines are
// filtered this way; the "lines" list is not.
QVShapeClass lineShapeClass()
{
    auto matches = [](const QVShape &shape) {
        return dynamic_cast<const QVLineShape *>(&shape) || dynamic_cast<const QVLineRole *>(&shape);
    };
    return {matches, matches};
}
} // namespace

// The document pointer is kept without ownership and may be null, which the accessors for the
// document's parts check.
QVDocumentScripting::QVDocumentScripting(QVDocument *document) : _document(document) {}

QVDocumentScripting::~QVDocumentScripting() = default;

// Element lists

namespace
{

using ElementGetter = QVShapeList (QVDocumentScripting::*)() const;
struct ElementList {
    QString key;
    ElementGetter getter;
};

// The element lists scripts ask for, in the order they are named.
const QList<ElementList> &elementLists()
{
    // Built once, on first use. A new row is enough to make a list known to both the key listing
    // and the lookup.
    static const QList<ElementList> lists = {
        {QVDocumentScripting::SymbolsElement, &QVDocumentScripting::symbols},
        {QVDocumentScripting::LightsElement, &QVDocumentScripting::lights},
        {QVDocumentScripting::PositionsElement, &QVDocumentScripting::positions},
        {QVShape::ShapesElement, &QVDocumentScripting::shapes},
        {QVLineShape::LinesElement, &QVDocumentScripting::lines},
        {QVDocumentScripting::Line3dsElement, &QVDocumentScripting::line3ds},
        {QVDocumentScripting::Shape3dsElement, &QVDocumentScripting::shape3ds},
        {QStringLiteral("selectedShapes"), &QVDocumentScripting::selectedShapes},
        {QStringLiteral("selectedLines"), &QVDocumentScripting::selectedLines},
        {QStringLiteral("selectedLights"), &QVDocumentScripting::selectedLights},
        {QStringLiteral("selectedPositions"), &QVDocumentScripting::selectedPositions},
        {QStringLiteral("selected3DLines"), &QVDocumentScripting::selected3DLines},
        {QStringLiteral("selected3DShapes"), &QVDocumentScripting::selected3DShapes},
        {QStringLiteral("somelights"), &QVDocumentScripting::somelights},
    };
    return lists;
}

} // namespace

const QStringList &QVDocumentScripting::elementKeys()
{
    static const QStringList keys = [] {
        QStringList names;
        for (const ElementList &list : elementLists())
            names.append(list.key);
        return names;
    }();
    return keys;
}

// An unknown key gives nullopt, while a known key whose list has no objects gives an empty list,
// so callers can tell the two apart. The getter runs anew on every call.
std::optional<QVShapeList> QVDocumentScripting::elementsForKey(const QString &key) const
{
    for (const ElementList &list : elementLists())
        if (list.key == key)
            return (this->*list.getter)();
    return std::nullopt;
}

// The sorted lights and the reverse lookup from object to place, filled in the same loop so that
// they agree. The raw pointers in places serve only as hash keys and are never dereferenced, so an
// entry may outlive its light.
struct QVDocumentScripting::SymbolOrder {
    // The manager's stamp when the list was sorted; 0 without a manager.
    quint64 stamp = 0;
    QList<std::weak_ptr<QVShape>> lights;
    QHash<const QVShape *, qint64> places;
};

// Rebuilds the cached order only when the manager's stamp differs from the stored one. A change
// that affects the sorting, such as a moved position, shows up here only if it moves that stamp.
// The reference is good until the next rebuild replaces the cached object.
const QVDocumentScripting::SymbolOrder &QVDocumentScripting::symbolOrder() const
{
    QVLayerManager *manager = layerManager();
    const quint64 stamp = manager ? manager->lightOrderStamp() : 0;
    if (_symbolOrder && _symbolOrder->stamp == stamp)
        return *_symbolOrder;
    auto order = std::make_shared<SymbolOrder>();
    // This is the stamp read before sorting. Should it move during the sort, the next request sees
    // a difference and sorts again.
    order->stamp = stamp;
    if (manager) {
        const QVShapeList sorted = sortedLights(manager->objectsWithClass(QVShapeClass::of<QVLightRole>()));
        order->lights.reserve(sorted.size());
        order->places.reserve(sorted.size());
        for (const QVShapeRef &light : sorted) {
            // The size before the append is the light's index, so the first three lights get
            // places 0, 1 and 2. Swapping this line with the append would shift each place by one.
            order->places.insert(light.get(), order->lights.size());
            order->lights.append(light);
        }
    }
    _symbolOrder = std::move(order);
    return *_symbolOrder;
}

// Turns the weak entries back into owning references. A light destroyed since the last sort fails
// to lock and is passed over.
QVShapeList QVDocumentScripting::symbols() const
{
    QVShapeList list;
    const SymbolOrder &order = symbolOrder();
    list.reserve(order.lights.size());
    for (const std::weak_ptr<QVShape> &light : order.lights)
        if (QVShapeRef alive = light.lock())
            list.append(std::move(alive));
    return list;
}

// Answers a zero-based place by one hash lookup, without building the list of symbols.
std::optional<qint64> QVDocumentScripting::indexOfSymbol(const QVShape *object) const
{
    const SymbolOrder &order = symbolOrder();
    const auto place = order.places.constFind(object);
    if (place == order.places.constEnd())
        return std::nullopt;
    return *place;
}

// Unlike symbols, this list is not cached: each call gathers and sorts the lights again, positions
// included.
QVShapeList QVDocumentScripting::lights() const
{
    QVShapeList list;
    if (QVLayerManager *manager = layerManager())
        manager->addLightsToList(list, false, QVLightRole::HangKey, false);
    return sortedLights(list);
}

QVShapeList QVDocumentScripting::sortedLights(QVShapeList lights) const
{
    // The basic light sort over the shown positions, as auto-arrange hangs lights.
    QList<const QVShape *> listed;
    for (const QVShapeRef &position : positions())
        listed.append(position.get());
    const QVPositionOrder order(listed);
    // The sort is stable, so lights that compare equal keep the order in which they were gathered.
    std::stable_sort(lights.begin(), lights.end(), [&order](const QVShapeRef &a, const QVShapeRef &b) {
        const QVLightRole *la = asLight(*a), *lb = asLight(*b);
        return la && lb && la->compareToQVLight(*lb, order) < 0;
    });
    return lights;
}

// Besides being a list for scripts, this is the ranking sortedLights works from, so a change in
// its order also reorders symbols and lights.
QVShapeList QVDocumentScripting::positions() const
{
    QVShapeList list;
    if (QVLayerManager *manager = layerManager())
        manager->addPositionsToList(list, false);
    return list;
}

QVShapeList QVDocumentScripting::shapes() const
{
    QVShapeList list;
    if (QVLayerManager *manager = layerManager())
        for (const QVLayerRef &layer : manager->layers())
            if (layer->show())
                list.append(layer->objects());
    return list;
}

QVShapeList QVDocumentScripting::line3ds() const
{
    QVShapeList list;
    if (QVLayerManager *manager = layerManager())
        manager->addShapesToList(list, model3dClass(true), false);
    return list;
}

QVShapeList QVDocumentScripting::shape3ds() const
{
    QVShapeList list;
    if (QVLayerManager *manager = layerManager())
        manager->addShapesToList(list, model3dClass(false), false);
    return list;
}

QVShapeList QVDocumentScripting::selectedShapes() const
{
    return selectedObjects();
}

// This and the next four lists filter the selection with class predicates and never ask the layer
// manager, so the visibility of a layer plays no part in them.
QVShapeList QVDocumentScripting::selectedLines() const
{
    return QVLayer::objectsWithClass(lineShapeClass(), selectedObjects());
}

QVShapeList QVDocumentScripting::selectedLights() const
{
    return QVLayer::objectsWithClass(QVShapeClass::of<QVLightRole>(), selectedObjects());
}

QVShapeList QVDocumentScripting::selectedPositions() const
{
    return QVLayer::objectsWithClass(QVShapeClass::of<QVPositionRole>(), selectedObjects());
}

QVShapeList QVDocumentScripting::selected3DLines() const
{
    return QVLayer::objectsWithClass(model3dClass(true), selectedObjects());
}

QVShapeList QVDocumentScripting::selected3DShapes() const
{
    return QVLayer::objectsWithClass(model3dClass(false), selectedObjects());
}

QVShapeList QVDocumentScripting::somelights() const
{
    // Tested before the null check below, because this key needs no value. The result is not
    // passed through sortedLights, whereas the other branch follows the order of symbols.
    if (_someLightsKey == QLatin1String("selection"))
        return selectedLights();
    QVShapeList list;
    // With either half unset the answer is an empty list, not all lights.
    if (_someLightsKey.isNull() || _someLightsValue.isNull())
        return list;
    for (const QVShapeRef &light : symbols())
        if (const QVLightRole *role = asLight(*light);
            role && role->containsInfo(_someLightsValue, _someLightsKey))
            list.append(light);
    return list;
}

// Properties

const QStringList &QVDocumentScripting::propertyKeys()
{
    // Each key here needs its own branch in valueForKey, since the two are not derived from a
    // common table.
    static const QStringList keys = {ShowProperty, DesignerProperty, VenueProperty};
    return keys;
}

// An unknown key gives an invalid QVariant. A known key on a document without info gives a valid
// QVariant holding a null string.
QVariant QVDocumentScripting::valueForKey(const QString &key) const
{
    if (key == ShowProperty)
        return show();
    if (key == DesignerProperty)
        return designer();
    if (key == VenueProperty)
        return venue();
    return {};
}

QString QVDocumentScripting::show() const
{
    const QVDocumentInfo *info = documentInfo();
    return info ? info->show() : QString();
}

QString QVDocumentScripting::designer() const
{
    const QVDocumentInfo *info = documentInfo();
    return info ? info->designer() : QString();
}

QString QVDocumentScripting::venue() const
{
    const QVDocumentInfo *info = documentInfo();
    return info ? info->venue() : QString();
}

// Commands

QVDocument *QVDocumentScripting::setSomeLights(const QVariantMap &arguments)
{
    // Both values are overwritten on every call, so leaving out an argument clears what an earlier
    // call stored, and an empty map resets the choice.
    _someLightsKey = textValue(arguments.value(QStringLiteral("key")));
    _someLightsValue = textValue(arguments.value(QStringLiteral("value")));
    return _document;
}

double QVDocumentScripting::convertMeasurementFrom(const QVariantMap &arguments) const
{
    QVDocumentWorldSpace *space = world();
    return space ? space->floatWithUnitsObject(arguments.value(QStringLiteral("string"))) : 0.0;
}

QString QVDocumentScripting::convertToMeasurement(const QVariantMap &arguments) const
{
    QVDocumentWorldSpace *space = world();
    // A missing argument reads as 0, so the answer is then the ruler text for zero points.
    const float points = floatValue(arguments.value(QStringLiteral("fromReal")));
    return space ? space->rulerStringFromFloat(points) : QString();
}

QVDocument *QVDocumentScripting::setLevelOf(const QVariantMap &arguments)
{
    const QVariant channel = arguments.value(QStringLiteral("channel"));
    const QVariant at = arguments.value(QStringLiteral("at"));
    // Both arguments must be present. Without this check a missing level would read as 0 and be
    // sent to the channel.
    if (!channel.isValid() || channel.isNull() || !at.isValid() || at.isNull())
        return _document;
    if (channel.toString() == QLatin1String("*")) {
        setLevelOfSelectedLights(floatValue(at));
    } else {
        // The console link collects what the channel's change sends, as one undo step.
        QVLevelSender::Collecting collecting(undoManager());
        // Has to stay in the collector's scope, which ends with this branch and so before the
        // auxiliary windows are updated.
        setLevel(floatValue(at), channel.toString());
    }
    updateBeamsInAuxWindows();
    return _document;
}

QVDocument *QVDocumentScripting::setLevels(const QVariantMap &arguments)
{
    const QVariantList levels = arguments.value(QStringLiteral("levels")).toList();
    if (levels.isEmpty())
        return _document;
    // The sign of the first item chooses the form, and a negative one is only a marker. For
    // example, [-1, "12=50", "3.0=75"] sets channel 12 to "50" and channel 3 to "75".
    if (floatValue(levels.first()) < 0) {
        // "channel=level" pairs after the first item; a later pair for a channel wins.
        QVariantMap channelLevels;
        for (qsizetype i = 1; i < levels.size(); ++i) {
            const QString pair = levels.at(i).toString();
            const qsizetype equals = pair.indexOf(QLatin1Char('='));
            // An item that is no pair is passed over rather than ending the command.
            if (equals < 0)
                continue;
            QString channel = pair.left(equals);
            // A channel number that became text as a real, such as "12.0", has to name the same
            // channel as "12". One trailing ".0" is removed.
            if (channel.endsWith(QLatin1String(".0")))
                channel.chop(2);
            // The split is at the first equals sign, and the level stays text. The map is ordered
            // by channel text, so the list's own order is lost and "10" comes before "9".
            channelLevels.insert(channel, pair.mid(equals + 1));
        }
        setChannelLevelsFromDictionary(channelLevels);
    } else {
        // The position in the list is the channel. [50, 0, 75] sets channel 1 to 50 and channel 3
        // to 75, and leaves channel 2 as it was, because zero and negative levels are skipped.
        for (qsizetype i = 0; i < levels.size(); ++i) {
            const float level = floatValue(levels.at(i));
            if (level > 0)
                setLevel(level, QString::asprintf("%i", int(i + 1)));
        }
    }
    // Runs once after all levels are set, for both forms, and before the auxiliary windows are
    // updated.
    makeLEDBeams();
    updateBeamsInAuxWindows();
    return _document;
}

QVDocument *QVDocumentScripting::clearBeams(const QVariantMap &)
{
    // Without an argument this picks the protected virtual overload, so the command does not call
    // itself.
    clearBeams();
    clearDevices();
    updateBeamsInAuxWindows();
    return _document;
}

QVDocument *QVDocumentScripting::exportBeams(const QVariantMap &)
{
    exportBeamsToDefaultFile();
    return _document;
}

QVDocument *QVDocumentScripting::updatePanAndTilt(const QVariantMap &)
{
    updatePanAndTiltWithFocus();
    return _document;
}

// Prepares an object according to the list it is made in and adds it to the current layer.
// Preparation needs both a fitting key and the matching role; otherwise the object is added as it
// is.
bool QVDocumentScripting::insertValue(const std::shared_ptr<QVShape> &object,
                                      const QString &inPropertyWithKey)
{
    const QString &key = inPropertyWithKey;
    const bool isPosition = key == PositionsElement;
    const bool isLight = key == LightsElement || key == SymbolsElement;
    const bool isModel3d = key == Line3dsElement || key == Shape3dsElement;
    const bool isShape = key == QVShape::ShapesElement || key == QVLineShape::LinesElement;
    // Checked before a layer is asked for, since layerForNewObject can add a layer or change the
    // current one. A refused insert thus leaves the document untouched.
    if (!object || !(isPosition || isLight || isModel3d || isShape))
        return false;
    QVLayer *layer = layerForNewObject();
    if (!layer)
        return false;
    auto *position = dynamic_cast<QVPositionRole *>(object.get());
    auto *light = dynamic_cast<QVLightRole *>(object.get());
    auto *model = dynamic_cast<QVModel3dRole *>(object.get());
    if (isPosition && position)
        position->doDefaultInitialization();
    else if (isLight && light)
        light->doInitializationWithContainer(layer);
    else if (isModel3d && model)
        model->doDefaultInitialization();
    // Default initialization comes before the object joins the layer, the initial values after it.
    // 3D models get only the first step, and plain shapes and lines get neither.
    layer->addObject(object);
    if (isPosition && position)
        position->setInitialValuesForNew(true);
    else if (isLight && light)
        light->setInitialValuesForNew(true);
    return true;
}

// Although const, this can change the layer manager. With no current layer it adds one to an empty
// plot or, with three layers, makes index 2 current.
QVLayer *QVDocumentScripting::layerForNewObject() const
{
    QVLayerManager *manager = layerManager();
    if (!manager)
        return nullptr;
    if (!manager->currentLayer()) {
        if (manager->layers().isEmpty())
            manager->addNewLayer();
        else
            manager->setIndexOfCurrentLayer(manager->layers().size() - 1, true);
    }
    // Asked again rather than assumed, so if there is still no current layer, insertValue gets
    // null and answers false.
    return manager->currentLayer();
}

// The document's parts

QVLayerManager *QVDocumentScripting::layerManager() const
{
    // Lends a raw pointer that callers fetch anew for each operation and do not store.
    return _document ? _document->layerManager().get() : nullptr;
}

QVShapeList QVDocumentScripting::selectedObjects() const
{
    QVDocumentSelection *selection = _document ? _document->selectionManager() : nullptr;
    return selection ? selection->selection() : QVShapeList();
}

const QVDocumentInfo *QVDocumentScripting::documentInfo() const
{
    return _document ? _document->documentInfo() : nullptr;
}

QVDocumentWorldSpace *QVDocumentScripting::world() const
{
    return _document ? _document->world() : nullptr;
}

UndoManager *QVDocumentScripting::undoManager() const
{
    return _document ? _document->undoManager() : nullptr;
}

// Levels, and operations without effect

void QVDocumentScripting::setLevel(float level, const QString &forChannel)
{
    if (QVLayerManager *manager = layerManager())
        manager->setLevel(level, forChannel);
}

void QVDocumentScripting::setChannelLevelsFromDictionary(const QVariantMap &levels)
{
    if (QVLayerManager *manager = layerManager())
        manager->setChannelLevelsFromDictionary(levels);
}

void QVDocumentScripting::makeLEDBeams()
{
    if (QVLayerManager *manager = layerManager())
        manager->makeLEDBeams();
}

void QVDocumentScripting::clearBeams()
{
    if (QVLayerManager *manager = layerManager())
        manager->clearBeams();
}

void QVDocumentScripting::clearDevices()
{
    if (QVLayerManager *manager = layerManager())
        manager->clearDevices();
}

void QVDocumentScripting::setLevelOfSelectedLights(float level)
{
    // Goes straight to the selection manager, so an override of selectedObjects has no influence
    // here.
    if (QVDocumentSelection *selection = _document ? _document->selectionManager() : nullptr)
        selection->setLevelOfSelectedLights(level);
}

void QVDocumentScripting::updateBeamsInAuxWindows()
{
    if (_document)
        _document->updateBeamsInAuxWindows();
}

void QVDocumentScripting::exportBeamsToDefaultFile()
{
    if (_document)
        _document->exportBeamsToDefaultFile();
}

void QVDocumentScripting::updatePanAndTiltWithFocus()
{
    if (QVDocumentSelection *selection = _document ? _document->selectionManager() : nullptr)
        selection->updatePanAndTiltWithFocus();
}

// The document's side

QVDocumentScripting &QVDocument::scripting() const
{
    // One instance is kept because it holds the somelights choice and the cached symbol order
    // between calls. The const_cast lets a const document hand out an object whose commands change
    // it.
    if (!_scripting)
        _scripting = std::make_shared<QVDocumentScripting>(const_cast<QVDocument *>(this));
    return *_scripting;
}

// The owning references go away with the temporary list, so the raw pointers are good only while
// something else, such as the layer, keeps the objects.
QList<const QVShape *> QVDocument::shapes() const
{
    QList<const QVShape *> list;
    for (const QVShapeRef &shape : scripting().shapes())
        list.append(shape.get());
    return list;
}

// Not filtered by kind: it answers the same objects as shapes, as the scripting side does.
QList<const QVShape *> QVDocument::lines() const
{
    return shapes();
}
