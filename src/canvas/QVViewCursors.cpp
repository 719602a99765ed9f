// The canvas's cursors: our own images in the resources, made on first use and kept for the
// life of the process. A missing image falls back to the nearest cursor of the platform.

#include "canvas/QVView.h"

#include "platform/Paths.h"

#include <QCursor>
#include <QPixmap>

namespace
{
const QCursor &cursor(const char *name, int hotX, int hotY, Qt::CursorShape fallback)
{
    const QPixmap image(Paths::resourcesFolder() + QStringLiteral("/cursors/") + QLatin1String(name) +
                        QStringLiteral(".png"));
    // Never freed: a cursor outliving the application object must not be torn down after it.
    return *(image.isNull() ? new QCursor(fallback) : new QCursor(image, hotX, hotY));
}
} // namespace

const QCursor &QVView::openCrosshairCursor()
{
    static const QCursor &made = cursor("opencrosshair", 5, 5, Qt::CrossCursor);
    return made;
}

const QCursor &QVView::closedCrosshairCursor()
{
    static const QCursor &made = cursor("closedcrosshair", 5, 5, Qt::CrossCursor);
    return made;
}

const QCursor &QVView::moveCursor()
{
    static const QCursor &made = cursor("movecursor", 6, 6, Qt::SizeAllCursor);
    return made;
}

const QCursor &QVView::smallArrowCursor()
{
    static const QCursor &made = cursor("smallArrowCursor", 1, 1, Qt::ArrowCursor);
    return made;
}

const QCursor &QVView::resize2_7Cursor()
{
    static const QCursor &made = cursor("resize2_7cursor", 8, 8, Qt::SizeVerCursor);
    return made;
}

const QCursor &QVView::resize5_4Cursor()
{
    static const QCursor &made = cursor("resize5_4cursor", 8, 8, Qt::SizeHorCursor);
    return made;
}

const QCursor &QVView::resize1_8Cursor()
{
    static const QCursor &made = cursor("resize1_8cursor", 8, 8, Qt::SizeFDiagCursor);
    return made;
}

const QCursor &QVView::resize3_6Cursor()
{
    static const QCursor &made = cursor("resize3_6cursor", 8, 8, Qt::SizeBDiagCursor);
    return made;
}

const QCursor &QVView::disabledCursor()
{
    static const QCursor &made = cursor("disabledCursor", 6, 6, Qt::ForbiddenCursor);
    return made;
}
