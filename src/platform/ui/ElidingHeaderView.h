#pragma once

#include <QHeaderView>

class QTableView;
class QTreeView;

// The column header of every table and outline of the program. Qt 6.4's header measures the room
// for a title against the whole header rather than its section, so a title wider than its column
// was cut mid-letter and read as another word ("Unit Number" as "Uni", "Label" as "Lal"). Here
// each title is shortened to its own section and ends in "…".
class ElidingHeaderView : public QHeaderView
{
    Q_OBJECT
public:
    explicit ElidingHeaderView(Qt::Orientation orientation, QWidget *parent = nullptr);

    // Puts a new header in place of the view's own, keeping its settings (clickable, highlighting,
    // movable, last section stretched, title alignment, sort indicator, shown or hidden). Call it
    // before the view's sections are sized.
    static ElidingHeaderView *installOn(QTableView *table);
    static ElidingHeaderView *installOn(QTreeView *tree);

    // The title as the section shows it: whole, or shortened to end in "…".
    QString shownTitle(int logicalIndex) const;

protected:
    void initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const override;
};
