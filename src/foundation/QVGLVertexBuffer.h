// QVGLVertexBuffer: what a renderer implements to take the face model as a triangle list. Each
// vertex follows the normal it is drawn with; a colour element sets the colour of what follows.
#pragma once

#include <array>

class QVGLVertexBuffer
{
public:
    virtual ~QVGLVertexBuffer() = default;
    virtual void setCurrentNormalX(float x, float y, float z) = 0;
    virtual void addVertexX(float x, float y, float z) = 0;
    // Red, green, blue, alpha.
    virtual void setCurrentColor(const std::array<float, 4> &color) = 0;
};
