// The field-database sheet's window: one tab per field list of the sheet's copy of the database
// (report, information and key fields), each a field table. Window-modal on the document window;
// OK ends it with 1, Cancel (or Escape, or the document cancelling the sheet) with 0.
#pragma once

#include <QDialog>

class QTabWidget;
class QVDatabaseSheetController;

class QVDatabaseSheet : public QDialog
{
    Q_OBJECT

public:
    explicit QVDatabaseSheet(QVDatabaseSheetController &controller, QWidget *parent = nullptr);
    ~QVDatabaseSheet() override;

    // Makes the documents' database command open this sheet.
    static void registerWithDocuments();

    int runSheet(QObject *window);
    QTabWidget *tabs() const { return _tabs; }

private:
    QVDatabaseSheetController &_controller;
    QTabWidget *_tabs;
};
