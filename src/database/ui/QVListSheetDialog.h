#pragma once

#include "database/QVListSheetView.h"

#include <QDialog>

#include <memory>

class QTabWidget;
class QVListSheetController;
class QVListSheetTableModel;
class QVListSheetTableView;

// The window of a list sheet. It builds the layout that fits its controller: the plain list sheet,
// the property-list sheet (edited pairs beside a reference list) or the parameter sheet (pairs
// whose keys are chosen by name). The opener has called the controller's awakeFromNib() and set it
// up; the dialog is window-modal, and the opener reads the controller's returnString(), items and
// context() when finished() arrives (QtListSheetRunner does all this and waits).
class QVListSheetDialog : public QDialog, public QVListSheetView
{
    Q_OBJECT
public:
    explicit QVListSheetDialog(std::shared_ptr<QVListSheetController> controller, QWidget *parent = nullptr);
    ~QVListSheetDialog() override;

    QVListSheetController *controller() const { return m_controller.get(); }
    QVListSheetTableView *table() const { return m_table; }
    QVListSheetTableView *libraryTable() const { return m_libraryTable; }

    void commitEditing() override;
    void reloadData() override;
    int selectedRow(QVListSheetTable table) const override;
    void editRow(int row) override;
    void showFirstTab() override;
    void endSheet(int returnCode) override;

    // Escape and the window's close button cancel through the controller.
    void reject() override;

private:
    QWidget *buildListPane(bool pairs);
    QWidget *buildLibraryPane();
    // The opener's titles of the columns, else this sheet's own words.
    QStringList columnTitles(const QStringList &columns) const;

    std::shared_ptr<QVListSheetController> m_controller;
    QVListSheetTableView *m_table = nullptr;
    QVListSheetTableModel *m_model = nullptr;
    QVListSheetTableView *m_libraryTable = nullptr;
    QVListSheetTableModel *m_libraryModel = nullptr;
    QTabWidget *m_tabs = nullptr;
};
