// QVLayersComboBox: the cell of the layers table's "show" column. A click opens the list of
// show states (On, Dim, Off); a click with the Option (Alt) key flips the layer between On and
// Off at once. The preference "QVPREF_TOGGLE_LAYER_HIDE_SHOW" swaps the two clicks.
#pragma once

#include <QStyledItemDelegate>

class QVLayersComboBox : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Off becomes On; any other text (On, Dim) becomes Off.
    static QString toggleOnOff(const QString &text);
    // Whether a click with these modifiers flips the layer rather than opening the list.
    static bool alternativeBehaviorForFlags(Qt::KeyboardModifiers flags);
    // The show states the list offers.
    static QStringList showStates();

    // The mouse tracking: a left press that asks for the alternative behaviour flips the cell
    // and is consumed; any other left press opens the list.
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // The cell shows its state with a pop-up arrow at its end, as a pop-up button does.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};
