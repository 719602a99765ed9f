/*
 * Presents a field list as a flat table whose columns each name a field property. Reads, edits and
 * drags are passed on to the list, which keeps the data; the model decides which role a column
 * answers, turning flag columns into check boxes and fonts into text. An edit that needs a
 * question first is postponed to the main run loop and reported through dataChanged once made.
 * Without a list the table has no rows and refuses edits and drops.
 */
#include "database/QVPropertyFieldsTableModel.h"

#include "database/QVInfoPropertyField.h"
#include "database/QVPropertyField.h"
#include "database/QVPropertyFields.h"
#include "database/QVSubindexField.h"
#include "platform/ModelReset.h"
#include "platform/RunLoop.h"
#include "platform/Strings.h"

#include <QFont>
#include <QHash>
#include <QMimeData>
#include <QPointer>
#include <QSet>

#include <algorithm>

QVPropertyFieldsTableModel::QVPropertyFieldsTableModel(std::shared_ptr<QVPropertyFields> fields,
                                                       const QStringList &columnIdentifiers, QObject *parent)
    : QAbstractTableModel(parent), m_fields(std::move(fields)), m_columns(columnIdentifiers)
{
}

int QVPropertyFieldsTableModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells have no children.
    return parent.isValid() || !m_fields ? 0 : m_fields->numberOfRowsInTableView();
}

int QVPropertyFieldsTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

bool QVPropertyFieldsTableModel::isBooleanColumn(int column) const
{
    // Membership here decides three things together: the role data() answers, the role setData()
    // accepts and whether flags() offers a check box or an editor.
    static const QSet<QString> flags = {
        QVPropertyField::ReportableProperty, QVInfoPropertyField::SingleKey,
        QVInfoPropertyField::InnerKey,       QVInfoPropertyField::NumericKey,
        QVInfoPropertyField::ControlKey,     QVInfoPropertyField::HiddenProperty};
    return column >= 0 && column < m_columns.size() && flags.contains(m_columns.at(column));
}

QVariant QVPropertyFieldsTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_fields)
        return {};
    const QVariant value = m_fields->tableViewObjectValue(m_columns.value(index.column()), index.row());
    if (isBooleanColumn(index.column())) {
        if (role == Qt::CheckStateRole)
            return value.toBool() ? Qt::Checked : Qt::Unchecked;
        // No text for flag columns, or "true" or "false" would stand beside the check box.
        return {};
    }
    if (role == Qt::EditRole)
        return value;
    if (role == Qt::DisplayRole) {
        // A font has no useful text conversion of its own, so a 12.5 point font of family "Sans"
        // is shown as "Sans 12.5". The edit role still hands out the font itself.
        if (value.metaType() == QMetaType::fromType<QFont>()) {
            const QFont font = value.value<QFont>();
            return QStringLiteral("%1 %2").arg(font.family()).arg(font.pointSizeF());
        }
        return value;
    }
    return {};
}

bool QVPropertyFieldsTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !m_fields)
        return false;
    QVariant newValue = value;
    if (isBooleanColumn(index.column())) {
        if (role != Qt::CheckStateRole)
            return false;
        // Views send a check state, not a bool. Comparing with Checked makes a partly checked
        // state false, where a plain toBool() would make it true.
        newValue = value.toInt() == Qt::Checked;
    } else if (role != Qt::EditRole) {
        return false;
    }
    const QString column = m_columns.value(index.column());
    if (m_fields->tableViewEditAsksFirst(newValue, column, index.row())) {
        // The question is a window of its own: it comes once the table's commit is over, never
        // inside it, where it would take the focus from the editor the commit is still using.
        const QPointer<QVPropertyFieldsTableModel> self(this);
        // The shared pointer to the field, not its row, is captured: if the field moves from row 2
        // to row 0 before this runs, the edit follows it to row 0. The guarded pointer covers a
        // model destroyed in the meantime.
        RunLoop::performOnMain([self, field = m_fields->fields().value(index.row()), newValue, column] {
            // The row of the field then; none when it has gone.
            const qsizetype row = self ? self->m_fields->fields().indexOf(field) : -1;
            if (row >= 0 && self->m_fields->tableViewSetObjectValue(newValue, column, int(row)))
                self->rowChanged(int(row));
        });
        // Nothing has been changed yet, so the view is told the edit was not made; rowChanged()
        // reports it later if it succeeds.
        return false;
    }
    if (!m_fields->tableViewSetObjectValue(newValue, column, index.row()))
        return false;
    rowChanged(index.row());
    return true;
}

