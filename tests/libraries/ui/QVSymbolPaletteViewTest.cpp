// The symbol palette: cells laid out by zoom level, a frame never under 120 points; a pick posts
// "selected_symbol_changed" at the mouse-down and again only when the mouse comes up in the same
// cell (else the earlier pick shows again, quietly); refills and reselections come only from its
// delegate, the delegate's provider object or its current document; white ground, black strokes,
// a one-point frame round the selected cell.
#include "libraries/SymbolEditingSupport.h"

#include "libraries/QVSymbolManager.h"
#include "libraries/QVSymbolPaletteViewDelegate.h"
#include "libraries/ui/QVEditableKeySymbolPaletteView.h"
#include "libraries/ui/QVSymbolPaletteView.h"
#include "platform/Paths.h"

#include <QApplication>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "common/Screenshot.h"

namespace
{

// Squares of half a cell in the middle of each cell, as a provider lays symbols out.
class SquaresProvider : public QVSymbolPaletteViewDataProvider
{
public:
    explicit SquaresProvider(qint64 count = 0) : count(count) {}
    // The origin is the centre of cell 0, and cells follow in rows of width, each size + space
    // from the next. With width 4, size 24 and space 4, index 5 is column 1 of row 1, so its
    // centre is the origin plus (28, 28) and its square is 12 wide. The scale is ignored.
    QList<BezierPath> symbolPathArrayAtPoint(QPointF origin, int width, QSizeF size, double,
                                             int space) const override
    {
        QList<BezierPath> paths;
        for (qint64 i = 0; i < count; ++i) {
            const QPointF centre = origin + QPointF(double(i % width) * (size.width() + space),
                                                    double(i / width) * (size.height() + space));
            BezierPath path;
            path.appendBezierPathWithRect(
                QRectF(centre - QPointF(size.width() / 4, size.height() / 4), size / 2));
            paths.append(path);
        }
        return paths;
    }
    // QMap::value gives an empty string for an index without an entry, which stands for no
    // tooltip.
    QString symbolToolTipStringForIndex(qint64 index) const override { return toolTips.value(index); }

    qint64 count;
    QMap<qint64, QString> toolTips;
};

// Answers for the palette from plain fields that a test can change between calls. Its two
// providers hold different numbers of squares, so the number of paths in the palette tells which
// one was asked.
class FakeDelegate : public QVSymbolPaletteViewDelegate
{
public:
    QList<BezierPath> symbolPathArrayAtPoint(QPointF origin, int width, QSizeF size, double scale,
                                             int space) const override
    {
        return own.symbolPathArrayAtPoint(origin, width, size, scale, space);
    }
    QString symbolToolTipStringForIndex(qint64 index) const override
    {
        return own.symbolToolTipStringForIndex(index);
    }
    qint64 indexOfSelectedSymbol() const override { return selected; }
    qint64 symbolCount() const override { return count; }
    bool canSelectSymbol() const override { return canSelect; }
    // The provider object and the current document are the same address here, so a notification
    // sent by &document matches either role.
    const void *symbolPaletteDataProviderObject() const override { return &document; }
    const QVSymbolPaletteViewDataProvider *symbolPaletteDataProvider() const override { return &key; }
    void doSymbolPaletteDoubleClick() override { ++doubleClicks; }
    const void *currentDocument() const override { return &document; }

    // Nine paths come from the delegate itself, five from its separate provider.
    SquaresProvider own{9};
    SquaresProvider key{5};
    // Only the address matters, as the identity of a sender; the value is not read.
    int document = 0;
    qint64 selected = -1;
    // Higher than the index any test selects, so it limits nothing until a test lowers it.
    qint64 count = 40;
    bool canSelect = true;
    int doubleClicks = 0;
};

// The delegate is declared before the palette and so is destroyed after it; the palette's pointer
// to it stays valid for the palette's whole life.
struct PaletteFixture {
    explicit PaletteFixture(qint64 symbols = 12)
    {
        palette.setDelegate(&delegate);
        // The provider is a temporary that is gone after this statement, so the palette has to
        // take what it needs during the call.
        palette.setPathsWithSymbolProvider(SquaresProvider(symbols));
    }
    // The middle of the 28 point square that answers to the mouse, for instance (46, 46) for cell
    // 5. The drawn symbol is centred on (44, 44), since the gap lies to the right of and below it.
    QPointF centreOf(qint64 index) const { return palette.rectAtIndex(index).center(); }
    FakeDelegate delegate;
    QVSymbolPaletteView palette;
};

} // namespace

