/*
 * Stores one placement per key in a list that keeps the order of first setting, and converts it to
 * and from XML and a variant map. Shapes exchange placements through the map, while documents
 * store the XML. Both readers put their entries in through setLocation(), which keeps the keys
 * unique. The manager's rotation travels in the map but not in the XML.
 */
#include "database/QVInfoLocationManager.h"

#include "foundation/ZQGraphicUtilities.h"
#include "platform/SharedInstance.h"
#include "shapes/QVShape.h"

namespace
{
using SharedManager = SharedInstance<QVInfoLocationManager>;

// The side of the symbol an offset lies on: -1, 1, or 0 when it lies on the axis, where the
// side is undefined.
int sideOfOffset(double x)
{
    // Each comparison counts as 0 or 1: an x of 5 gives 1 - 0 = 1, and -5 gives 0 - 1 = -1.
    return (x > 0) - (x < 0);
}
} // namespace

// Treats the offset as a distance and a bearing from the origin, reflects the bearing and rebuilds
// the point at the same distance. Mirrored across the vertical axis (angle 0, no flip), an
// unturned label at (10, 5) with alignment 0 moves to (-10, 5) and gets alignment 1, so its text
// still runs away from the symbol.
void QVInfoLocation::reflectUsingAngle(double angle, bool flip)
{
    // Must be read before the point is overwritten below, since the alignment step compares the
    // old side with the new one.
    const int before = sideOfOffset(point.x());
    const QPointF origin(0, 0);
    const double distance = distanceBetweenPoints(origin, point);
    double bearing = degreesBetweenPoints(origin, point);
    if (flip)
        bearing = normalizeDegrees(180 - bearing);
    bearing = angleFromAngleReflected(bearing, angle);
    // With flip, the bearing is taken from 180 both before and after the reflection. At angle 0, a
    // bearing of 30 goes in as 150, is reflected to 210 and comes out as -30, so the direction
    // passed on here can be negative.
    point = pointFromStartWithLengthDirection(origin, distance, flip ? 180 - bearing : bearing);

    if (rotation != 0) {
        double turned = angleFromAngleReflected(rotation, angle);
        // Half a turn keeps the text on the same line but upright: 200 becomes 20. Exactly 90 and
        // 270 are left alone, as vertical text is not upside down.
        if (turned > 90 && turned < 270)
            turned -= 180;
        rotation = turned;
        return;
    }
    // Centred text has no reading side to swap.
    if (alignment == 2)
        return;
    const int after = sideOfOffset(point.x());
    // A label on the axis before or after the move counts as having changed sides, so its
    // alignment is swapped too.
    if (after != before || after == 0 || before == 0)
        alignment = alignment == 1 ? 0 : 1;
}

// The element itself must not be null; only its children are checked.
std::optional<QVInfoLocation> QVInfoLocation::locationWithXMLObject(const ZQXMLObjectPtr &iloc)
{
    const auto dx = iloc->childWithIdent(QVInfoLocationManager::DXKey);
    const auto dy = iloc->childWithIdent(QVInfoLocationManager::DYKey);
    const auto r = iloc->childWithIdent(QVInfoLocationManager::RotationKey);
    const auto a = iloc->childWithIdent(QVInfoLocationManager::AlignmentKey);
    if (!dx || !dy || !r || !a)
        return std::nullopt;
    QVInfoLocation location;
    location.point = QPointF(dx->floatData(), dy->floatData());
    location.rotation = r->floatData();
    location.alignment = quint64(a->intData());
    return location;
}

ZQXMLObjectPtr QVInfoLocation::xmlobjectWithKey(const QString &key) const
{
    auto iloc = ZQXMLObject::objectWithIdent(QVInfoLocationManager::LocationTag);
    iloc->addChildWithIdent(QVInfoLocationManager::KeyTag, key);
    iloc->addChildWithIdent(QVInfoLocationManager::DXKey, point.x());
    iloc->addChildWithIdent(QVInfoLocationManager::DYKey, point.y());
    iloc->addChildWithIdent(QVInfoLocationManager::RotationKey, rotation);
    // The alignment is 64 bits wide in memory but is written as 32 bits; the values 0 to 3 fit
    // unchanged.
    iloc->addChildWithIdent(QVInfoLocationManager::AlignmentKey, qint32(alignment));
    return iloc;
}

void QVInfoLocationManager::initSharedInfoLocationManager()
{
    SharedManager::set(std::make_shared<QVInfoLocationManager>());
}

// The raw pointer carries no ownership, so do not keep it beyond a release or a new init of the
// shared manager.
QVInfoLocationManager *QVInfoLocationManager::sharedInfoLocationManager()
{
    return SharedManager::get().get();
}

void QVInfoLocationManager::releaseSharedInfoLocationManager()
{
    SharedManager::release();
}

std::shared_ptr<QVInfoLocationManager> QVInfoLocationManager::infoLocationManagerWithShape(const QVShape &shape)
{
    // Starting from an empty manager's store gives the shape a map that already has both top-level
    // entries: no locations and a rotation of 0.
    QVariantMap store = QVInfoLocationManager().store();
    shape.copyInfoLocationsTo(store);
    return managerWithStore(store);
}

