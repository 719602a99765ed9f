#include "foundation/ui/ZQProcessHUDController.h"

#include "foundation/ZQAppKitGraphicUtilities.h"
#include "platform/ui/WindowConventions.h"

#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWidget>

ZQProcessHUDController::ZQProcessHUDController(ZQProcessHUDOwner *owner, QObject *parent)
    : QObject(parent), m_owner(owner)
{
    m_window = new QWidget(nullptr, Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    m_window->setWindowTitle(tr("Working"));
    m_messagefield = new QLabel(m_window);
    m_messagefield->setAlignment(Qt::AlignCenter);
    m_messagefield->setTextFormat(Qt::PlainText);
    m_progress = new QProgressBar(m_window);
    m_progress->setRange(0, 0); // no known end: a busy indicator
    m_progress->setTextVisible(false);
    m_progress->setFixedWidth(MessageWidth);
    // Hidden, the bar keeps its place, so the panel does not change size when it starts spinning.
    QSizePolicy keep = m_progress->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_progress->setSizePolicy(keep);
    m_progress->hide();
    auto *layout = new QVBoxLayout(m_window);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_messagefield);
    layout->addWidget(m_progress);
    setMessage(tr("Working…"));
    m_window->installEventFilter(this);
}

ZQProcessHUDController::~ZQProcessHUDController()
{
    delete m_window;
}

void ZQProcessHUDController::awakeFromNib()
{
    if (m_owner)
        m_owner->setupZQProcessHUD(this);
    // Centred in the y-up visible frame, then turned back into Qt's top-down screen coordinates.
    const QRectF frame(QPointF(0, 0), QSizeF(m_window->size()));
    const QRectF centred = flipYForScreen(centerRectOnScreen(frame));
    m_window->move(centred.topLeft().toPoint());
    m_placed = true;
}

void ZQProcessHUDController::windowDidExpose()
{
    showProgress(true);
}

void ZQProcessHUDController::showProgress(bool show)
{
    // A busy bar animates while it is visible.
    m_progress->setVisible(show);
}

void ZQProcessHUDController::setMessage(const QString &message)
{
    // A long message wraps at the panel's width, and the panel grows about its centre.
    // move() places the window's frame, so the centre is kept in frame coordinates.
    const QPoint centre = m_window->frameGeometry().center();
    m_messagefield->setText(message);
    WindowConventions::fixLabelWidth(m_messagefield, MessageWidth);
    m_window->adjustSize();
    if (m_placed) {
        QRect frame = m_window->frameGeometry();
        frame.moveCenter(centre);
        m_window->move(frame.topLeft());
    }
}

void ZQProcessHUDController::close()
{
    showProgress(false);
    m_window->close();
}

bool ZQProcessHUDController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Show)
        windowDidExpose();
    return QObject::eventFilter(watched, event);
}
