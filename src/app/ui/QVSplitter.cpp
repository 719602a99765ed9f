/*
 * Keeps a divider at a position set by code, at once or over time, and out of the user's reach.
 * The position is a Qt property, so the animation moves the divider through the same setter as a
 * direct call. While an animation runs, the resized callback is held back, so the owner's
 * corrections do not compete with the moving divider.
 */
#include "app/ui/QVSplitter.h"

#include <QPropertyAnimation>
#include <QSplitterHandle>

#include <algorithm>
#include <cmath>

namespace
{
// A handle that takes no mouse input, so the divider cannot be dragged.
class FixedHandle : public QSplitterHandle
{
public:
    using QSplitterHandle::QSplitterHandle;

protected:
    // Left empty, so Qt's own drag handling is not reached.
    void mousePressEvent(QMouseEvent *) override {}
    void mouseMoveEvent(QMouseEvent *) override {}
    void mouseReleaseEvent(QMouseEvent *) override {}
};
} // namespace

QVSplitter::QVSplitter(Qt::Orientation orientation, QWidget *parent) : QSplitter(orientation, parent)
{
    setHandleWidth(0);
    setChildrenCollapsible(true);
}

QSplitterHandle *QVSplitter::createHandle()
{
    auto *handle = new FixedHandle(orientation(), this);
    handle->setCursor(Qt::ArrowCursor);
    return handle;
}

void QVSplitter::resizeEvent(QResizeEvent *event)
{
    QSplitter::resizeEvent(event);
    if (resized && !_animating)
        resized();
}

double QVSplitter::qvSplitPosition() const
{
    const QWidget *first = count() > 0 ? widget(0) : nullptr;
    if (!first)
        return 0;
    const QRect g = first->geometry();
    return orientation() == Qt::Horizontal ? g.x() + g.width() : g.y() + g.height();
}

void QVSplitter::setQvSplitPosition(double position)
{
    // NaN and infinity are refused because lround has no usable result for them.
    if (count() < 2 || !std::isfinite(position))
        return;
    const int total = (orientation() == Qt::Horizontal ? width() : height()) - handleWidth();
    // In a width of 800 with no handle, 200.4 gives panes of 200 and 600, and 950 is clamped to
    // 800 and 0.
    const int first = std::clamp(int(std::lround(position)), 0, std::max(total, 0));
    setSizes({first, std::max(total - first, 0)});
}

QPropertyAnimation *QVSplitter::qvAnimateToSplitPosition(double position, double seconds)
{
    auto *animation = new QPropertyAnimation(this, "qvSplitPosition", this);
    animation->setDuration(int(std::lround(seconds * 1000)));
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setStartValue(qvSplitPosition());
    animation->setEndValue(position);
    _animating = true;
    connect(animation, &QPropertyAnimation::finished, this, [this] { _animating = false; });
    // The animation deletes itself when it stops, so a caller must not use the returned pointer
    // after that.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}
