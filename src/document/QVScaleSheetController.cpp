/*
 * Turns the two size texts of the scale sheet into a scaled rectangle, and back. A typed change
 * runs through fieldChanged, which may adjust the other text, and then calculateScaledRect, which
 * reads both. Changing the mode or resetting goes the other way: setFieldsForModeChange writes the
 * texts from the scaled rectangle. _percentMode decides whether the texts are percentages or
 * lengths, so it has to be set before either direction runs.
 */
#include "document/QVScaleSheetController.h"

#include "foundation/ZQNumberText.h"
#include "foundation/ZQStringUtilities.h"
#include "platform/SharedInstance.h"
#include "shapes/QVShapeWorld.h"

#include <cmath>
#include <limits>

namespace
{

using Runner = SharedInstance<QVScaleSheetController, QVScaleSheetController::SheetRunner>;

// A size the user cannot mean (an overflowing entry) keeps the old one, so that no object is
// scaled to infinity.
double finiteOr(double value, double fallback)
{
    return std::isfinite(value) ? value : fallback;
}

} // namespace

void QVScaleSheetController::setSheetRunner(SheetRunner runner)
{
    Runner::set(std::move(runner));
}

int QVScaleSheetController::runSheet(QObject *window)
{
    return Runner::get() ? Runner::get()(*this, window) : cancelClicked();
}

void QVScaleSheetController::awakeFromNib()
{
    // Cleared before the caller is asked, because the caller may set a converter during its setup
    // and a later clearing would lose it.
    _scaleconverter = nullptr;
    _constrainMode = _constrainState;
    _percentMode = _modeItem == PercentModeItem;
    if (_caller)
        _caller->setupQVScaleSheetController(this);
}

void QVScaleSheetController::setRectToScale(const QRectF &rect)
{
    _rectToScale = rect;
    calculateScaledRect();
}

double QVScaleSheetController::floatWithUnitsObject(const QString &text) const
{
    if (!_scaleconverter)
        return leadingDouble(text);
    // Not a number for a text the reader does not understand, so that the old size stays.
    return QVShapeWorld::isReadableLength(text) ? _scaleconverter->floatWithUnitsObject(text)
                                                : std::numeric_limits<double>::quiet_NaN();
}

QString QVScaleSheetController::rulerStringFromFloat(double length) const
{
    return _scaleconverter ? _scaleconverter->rulerStringFromFloat(length) : shortestNumberText(length);
}

double QVScaleSheetController::percentOf(double newSize, double oldSize)
{
    // Avoids dividing by zero. Otherwise a new size of 50 against an old one of 200 gives 25.
    if (oldSize == 0.0)
        return 100.0;
    return finiteOr(100.0 * newSize / oldSize, 100.0);
}

void QVScaleSheetController::calculateScaledRect()
{
    const double oldWidth = _rectToScale.width(), oldHeight = _rectToScale.height();
    const double centerX = _rectToScale.x() + oldWidth / 2.0;
    const double centerY = _rectToScale.y() + oldHeight / 2.0;
    double width = 0.0, height = 0.0;
    if (_percentMode) {
        // Read and divided in single precision, as the sheet always has.
        const float h = leadingNumber(_hfield) / 100.0f;
        const float v = leadingNumber(_vfield) / 100.0f;
        width = oldWidth * double(h);
        height = oldHeight * double(v);
    } else {
        width = floatWithUnitsObject(_hfield);
        height = floatWithUnitsObject(_vfield);
    }
    // The centre stays fixed. A 100 by 50 rectangle at the origin, scaled to 200 and 100 percent,
    // becomes 200 by 50 with its left edge at 50 - 100 = -50 and its top still at 0.
    width = finiteOr(width, oldWidth);
    height = finiteOr(height, oldHeight);
    _scaledRect = QRectF(centerX - width / 2.0, centerY - height / 2.0, width, height);
}

void QVScaleSheetController::setFieldsForModeChange()
{
    if (_percentMode) {
        _hfield = shortestNumberText(percentOf(_scaledRect.width(), _rectToScale.width()));
        _vfield = shortestNumberText(percentOf(_scaledRect.height(), _rectToScale.height()));
    } else {
        _hfield = rulerStringFromFloat(_scaledRect.width());
        _vfield = rulerStringFromFloat(_scaledRect.height());
    }
}

void QVScaleSheetController::fieldChanged(bool horizontal)
{
    QString &field = horizontal ? _hfield : _vfield;
    QString &other = horizontal ? _vfield : _hfield;
    if (_percentMode) {
        if (_constrainMode)
            other = field;
    } else {
        const double oldThis = horizontal ? _rectToScale.width() : _rectToScale.height();
        const double oldOther = horizontal ? _rectToScale.height() : _rectToScale.width();
        // An unreadable length arrives as not a number and is replaced by the present size, which
        // the next line writes back into the field.
        const double typed = finiteOr(floatWithUnitsObject(field), oldThis);
        field = rulerStringFromFloat(typed);
        if (_constrainMode) {
            // A side of no size (a lone straight line) gives no proportion; the other field
            // keeps its value.
            const double proportional = oldOther * (typed / oldThis);
            // With a 100 by 50 rectangle, typing a width of 200 gives a height of 50 * (200 / 100)
            // = 100.
            if (oldThis != 0.0 && std::isfinite(proportional))
                other = rulerStringFromFloat(proportional);
        }
    }
    calculateScaledRect();
}

void QVScaleSheetController::constrainButtonChanged()
{
    if (_constrainState == _constrainMode)
        return;
    _constrainMode = _constrainState;
    if (_constrainMode)
        _vfield = _hfield;
}

void QVScaleSheetController::modeButtonChanged()
{
    const bool percent = _modeItem == PercentModeItem;
    if (percent == _percentMode)
        return;
    // Must be set before the texts are rewritten, since setFieldsForModeChange reads it to choose
    // the unit.
    _percentMode = percent;
    setFieldsForModeChange();
}

void QVScaleSheetController::resetClicked()
{
    // The texts follow from the restored rectangle, so in percent mode both read 100 again.
    _scaledRect = _rectToScale;
    setFieldsForModeChange();
}
