/*
 * Stands in for the list sheet window with plain fields: a test sets the selected rows that
 * selectedRow hands to the controller, then reads the counters, the last edited row and the return
 * codes in the order they arrived.
 */
#pragma once

// A list sheet window without a display: records what the controller asks of it.
#include "database/QVListSheetView.h"

#include <QList>

struct ListSheetTestView : QVListSheetView {
    int selectedListRow = -1;
    int selectedLibraryRow = -1;
    int edited = -1;
    int reloads = 0;
    int commits = 0;
    int tabShown = -1;
    QList<int> endCodes;

    void commitEditing() override { ++commits; }
    void reloadData() override { ++reloads; }
    int selectedRow(QVListSheetTable table) const override
    {
        return table == QVListSheetTable::List ? selectedListRow : selectedLibraryRow;
    }
    void editRow(int row) override { edited = row; }
    void showFirstTab() override { tabShown = 0; }
    void endSheet(int returnCode) override { endCodes.append(returnCode); }
};
