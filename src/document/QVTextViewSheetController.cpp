/*
 * Holds the sheet's text and ends the sheet with code 1 for OK or 0 for Cancel. Only OK copies the
 * text to _returnString, and it does so before the ender runs.
 */
#include "document/QVTextViewSheetController.h"

#include "platform/SharedInstance.h"

#include <utility>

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
    // The ender is taken out before it is called, so a click sent from within it finds none and
    // cannot end the sheet twice.
    if (SheetEnder ender = std::exchange(_ender, nullptr))
        ender(1);
    return 1;
}

int QVTextViewSheetController::cancelClicked()
{
    if (SheetEnder ender = std::exchange(_ender, nullptr))
        ender(0);
    return 0;
}
