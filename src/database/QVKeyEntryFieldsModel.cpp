/*
 * Shows the key fields of the wizard's type as a table of names and values and passes edits back
 * to the wizard. An edit goes from setData() to the wizard's setValue(), whose notification
 * returns to entryChanged(), which either rebuilds the rows or announces new values. The value
 * column is read from the type on each request and not cached, so an undone change shows like any
 * other. The wizard is held by reference and must outlive the model's use.
 */
#include "database/QVKeyEntryFieldsModel.h"

#include "database/QVKeyEntryWizard.h"
#include "database/QVPropertyField.h"
#include "database/QVPropertyFields.h"
#include "platform/Strings.h"

namespace
{

// The fields of the type's rows, named by the field database.
std::shared_ptr<QVPropertyFields> fieldsOf(const QVKeyEntryWizard &wizard)
{
    auto fields = std::make_shared<QVPropertyFields>();
    for (const QString &key : wizard.fieldKeys())
        fields->addField(std::make_shared<QVPropertyField>(key, wizard.titleForField(key)));
    fields->setFieldDictionaryWithFieldsArray();
    return fields;
}

} // namespace

// The base is built before m_wizard is set, so the rows come from the parameter.
QVKeyEntryFieldsModel::QVKeyEntryFieldsModel(QVKeyEntryWizard &wizard, QObject *parent)
    : QVPropertyFieldsTableModel(fieldsOf(wizard), {QVPropertyField::HumanKeyProperty, ValueColumn}, parent),
      m_wizard(wizard)
{
    setColumnTitles({Strings::localized(QStringLiteral("Field")), Strings::localized(QStringLiteral("Value"))});
    m_observer = NotificationCenter::defaultCenter().addObserverForName(
        QVKeyEntryWizard::EntryChangedNotification, &wizard, [this](const Notification &) { entryChanged(); });
}

QVKeyEntryFieldsModel::~QVKeyEntryFieldsModel()
{
    // The observer's block captures this model; left registered, a later post would call into a
    // destroyed object.
    NotificationCenter::defaultCenter().removeObserver(m_observer);
}

QStringList QVKeyEntryFieldsModel::rowKeys() const
{
    QStringList keys;
    for (const QVPropertyFieldPtr &field : fields()->fields())
        keys.append(field->key());
    return keys;
}

QString QVKeyEntryFieldsModel::fieldKeyAtRow(int row) const
{
    const auto &list = fields()->fields();
    return row >= 0 && row < list.size() ? list.at(row)->key() : QString();
}

int QVKeyEntryFieldsModel::rowOfFieldKey(const QString &key) const
{
    return int(rowKeys().indexOf(key));
}

void QVKeyEntryFieldsModel::entryChanged()
{
    // The lists are compared in order, so the same fields in another order also rebuild the rows.
    if (rowKeys() != m_wizard.fieldKeys()) {
        // Another kind: other rows.
        fields()->setFields(fieldsOf(m_wizard)->fields());
        fields()->setFieldDictionaryWithFieldsArray();
        reload();
    } else if (rowCount() > 0) {
        Q_EMIT dataChanged(index(0, ValueColumnIndex), index(rowCount() - 1, ValueColumnIndex));
    }
}

QVariant QVKeyEntryFieldsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() != ValueColumnIndex)
        return QVPropertyFieldsTableModel::data(index, role);
    const QString key = fieldKeyAtRow(index.row());
    if (role == ChoicesRole)
        return m_wizard.choicesForField(key);
    if ((role == Qt::DisplayRole || role == Qt::EditRole) && m_wizard.keyEntry())
        return m_wizard.keyEntry()->stringForKey(key);
    return {};
}

bool QVKeyEntryFieldsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // An invalid index has row -1, for which fieldKeyAtRow() gives an empty key, so asking before
    // the check below is harmless.
    const QString key = fieldKeyAtRow(index.row());
    if (!index.isValid() || index.column() != ValueColumnIndex || role != Qt::EditRole || key.isEmpty() ||
        !m_wizard.keyEntry())
        return false;
    // Unchanged text is accepted without a call to the wizard, so closing an editor untouched adds
    // no undo step.
    if (value.toString() != m_wizard.keyEntry()->stringForKey(key))
        m_wizard.setValue(value.toString(), key);
    return true;
}

Qt::ItemFlags QVKeyEntryFieldsModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return index.column() == ValueColumnIndex ? flags | Qt::ItemIsEditable : flags;
}
