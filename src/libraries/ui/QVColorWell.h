// QVColorWell: a button showing a colour that, when clicked, first tells its delegate which
// colour it holds (the inspector applies it to a selection of mixed colours) and then opens the
// colour panel, whose picks it takes and passes on.
#pragma once

#include "platform/Color.h"

#include <QColorDialog>
#include <QPointer>
#include <QPushButton>

class QVColorWell;

class QVColorWellDelegate
{
public:
    virtual ~QVColorWellDelegate() = default;
    // Before the colour panel opens, with the well's colour.
    virtual void colorWell(QVColorWell *well, const Color &willPickColor) = 0;
};

class QVColorWell : public QPushButton
{
    Q_OBJECT

public:
    explicit QVColorWell(QWidget *parent = nullptr);
    ~QVColorWell() override;

    const Color &color() const { return _color; }
    void setColor(const Color &color);
    // Not owned.
    QVColorWellDelegate *delegate() const { return _delegate; }
    void setDelegate(QVColorWellDelegate *delegate) { _delegate = delegate; }
    // The panel the well opened; none before the first click.
    QColorDialog *colorPanel() const { return _panel; }

    QSize sizeHint() const override { return QSize(44, 24); }

Q_SIGNALS:
    // The user picked a colour in the panel.
    void colorChanged(const Color &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void pickColor();

    Color _color = Color::whiteColor();
    QVColorWellDelegate *_delegate = nullptr;
    QPointer<QColorDialog> _panel;
};
