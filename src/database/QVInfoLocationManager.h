// Label placements by information key: where each label of an instrument sits around its
// symbol. The document's default information fields keep one; instruments copy their
// placements into one and paste them from one through the shape operations
// copyInfoLocationsTo/pasteInfoLocationsFrom, which carry the store form below.
#pragma once

#include "foundation/ZQXMLObject.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

struct QVInfoLocation {
    QPointF point;         // offset from the centre of the owner's bounds, in points
    quint64 alignment = 2; // 0 left, 1 right, 2 centred, 3 justified
    double rotation = 0;   // degrees

    // None when any of <dx>, <dy>, <r>, <a> is missing.
    static std::optional<QVInfoLocation> locationWithXMLObject(const ZQXMLObjectPtr &iloc);
    ZQXMLObjectPtr xmlobjectWithKey(const QString &key) const;
    // Mirrors the placement across the axis at the bearing (degrees clockwise from +y); flip
    // mirrors it first about the x axis. A turned label keeps its alignment and never ends
    // upside down; an unturned one that changes sides reads away from the symbol.
    void reflectUsingAngle(double angle, bool flip);
    bool operator==(const QVInfoLocation &) const = default;
};

class QVShape;

class QVInfoLocationManager
{
public:
    // The <infoLocations> element holds <keys> of <iloc> elements; an <iloc>'s offset, rotation
    // and alignment are also the keys of a location in the store form.
    static inline const QString InfoLocationsTag = QStringLiteral("infoLocations");
    static inline const QString KeysTag = QStringLiteral("keys");
    static inline const QString LocationTag = QStringLiteral("iloc");
    static inline const QString KeyTag = QStringLiteral("k");
    static inline const QString DXKey = QStringLiteral("dx");
    static inline const QString DYKey = QStringLiteral("dy");
    static inline const QString RotationKey = QStringLiteral("r");
    static inline const QString AlignmentKey = QStringLiteral("a");
    // The store form: "locations" maps each key to its location; "rotation" is the rotation of
    // the object the placements were copied from.
    static inline const QString StoreLocations = QStringLiteral("locations");
    static inline const QString StoreRotation = QStringLiteral("rotation");

    // The label-placement clipboard of the selection's copy and paste commands: created at
    // start-up, released at exit.
    static void initSharedInfoLocationManager();
    static QVInfoLocationManager *sharedInfoLocationManager();
    static void releaseSharedInfoLocationManager();
    // A new manager holding the placements the object copies out of its labels.
    static std::shared_ptr<QVInfoLocationManager> infoLocationManagerWithShape(const QVShape &shape);

    // Null for a null element.
    static std::shared_ptr<QVInfoLocationManager>
    infoLocationManagerWithXMLObject(const ZQXMLObjectPtr &element);
    // Incomplete entries are skipped; a later entry replaces an earlier one of the same key.
    void initWithXMLObject(const ZQXMLObjectPtr &element);
    // <infoLocations><keys><iloc>… in the order the keys were first set.
    ZQXMLObjectPtr xmlobject() const;

    QVariantMap store() const;
    static std::shared_ptr<QVInfoLocationManager> managerWithStore(const QVariantMap &store);

    qsizetype count() const { return m_locations.size(); }
    QList<QString> keys() const;
    void resetLocations() { m_locations.clear(); }
    double rotation() const { return m_rotation; }
    void setRotation(double rotation) { m_rotation = rotation; }

    // False, leaving point untouched, when the key has no placement.
    bool pointForKey(const QString &key, QPointF &point) const;
    quint64 alignmentForKey(const QString &key) const;
    double rotationForKey(const QString &key) const;
    void setLocation(QPointF point, quint64 alignment, double rotation, const QString &key);
    void reflectLocationsUsingAngle(double angle, bool flip);

private:
    const QVInfoLocation *find(const QString &key) const;

    QList<std::pair<QString, QVInfoLocation>> m_locations;
    double m_rotation = 0;
};
