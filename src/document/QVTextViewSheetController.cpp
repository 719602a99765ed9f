#include "document/QVTextViewSheetController.h"

#include "platform/SharedState.h"

namespace
{

QVTextViewSheetController::SheetRunner &sheetRunner()
{
    static QVTextViewSheetController::SheetRunner runner;
    return runner;
}

} // namespace

void QVTextViewSheetController::setSheetRunner(SheetRunner runner)
{
    sheetRunner() = std::move(runner);
    SharedState::addReset(&sheetRunner(), [] { sheetRunner() = nullptr; });
}

int QVTextViewSheetController::runSheet(QObject *window)
{
    return sheetRunner() ? sheetRunner()(*this, window) : cancelClicked();
}

void QVTextViewSheetController::awakeFromNib()
{
    _returnString.reset();
    if (_calledby)
        _calledby->setTextViewSheetController(this);
}

int QVTextViewSheetController::okClicked()
{
    _returnString = _text;
    return 1;
}
