#include "platform/ui/WindowConventions.h"

#include "platform/ui/CheckBoxDelegate.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

#include <algorithm>

QString WindowConventions::applicationTitle()
{
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Zephlot") : name;
}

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
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    const int columns = header->count();
    if (stretchColumn >= 0 && stretchColumn < columns)
        header->setSectionResizeMode(stretchColumn, QHeaderView::Stretch);
    for (int column : checkColumns) {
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
    if (!table->verticalHeader()->isHidden())
        width += table->verticalHeader()->sizeHint().width();
    for (int column = 0; column < header->count(); ++column) {
        if (!table->isColumnHidden(column))
            width += std::max(header->sectionSizeHint(column), view->sizeHintForColumn(column));
    }
    return width + table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table);
}

int WindowConventions::heightForRows(const QTableView *table, int rows)
{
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
    label->setWordWrap(true);
    label->setFixedWidth(width);
    label->setFixedHeight(label->heightForWidth(width));
}