void QVInfoLocationManager::reflectLocationsUsingAngle(double angle, bool flip)
{
    for (auto &entry : m_locations)
        entry.second.reflectUsingAngle(angle, flip);
}

std::shared_ptr<QVInfoLocationManager>
QVInfoLocationManager::infoLocationManagerWithXMLObject(const ZQXMLObjectPtr &element)
{
    if (!element)
        return nullptr;
    auto manager = std::make_shared<QVInfoLocationManager>();
    manager->initWithXMLObject(element);
    return manager;
}

void QVInfoLocationManager::initWithXMLObject(const ZQXMLObjectPtr &element)
{
    // The rotation is not reset, because the XML has no value to replace it with.
    m_locations.clear();
    for (const auto &iloc :
         element->allForQuery(QStringLiteral("<%1><%2><%3>").arg(InfoLocationsTag, KeysTag, LocationTag))) {
        const auto key = iloc->childWithIdent(QVInfoLocationManager::KeyTag);
        if (!key)
            continue;
        if (const auto location = QVInfoLocation::locationWithXMLObject(iloc))
            setLocation(location->point, location->alignment, location->rotation,
                        key->data().value_or(QString()));
    }
}

ZQXMLObjectPtr QVInfoLocationManager::xmlobject() const
{
    auto element = ZQXMLObject::objectWithIdent(QVInfoLocationManager::InfoLocationsTag);
    const auto keys = element->addChildWithIdent(QVInfoLocationManager::KeysTag);
    for (const auto &[key, location] : m_locations)
        keys->adoptChild(location.xmlobjectWithKey(key));
    return element;
}

QVariantMap QVInfoLocationManager::store() const
{
    // The variant map sorts by key, so the order of first setting is lost in this form: keys set
    // as "b", "a" come back from managerWithStore() as "a", "b".
    QVariantMap locations;
    for (const auto &[key, location] : m_locations)
        locations.insert(key, QVariantMap{{QVInfoLocationManager::DXKey, location.point.x()},
                                          {QVInfoLocationManager::DYKey, location.point.y()},
                                          {QVInfoLocationManager::RotationKey, location.rotation},
                                          {QVInfoLocationManager::AlignmentKey, location.alignment}});
    return {{StoreLocations, locations}, {StoreRotation, m_rotation}};
}

std::shared_ptr<QVInfoLocationManager> QVInfoLocationManager::managerWithStore(const QVariantMap &store)
{
    auto manager = std::make_shared<QVInfoLocationManager>();
    manager->m_rotation = store.value(StoreRotation).toDouble();
    const QVariantMap locations = store.value(StoreLocations).toMap();
    for (auto it = locations.cbegin(); it != locations.cend(); ++it) {
        const QVariantMap entry = it.value().toMap();
        // Missing numbers read as 0, but a missing alignment has to be given as 2 to match the
        // default of a new location.
        manager->setLocation(QPointF(entry.value(QVInfoLocationManager::DXKey).toDouble(),
                                     entry.value(QVInfoLocationManager::DYKey).toDouble()),
                             entry.value(QVInfoLocationManager::AlignmentKey, 2).toULongLong(),
                             entry.value(QVInfoLocationManager::RotationKey).toDouble(), it.key());
    }
    return manager;
}

QList<QString> QVInfoLocationManager::keys() const
{
    QList<QString> keys;
    for (const auto &entry : m_locations)
        keys.append(entry.first);
    return keys;
}

// The pointer leads into m_locations, so use it at once; adding or clearing locations can leave it
// dangling. The search is linear and returns null for an unknown key.
const QVInfoLocation *QVInfoLocationManager::find(const QString &key) const
{
    for (const auto &entry : m_locations)
        if (entry.first == key)
            return &entry.second;
    return nullptr;
}

bool QVInfoLocationManager::pointForKey(const QString &key, QPointF &point) const
{
    const QVInfoLocation *location = find(key);
    if (!location)
        return false;
    point = location->point;
    return true;
}

quint64 QVInfoLocationManager::alignmentForKey(const QString &key) const
{
    const QVInfoLocation *location = find(key);
    // An unknown key answers like a default location, centred here and unrotated in
    // rotationForKey(). Use pointForKey() to tell whether a placement exists.
    return location ? location->alignment : 2;
}

double QVInfoLocationManager::rotationForKey(const QString &key) const
{
    const QVInfoLocation *location = find(key);
    return location ? location->rotation : 0;
}

void QVInfoLocationManager::setLocation(QPointF point, quint64 alignment, double rotation, const QString &key)
{
    const QVInfoLocation location{point, alignment, rotation};
    for (auto &entry : m_locations) {
        if (entry.first == key) {
            // Replacing in place keeps the key's original position, and with it the order of
            // keys() and of the XML.
            entry.second = location;
            return;
        }
    }
    m_locations.append({key, location});
}
