// QVGLFaceColor: the colour element of an imported model: red, green, blue and alpha.
#pragma once

#include "foundation/QVGLFace.h"
#include "platform/Color.h"

#include <array>

class QVGLFaceColor : public QVGLFace
{
public:
    QVGLFaceColor() : QVGLFace(0, 0) {}
    static std::unique_ptr<QVGLFaceColor> faceColorWithNSColor(const Color &color);

    Color nscolor() const;
    // 0 red to 3 alpha; 0 outside.
    float mcolorAtIndex(int index) const;
    bool isEqualToFaceColor(const QVGLFaceColor *other) const;

    void appendToMutableString(QString &text) const override;
    bool setupWithArray(const QStringList &pieces) override;
    // A colour has no vertices to reverse.
    std::unique_ptr<QVGLFace> reversedFace() const override { return nullptr; }
    // Sets the colour of what follows.
    void writeToVertexBuffer(QVGLVertexBuffer &buffer) const override;
    void glend() const {}

protected:
    QString prefix() const override { return QStringLiteral("FC,"); }
    std::unique_ptr<QVGLFace> blank() const override { return std::make_unique<QVGLFaceColor>(); }

private:
    std::array<float, 4> _mcolor{0, 0, 0, 0};
};
