// QVGLQuadFace: A quadrilateral with one face normal.
#pragma once

#include "foundation/QVGLFace.h"

class QVGLQuadFace : public QVGLFace
{
public:
    QVGLQuadFace() : QVGLFace(4, 1) {}
    // Any point may be none.
    QVGLQuadFace(const std::optional<QVPoint3d> &a, const std::optional<QVPoint3d> &b,
                 const std::optional<QVPoint3d> &c, const std::optional<QVPoint3d> &d,
                 const std::optional<QVPoint3d> &normal)
        : QVGLFace(4, 1)
    {
        _vertex = {a, b, c, d};
        _normal = {normal};
    }
    static std::unique_ptr<QVGLQuadFace> quadFaceWithPt(const std::optional<QVPoint3d> &a,
                                                        const std::optional<QVPoint3d> &b,
                                                        const std::optional<QVPoint3d> &c,
                                                        const std::optional<QVPoint3d> &d,
                                                        const std::optional<QVPoint3d> &normal)
    {
        return std::make_unique<QVGLQuadFace>(a, b, c, d, normal);
    }

    // Small enough only when the shortest edge is below low and the longest at most high.
    bool checkSizeForLow(double low, double high) const override
    {
        const auto [shortest, longest] = edgeRange();
        return low > shortest && high >= longest;
    }
    // Appends the pieces, split in four around c, the midpoint of M01 and M23 (P0 M01 c M30,
    // P1 M12 c M01, P2 M23 c M12, P3 M30 c M23), until small enough or the depth reaches the
    // limit.
    void addToMutableArray(std::vector<std::unique_ptr<QVGLFace>> &list, double low, double high,
                           qint32 recursion, qint32 limit) const
    {
        subdivideInto(list, low, high, recursion, limit);
    }
    void printFace() const override { printWithTitle("quad face"); }

protected:
    QString prefix() const override { return QStringLiteral("QF,"); }
    std::unique_ptr<QVGLFace> blank() const override { return std::make_unique<QVGLQuadFace>(); }
};
