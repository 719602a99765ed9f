/*
 * Holds a colour as four floats and carries it between the platform colour, the text line of an
 * imported model and the vertex buffer. Having no vertices, it overrides the base's reading, text
 * and drawing steps to work on the components instead.
 */
#include "foundation/QVGLFaceColor.h"

#include "foundation/QVGLVertexBuffer.h"
#include "foundation/ZQStringUtilities.h"

std::unique_ptr<QVGLFaceColor> QVGLFaceColor::faceColorWithNSColor(const Color &color)
{
    auto face = std::make_unique<QVGLFaceColor>();
    face->_mcolor = {static_cast<float>(color.redComponent()), static_cast<float>(color.greenComponent()),
                     static_cast<float>(color.blueComponent()), static_cast<float>(color.alphaComponent())};
    return face;
}

Color QVGLFaceColor::nscolor() const
{
    return Color::colorWithCalibratedRed(_mcolor[0], _mcolor[1], _mcolor[2], _mcolor[3]);
}

float QVGLFaceColor::mcolorAtIndex(int index) const
{
    return index >= 0 && index < 4 ? _mcolor[static_cast<size_t>(index)] : 0;
}

bool QVGLFaceColor::isEqualToFaceColor(const QVGLFaceColor *other) const
{
    // Components are compared exactly, with no tolerance, and a null other is unequal.
    return other && _mcolor == other->_mcolor;
}

void QVGLFaceColor::appendToMutableString(QString &text) const
{
    text += QString::asprintf("FC, %f, %f, %f, %f", _mcolor[0], _mcolor[1], _mcolor[2], _mcolor[3]);
}

bool QVGLFaceColor::setupWithArray(const QStringList &pieces)
{
    // Piece 0 is the prefix, which is not checked here, so component i comes from piece i + 1. A
    // wrong count returns before the old colour is touched.
    if (pieces.size() != 5)
        return false;
    for (int i = 0; i < 4; ++i)
        _mcolor[static_cast<size_t>(i)] = static_cast<float>(fileNumber(pieces.at(i + 1)));
    return true;
}

void QVGLFaceColor::writeToVertexBuffer(QVGLVertexBuffer &buffer) const
{
    buffer.setCurrentColor(_mcolor);
}
