#include "document/QVTextViewSheetController.h"

#include "platform/SharedInstance.h"

namespace
{
using Runner = SharedInstance<QVTextViewSheetController, QVTextViewSheetController::SheetRunner>;
} // namespace

void QVTextViewSheetController::setSheetRunner(SheetRunner runner)
{
    Runner::set(std::move(runner));
}

int QVTextViewSheetController::runSheet(QObject *window)
{
    return Runner::get() ? Runner::get()(*this, window) : cancelClicked();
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
