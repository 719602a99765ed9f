#include "platform/ui/ElidingHeaderView.h"

#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTreeView>

#include <algorithm>

ElidingHeaderView::ElidingHeaderView(Qt::Orientation orientation, QWidget *parent) : QHeaderView(orientation, parent)
{
}

namespace
{
// What a view's header was set to; the view forgets some of it (the sort indicator) when it takes
// a new header, so it is applied once the new one is in place.
struct Settings {
    bool clickable, highlight, movable, stretchLast, sortIndicator, hidden;
    Qt::Alignment alignment;

    explicit Settings(const QHeaderView *header)
        : clickable(header->sectionsClickable()), highlight(header->highlightSections()),
          movable(header->sectionsMovable()), stretchLast(header->stretchLastSection()),
          sortIndicator(header->isSortIndicatorShown()), hidden(header->isHidden()),
          alignment(header->defaultAlignment())
    {
    }

    void applyTo(QHeaderView *header) const
    {
        header->setSectionsClickable(clickable);
        header->setHighlightSections(highlight);
        header->setSectionsMovable(movable);
        header->setStretchLastSection(stretchLast);
        header->setDefaultAlignment(alignment);
        header->setSortIndicatorShown(sortIndicator);
        header->setHidden(hidden);
    }
};

// The new header takes the old one's place on the view through its setter.
template <typename View>
ElidingHeaderView *replaceHeader(View *view, QHeaderView *old, void (View::*set)(QHeaderView *))
{
    const Settings settings(old);
    auto *header = new ElidingHeaderView(Qt::Horizontal, view);
    (view->*set)(header);
    settings.applyTo(header);
    return header;
}
} // namespace

ElidingHeaderView *ElidingHeaderView::installOn(QTableView *table)
{
    return replaceHeader(table, table->horizontalHeader(), &QTableView::setHorizontalHeader);
}

ElidingHeaderView *ElidingHeaderView::installOn(QTreeView *tree)
{
    return replaceHeader(tree, tree->header(), &QTreeView::setHeader);
}

QString ElidingHeaderView::shownTitle(int logicalIndex) const
{
    QStyleOptionHeader option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, logicalIndex);
    return option.text;
}

void ElidingHeaderView::initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const
{
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    QStyleOptionHeader section = *option;
    section.rect = orientation() == Qt::Horizontal ? QRect(0, 0, sectionSize(logicalIndex), height())
                                                   : QRect(0, 0, width(), sectionSize(logicalIndex));
    const int room = style()->subElementRect(QStyle::SE_HeaderLabel, &section, this).width();
    // The style draws the title of a section holding the selection bold.
    QFont shown = font();
    shown.setBold(shown.bold() || (option->state & QStyle::State_On));
    option->text = QFontMetrics(shown).elidedText(option->text, Qt::ElideRight, std::max(room, 0));
}
