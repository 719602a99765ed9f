// The painter's state (clip, pen, brush, transform, opacity, font) saved for a scope and put
// back when it ends, so that a drawing routine leaves the painter as it found it on every path.
#pragma once

#include <QPainter>

class PainterStateGuard
{
public:
    explicit PainterStateGuard(QPainter &painter) : m_painter(painter) { m_painter.save(); }
    ~PainterStateGuard() { m_painter.restore(); }
    PainterStateGuard(const PainterStateGuard &) = delete;
    PainterStateGuard &operator=(const PainterStateGuard &) = delete;

private:
    QPainter &m_painter;
};
