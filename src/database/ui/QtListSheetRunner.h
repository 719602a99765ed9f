#pragma once

#include "database/QVListSheetRunner.h"

// Runs list sheets as window-modal dialogs on the given window.
class QtListSheetRunner : public QVListSheetRunner
{
public:
    int runSheet(const std::shared_ptr<QVListSheetController> &controller,
                 QObject *window = nullptr) override;
};
