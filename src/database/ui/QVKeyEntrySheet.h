// The key-entry sheet: the key-entry panel showing one instrument type as its wizard edits it.
// Beside the identifier, name and kind it shows the shared symbol library as a palette with the
// chosen symbol's preview, which opens the symbol editor on a copy of the type's symbol (the
// "Edit Symbol..." button or a double-click), the type's own fields with the field database's
// names (lamps and frames offered from the key's lists and the shared ones), and the device
// profile read-only. Every edit goes through the wizard, so the panel's undo follows it. OK ends
// with 1 unless the wizard refuses (the reason shows and the sheet stays); Cancel, Escape or the
// document cancelling the sheet end with 0.
#pragma once

#include "database/ui/QVKeyEntryPanel.h"

#include <QPointer>

class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QVKeyEntryFieldsModel;
class QVPropertyFieldsTableView;
class QVSymbolPaletteView;

class QVKeyEntrySheet : public QVKeyEntryPanel
{
    Q_OBJECT

public:
    explicit QVKeyEntrySheet(QVKeyEntryWizard &wizard, QWidget *parent = nullptr);
    ~QVKeyEntrySheet() override;

    // Makes the documents' key-entry commands open this sheet.
    static void registerWithDocuments();

    int runSheet(QObject *window);
    QLineEdit *identifierField() const { return _identifier; }
    QLineEdit *nameField() const { return _name; }
    QComboBox *kindPopUp() const { return _kind; }
    QVSymbolPaletteView *symbolPalette() const { return _palette; }
    QWidget *symbolPreview() const { return _preview; }
    QLabel *symbolLabel() const { return _symbolName; }
    QPushButton *editSymbolButton() const { return _editSymbol; }
    QVPropertyFieldsTableView *fieldsTable() const { return _fields; }
    QVKeyEntryFieldsModel *fieldsModel() const { return _model; }
    QLabel *deviceLabel() const { return _device; }
    QLabel *messageLabel() const { return _message; }
    QPushButton *okButton() const { return _ok; }
    QPushButton *cancelButton() const { return _cancel; }

    // OK: takes the typed identifier and name, then ends unless the wizard refuses.
    void okClicked();
    // Runs the symbol editor on a copy of the type's symbol, modal to the sheet; OK there makes
    // the drawn symbol the type's own as one step of the sheet, Cancel changes nothing.
    void editSymbol();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A typed identifier or name goes to the wizard once it differs from the type.
    void commitField(QLineEdit *field, const QString &key);
    void commitTyping();
    // Shows the type as the wizard has it, after any change or undo.
    void showEntry();

    QVKeyEntryWizard &_wizard;
    QLineEdit *_identifier;
    QLineEdit *_name;
    QComboBox *_kind;
    QVSymbolPaletteView *_palette;
    QWidget *_preview;
    QLabel *_symbolName;
    QPushButton *_editSymbol;
    // While the symbol editor shows: it closes with the sheet.
    QPointer<QDialog> _symbolEditor;
    QVPropertyFieldsTableView *_fields;
    QVKeyEntryFieldsModel *_model;
    QLabel *_device;
    QLabel *_message;
    QPushButton *_ok;
    QPushButton *_cancel;
    ObserverToken _entryObserver;
    ObserverToken _paletteObserver;
};
