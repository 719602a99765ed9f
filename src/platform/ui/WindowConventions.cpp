/*
 * Applies shared settings to fonts, button boxes, tables and labels, and sizes, places and raises
 * top-level windows. It keeps no state of its own: the functions work on the widget they are given
 * or on application-wide Qt settings. For tables, fitColumns comes first, and the two measuring
 * functions then count what it left showing. The two placing functions reckon in outer frames
 * against a screen's free area and convert the result to what Qt's geometry calls expect.
 */
#include "platform/ui/WindowConventions.h"

#include "platform/ui/CheckBoxDelegate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

#include <algorithm>
#include <cmath>

void WindowConventions::keepInterfaceFontsApart()
{
    // A combo box's list takes the combo box's font.
    for (const char *className : {"QMenu", "QComboBox"}) {
        QFont font = QApplication::font(className);
        // The flag is added to the strategy already set, so other preferences of the font survive.
        font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferOutline));
        QApplication::setFont(font, className);
    }
}

QString WindowConventions::applicationTitle()
{
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Zephlot") : name;
}

// Only buttons already in the box are reached, so call it after the last one is added.
void WindowConventions::plainButtons(QDialogButtonBox *box)
{
    for (QAbstractButton *button : box->buttons())
        button->setIcon(QIcon());
}

void WindowConventions::fitColumns(QTableView *table, int stretchColumn, const QList<int> &checkColumns)
{
    table->verticalHeader()->hide();
    table->setWordWrap(false);
    table->setTextElideMode(Qt::ElideRight);
    QHeaderView *header = table->horizontalHeader();
    header->setStretchLastSection(false);
    // This sets the mode of all columns at once, so the stretch column has to be set after it.
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    const int columns = header->count();
    // Without a model the count is 0, and neither the stretch nor the check-box columns take
    // effect.
    if (stretchColumn >= 0 && stretchColumn < columns)
        header->setSectionResizeMode(stretchColumn, QHeaderView::Stretch);
    for (int column : checkColumns) {
        // The view does not own its delegates; the table as parent deletes this one.
        if (column >= 0 && column < columns)
            table->setItemDelegateForColumn(column, new CheckBoxDelegate(table));
    }
}

int WindowConventions::widthForColumns(const QTableView *table)
{
    const QHeaderView *header = table->horizontalHeader();
    // QTableView keeps this hint protected; the base class answers it publicly.
    const auto *view = static_cast<const QAbstractItemView *>(table);
    int width = 2 * table->frameWidth();
    // isHidden() rather than isVisible(): before the window is shown nothing is visible, yet the
    // header will take up room.
    if (!table->verticalHeader()->isHidden())
        width += table->verticalHeader()->sizeHint().width();
    for (int column = 0; column < header->count(); ++column) {
        if (!table->isColumnHidden(column))
            width += std::max(header->sectionSizeHint(column), view->sizeHintForColumn(column));
    }
    // Room for the scroll bar is added whether or not the rows need one.
    return width + table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table);
}

int WindowConventions::heightForRows(const QTableView *table, int rows)
{
    // With a frame of 1, three rows of 24 and a header of 26, the height is 2 + 72 + 26 = 100.
    int height = 2 * table->frameWidth() + rows * table->verticalHeader()->defaultSectionSize();
    if (!table->horizontalHeader()->isHidden())
        height += table->horizontalHeader()->sizeHint().height();
    return height;
}

int WindowConventions::textWidth(const QFontMetrics &metrics, const QString &text, int minimum, int maximum)
{
    int longest = 0;
    for (const QString &line : text.split(u'\n'))
        longest = std::max(longest, metrics.horizontalAdvance(line));
    // A pixel or two of slack: advances are rounded and a line that just fits must not wrap.
    return std::clamp(longest + 2, minimum, std::max(minimum, maximum));
}

void WindowConventions::fixLabelWidth(QLabel *label, int width)
{
    // Wrapping must be on before the height is asked for, or it would be that of unwrapped lines.
    label->setWordWrap(true);
    label->setFixedWidth(width);
    label->setFixedHeight(label->heightForWidth(width));
}

