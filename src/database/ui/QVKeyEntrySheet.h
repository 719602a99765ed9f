// The least key-entry sheet: the key-entry panel with the type's identifier and name and the OK
// and Cancel buttons. Typing goes through the wizard, so the panel's undo follows it. OK ends
// with 1, Cancel (or Escape, or the document cancelling the sheet) with 0.
#pragma once

#include "database/ui/QVKeyEntryPanel.h"

class QLineEdit;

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

private:
    QVKeyEntryWizard &_wizard;
    QLineEdit *_identifier;
    QLineEdit *_name;
};
