/*
 * Shows a list sheet controller as a dialog, with its layout picked by the controller's class: key
 * and value pairs with offered parameter names, an edited list beside a library, or a single
 * column of values. Button presses are passed to the controller, which works back on the dialog as
 * its view through calls such as reloadData, selectedRow and editRow. The buttons and Escape do
 * not close the dialog themselves; that is done by endSheet.
 */
#include "database/ui/QVListSheetDialog.h"

#include "database/QVListSheetController.h"
#include "database/QVParameterSheetController.h"
#include "database/QVPropertyListSheetController.h"
#include "database/ui/QVListSheetTableModel.h"
#include "database/ui/QVListSheetTableView.h"
#include "platform/Strings.h"
#include "platform/ui/WindowConventions.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{

// The key column of the parameter sheet: an editable combo box offering the parameter names.
class ParameterKeyDelegate : public QStyledItemDelegate
{
public:
    ParameterKeyDelegate(QVParameterSheetController *controller, QObject *parent)
        : QStyledItemDelegate(parent), m_controller(controller)
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *box = new QComboBox(parent);
        box->setEditable(true);
        // The names are read each time an editor opens, so the list is as current as the
        // controller's.
        for (int i = 0; i < m_controller->numberOfItemsInComboBoxCell(); ++i)
            box->addItem(m_controller->comboBoxCell(i));
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The list opens on the cell's entry; a key that is not offered stays as typed.
        auto *box = static_cast<QComboBox *>(editor);
        const QString text = index.data(Qt::EditRole).toString();
        const int found = box->findText(text, Qt::MatchExactly);
        // An unknown key gives -1, which empties the edit field, so its text has to be put in
        // afterwards. Without this step the box would stay on the first name offered.
        box->setCurrentIndex(found);
        if (found < 0)
            box->setEditText(text);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // The cast holds because createEditor makes a combo box for every cell it serves.
        model->setData(index, static_cast<QComboBox *>(editor)->currentText(), Qt::EditRole);
    }

private:
    QVParameterSheetController *m_controller;
};

} // namespace

QVListSheetDialog::QVListSheetDialog(std::shared_ptr<QVListSheetController> controller, QWidget *parent)
    : QDialog(parent), m_controller(std::move(controller))
{
    setWindowModality(Qt::WindowModal);
    auto *layout = new QVBoxLayout(this);
    // At most one layout is used, and the parameter sheet is tested first. A controller of neither
    // class gets the plain list of values.
    auto *parameters = dynamic_cast<QVParameterSheetController *>(m_controller.get());
    auto *propertyList = dynamic_cast<QVPropertyListSheetController *>(m_controller.get());
    QString title;
    if (parameters) {
        setObjectName(QStringLiteral("ParameterListSheet"));
        title = Strings::localized(QStringLiteral("Device Parameters"));
        layout->addWidget(buildListPane(true));
        // buildListPane sets m_table, so the delegate can only be installed after that call.
        m_table->setItemDelegateForColumn(0, new ParameterKeyDelegate(parameters, m_table));
    } else if (propertyList) {
        setObjectName(QStringLiteral("PropertyListSheet"));
        title = Strings::localized(QStringLiteral("Edit List"));
        // The list being edited, and beside it (not behind a tab) the shared list to copy from.
        m_tabs = new QTabWidget(this);
        m_tabs->addTab(buildListPane(true), Strings::localized(QStringLiteral("List")));
        auto *library = new QTabWidget(this);
        library->addTab(buildLibraryPane(), Strings::localized(QStringLiteral("Library")));
        auto *panes = new QHBoxLayout;
        panes->addWidget(m_tabs, 1);
        panes->addWidget(library, 1);
        layout->addLayout(panes);
    } else {
        setObjectName(QStringLiteral("QVListSheet"));
        title = Strings::localized(QStringLiteral("Edit List"));
        layout->addWidget(buildListPane(false));
    }
    // A title from the controller takes precedence over the default of the chosen layout.
    setWindowTitle(m_controller->title().isEmpty() ? title : m_controller->title());

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    WindowConventions::plainButtons(buttons);
    // The buttons are not connected to accept and reject, which leaves the controller free to keep
    // the sheet open.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { m_controller->okClicked(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { m_controller->cancelClicked(); });
    layout->addWidget(buttons);

    // The dialog becomes the view only once its tables exist, because view methods such as
    // reloadData and editRow use the list's table and model without a check.
    m_controller->setView(this);
    // The edited list has the focus, not the tab bar above it.
    m_table->setFocus(Qt::OtherFocusReason);
}

QVListSheetDialog::~QVListSheetDialog()
{
    // The controller is shared and may have been given another view since; only this dialog's own
    // registration is withdrawn.
    if (m_controller && m_controller->view() == this)
        m_controller->setView(nullptr);
}