TEST(QVSymbolPaletteViewTest, ZoomLevelsAndGrid)
{
    // Levels 0 to 2 have their own grids; anything outside that range, such as 3 or -1, gives the
    // grid of level 0.
    struct Zoom {
        int level, across, cell;
        double scale;
    } zooms[] = {{0, 4, 24, 0.5}, {1, 3, 32, 0.75}, {2, 2, 48, 1.0}, {3, 4, 24, 0.5}, {-1, 4, 24, 0.5}};
    for (const Zoom &z : zooms) {
        SCOPED_TRACE(z.level);
        QVSymbolPaletteView palette;
        // Starting from level 2 makes the fall back to level 0 a visible change, not just the
        // state a new palette has.
        palette.setZoomLevel(2);
        palette.setZoomLevel(z.level);
        EXPECT_EQ(palette.symbolsAcross(), z.across);
        EXPECT_EQ(palette.cellSize(), z.cell);
        EXPECT_EQ(palette.preferredScale(), z.scale);
    }

    // Rows are the symbols divided by the cells across, rounded up, and at least one. Each side is
    // cells * (cell size + 4) + 8, but not less than 120. Nine symbols at level 0 need 3 rows, 3 *
    // 28 + 8 = 92, raised to 120; forty need 10 rows, 10 * 28 + 8 = 288. At level 1 the width 3 *
    // 36 + 8 = 116 is raised too.
    struct Fill {
        int level;
        qint64 symbols;
        int rows;
        QSize size;
    } fills[] = {
        {0, 9, 3, {120, 120}}, {0, 40, 10, {120, 288}}, {0, 8, 2, {120, 120}},
        {0, 0, 1, {120, 120}}, {2, 7, 4, {120, 216}},   {1, 30, 10, {120, 368}},
    };
    for (const Fill &f : fills) {
        SCOPED_TRACE(testing::Message() << "zoom " << f.level << ", " << f.symbols << " symbols");
        QVSymbolPaletteView palette;
        palette.setZoomLevel(f.level);
        palette.setPathsWithSymbolProvider(SquaresProvider(f.symbols));
        EXPECT_EQ(palette.paths().size(), f.symbols);
        EXPECT_EQ(palette.rows(), f.rows);
        EXPECT_EQ(palette.size(), f.size);
    }

    QVSymbolPaletteView palette;
    palette.setPathsWithSymbolProvider(SquaresProvider(12));
    // Cell 5 is column 1 of row 1: a margin of 4 plus one step of 28 gives 32 in both directions.
    EXPECT_EQ(palette.rectAtIndex(5), QRectF(32, 32, 28, 28));
    EXPECT_EQ(palette.rectAtIndex(0), QRectF(4, 4, 28, 28));
    EXPECT_EQ(palette.rectAtIndex(QVSymbolPaletteView::NotFound), QRectF());
    // A cell owns its left and top edges, so x = 32 is already column 1 while 31.9 is still column
    // 0. The point (2, 2) lies in the margin, and (40, 100) falls on column 1 of row 3, which
    // would be index 13 of only 12 symbols.
    EXPECT_EQ(palette.indexWithPoint({32, 32}), 5);
    EXPECT_EQ(palette.indexWithPoint({31.9, 32}), 4);
    EXPECT_EQ(palette.indexWithPoint({2, 2}), -1);
    EXPECT_EQ(palette.indexWithPoint({40, 100}), -1); // a cell past the last symbol
}

