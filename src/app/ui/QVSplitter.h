// A splitter whose first divider position is a property that can be animated ("qvSplitPosition"),
// and whose divider the user cannot see or drag: the window places it.
#pragma once

#include <QSplitter>

#include <functional>

class QPropertyAnimation;

class QVSplitter : public QSplitter
{
    Q_OBJECT
    Q_PROPERTY(double qvSplitPosition READ qvSplitPosition WRITE setQvSplitPosition)
public:
    explicit QVSplitter(Qt::Orientation orientation, QWidget *parent = nullptr);

    // The far edge of the first pane along the split axis: x + width side by side, else
    // y + height.
    double qvSplitPosition() const;
    // Puts the first divider there.
    void setQvSplitPosition(double position);
    // Moves the divider there over the given seconds (ease in and out). The animation owns
    // nothing but itself; it is answered so that callers can wait for it.
    QPropertyAnimation *qvAnimateToSplitPosition(double position, double seconds);
    // Told after every resize, when the panes have their new sizes to be corrected.
    std::function<void()> resized;

protected:
    QSplitterHandle *createHandle() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool _animating = false;
};
