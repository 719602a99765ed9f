#pragma once

#include <QList>
#include <QRectF>
#include <QString>

#include <functional>

class QDialogButtonBox;
class QFontMetrics;
class QLabel;
class QTableView;
class QWidget;

// What every window shares: a title, button boxes that look like alerts, tables whose columns fit
// their contents, and labels wide enough that a one-line message stays on one line.
class WindowConventions
{
public:
    // Once at start-up, before the first menu: menus and pop-up lists draw their items at the
    // point size their font engine reports, and an engine is shared by every font of the same
    // pixel size. Text laid out on a 72-dot device (plan text in points, PDF pages, print) makes
    // engines of N pixels that report N points, which a menu font of N pixels at 96 dots would
    // take up and draw a third too large in items sized for its own points. The menu and
    // pop-up list fonts get a style strategy that no such text uses, so their engines are
    // their own; it changes nothing in how an outline font is drawn.
    static void keepInterfaceFontsApart();

    // The title of a window that has no name of its own (alerts, small questions).
    static QString applicationTitle();
    // Takes off the icons that some styles put on a box's buttons: alert buttons have none.
    static void plainButtons(QDialogButtonBox *box);

    // Columns sized to their contents, the main text column stretching into the rest, check-box
    // columns narrow with their boxes centred; no row numbers and one line per row. Call it once
    // the table has its model; a negative stretch column leaves every column at its contents.
    static void fitColumns(QTableView *table, int stretchColumn, const QList<int> &checkColumns = {});
    // The width that shows every column at its content width, frame and a vertical scroll bar
    // included, so that a window opened at it needs no horizontal scroll bar.
    static int widthForColumns(const QTableView *table);
    // The height that shows the header and that many rows.
    static int heightForRows(const QTableView *table, int rows);

    // The width of the longest line of a text, kept within minimum..maximum.
    static int textWidth(const QFontMetrics &metrics, const QString &text, int minimum, int maximum);
    // Fixes a wrapping label at a width and at the height its text takes there.
    static void fixLabelWidth(QLabel *label, int width);

    // Call before showing a top-level window: it comes wholly onto the screen of the window it
    // belongs to (the active window when none is named), shrunk to the screen's free area when
    // larger, moved in when partly off it, and centred on its owner when never placed before.
    static void fitOnScreen(QWidget *window, const QWidget *owner = nullptr);
    // Every door that brings a window forward: a minimised window comes back as it was before
    // (a maximised one stays maximised), shown, in front and active. Qt's raise and activate
    // alone leave a minimised window minimised.
    static void bringToFront(QWidget *window);

    // Window > Zoom: the window takes the frame its rule makes of the default frame, the free
    // area of its screen (or the frame offered), kept within that area. Frames are the outer
    // rectangles, title bar and borders included. A maximised or full-screen window comes back
    // to a normal one first.
    using StandardFrame = std::function<QRectF(const QRectF &defaultFrame)>;
    static void zoomWindow(QWidget *window, const StandardFrame &standardFrame,
                           const QRectF &offered = QRectF());
};
