#include "database/QVKeyEntryWizard.h"

#include "platform/SharedInstance.h"

namespace
{
using Runner = SharedInstance<QVKeyEntryWizard, QVKeyEntryWizard::SheetRunner>;
} // namespace

void QVKeyEntryWizard::setSheetRunner(SheetRunner runner)
{
    Runner::set(std::move(runner));
}

int QVKeyEntryWizard::runSheet(QObject *window)
{
    return Runner::get() ? Runner::get()(*this, window) : 0;
}

void QVKeyEntryWizard::cancelButtonClicked()
{
    // Copied first: the window may drop its ender while it closes.
    if (const auto ender = m_ender)
        ender(0);
}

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