// Creates m_table and m_model, which the rest of the dialog relies on, so each layout calls it
// exactly once. With pairs the table has a key and a value column, otherwise the value alone.
QWidget *QVListSheetDialog::buildListPane(bool pairs)
{
    auto *pane = new QWidget(this);
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);

    m_table = new QVListSheetTableView(pane);
    m_table->setObjectName(QStringLiteral("table"));
    const QStringList columns =
        pairs ? QStringList{QVListSheetController::KeyColumn, QVListSheetController::ValueColumn}
              : QStringList{QVListSheetController::ValueColumn};
    m_model = new QVListSheetTableModel(m_controller.get(), QVListSheetTable::List, columns,
                                        columnTitles(columns), this);
    m_table->setModel(m_model);
    // The columns come from the model, so they can be fitted only after it is set.
    m_table->fitColumns();
    layout->addWidget(m_table);

    auto *row = new QHBoxLayout;
    auto *add = new QPushButton(Strings::localized(QStringLiteral("Add")), pane);
    add->setObjectName(QStringLiteral("add"));
    auto *remove = new QPushButton(Strings::localized(QStringLiteral("Delete")), pane);
    remove->setObjectName(QStringLiteral("delete"));
    connect(add, &QPushButton::clicked, this, [this] { m_controller->addClicked(); });
    connect(remove, &QPushButton::clicked, this, [this] { m_controller->deleteClicked(); });
    row->addWidget(add);
    row->addWidget(remove);
    row->addStretch();
    layout->addLayout(row);
    return pane;
}

// Used by the property list layout alone; in the others m_libraryTable and m_libraryModel stay
// unset, and the methods that use them check for that.
QWidget *QVListSheetDialog::buildLibraryPane()
{
    auto *pane = new QWidget(this);
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);

    m_libraryTable = new QVListSheetTableView(pane);
    m_libraryTable->setObjectName(QStringLiteral("librarytable"));
    // The library is only copied from, through the button below, so dragging and cell editing are
    // both off.
    m_libraryTable->setDragDropMode(QAbstractItemView::NoDragDrop);
    m_libraryTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const QStringList columns{QVListSheetController::KeyColumn, QVListSheetController::ValueColumn};
    m_libraryModel = new QVListSheetTableModel(m_controller.get(), QVListSheetTable::Library, columns,
                                               columnTitles(columns), this);
    m_libraryTable->setModel(m_libraryModel);
    m_libraryTable->fitColumns();
    layout->addWidget(m_libraryTable);

    auto *row = new QHBoxLayout;
    auto *add = new QPushButton(Strings::localized(QStringLiteral("Add to List")), pane);
    add->setObjectName(QStringLiteral("addToDocument"));
    // The unchecked cast holds because the constructor builds this pane only after its dynamic
    // cast to the same class has succeeded.
    auto *controller = static_cast<QVPropertyListSheetController *>(m_controller.get());
    connect(add, &QPushButton::clicked, this, [controller] { controller->addToDocumentClicked(); });
    row->addWidget(add);
    row->addStretch();
    layout->addLayout(row);
    return pane;
}

QStringList QVListSheetDialog::columnTitles(const QStringList &columns) const
{
    // The controller's class decides the default heading of the key column, Parameter or Key, and
    // that default is used only where the controller gives no title of its own.
    const bool parameters = dynamic_cast<QVParameterSheetController *>(m_controller.get()) != nullptr;
    QStringList titles;
    for (const QString &column : columns) {
        QString title = m_controller->columnTitle(column);
        if (title.isEmpty()) {
            if (column == QVListSheetController::KeyColumn)
                title = Strings::localized(parameters ? QStringLiteral("Parameter") : QStringLiteral("Key"));
            else
                title = Strings::localized(QStringLiteral("Value"));
        }
        titles.append(title);
    }
    return titles;
}

void QVListSheetDialog::commitEditing()
{
    // Only the edited list can have an editor open, as the library table has no edit triggers.
    m_table->commitOpenEditor();
}

void QVListSheetDialog::reloadData()
{
    m_model->reload();
    if (m_libraryModel)
        m_libraryModel->reload();
}

int QVListSheetDialog::selectedRow(QVListSheetTable table) const
{
    // Asking for the library's row in a layout without a library gives -1, the same answer as for
    // no selection.
    const QVListSheetTableView *view = table == QVListSheetTable::List ? m_table : m_libraryTable;
    if (!view || !view->selectionModel())
        return -1;
    const QModelIndexList rows = view->selectionModel()->selectedRows();
    // With several rows selected, the first one reported counts, which need not be the topmost.
    return rows.isEmpty() ? -1 : rows.first().row();
}

void QVListSheetDialog::editRow(int row)
{
    // A row outside the list gives an invalid index, and the request is ignored.
    const QModelIndex index = m_model->index(row, 0);
    if (!index.isValid())
        return;
    m_table->setCurrentIndex(index);
    m_table->selectRow(row);
    // Editing starts in the first column, which is the key in a sheet of pairs and the value in a
    // plain list.
    m_table->edit(index);
}

void QVListSheetDialog::showFirstTab()
{
    // Only the property list layout has tabs; elsewhere this does nothing.
    if (m_tabs)
        m_tabs->setCurrentIndex(0);
}

void QVListSheetDialog::endSheet(int returnCode)
{
    // Closes the dialog with the given code directly, without passing through reject, which would
    // report a cancel to the controller again.
    QDialog::done(returnCode);
}

void QVListSheetDialog::reject()
{
    // Escape and the window's close button arrive here. They count as a press of Cancel, and the
    // dialog stays up until endSheet is called.
    m_controller->cancelClicked();
}
