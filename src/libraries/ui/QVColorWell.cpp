#include "libraries/ui/QVColorWell.h"

#include "platform/Strings.h"

#include <QColorDialog>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

QVColorWell::QVColorWell(QWidget *parent) : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, &QVColorWell::pickColor);
}

QVColorWell::~QVColorWell()
{
    delete _panel;
}

void QVColorWell::setColor(const Color &color)
{
    _color = color;
    update();
}

void QVColorWell::pickColor()
{
    // The delegate hears the colour before the user can pick another.
    if (_delegate)
        _delegate->colorWell(this, _color);
    if (!_panel) {
        // Like the platform's colour panel: beside the window, not modal.
        _panel = new QColorDialog(window());
        _panel->setWindowTitle(Strings::localized(QStringLiteral("Colors")));
        _panel->setOption(QColorDialog::ShowAlphaChannel);
        _panel->setOption(QColorDialog::NoButtons);
        connect(_panel, &QColorDialog::currentColorChanged, this, [this](const QColor &picked) {
            if (!picked.isValid())
                return;
            setColor(Color::fromQColor(picked));
            Q_EMIT colorChanged(_color);
        });
    }
    {
        // Showing the well's colour is no pick.
        const QSignalBlocker quiet(_panel.data());
        _panel->setCurrentColor(_color.toQColor());
    }
    _panel->show();
    _panel->raise();
}

void QVColorWell::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    // The colour inside the button's frame.
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect inside =
        style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).adjusted(2, 2, -2, -2);
    QPainter painter(this);
    painter.fillRect(inside, _color.toQColor());
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(inside.adjusted(0, 0, -1, -1));
}
