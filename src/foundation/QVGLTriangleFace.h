// QVGLTriangleFace: A triangle with one face normal.
#pragma once

#include "foundation/QVGLFace.h"

class QVGLTriangleFace : public QVGLFace
{
public:
    QVGLTriangleFace() : QVGLFace(3, 1) {}

protected:
    QString prefix() const override { return QStringLiteral("TF,"); }
    std::unique_ptr<QVGLFace> blank() const override { return std::make_unique<QVGLTriangleFace>(); }
};
