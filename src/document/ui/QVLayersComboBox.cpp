/*
 * Shows and edits table cells that hold one of three localized states, on, dim and off, as pop-up
 * cells. A left press either flips the text at once or queues the opening of the cell's editor, a
 * combo box of the states; the Alt key and a user preference decide which. A choice in the combo
 * box goes through commitData to setModelData, so both ways end as an EditRole write to the model.
 * paint and sizeHint use the same arrow width, which keeps text and arrow apart.
 */
#include "document/ui/QVLayersComboBox.h"

#include "document/QVLayer.h"
#include "platform/Strings.h"
#include "platform/UserDefaults.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyle>
#include <QTimer>

QString QVLayersComboBox::toggleOnOff(const QString &text)
{
    // On and dim both turn to off, and off turns to on, so a dimmed layer flipped twice ends up
    // on, not dim.
    const QString off = Strings::localized(QVLayer::OffText);
    return text == off ? Strings::localized(QVLayer::OnText) : off;
}

bool QVLayersComboBox::alternativeBehaviorForFlags(Qt::KeyboardModifiers flags)
{
    const bool option = flags.testFlag(Qt::AltModifier);
    // The preference swaps the two gestures: when it is set, a plain press flips the state and Alt
    // with a press opens the list; when it is not set, the reverse holds.
    return UserDefaults::standard().boolForKey(QStringLiteral("QVPREF_TOGGLE_LAYER_HIDE_SHOW")) ? !option
                                                                                                : option;
}

QStringList QVLayersComboBox::showStates()
{
    return {Strings::localized(QVLayer::OnText), Strings::localized(QVLayer::DimText),
            Strings::localized(QVLayer::OffText)};
}

bool QVLayersComboBox::editorEvent(QEvent *event, QAbstractItemModel *model,
                                   const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonPress || !model || !index.isValid())
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    if (alternativeBehaviorForFlags(mouse->modifiers())) {
        // The flipped text reaches the layer as an edit of the cell.
        model->setData(index, toggleOnOff(index.data(Qt::EditRole).toString()), Qt::EditRole);
        // Reporting the press as handled keeps the view from going on to open an editor for the
        // same click.
        return true;
    }
    // Open the list once the press has done its selecting.
    auto *view = qobject_cast<QAbstractItemView *>(const_cast<QWidget *>(option.widget));
    // The option carries a const widget, but edit needs a mutable view; without an item view no
    // list is opened here.
    if (view) {
        // The view or the row may be gone when the timer fires, so both are held by guards that
        // turn null or invalid instead of dangling.
        QPointer<QAbstractItemView> guard(view);
        QPersistentModelIndex target(index);
        QTimer::singleShot(0, view, [guard, target] {
            if (guard && target.isValid())
                guard->edit(target);
        });
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

namespace
{

// Room for the pop-up arrow at the end of a show cell.
int arrowWidth(const QStyleOptionViewItem &option)
{
    // An option without a widget falls back to the application's style.
    const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    return style->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, option.widget);
}

} // namespace

void QVLayersComboBox::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    // The column is sized for the longest state plus the arrow, so the text never runs under it.
    QStyledItemDelegate::paint(painter, option, index);
    const int arrow = arrowWidth(option);
    QStyleOption indicator;
    indicator.direction = option.direction;
    indicator.state = option.state;
    indicator.palette = option.palette;
    indicator.fontMetrics = option.fontMetrics;
    // For a cell spanning pixels 0 to 99 and an arrow 12 wide, the rectangle covers 87 to 98;
    // visualRect mirrors it to 1 to 12 in a right-to-left layout.
    indicator.rect = QStyle::visualRect(
        option.direction, option.rect,
        QRect(option.rect.right() - arrow, option.rect.top(), arrow, option.rect.height()));
    // On a selected row the arrow takes the colour of the highlighted text, so that it stands out
    // from the highlight as the text does.
    if (option.state.testFlag(QStyle::State_Selected))
        indicator.palette.setColor(QPalette::ButtonText, option.palette.color(QPalette::HighlightedText));
    const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &indicator, painter, option.widget);
}

QSize QVLayersComboBox::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Wide enough for the longest state, so the column does not change with the rows.
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    int widest = 0;
    for (const QString &state : showStates())
        widest = std::max(widest, option.fontMetrics.horizontalAdvance(state));
    const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, option.widget) + 1;
    // With a widest state of 30 and a margin of 3, the text needs 36; an arrow of 12 makes the
    // cell 48 wide, unless the base hint is already wider than 36.
    size.setWidth(std::max(size.width(), widest + 2 * margin) + arrowWidth(option));
    return size;
}

QWidget *QVLayersComboBox::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                        const QModelIndex &) const
{
    auto *combo = new QComboBox(parent);
    combo->addItems(showStates());
    // A choice ends the edit at once, as a pop-up cell does.
    connect(combo, &QComboBox::activated, this, [this, combo](int) {
        // createEditor is const while the delegate's signals are not, hence the cast. The commit
        // has to come before the close, because closing lets the view discard the editor and its
        // choice.
        auto *self = const_cast<QVLayersComboBox *>(this);
        const QPointer<QComboBox> open(combo);
        Q_EMIT self->commitData(combo);
        // The commit may have let the editor go.
        if (open)
            Q_EMIT self->closeEditor(open);
    });
    // Delayed until the view has placed the editor over the cell, so the list opens at the right
    // spot; with the combo as context, the call is dropped if the combo goes first.
    QTimer::singleShot(0, combo, &QComboBox::showPopup);
    return combo;
}

void QVLayersComboBox::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *combo = qobject_cast<QComboBox *>(editor);
    if (!combo)
        return QStyledItemDelegate::setEditorData(editor, index);
    const int found = combo->findText(index.data(Qt::EditRole).toString());
    // Text that matches no state selects the first entry, on.
    combo->setCurrentIndex(found < 0 ? 0 : found);
}

void QVLayersComboBox::setModelData(QWidget *editor, QAbstractItemModel *model,
                                    const QModelIndex &index) const
{
    auto *combo = qobject_cast<QComboBox *>(editor);
    if (!combo)
        return QStyledItemDelegate::setModelData(editor, model, index);
    model->setData(index, combo->currentText(), Qt::EditRole);
}
