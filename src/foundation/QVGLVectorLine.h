// QVGLVectorLine: A two-point line.
#pragma once

#include "foundation/QVGLFace.h"

class QVGLVectorLine : public QVGLFace
{
public:
    QVGLVectorLine() : QVGLFace(2, 0) {}

protected:
    QString prefix() const override { return QStringLiteral("VL,"); }
    std::unique_ptr<QVGLFace> blank() const override { return std::make_unique<QVGLVectorLine>(); }
};
