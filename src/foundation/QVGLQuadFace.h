// QVGLQuadFace: A quadrilateral with one face normal.
#pragma once

#include "foundation/QVGLFace.h"

class QVGLQuadFace : public QVGLFace
{
public:
    QVGLQuadFace() : QVGLFace(4, 1) {}

protected:
    QString prefix() const override { return QStringLiteral("QF,"); }
    std::unique_ptr<QVGLFace> blank() const override { return std::make_unique<QVGLQuadFace>(); }
};
