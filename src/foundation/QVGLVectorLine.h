// QVGLVectorLine: A two-point line.
#pragma once

#include "foundation/QVGLFace.h"

// With no normal slot and only two vertices, the line gets no normal from foundNormal and sends
// nothing to a vertex buffer.
class QVGLVectorLine : public QVGLFace
{
public:
    QVGLVectorLine() : QVGLFace(2, 0) {}
    static std::unique_ptr<QVGLVectorLine> vectorLineWithPt(const std::optional<QVPoint3d> &a,
                                                            const std::optional<QVPoint3d> &b)
    {
        auto line = std::make_unique<QVGLVectorLine>();
        // Either end may be none. The slots already exist from the constructor, so indexes 0 and 1
        // are valid.
        line->setVertex(a, 0);
        line->setVertex(b, 1);
        return line;
    }
    void printFace() const override { printWithTitle("vector line"); }

protected:
    QString prefix() const override { return QStringLiteral("VL,"); }
    std::unique_ptr<QVGLFace> blank() const override { return std::make_unique<QVGLVectorLine>(); }
};
