/*
 * Carries one sheet session: setupUsingString stores the text, each commit passes through the
 * context property to the selection, and end hands the result code to the window.
 */
#include "inspector/QVModelDataTextController.h"

#include "document/QVDocumentSelection.h"
#include "inspector/QVSelectionInfoProperty.h"
#include "platform/SharedInstance.h"

#include <utility>

namespace
{
using Runner = SharedInstance<QVModelDataTextController, QVModelDataTextController::SheetRunner>;
} // namespace

void QVModelDataTextController::setSheetRunner(SheetRunner runner)
{
    Runner::set(std::move(runner));
}

void QVModelDataTextController::setupUsingString(const QString &text)
{
    _first = _text = text;
    _applied = false;
}

int QVModelDataTextController::runSheet(QObject *window)
{
    if (Runner::get())
        return Runner::get()(*this, window);
    cancelClicked();
    return 0;
}

void QVModelDataTextController::applyString(const QString &text)
{
    // OK after Return with the same text applies nothing twice.
    if (text == _text || !_context || !_selection)
        return;
    _text = text;
    _context->setObject(text);
    _selection->setWithInfoProperty(*_context);
    _applied = true;
}

void QVModelDataTextController::okClicked(const QString &text)
{
    applyString(text);
    end(1);
}

void QVModelDataTextController::cancelClicked()
{
    // With first text "A" and "B" applied, this applies "A" again; applyString raises _applied
    // once more, hence the reset below.
    if (_applied)
        applyString(_first);
    _applied = false;
    end(0);
}

void QVModelDataTextController::end(int returnCode)
{
    // The ender is taken out before the call, so a nested end finds none.
    if (SheetEnder ender = std::exchange(_ender, nullptr))
        ender(returnCode);
}
