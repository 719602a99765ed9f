/*
 * Hands the whole reversal to reversedWithFoundNormal; the caller owns the result.
 */
#include "sections/QVGLQuadFace.h"

std::unique_ptr<QVGLFace> QVGLQuadFace::reversedFace() const
{
    return reversedWithFoundNormal();
}