TEST(QVSymbolPaletteViewTest, ClicksPickACell)
{
    // Every case starts with cell 1 selected. Pressing on 2 posts once; releasing on 3 brings 1
    // back without a post, releasing on 2 posts again. Outside the cells -1 counts as a pick like
    // any other: the press clears the selection and posts, and the release, also at -1, posts a
    // second time.
    struct Case {
        const char *name;
        qint64 down, up; // cells; -1: outside every cell
        bool canSelect;
        qint64 selected;
        int posts;
    } cases[] = {
        {"down in one cell, up in another", 2, 3, true, 1, 1},
        {"down and up in one cell", 2, 2, true, 2, 2},
        {"outside every cell", -1, -1, true, -1, 2},
        {"selection not allowed", 2, 2, false, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PaletteFixture f;
        f.palette.setSelectedIndex(1, false);
        f.delegate.canSelect = c.canSelect;
        // The recorder is created after the starting selection, so only posts caused by the mouse
        // are counted.
        PostedNotifications posts({QVSymbolPaletteView::SelectedSymbolChangedNotification});
        // The point (2, 2) lies in the margin of 4 before the first cell.
        const auto at = [&f](qint64 cell) { return cell < 0 ? QPointF(2, 2) : f.centreOf(cell); };
        QTest::mousePress(&f.palette, Qt::LeftButton, {}, at(c.down).toPoint());
        QTest::mouseRelease(&f.palette, Qt::LeftButton, {}, at(c.up).toPoint());
        EXPECT_EQ(f.palette.selectedIndex(), c.selected);
        EXPECT_EQ(posts.count(QVSymbolPaletteView::SelectedSymbolChangedNotification), c.posts);
        for (const Notification &post : posts.posted)
            EXPECT_EQ(post.object, &f.palette);
        EXPECT_EQ(f.delegate.doubleClicks, 0);
    }

    PaletteFixture f;
    // A double click also selects the cell under it, and the delegate hears of it exactly once.
    QTest::mouseDClick(&f.palette, Qt::LeftButton, {}, f.centreOf(6).toPoint());
    EXPECT_EQ(f.delegate.doubleClicks, 1);
    EXPECT_EQ(f.palette.selectedIndex(), 6);
}

TEST(QVSymbolPaletteViewTest, RefillKeepsOnlyASelectionItStillHas)
{
    // The palette starts with 12 paths. A selection of 5 does not fit in 3 paths and is dropped
    // with a post. Having no selection before the refill also posts, although the index stays -1;
    // only a selection that survives is silent.
    struct Case {
        const char *name;
        qint64 selected, paths, after;
        int posts;
    } cases[] = {
        {"selection past the new paths", 5, 3, -1, 1},
        {"nothing selected", -1, 3, -1, 1},
        {"selection still there", 2, 3, 2, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PaletteFixture f;
        f.palette.setSelectedIndex(c.selected, false);
        PostedNotifications posts({QVSymbolPaletteView::SelectedSymbolChangedNotification});
        f.palette.setPathsWithSymbolProvider(SquaresProvider(c.paths));
        EXPECT_EQ(f.palette.selectedIndex(), c.after);
        EXPECT_EQ(posts.count(QVSymbolPaletteView::SelectedSymbolChangedNotification), c.posts);
    }

    // The delegate's count bounds every selection.
    PaletteFixture f;
    // The palette still has 12 paths, so it is the delegate's count alone that refuses index 3. A
    // refused index clears the selection; it is not clamped to the last one allowed.
    f.delegate.count = 3;
    f.palette.setSelectedIndex(3, false);
    EXPECT_EQ(f.palette.selectedIndex(), -1);
    f.palette.setSelectedIndex(2, false);
    EXPECT_EQ(f.palette.selectedIndex(), 2);
}

TEST(QVSymbolPaletteViewTest, SymbolsChangedRefillsFromTheRightProvider)
{
    // Two paths to begin with, a number neither provider gives, so each refill can be told apart.
    PaletteFixture f(2);
    int stranger = 0;
    NotificationCenter &center = NotificationCenter::defaultCenter();
    // Not listening yet.
    center.post(QVSymbolPaletteView::SymbolsChangedNotification, &f.delegate);
    EXPECT_EQ(f.palette.paths().size(), 2);
    // Called twice, since a repeated call must not disturb the refills that follow.
    f.palette.initNotifications();
    f.palette.initNotifications();

    // The sender decides the source: the delegate gives its own 9 paths, its provider object the 5
    // of the separate provider. An unknown sender or none at all changes nothing.
    center.post(QVSymbolPaletteView::SymbolsChangedNotification, &f.delegate);
    EXPECT_EQ(f.palette.paths().size(), 9);
    center.post(QVSymbolPaletteView::SymbolsChangedNotification, &f.delegate.document);
    EXPECT_EQ(f.palette.paths().size(), 5);
    center.post(QVSymbolPaletteView::SymbolsChangedNotification, &stranger);
    center.post(QVSymbolPaletteView::SymbolsChangedNotification, nullptr);
    EXPECT_EQ(f.palette.paths().size(), 5);
}

TEST(QVSymbolPaletteViewTest, ShouldBeSelectedFollowsItsSender)
{
    PaletteFixture f(40);
    QScrollArea area;
    // The scroll area now owns the palette and would delete it, although it is a member of the
    // fixture. Keep the checks below nonfatal: an ASSERT that returned early would skip takeWidget
    // at the end.
    area.setWidget(&f.palette);
    area.resize(150, 100);
    area.show();
    // Lets the area lay itself out, so the scroll bar has its range before a selection is scrolled
    // to.
    QCoreApplication::processEvents();
    f.palette.initNotifications();
    NotificationCenter &center = NotificationCenter::defaultCenter();
    PostedNotifications posts({QVSymbolPaletteView::SelectedSymbolChangedNotification});

    // From the delegate: quietly, and only when it differs.
    f.delegate.selected = 21;
    center.post(QVSymbolPaletteView::SymbolShouldBeSelectedNotification, &f.delegate);
    EXPECT_EQ(f.palette.selectedIndex(), 21);
    // Index 21 is in row 5, as 21 / 4 = 5, and each row is 28 high, so the view scrolls down by
    // 140.
    EXPECT_EQ(area.verticalScrollBar()->value(), 5 * 28);
    EXPECT_EQ(posts.posted.size(), 0);
    // Scrolled back to the top by hand: the same index sent again must not scroll, which shows
    // that nothing was reselected.
    area.verticalScrollBar()->setValue(0);
    center.post(QVSymbolPaletteView::SymbolShouldBeSelectedNotification, &f.delegate);
    EXPECT_EQ(area.verticalScrollBar()->value(), 0);

    // From the current document: with a post.
    f.delegate.selected = 3;
    center.post(QVSymbolPaletteView::SymbolShouldBeSelectedNotification, &f.delegate.document);
    EXPECT_EQ(f.palette.selectedIndex(), 3);
    EXPECT_EQ(posts.posted.size(), 1);

    int stranger = 0;
    // The delegate now offers 7, but the selection stays at 3 because the sender is unknown.
    f.delegate.selected = 7;
    center.post(QVSymbolPaletteView::SymbolShouldBeSelectedNotification, &stranger);
    EXPECT_EQ(f.palette.selectedIndex(), 3);
    area.takeWidget(); // the fixture owns the palette
}

TEST(QVSymbolPaletteViewTest, ToolTipsOnlyWhereTheProviderHasText)
{
    PaletteFixture f;
    SquaresProvider provider(6);
    provider.toolTips = {{1, QStringLiteral("Source Four 26°")}, {4, QStringLiteral("Fresnel")}};
    f.palette.setPathsWithSymbolProvider(provider);
    // Only the two cells with text are listed, in index order; the other four have no entry at
    // all.
    const QList<QPair<qint64, QString>> expected = {{1, QStringLiteral("Source Four 26°")},
                                                    {4, QStringLiteral("Fresnel")}};
    EXPECT_EQ(f.palette.toolTips(), expected);
    EXPECT_EQ(f.palette.toolTipAtPoint(f.centreOf(1)), QStringLiteral("Source Four 26°"));
    EXPECT_EQ(f.palette.toolTipAtPoint(f.centreOf(4)), QStringLiteral("Fresnel"));
    EXPECT_EQ(f.palette.toolTipAtPoint(f.centreOf(2)), QString());
    // A refill replaces them.
    f.palette.setPathsWithSymbolProvider(SquaresProvider(6));
    EXPECT_TRUE(f.palette.toolTips().isEmpty());
}

TEST(QVSymbolPaletteViewTest, DrawsStrokesOnWhiteAndFramesTheSelection)
{
    PaletteFixture f(6);
    f.palette.setSelectedIndex(5, false);
    // Six symbols fill two rows, so the image is the smallest frame, 120 by 120.
    QImage image(f.palette.size(), QImage::Format_ARGB32);
    f.palette.render(&image);
    // 0 is black and 255 white; coordinates are cut down to whole pixels.
    const auto gray = [&image](double x, double y) { return qGray(image.pixel(int(x), int(y))); };
    const QRectF cell = f.palette.rectAtIndex(5); // (32, 32, 28, 28)
    // The provider centres cell 5's square (12 wide) on (44, 44).
    EXPECT_EQ(gray(44, 44), 255);                         // never filled
    // The square's left edge is at 44 - 6 = 38. The stroke runs along the border between pixels 37
    // and 38 and may darken either, so the darker one is taken.
    EXPECT_LT(std::min(gray(37, 44), gray(38, 44)), 160); // its outline
    // Row 58 lies below the square, which ends at 50, and above the bottom of the cell at 60. Only
    // the sides of the frame can be dark there.
    EXPECT_EQ(gray(cell.x(), 58), 0);                     // the frame's left side
    EXPECT_EQ(gray(cell.x() + 1, 58), 255);               // one point wide
    EXPECT_EQ(gray(cell.x() + cell.width() - 1, 58), 0);  // its right side, inside the cell
    EXPECT_EQ(gray(cell.x() + cell.width(), 58), 255);
    EXPECT_EQ(gray(110, 110), 255); // the ground
    const QRectF other = f.palette.rectAtIndex(4);
    EXPECT_EQ(gray(other.x(), 58), 255); // no frame round the others
}

TEST(QVSymbolPaletteViewTest, EditablePaletteRedrawsItsHighlightOnFocus)
{
    // Counts its repaints, the only trace a highlight request leaves here.
    class Hiliter : public QWidget
    {
    public:
        int paints = 0;

    protected:
        void paintEvent(QPaintEvent *) override { ++paints; }
    };
    QWidget window;
    auto *hiliter = new Hiliter;
    hiliter->setMinimumSize(20, 20);
    auto *palette = new QVEditableKeySymbolPaletteView;
    auto *other = new QWidget;
    other->setFocusPolicy(Qt::StrongFocus);
    palette->setHiliter(hiliter);
    auto *layout = new QHBoxLayout(&window);
    // Adding the widgets to the layout makes them children of the window, which deletes them with
    // itself.
    layout->addWidget(hiliter);
    layout->addWidget(palette);
    layout->addWidget(other);
    window.show();
    // A widget only has the keyboard focus while its window is active, so the window is activated
    // first.
    QApplication::setActiveWindow(&window);
    QCoreApplication::processEvents();
    EXPECT_EQ(palette->focusPolicy(), Qt::StrongFocus);
    // The focus is parked elsewhere, so that giving it to the palette is a real change.
    other->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();

    // Drops the paints caused by showing the window. The checks ask for at least one paint, since
    // Qt may merge requests or add repaints of its own.
    hiliter->paints = 0;
    palette->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    ASSERT_TRUE(palette->hasFocus());
    EXPECT_GE(hiliter->paints, 1);
    hiliter->paints = 0;
    other->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_GE(hiliter->paints, 1);
}

TEST(QVSymbolPaletteViewTest, StandardSymbolsScreenshot)
{
    // The standard library through the shared manager, each cell's tooltip its identifier.
    QVSymbolManager::initSharedQVSymbolManagerWithStandardFiles(Paths::resourcesFolder(), QString());
    // Passes both questions on to the shared manager, so the palette shows the loaded library in
    // the manager's order.
    class Library : public QVSymbolPaletteViewDataProvider
    {
    public:
        QList<BezierPath> symbolPathArrayAtPoint(QPointF origin, int width, QSizeF size, double scale,
                                                 int space) const override
        {
            return QVSymbolManager::sharedQVSymbolManager()->symbolPathArrayAtPoint(origin, width, size,
                                                                                    scale, space);
        }
        QString symbolToolTipStringForIndex(qint64 index) const override
        {
            const QVSymbolPtr symbol = QVSymbolManager::sharedQVSymbolManager()->symbolForIndex(index);
            // An index without a symbol gives an empty string and so no tooltip.
            return symbol ? symbol->identifier() : QString();
        }
    } library;
    FakeDelegate delegate;
    // The delegate's count limits selections, so it is matched to the library.
    delegate.count = QVSymbolManager::sharedQVSymbolManager()->symbolCount();
    ASSERT_GT(delegate.count, 0);
    for (int zoom : {0, 1}) {
        QScrollArea area;
        // Made on the heap because the scroll area takes ownership and deletes it at the end of
        // each pass. The delegate lives outside the loop and outlasts both.
        auto *palette = new QVSymbolPaletteView;
        palette->setDelegate(&delegate);
        palette->setZoomLevel(zoom);
        palette->setPathsWithSymbolProvider(library);
        palette->setSelectedIndex(3, false);
        area.setWidget(palette);
        // Leaves room for the vertical scroll bar beside the palette, so no column is hidden
        // behind it.
        area.resize(palette->width() + area.verticalScrollBar()->sizeHint().width() + 4, 320);
        EXPECT_EQ(palette->paths().size(), delegate.count);
        saveScreenshot(area, QStringLiteral("symbol_palette_zoom%1").arg(zoom));
    }
}
