/*
 * Carries the options sheet's entries into the importer that owns the conversation. awakeFromNib
 * registers the controller and settles which options apply; it must come before okClicked, which
 * relies on that when it copies the fields over and returns the chosen units item. The sheet
 * itself is shown by a replaceable runner.
 */
#include "imex/QVDXFOptionsController.h"

#include "foundation/ZQStringUtilities.h"
#include "imex/QVDXFDocument.h"
#include "imex/QVDXFImporter.h"
#include "platform/SharedInstance.h"
#include "platform/Strings.h"

#include <cmath>
#include <limits>

namespace
{

using Runner = SharedInstance<QVDXFOptionsController, QVDXFOptionsController::SheetRunner>;

// A field's number as the sheet reads it; what no single-precision number holds (an overflowing
// entry) reads as the fallback.
double fieldValue(const QString &text, double fallback)
{
    // An entry of 1e39 is finite as a double but beyond the float maximum of about 3.4e38, so it
    // gives the fallback; narrowing it to float would be undefined.
    const double value = leadingDouble(text);
    return std::isfinite(value) && std::abs(value) <= double(std::numeric_limits<float>::max()) ? value
                                                                                                : fallback;
}

} // namespace

QStringList QVDXFOptionsController::unitItemTitles()
{
    return {Strings::localized(QStringLiteral("Inches")),
            Strings::localized(QStringLiteral("Feet")),
            Strings::localized(QStringLiteral("Drawing Units")),
            Strings::localized(QStringLiteral("Millimeters")),
            Strings::localized(QStringLiteral("Centimeters")),
            Strings::localized(QStringLiteral("Meters"))};
}

int QVDXFOptionsController::unitsItemForInsUnits(const QString &code, int fallback)
{
    // Text that is no integer converts to 0, just like a literal 0. Codes without a case, such as
    // feet-and-inches variants, leave the choice to the caller's fallback.
    switch (code.trimmed().toInt()) {
    case QVDXFDocument::InchesUnits:
        return InchesItem;
    case QVDXFDocument::FeetUnits:
        return FeetItem;
    case QVDXFDocument::MillimetersUnits:
        return MillimetersItem;
    case QVDXFDocument::CentimetersUnits:
        return CentimetersItem;
    case QVDXFDocument::MetersUnits:
        return MetersItem;
    default:
        return fallback;
    }
}

void QVDXFOptionsController::awakeFromNib()
{
    if (!_owner)
        return;
    // The importer keeps a bare pointer and does not own the controller.
    _owner->setDXFOptionsController(this);
    _zUpVisible = _owner->is3DCapable();
    _undoableVisible = _owner->isUndoCapable();
    if (!_undoableVisible)
        _owner->setImportIsUndoable(false);
}

int QVDXFOptionsController::okClicked()
{
    if (_owner) {
        _owner->setTranslateX(float(fieldValue(_translateX, 0)));
        _owner->setTranslateY(float(fieldValue(_translateY, 0)));
        _owner->setTranslateZ(float(fieldValue(_translateZ, 0)));
        _owner->setImportScale(float(fieldValue(_scale, 100)));
        _owner->setMinSize(fieldValue(_minSize, 0));
        // Both flags are needed: a ticked value behind a hidden option must not turn undo on.
        _owner->setImportIsUndoable(_undoableVisible && _undoable);
        if (_owner->is3DCapable())
            _owner->setZisUp(_zUp);
    }
    return _unitsItem;
}

void QVDXFOptionsController::setSheetRunner(SheetRunner runner)
{
    Runner::set(std::move(runner));
}

int QVDXFOptionsController::runSheet(QObject *window)
{
    // With no runner installed, the result is that of a cancelled sheet.
    return Runner::get() ? Runner::get()(*this, window) : cancelClicked();
}
