// QVColorSwatch: one clickable patch of colour (a favourite or a related colour). Pressed it
// shows a highlight; released over itself it tells its delegate, released elsewhere nothing.
#pragma once

#include "platform/Color.h"

#include <QWidget>

class QVColorSwatch;

class QVColorSwatchDelegate
{
public:
    virtual ~QVColorSwatchDelegate() = default;
    virtual void swatchSelected(QVColorSwatch *swatch) = 0;
};

class QVColorSwatch : public QWidget
{
    Q_OBJECT

public:
    // The highlight's line width.
    static constexpr double HiliteWidth = 4;

    explicit QVColorSwatch(QWidget *parent = nullptr);

    // Opaque white for a new swatch.
    const Color &color() const { return _color; }
    void setColor(const Color &color);
    // Not owned.
    QVColorSwatchDelegate *delegate() const { return _delegate; }
    void setDelegate(QVColorSwatchDelegate *delegate) { _delegate = delegate; }
    bool hilited() const { return _hilited; }

    QSize sizeHint() const override { return QSize(24, 24); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Color _color = Color::whiteColor();
    QVColorSwatchDelegate *_delegate = nullptr;
    bool _hilited = false;
};
