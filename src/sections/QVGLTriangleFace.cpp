/*
 * Reverses through the shared reversedWithFoundNormal, adding nothing; the caller owns the result.
 */
#include "sections/QVGLTriangleFace.h"

std::unique_ptr<QVGLFace> QVGLTriangleFace::reversedFace() const
{
    return reversedWithFoundNormal();
}
