// QVGoboPropertiesTableView: the gobo window's table of the selected gobo's properties, in which
// Return commits a value and starts editing the next row's, so a gobo is filled in one go.
#pragma once

#include "libraries/ui/QVMoveDownTableView.h"

class QVGoboPropertiesTableView : public QVMoveDownTableView
{
    Q_OBJECT

public:
    using QVMoveDownTableView::QVMoveDownTableView;
};
