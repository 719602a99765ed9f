// The controller of the sheet in which one instrument type is edited: a copy of the type, which
// the document applies only on OK. It gives the type its identifier and name, a symbol from the
// shared symbol library (it is the palette's delegate), its kind and the values of its kind's key
// fields, each change undoable in the sheet's own history (apart from the document's), and it
// refuses OK while the identifier is empty or another type of the key has it. What the sheet
// shows is the window side's.
#pragma once

#include "database/QVKeyEntry.h"
#include "libraries/QVSymbolPaletteViewDelegate.h"
#include "platform/ModalSheet.h"
#include "platform/UndoManager.h"

#include <QObject>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class QVKey;
class QVMutableSymbol;
class QVSymbol;

class QVKeyEntryWizard : public ModalSheet<QVKeyEntryWizard>, public QVSymbolPaletteViewDelegate
{
public:
    // Posted with the wizard after every change of the type, undone ones included.
    static inline const QString EntryChangedNotification = QStringLiteral("keyEntryWizardChanged");
    static constexpr int NewMode = 0;
    static constexpr int EditMode = 1;
    static constexpr int CopyMode = 2;

    explicit QVKeyEntryWizard(QVKeyEntryPtr entry = nullptr) : m_entry(std::move(entry)) {}
    virtual ~QVKeyEntryWizard();

    const QVKeyEntryPtr &keyEntry() const { return m_entry; }
    void setKeyEntry(QVKeyEntryPtr entry) { m_entry = std::move(entry); }
    UndoManager &undoManager() { return m_undo; }

    // What the sheet does: 0 makes a new type, 1 edits the key's selected type, any other value
    // makes a copy of it.
    int mode() const { return m_mode; }
    void setMode(int mode) { m_mode = mode; }
    // The sheet's title and the name of the document's undo step: "New Instrument Type", "Edit
    // Instrument Type" or "Copy Instrument Type".
    static QString actionNameForMode(int mode);

    // The key the type goes into, for its field names, lists and identifiers (a weak link), and
    // in mode 1 the identifier the edited type has there, which it may keep.
    void setKey(const std::shared_ptr<QVKey> &key, const QString &editedKeyID = QString());
    std::shared_ptr<QVKey> key() const { return m_key.lock(); }
    // An identifier no type of the key has: after the largest numeric one when the given one is
    // a number or empty, else the given one with "-2", "-3" … appended.
    static QString freshKeyID(const QVKey &key, const QString &from);

    // One field value of the type, undoable in the sheet's own history.
    void setValue(const QVariant &value, const QString &key);
    // A library symbol by identifier (not a custom one), undoable.
    void setSymbolID(const QString &identifier);
    // The type's symbol as the symbol editor edits it: a copy, never the type's symbol itself,
    // which the sheet's undo steps and the document's type share. A library symbol's copy gets a
    // new UUID identifier, since strip types fill by the number their symbol carries; the type's
    // own symbol keeps its identifier. A type without a symbol starts from one point.
    std::shared_ptr<QVMutableSymbol> symbolForEditing() const;
    // A copy of the edited symbol becomes the type's own (its identifier under "sid"), as one
    // step named "Edit Symbol". Points the type's symbol already has change nothing.
    void setCustomSymbol(const QVSymbol &symbol);
    // The kind the panel's convert command converts the type to; converting keeps the values of
    // the fields both kinds have, and is undoable.
    void setTargetKind(const QString &kindKey) { m_targetKind = kindKey; }
    virtual void convertEntry(QObject *sender);

    // The kinds of the key's field database, keys and names in list order.
    QStringList kindKeys() const;
    QString titleForKind(const QString &kindKey) const;
    // The type's own key fields in its kind's order, less those the sheet shows apart: the
    // identifier, name and symbol, and the device-profile switch.
    QStringList fieldKeys() const;
    QString titleForField(const QString &key) const;
    // The values offered for a field: the key's lamps or frames then the shared ones the key
    // lacks; none for other fields.
    QStringList choicesForField(const QString &key) const;
    // The device profile in words, read-only here; empty when the type has none.
    QString deviceInfoSummary() const;

    // Why OK may not end the sheet, in words naming the other type; empty when it may.
    QString refusalReason() const;
    // Ends the sheet with OK unless refused; answers whether it ended.
    bool okButtonClicked();

    // The palette of the shared symbol library.
    qint64 indexOfSelectedSymbol() const override;
    qint64 symbolCount() const override;
    bool canSelectSymbol() const override { return m_entry != nullptr; }
    const void *symbolPaletteDataProviderObject() const override { return nullptr; }
    const QVSymbolPaletteViewDataProvider *symbolPaletteDataProvider() const override { return this; }
    void doSymbolPaletteDoubleClick() override {}
    const void *currentDocument() const override { return nullptr; }
    QList<BezierPath> symbolPathArrayAtPoint(QPointF origin, int width, QSizeF size, double preferredScale,
                                             int space) const override;
    QString symbolToolTipStringForIndex(qint64 index) const override;
    // The palette's pick; an index outside the library changes nothing.
    void chooseSymbolAtIndex(qint64 index);

private:
    void setValueOf(const QVKeyEntryPtr &entry, const QVariant &value, const QString &key);
    // Registers the type's whole state for undo before a change that touches more than a value.
    void registerWholeEntryUndo();
    void restoreEntry(const QVKeyEntryPtr &state);
    void changed();

    QVKeyEntryPtr m_entry;
    UndoManager m_undo;
    int m_mode = 0;
    std::weak_ptr<QVKey> m_key;
    QVKey *m_ownerKey = nullptr;
    QString m_editedKeyID;
    QString m_targetKind;
};
