#pragma once

#include "database/QVInfoPropertyField.h"

#include <QTableView>

class QVInfoPropertyFields;
class QVPropertyFieldsTableModel;

// The field editor's table of one field list. Rows are reordered by dragging them within this
// table only; for information fields the selected row's font is shown in the font panel and a
// font chosen there goes to that row.
class QVPropertyFieldsTableView : public QTableView
{
    Q_OBJECT
public:
    explicit QVPropertyFieldsTableView(QWidget *parent = nullptr);

    void setFieldsModel(QVPropertyFieldsTableModel *model);
    QVPropertyFieldsTableModel *fieldsModel() const { return m_model; }

    // The row a drop at that point in the viewport moves a field to.
    int dropRowAt(const QPoint &viewportPoint) const;

    // Wide enough for every column at its contents, high enough for a dozen fields.
    QSize sizeHint() const override;

    // Whether the list is of information fields, each with a font.
    bool showsFonts() const;
    // Shows the selected information field's font in the font panel.
    void showSelectedFont() const;
    // The font panel's change for the selected information field: its font becomes the
    // converter's answer for it. Nothing for other lists or with no field selected.
    void changeFont(const QVInfoPropertyField::FontConverter &converter);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool acceptsDrag(const QDropEvent *event) const;
    void selectedRowChanged(const QModelIndex &current) const;
    QVInfoPropertyFields *infoFields() const;

    QVPropertyFieldsTableModel *m_model = nullptr;
    // While a change of font reloads the table: the panel already shows the new font.
    bool m_changingFont = false;
};
