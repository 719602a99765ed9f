/*
 * Carries an edit from the sheet's controls to the selection: an action stores its value, string()
 * turns the values into text, and applyString gives that text to the context and then to the
 * selection. setupUsingString has to come first, since it fixes the text Cancel puts back and the
 * one repeats are compared with. The view is optional throughout.
 */
#include "sections/QVModelDataController.h"

#include "document/QVDocumentSelection.h"
#include "inspector/QVSelectionInfoProperty.h"
#include "platform/SharedInstance.h"

namespace
{
using Runner = SharedInstance<QVModelDataController, QVModelDataController::SheetRunner>;
} // namespace

void QVModelDataController::setSheetRunner(SheetRunner runner)
{
    Runner::set(std::move(runner));
}

int QVModelDataController::runSheet(QObject *window)
{
    if (Runner::get())
        return Runner::get()(*this, window);
    cancelClicked();
    return 0;
}

void QVModelDataController::setShutterRotationField(double value)
{
    setShutterRotation(value);
    if (_view)
        _view->showValues();
}

void QVModelDataController::setupUsingString(const QString &text)
{
    _initialString = text;
    _returnString.clear();
    _applied = false;
    readString(text);
    // The rewritten text, not the one read: applyString compares against string() output, so OK on
    // an untouched sheet applies nothing even if the opening text was spelled differently.
    _lastApplied = string();
    if (_view)
        _view->showValues();
}

QString QVModelDataController::generateReturnString()
{
    _returnString = string();
    return _returnString;
}

void QVModelDataController::applyString(const QString &text)
{
    // The same text again (a field that ends editing as OK applies) makes no second step.
    if (!_context || !_selection || text == _lastApplied)
        return;
    _lastApplied = text;
    _context->setObject(text);
    _selection->setWithInfoProperty(*_context);
    _applied = true;
}

void QVModelDataController::doApply()
{
    applyString(generateReturnString());
}

// Actions

void QVModelDataController::parameterChanged()
{
    _lastActionTime = _clock();
    doApply();
}

void QVModelDataController::rotateShuttersChanged(double typed)
{
    setShutterRotationField(typed);
    doApply();
    // Stamped after the apply, so a slow apply does not use up the time in which okClicked
    // refuses.
    _lastActionTime = _clock();
}

void QVModelDataController::rotateShuttersSliderChanged(double value)
{
    setShutterRotationField(foldRotation(value));
    doApply();
}

void QVModelDataController::applyClicked()
{
    if (_view)
        _view->endEditing();
    doApply();
}

bool QVModelDataController::okClicked()
{
    // After typing at 1000, an OK at 1499 is refused and one at 1500 goes through.
    if (_lastActionTime && _clock() - *_lastActionTime < OkGuardMilliseconds)
        return false;
    if (_view)
        _view->endEditing();
    doApply();
    endSheet(1);
    return true;
}

void QVModelDataController::cancelClicked()
{
    if (_view)
        _view->endEditing();
    // Nothing applied, nothing to put back: a Cancel alone leaves no undo step.
    if (_applied)
        applyString(_initialString);
    endSheet(0);
}

void QVModelDataController::endSheet(int returnCode)
{
    if (_view)
        _view->endSheet(returnCode);
}
