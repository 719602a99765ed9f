// QVTransmissionValuesTableView: the table of a colour's ten transmission values, in which
// Return walks down the values.
#pragma once

#include "libraries/ui/QVMoveDownTableView.h"

class QVTransmissionValuesTableView : public QVMoveDownTableView
{
    Q_OBJECT

public:
    using QVMoveDownTableView::QVMoveDownTableView;
};
