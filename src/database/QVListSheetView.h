#pragma once

// What a list sheet controller asks of the window that shows it. The Qt dialogs implement it;
// tests use a small fake, so the controllers run without a display.

enum class QVListSheetTable {
    List,    // the list being edited
    Library, // the reference list of the property-list sheet
};

class QVListSheetView
{
public:
    virtual ~QVListSheetView() = default;

    // Commits the cell being edited, if any, before the sheet reads its list.
    virtual void commitEditing() = 0;
    virtual void reloadData() = 0;
    // The selected row of a table, or -1.
    virtual int selectedRow(QVListSheetTable table) const = 0;
    // Selects the row of the edited list and starts editing its first column.
    virtual void editRow(int row) = 0;
    virtual void showFirstTab() = 0;
    virtual void endSheet(int returnCode) = 0;
};
