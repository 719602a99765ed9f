// The canvas's cursors: our own images in the resources, made on first use and kept for the
// life of the process. A missing image falls back to the nearest cursor of the platform.

#include "canvas/QVView.h"

#include "platform/Paths.h"

#include <QCursor>
#include <QPixmap>

#include <array>

namespace
{
struct CursorImage {
    const char *name;
    int hotX, hotY;
    Qt::CursorShape fallback;
};

enum Cursor {
    OpenCrosshair,
    ClosedCrosshair,
    Move,
    SmallArrow,
    Resize27,
    Resize54,
    Resize18,
    Resize36,
    Disabled
};

constexpr std::array<CursorImage, 9> kImages = {{{"opencrosshair", 5, 5, Qt::CrossCursor},
                                                 {"closedcrosshair", 5, 5, Qt::CrossCursor},
                                                 {"movecursor", 6, 6, Qt::SizeAllCursor},
                                                 {"smallArrowCursor", 1, 1, Qt::ArrowCursor},
                                                 {"resize2_7cursor", 8, 8, Qt::SizeVerCursor},
                                                 {"resize5_4cursor", 8, 8, Qt::SizeHorCursor},
                                                 {"resize1_8cursor", 8, 8, Qt::SizeFDiagCursor},
                                                 {"resize3_6cursor", 8, 8, Qt::SizeBDiagCursor},
                                                 {"disabledCursor", 6, 6, Qt::ForbiddenCursor}}};

const QCursor &made(Cursor which)
{
    // Never freed: a cursor outliving the application object must not be torn down after it.
    static std::array<const QCursor *, kImages.size()> cursors{};
    if (!cursors[which]) {
        const CursorImage &image = kImages[which];
        const QPixmap picture(Paths::resourcesFolder() + QStringLiteral("/cursors/") +
                              QLatin1String(image.name) + QStringLiteral(".png"));
        cursors[which] =
            picture.isNull() ? new QCursor(image.fallback) : new QCursor(picture, image.hotX, image.hotY);
    }
    return *cursors[which];
}
} // namespace

const QCursor &QVView::openCrosshairCursor()
{
    return made(OpenCrosshair);
}

const QCursor &QVView::closedCrosshairCursor()
{
    return made(ClosedCrosshair);
}

const QCursor &QVView::moveCursor()
{
    return made(Move);
}

const QCursor &QVView::smallArrowCursor()
{
    return made(SmallArrow);
}

const QCursor &QVView::resize2_7Cursor()
{
    return made(Resize27);
}

const QCursor &QVView::resize5_4Cursor()
{
    return made(Resize54);
}

const QCursor &QVView::resize1_8Cursor()
{
    return made(Resize18);
}

const QCursor &QVView::resize3_6Cursor()
{
    return made(Resize36);
}

const QCursor &QVView::disabledCursor()
{
    return made(Disabled);
}
