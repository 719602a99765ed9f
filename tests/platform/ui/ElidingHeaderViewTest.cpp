// Guards the column header every table and outline uses: put in place of a view's own header it
// keeps that header's settings, and each title is drawn within its own section, whole where it
// fits and otherwise shortened to end in "…" (bold or not, beside a sort arrow or not), never cut
// mid-letter.
#include "HeaderTitles.h"

#include "platform/ui/ElidingHeaderView.h"

#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Each title as the header draws it, each within its own section.
QList<HeaderTitle> drawnTitles(QHeaderView *header)
{
    // EXPECT rather than ASSERT below, so one title out of place doesn't hide the others and the
    // list still reaches the caller.
    const QList<HeaderTitle> titles = drawnHeaderTitles(header);
    for (const HeaderTitle &title : titles) {
        // Text edges are fractional, so half a pixel is let through on either side: in a section
        // starting at 40, text from 39.5 passes and text from 39 fails.
        EXPECT_GE(title.rect.left(), title.section.left() - 0.5) << title.text.toStdString();
        EXPECT_LE(title.rect.right(), title.section.right() + 0.5) << title.text.toStdString();
    }
    return titles;
}
} // namespace

TEST(ElidingHeaderViewTest, ItKeepsTheSettingsOfTheHeaderItReplaces)
{
    QTableView table;
    // Each of these four differs from what a new QHeaderView starts with, so a replacement that
    // copied nothing would fail below.
    table.horizontalHeader()->setSectionsMovable(true);
    table.horizontalHeader()->setStretchLastSection(true);
    table.horizontalHeader()->setSortIndicatorShown(true);
    table.horizontalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ElidingHeaderView *header = ElidingHeaderView::installOn(&table);
    EXPECT_EQ(table.horizontalHeader(), header);
    // Not set above: QTableView switches clicking and highlighting on for the header it makes,
    // while a bare QHeaderView has both off.
    EXPECT_TRUE(header->sectionsClickable()) << "a table's header selects its column";
    EXPECT_TRUE(header->highlightSections());
    EXPECT_TRUE(header->sectionsMovable());
    EXPECT_TRUE(header->stretchLastSection());
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->defaultAlignment(), Qt::AlignRight | Qt::AlignVCenter);

    QTreeView tree;
    tree.header()->hide();
    ElidingHeaderView *outline = ElidingHeaderView::installOn(&tree);
    EXPECT_EQ(tree.header(), outline);
    // isHidden, not isVisible: the tree is never shown, so isVisible would be false for a header
    // nobody hid.
    EXPECT_TRUE(outline->isHidden());
    EXPECT_TRUE(outline->sectionsMovable()) << "an outline's own header's";
    EXPECT_TRUE(outline->stretchLastSection());
}

TEST(ElidingHeaderViewTest, ATitleWiderThanItsSectionEndsInAnEllipsisWithinIt)
{
    const QStringList titles = {QStringLiteral("Unit Number"), QStringLiteral("Label"),
                                QStringLiteral("Purpose")};
    QStandardItemModel model(1, int(titles.size()));
    model.setHorizontalHeaderLabels(titles);
    QTableView table;
    ElidingHeaderView::installOn(&table);
    table.setModel(&model);
    QTreeView tree;
    ElidingHeaderView::installOn(&tree);
    tree.setModel(&model);
    // The header pointers are read after installOn, so they are the replacements and not the
    // headers the views began with.
    struct Case {
        const char *what;
        QAbstractItemView *view;
        QHeaderView *header;
        std::function<void()> before;
    } cases[] = {
        {"a table", &table, table.horizontalHeader(), [] {}},
        {"a table's selected column, its title bold", &table, table.horizontalHeader(),
         [&] { table.selectColumn(1); }},
        {"a sorted outline", &tree, tree.header(), [&] { tree.header()->setSortIndicatorShown(true); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.view->resize(400, 200);
        c.view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(c.view));
        c.before();
        // These three come before the resizing: a stretched last section would ignore its 200, and
        // the style's minimum width could raise 24.
        c.header->setStretchLastSection(false);
        c.header->setSectionResizeMode(QHeaderView::Interactive);
        c.header->setMinimumSectionSize(1);
        c.header->resizeSection(0, 40);
        c.header->resizeSection(1, 24);
        c.header->resizeSection(2, 200);
        const QList<HeaderTitle> shown = drawnTitles(c.header);
        ASSERT_EQ(shown.size(), 3);
        for (int i : {0, 1}) {
            EXPECT_TRUE(shown.at(i).text.endsWith(QChar(0x2026))) << shown.at(i).text.toStdString();
            // Without its ellipsis the text must be the start of the title, as "Uni…" gives "Uni"
            // of "Unit Number". An ellipsis alone passes too, its rest being empty.
            EXPECT_TRUE(titles.at(i).startsWith(shown.at(i).text.chopped(1)))
                << shown.at(i).text.toStdString();
        }
        EXPECT_EQ(shown.at(2).text, titles.at(2)) << "whole where it fits";
        // The next case may show the same table again, so each starts from a hidden view.
        c.view->hide();
    }
}
