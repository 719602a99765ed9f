/*
 * Draws a checkable cell in two passes, first the style's cell without a check box and then the
 * box alone in the centre, and changes the model's check state on a left click in the box or on
 * Space or Select. Painting and hit testing both take the box's place from checkRect, so the area
 * that reacts is the area drawn. No state is kept here between events: it is read from the index
 * and written back through the model.
 */
#include "platform/ui/CheckBoxDelegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace
{

QStyle *styleOf(const QStyleOptionViewItem &option)
{
    return option.widget ? option.widget->style() : QApplication::style();
}

} // namespace

QRect CheckBoxDelegate::checkRect(const QStyleOptionViewItem &option)
{
    QStyleOptionViewItem probe(option);
    // The option a view hands over need not have this feature set yet, and the style lays out an
    // indicator only when it is. Only the size is used: a 16 by 16 box in a 100 by 20 cell at (0,
    // 0) lands at (42, 2).
    probe.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QSize size =
        styleOf(option)->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &probe, option.widget).size();
    return QStyle::alignedRect(option.direction, Qt::AlignCenter, size, option.rect);
}

void CheckBoxDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    // Read now, because the flag is cleared before the first pass.
    const bool hasCheck = opt.features.testFlag(QStyleOptionViewItem::HasCheckIndicator);
    const Qt::CheckState state = opt.checkState;
    // The style draws the cell without its check box, which then goes in the middle.
    opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    opt.text.clear();
    QStyle *style = styleOf(opt);
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    if (!hasCheck)
        return;
    QStyleOptionViewItem check(opt);
    check.rect = checkRect(option);
    // Old check bits go first so that exactly one of the three is set.
    check.state &= ~(QStyle::State_HasFocus | QStyle::State_On | QStyle::State_Off | QStyle::State_NoChange);
    check.state |= state == Qt::Checked     ? QStyle::State_On
                   : state == Qt::Unchecked ? QStyle::State_Off
                                            : QStyle::State_NoChange;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, opt.widget);
}

bool CheckBoxDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                   const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (!model || !index.isValid())
        return false;
    const Qt::ItemFlags flags = model->flags(index);
    if (!flags.testFlag(Qt::ItemIsUserCheckable) || !flags.testFlag(Qt::ItemIsEnabled) ||
        !option.state.testFlag(QStyle::State_Enabled))
        return false;
    // No check state means paint draws no box either, so there is nothing to toggle.
    const QVariant value = index.data(Qt::CheckStateRole);
    if (!value.isValid())
        return false;

    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || !checkRect(option).contains(mouse->position().toPoint()))
            return false;
        // The press and the double-click are taken so that only the release toggles.
        if (event->type() != QEvent::MouseButtonRelease)
            return true;
        break;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Space && key != Qt::Key_Select)
            return false;
        break;
    }
    default:
        return false;
    }
    const auto state = static_cast<Qt::CheckState>(value.toInt());
    // A partly checked cell becomes checked. A model that refuses the change makes this answer
    // false.
    const Qt::CheckState next = state == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    return model->setData(index, next, Qt::CheckStateRole);
}
