// QVGLTriangle: a triangle with a normal at each vertex; its text has no prefix and interleaves
// each vertex with its normal.
#pragma once

#include "foundation/QVGLFace.h"

class QVGLTriangle : public QVGLFace
{
public:
    QVGLTriangle() : QVGLFace(3, 3) {}
    // Three vertices and no normals.
    static std::unique_ptr<QVGLTriangle> triangleWithPoint(const std::optional<QVPoint3d> &a,
                                                           const std::optional<QVPoint3d> &b,
                                                           const std::optional<QVPoint3d> &c)
    {
        auto triangle = std::make_unique<QVGLTriangle>();
        triangle->_vertex = {a, b, c};
        return triangle;
    }
    void appendToMutableString(QString &text) const override;
    bool setupWithArray(const QStringList &pieces) override;

protected:
    QString prefix() const override { return QString(); }
    std::unique_ptr<QVGLFace> blank() const override { return std::make_unique<QVGLTriangle>(); }
};
