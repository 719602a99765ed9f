#include "foundation/ui/ZQProcessHUDController.h"

#include "foundation/ZQAppKitGraphicUtilities.h"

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
    m_messagefield = new QLabel(tr("Working…"), m_window);
    m_messagefield->setAlignment(Qt::AlignCenter);
    m_progress = new QProgressBar(m_window);
    m_progress->setRange(0, 0); // no known end: a busy indicator
    m_progress->setTextVisible(false);
    m_progress->hide();
    auto *layout = new QVBoxLayout(m_window);
    layout->addWidget(m_messagefield);
    layout->addWidget(m_progress);
    m_window->resize(260, 90);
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
    m_messagefield->setText(message);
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