void QVPropertyFieldsTableModel::rowChanged(int row)
{
    // Covers the whole row, so a setter that alters other properties of the field is shown too.
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

QVariant QVPropertyFieldsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    // Explicit titles may cover just the leading columns: with two titles and five columns,
    // sections 2 to 4 take theirs from the identifiers.
    return section < m_titles.size() ? m_titles.at(section) : columnTitleForIdentifier(m_columns.at(section));
}

QString QVPropertyFieldsTableModel::columnTitleForIdentifier(const QString &identifier)
{
    static const QHash<QString, const char *> titles = {
        {QVPropertyField::KeyKey, "Key"},
        {QVPropertyField::HumanKeyProperty, "Name"},
        {QVPropertyField::ReportableProperty, "Reportable"},
        {QVSubindexField::SubindexKey, "Parameter"},
        {QVInfoPropertyField::SingleKey, "Single Selection"},
        {QVInfoPropertyField::InnerKey, "Inside Symbol"},
        {QVInfoPropertyField::NumericKey, "Numeric"},
        {QVInfoPropertyField::ControlKey, "Controllable"},
        {QVInfoPropertyField::AngleKey, "Angle"},
        {QVInfoPropertyField::DistanceKey, "Distance"},
        {QVInfoPropertyField::CategoryKey, "Category"},
        {QVInfoPropertyField::HiddenProperty, "Hidden"},
        {QVInfoPropertyField::FontKey, "Font"},
    };
    // An unknown identifier yields a null pointer, and the identifier itself becomes the title,
    // untranslated.
    const char *title = titles.value(identifier);
    return title ? Strings::localized(QString::fromLatin1(title)) : identifier;
}

Qt::ItemFlags QVPropertyFieldsTableModel::flags(const QModelIndex &index) const
{
    // Dropping is enabled for the invalid index too, which stands for the area outside the cells;
    // dropMimeData() handles that case.
    Qt::ItemFlags flags = QAbstractTableModel::flags(index) | Qt::ItemIsDropEnabled;
    if (!index.isValid())
        return flags;
    flags |= Qt::ItemIsDragEnabled;
    const QString &column = m_columns.at(index.column());
    // These two columns are display only. The test comes before the flag test because the hidden
    // property is a flag and would otherwise get a check box the user could toggle.
    if (column == QVInfoPropertyField::HiddenProperty || column == QVInfoPropertyField::FontKey)
        return flags;
    return flags | (isBooleanColumn(index.column()) ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

QStringList QVPropertyFieldsTableModel::mimeTypes() const
{
    return {QVPropertyFields::DragType};
}

QMimeData *QVPropertyFieldsTableModel::mimeData(const QModelIndexList &indexes) const
{
    if (!m_fields)
        return nullptr;
    QList<int> rows;
    // A selected row arrives as one index per cell, so row 3 of a four-column table is added four
    // times; tableViewWriteRows() reduces that to one.
    for (const QModelIndex &index : indexes)
        if (index.isValid())
            rows.append(index.row());
    return m_fields->tableViewWriteRows(rows);
}

Qt::DropActions QVPropertyFieldsTableModel::supportedDragActions() const
{
    return Qt::MoveAction;
}

Qt::DropActions QVPropertyFieldsTableModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

bool QVPropertyFieldsTableModel::canDropMimeData(const QMimeData *data, Qt::DropAction, int, int,
                                                 const QModelIndex &) const
{
    // Position and action are ignored: the data type alone decides, and the row is worked out on
    // the drop.
    return m_fields && data && data->hasFormat(QVPropertyFields::DragType);
}

bool QVPropertyFieldsTableModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int,
                                              const QModelIndex &parent)
{
    if (!m_fields || action == Qt::IgnoreAction)
        return false;
    // A negative row means the drop was not between rows. On a cell, that cell's row is the
    // target; in the empty area the row count is passed, which moveFieldFromRow() clamps to the
    // last row.
    if (row < 0)
        row = parent.isValid() ? parent.row() : rowCount();
    // The named guard lives until the return, so both the move and its notification fall within
    // its scope. It is also made when the list then refuses the drop.
    const ModelReset reset(*this);
    return m_fields->tableViewAcceptDrop(data, row);
}

void QVPropertyFieldsTableModel::reload()
{
    // The guard's construction and destruction are the whole effect; the list itself is left as it
    // is.
    const ModelReset reset(*this);
}
