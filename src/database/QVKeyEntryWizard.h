// The controller of the sheet in which one instrument type is edited. This is the least the
// key-entry panel and the document need of it: the type being edited, an undo history of the
// sheet's own (apart from the document's) and the convert command. What the sheet shows is the
// window side's.
#pragma once

#include "database/QVKeyEntry.h"
#include "platform/ModalSheet.h"
#include "platform/UndoManager.h"

#include <QObject>
#include <QVariant>

#include <functional>

class QVKeyEntryWizard : public ModalSheet<QVKeyEntryWizard>
{
public:
    explicit QVKeyEntryWizard(QVKeyEntryPtr entry = nullptr) : m_entry(std::move(entry)) {}
    virtual ~QVKeyEntryWizard();

    const QVKeyEntryPtr &keyEntry() const { return m_entry; }
    void setKeyEntry(QVKeyEntryPtr entry) { m_entry = std::move(entry); }
    UndoManager &undoManager() { return m_undo; }

    // One field value of the type, undoable in the sheet's own history.
    void setValue(const QVariant &value, const QString &key);
    // The panel's convert command; an editor that can convert types overrides it.
    virtual void convertEntry(QObject *sender) {}

    // What the sheet does: 0 makes a new type, 1 edits the key's selected type, any other value
    // makes a copy of it.
    int mode() const { return m_mode; }
    void setMode(int mode) { m_mode = mode; }


private:
    void setValueOf(const QVKeyEntryPtr &entry, const QVariant &value, const QString &key);

    QVKeyEntryPtr m_entry;
    UndoManager m_undo;
    int m_mode = 0;
};