void WindowConventions::fitOnScreen(QWidget *window, const QWidget *owner)
{
    if (!window)
        return;
    window = window->window();
    const QWidget *anchor = owner ? owner->window() : QApplication::activeWindow();
    // A window cannot be its own anchor, and a hidden one gives no useful position. Without an
    // anchor the window's own screen counts.
    if (anchor == window || (anchor && !anchor->isVisible()))
        anchor = nullptr;
    QScreen *screen = anchor ? anchor->screen() : window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The window manager's frame: the window's own once shown, else its owner's as a guess.
    const auto frameOf = [](const QWidget *shown) {
        const QRect outer = shown->frameGeometry();
        const QRect inner = shown->geometry();
        return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                        outer.bottom() - inner.bottom());
    };
    // With neither, the style's title bar and frame stand in for the window manager's.
    const auto styleFrame = [window] {
        const int side = window->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, window);
        const int title = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
        return QMargins(side, title + side, side, side);
    };
    const QMargins frame = window->isVisible() ? frameOf(window) : anchor ? frameOf(anchor) : styleFrame();

    // A window never sized takes its size hint as it is first shown.
    const QSize wanted = window->isVisible() || window->testAttribute(Qt::WA_Resized)
                             ? window->size()
                             : window->sizeHint().expandedTo(window->minimumSize());
    const QSize room = area.size().shrunkBy(frame);
    // The minimum size is applied last, so it wins even when the screen has less room.
    const QSize size = wanted.boundedTo(room).expandedTo(window->minimumSize());
    if (size != window->size())
        window->resize(size);

    // pos() is the frame's corner for a top-level window.
    QRect outer(window->pos(), size.grownBy(frame));
    const bool placed = window->isVisible() || window->testAttribute(Qt::WA_Moved);
    // A window placed before keeps its position unless it has an anchor and lies wholly off that
    // anchor's screen.
    if (!placed || (anchor && !area.intersects(outer)))
        outer.moveCenter(anchor ? anchor->frameGeometry().center() : area.center());
    // QRect's right() is left + width - 1, hence the + 1. In an area 1920 wide from 0, a frame of
    // 800 at 1500 moves to 1120. The outer max keeps the left edge in view when the frame is wider
    // than the area.
    outer.moveLeft(std::max(area.left(), std::min(outer.left(), area.right() + 1 - outer.width())));
    outer.moveTop(std::max(area.top(), std::min(outer.top(), area.bottom() + 1 - outer.height())));
    if (outer.topLeft() != window->pos())
        window->move(outer.topLeft());
}

void WindowConventions::bringToFront(QWidget *window)
{
    if (!window)
        return;
    window = window->window();
    // Only the minimised bit is cleared, so a maximised state beside it stays.
    if (window->windowState() & Qt::WindowMinimized)
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

void WindowConventions::zoomWindow(QWidget *window, const StandardFrame &standardFrame, const QRectF &offered)
{
    if (!window || !standardFrame)
        return;
    window = window->window();
    const Qt::WindowStates filling = Qt::WindowMaximized | Qt::WindowFullScreen;
    // Done before any geometry is read or set, so that the new frame applies to a normal window.
    if (window->windowState() & filling)
        window->setWindowState(window->windowState() & ~filling);
    QRectF area = offered;
    if (area.isEmpty()) {
        const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        area = QRectF(screen->availableGeometry());
    }
    QRectF frame = standardFrame(area);
    frame.setSize(frame.size().boundedTo(area.size()));
    // QRectF's right() is left + width, so no + 1 is needed here, unlike with QRect.
    frame.moveLeft(std::max(area.left(), std::min(frame.left(), area.right() - frame.width())));
    frame.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() - frame.height())));
    // The window manager's frame stays around the content the window is given.
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    const QRect target(int(std::lround(frame.x())), int(std::lround(frame.y())),
                       int(std::lround(frame.width())), int(std::lround(frame.height())));
    // setGeometry() takes the content's rectangle, so the borders come off the target. With a 30
    // pixel title bar and borders of 4, a target of 1000 by 800 at (0, 0) gives content of 992 by
    // 766 at (4, 30).
    window->setGeometry(target.adjusted(inner.left() - outer.left(), inner.top() - outer.top(),
                                        inner.right() - outer.right(), inner.bottom() - outer.bottom()));
}
