#include "database/QVKeyEntryWizard.h"

QVKeyEntryWizard::~QVKeyEntryWizard()
{
    m_undo.removeAllActions();
}

void QVKeyEntryWizard::setValue(const QVariant &value, const QString &key)
{
    if (m_entry)
        setValueOf(m_entry, value, key);
}

void QVKeyEntryWizard::setValueOf(const QVKeyEntryPtr &entry, const QVariant &value, const QString &key)
{
    const QVariant old = entry->objectForKey(key).value_or(QVariant());
    m_undo.registerUndoWithTarget(this, [this, entry, old, key] { setValueOf(entry, old, key); });
    entry->setObject(value, key);
}
