// QVGLTriangleFace: A triangle with one face normal.
#pragma once

#include "foundation/QVGLFace.h"

class QVGLTriangleFace : public QVGLFace
{
public:
    QVGLTriangleFace() : QVGLFace(3, 1) {}
    // Any point may be none.
    static std::unique_ptr<QVGLTriangleFace> triangleFaceWithPt(const std::optional<QVPoint3d> &a,
                                                                const std::optional<QVPoint3d> &b,
                                                                const std::optional<QVPoint3d> &c,
                                                                const std::optional<QVPoint3d> &normal)
    {
        auto face = std::make_unique<QVGLTriangleFace>();
        face->_vertex = {a, b, c};
        face->_normal = {normal};
        return face;
    }

    // Small enough when the shortest edge is below low or the longest at most high.
    bool checkSizeForLow(double low, double high) const override
    {
        const auto [shortest, longest] = edgeRange();
        return low > shortest || high >= longest;
    }
    // Appends the pieces, split in four (P0 M01 M20, P1 M12 M01, P2 M20 M12, M01 M12 M20) until
    // small enough or the depth reaches the limit.
    void addToMutableArray(std::vector<std::unique_ptr<QVGLFace>> &list, double low, double high,
                           qint32 recursion, qint32 limit) const
    {
        subdivideInto(list, low, high, recursion, limit);
    }
    void printFace() const override { printWithTitle("triangle face"); }

protected:
    QString prefix() const override { return QStringLiteral("TF,"); }
    std::unique_ptr<QVGLFace> blank() const override { return std::make_unique<QVGLTriangleFace>(); }
};
