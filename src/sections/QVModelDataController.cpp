#include "sections/QVModelDataController.h"

#include "document/QVDocumentSelection.h"
#include "foundation/ZQStringUtilities.h"
#include "inspector/QVSelectionInfoProperty.h"
#include "platform/SharedInstance.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace
{
using Runner = SharedInstance<QVModelDataController, QVModelDataController::SheetRunner>;

const QString Prefix = QStringLiteral("%;");
// The cuts' items, in the order of QVModelDataController::Cut.
const QString CutLetters = QStringLiteral("lrtb");
// A whole number a field may hold; beyond it a text's number reads as the limit.
constexpr double InsetLimit = 999999999;

double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0;
}

double numberAfterLetter(const QString &piece)
{
    return finiteOrZero(leadingDouble(QStringView(piece).mid(1)));
}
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

// Values

void QVModelDataController::setCut(Cut side, double value)
{
    _cuts[side] = finiteOrZero(value);
}

void QVModelDataController::setPatternRotation(double value)
{
    _patternRotation = finiteOrZero(value);
}

void QVModelDataController::setPatternInset(double value)
{
    _patternInset = qint64(std::trunc(std::clamp(finiteOrZero(value), -InsetLimit, InsetLimit)));
}

double QVModelDataController::foldRotation(double value)
{
    if (!std::isfinite(value))
        return 0;
    // A remainder, not repeated steps: a huge value folds at once.
    double folded = std::fmod(value, 90.0);
    if (folded < -RotationLimit)
        folded += 90;
    else if (folded > RotationLimit)
        folded -= 90;
    return folded == 0 ? 0 : folded;
}

QString QVModelDataController::shutterRotationString(double value)
{
    if (value == 0)
        return QString();
    if (value == std::trunc(value) && std::abs(value) < 1e9)
        return QString::asprintf("%i", int(value));
    return QString::asprintf("%3.1f", value);
}

void QVModelDataController::setShutterRotationField(double value)
{
    _shutterRotation = finiteOrZero(value);
    if (_view)
        _view->showValues();
}

// The text

void QVModelDataController::setupUsingString(const QString &text)
{
    _highShadowBias = false;
    _initialString = text;
    _returnString.clear();
    _applied = false;
    if (text.startsWith(Prefix)) {
        for (const QString &piece : substringsUsingSeperator(text, QStringLiteral(";"))) {
            if (piece.isEmpty())
                continue;
            if (const qsizetype side = CutLetters.indexOf(piece.at(0)); side >= 0) {
                setCut(Cut(side), numberAfterLetter(piece));
                continue;
            }
            switch (piece.at(0).unicode()) {
            case u'q':
                setPatternRotation(numberAfterLetter(piece));
                break;
            case u's':
                setShutterRotationField(numberAfterLetter(piece));
                break;
            case u'p':
            case u'P':
                _patternUsed = true;
                if (piece.at(0) == u'P')
                    _patternNegative = true;
                if (piece.size() > 1)
                    setPatternInset(numberAfterLetter(piece));
                break;
            case u'w':
                _highShadowBias = true;
                break;
            default:
                break;
            }
        }
    } else if (text.isEmpty()) {
        _highShadowBias = true;
    }
    if (_view)
        _view->showValues();
}

QString QVModelDataController::generateReturnString()
{
    QStringList items;
    for (int side = Left; side <= Bottom; ++side)
        if (_cuts[side] > 0)
            items << CutLetters.at(side) + QString::asprintf("%3.1f", _cuts[side]);
    const double pattern = std::trunc(_patternRotation);
    if (pattern != 0)
        items << QString::asprintf("q%3.1f", pattern);
    if (_shutterRotation != 0)
        items << QStringLiteral("s") + shutterRotationText();
    if (_patternUsed) {
        QString item = QLatin1String(_patternNegative ? "P" : "p");
        if (_patternInset != 0)
            item += QString::number(_patternInset);
        items << item;
    }
    if (_highShadowBias && !items.isEmpty())
        items << QStringLiteral("w");
    if (items.isEmpty())
        _returnString = _highShadowBias ? QString() : QStringLiteral("%; ");
    else
        _returnString = Prefix + items.join(QLatin1Char(';'));
    return _returnString;
}

void QVModelDataController::applyString(const QString &text)
{
    if (!_context || !_selection)
        return;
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
    _lastActionTime.emplace();
    _lastActionTime->start();
    doApply();
}

void QVModelDataController::rotateShuttersChanged(double typed)
{
    setShutterRotationField(typed);
    doApply();
    _lastActionTime.emplace();
    _lastActionTime->start();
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
    if (_lastActionTime && _lastActionTime->elapsed() < OkGuardMilliseconds)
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
