/*
 * Leaves reversing to reversedWithFoundNormal and passes its result to the caller.
 */
#include "sections/QVGLVectorLine.h"

std::unique_ptr<QVGLFace> QVGLVectorLine::reversedFace() const
{
    return reversedWithFoundNormal();
}
