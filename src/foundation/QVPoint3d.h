// QVPoint3d: the one 3-D point and vector of the system: three doubles, in-place arithmetic and
// class operations that answer new points.
#pragma once

#include <QPointF>
#include <QString>

#include <optional>
#include <span>

// A value type: copies are independent. Coordinates compare only through isEqualToPoint, within
// a tolerance.
class QVPoint3d
{
public:
    QVPoint3d() = default;
    QVPoint3d(double x, double y, double z) : _x(x), _y(y), _z(z) {}

    double x() const { return _x; }
    double y() const { return _y; }
    double z() const { return _z; }
    void setX(double x) { _x = x; }
    void setY(double y) { _y = y; }
    void setZ(double z) { _z = z; }
    void setXYZ(double x, double y, double z);
    QPointF nspoint() const { return QPointF(_x, _y); }

    // "%f, %f, %f".
    QString stringValue() const;
    void appendToMutableString(QString &text) const;

    // In place.
    void scale(double factor);
    void translateByX(double dx, double dy, double dz);
    QVPoint3d &translateByPoint3d(const QVPoint3d *other);
    void flipz() { _z = -_z; }
    void rotateWorld();
    // A zero vector stays zero.
    void normalize();

    QVPoint3d crossProduct(const QVPoint3d &other) const;
    double dotProduct(const QVPoint3d &other) const;
    bool isEqualToPoint(const QVPoint3d &other) const { return isEqualToPoint(other, 0.001); }
    // A difference equal to the tolerance still counts as equal.
    bool isEqualToPoint(const QVPoint3d &other, double tolerance) const;

    // New points
    static QVPoint3d pointWithX(double x, double y, double z) { return QVPoint3d(x, y, z); }
    // The leading number of each text; 0 where there is none.
    static QVPoint3d pointWithXString(const QString &x, const QString &y, const QString &z);
    static QVPoint3d pointWithNSPoint(const QPointF &point, double z)
    {
        return QVPoint3d(point.x(), point.y(), z);
    }
    static QVPoint3d translatePoint(const QVPoint3d &point, double dx, double dy, double dz);
    static QVPoint3d translatePointToOrigin(const QVPoint3d &point, const QVPoint3d &origin);
    static QVPoint3d translatePointFromOrigin(const QVPoint3d &point, const QVPoint3d &origin);
    static QVPoint3d scalePoint(const QVPoint3d &point, double scalar);
    static QVPoint3d pointAtCenterOfPoint(const QVPoint3d &a, const QVPoint3d &b);
    // The mean; none for no points.
    static std::optional<QVPoint3d> pointAtCenterOfPoints(std::span<const QVPoint3d> points);
    static double distancePoint(const QVPoint3d &a, const QVPoint3d &b);
    static double distanceSquaredPoint(const QVPoint3d &a, const QVPoint3d &b);
    // Angles at the origin by the law of cosines; the cosine is clamped to [−1, 1] so rounding
    // cannot give a NaN for a straight angle. A zero distance gives NaN.
    static double angleFromPoint(const QVPoint3d &p, const QVPoint3d &origin, const QVPoint3d &r);
    static double radiansFromPoint(const QVPoint3d &p, const QVPoint3d &origin, const QVPoint3d &normalized);
    static double angleFromPointToNormalizedPoint(const QVPoint3d &p, const QVPoint3d &origin,
                                                  const QVPoint3d &normalized);
    static double angleFromPoint(const QVPoint3d &p, double distanceSquaredToOrigin,
                                 const QVPoint3d &normalized);
    // Where the ray from a through b reaches the height; none when it never does.
    static std::optional<QVPoint3d> interpolatePoint(const QVPoint3d &a, const QVPoint3d &b, double desiredZ);
    // (x, y) turned about the plane point by compass degrees (clockwise with y up); z kept.
    static QVPoint3d rotatePoint(const QVPoint3d &point, const QPointF &around2DPoint, double degrees);
    static void printPoint(const QVPoint3d &point);

private:
    double _x = 0;
    double _y = 0;
    double _z = 0;
};
