// QVFocusInfo: one instrument's focus as the focus commands hand it on: the focus texts as the
// instrument shows them, the offset from its hanging point to its focus in points, and its
// purpose ("use"). The shared instance is the application's focus clipboard; other records are
// made on the fly when a focus point passes its focus to the instruments of its purpose.
#pragma once

#include <QString>
#include <QVariantMap>

#include <memory>

class QVDocumentWorldSpace;

class QVFocusInfo
{
public:
    // Keys of the map form that groups pass on to their members (QVFocusRole).
    static inline const QString FocusXKey = QStringLiteral("fx");
    static inline const QString FocusYKey = QStringLiteral("fy");
    static inline const QString FocusZKey = QStringLiteral("fz");
    static inline const QString DeltaXKey = QStringLiteral("dx");
    static inline const QString DeltaYKey = QStringLiteral("dy");
    static inline const QString DeltaZKey = QStringLiteral("dz");
    static inline const QString UseKey = QStringLiteral("fu");

    // Every text null, every offset 0.
    static QVFocusInfo focusInfo() { return QVFocusInfo(); }

    // The texts are null when the record holds none; a null text leaves a coordinate alone.
    const QString &focusX() const { return _fx; }
    void setFocusX(const QString &x) { _fx = x; }
    const QString &focusY() const { return _fy; }
    void setFocusY(const QString &y) { _fy = y; }
    const QString &focusZ() const { return _fz; }
    void setFocusZ(const QString &z) { _fz = z; }
    const QString &use() const { return _fu; }
    void setUse(const QString &use) { _fu = use; }
    double deltaX() const { return _dx; }
    void setDeltaX(double dx) { _dx = dx; }
    double deltaY() const { return _dy; }
    void setDeltaY(double dy) { _dy = dy; }
    double deltaZ() const { return _dz; }
    void setDeltaZ(double dz) { _dz = dz; }

    // Moves the focus texts by the inspector's distance along its direction (0 toward +y, 90
    // toward +x), reading and writing them in the ruler units. z, the offsets and the use stay.
    void offsetUsingInspector(const QString &toUnits);
    // The same, reading and writing the texts as the plot's world space does, which also holds
    // in a plot measured in inches or metric units.
    void offsetUsingInspector(const QVDocumentWorldSpace &world);

    // The map form: null texts are left out.
    QVariantMap toMap() const;
    static QVFocusInfo focusInfoWithMap(const QVariantMap &map);

    // The focus clipboard: made at start-up, released at the end; none in between otherwise.
    static void initSharedFocusInfo();
    static QVFocusInfo *sharedFocusInfo();
    static void releaseSharedFocusInfo();

private:
    QString _fx;
    QString _fy;
    QString _fz;
    double _dx = 0;
    double _dy = 0;
    double _dz = 0;
    QString _fu;
};
