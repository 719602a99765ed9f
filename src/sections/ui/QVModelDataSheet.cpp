/*
 * Shows a beam's shutter cuts, rotations, pattern settings and shadow bias in a modal dialog and
 * hands each user change to the controller, which holds the values. Data runs both ways:
 * showValues copies the controller's values into the widgets, and the lambdas connected in the
 * constructor pass edits back, storing a value first and then notifying the controller. The
 * _showing flag separates the two directions, so that filling the widgets is not taken for
 * editing. Apply, OK, Cancel and Escape go to the controller too, and the dialog closes through
 * endSheet, whose code runSheet turns into 1 or 0.
 */
#include "sections/ui/QVModelDataSheet.h"

#include "foundation/ZQStringUtilities.h"
#include "inspector/QVInspector.h"
#include "platform/Strings.h"
#include "platform/ui/SheetModality.h"
#include "platform/ui/WindowConventions.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace
{
QString text(const char *key)
{
    return Strings::localized(QString::fromLatin1(key));
}

// Clamps before scaling, so a value beyond the limit rests at the slider's end. A negative cut
// passes this clamp but still shows as 0, because the cut sliders' range starts there.
int sliderValue(double value, double limit)
{
    return int(std::lround(std::clamp(value, -limit, limit) * QVModelDataSheet::SliderScale));
}

// An infinite or NaN result becomes 0, so the handlers hand the controller finite numbers.
double typedNumber(const QLineEdit *field)
{
    const double value = leadingDouble(field->text());
    return std::isfinite(value) ? value : 0;
}

// Ten significant digits hide binary rounding noise: 0.30000000000000004 shows as 0.3. Negative
// zero also equals 0 and so shows without its sign.
QString numberText(double value)
{
    return value == 0 ? QStringLiteral("0") : QString::number(value, 'g', 10);
}
} // namespace

QVModelDataSheet::QVModelDataSheet(QVModelDataController &controller, QWidget *parent)
    : QDialog(parent), _controller(controller)
{
    setObjectName(QStringLiteral("ModelDataSheet"));
    setWindowTitle(text("Beam Model Data"));
    setMinimumWidth(360);
    auto *layout = new QVBoxLayout(this);

    auto *shutters = new QGroupBox(text("Shutters"), this);
    auto *shutterForm = new QFormLayout(shutters);
    // Both arrays are indexed by the cut's enum value, as is _cuts, so their order must stay that
    // of Left, Right, Top, Bottom.
    const char *cutNames[] = {"Left", "Right", "Top", "Bottom"};
    const char *cutObjects[] = {"leftSlider", "rightSlider", "topSlider", "bottomSlider"};
    for (int side = QVModelDataController::Left; side <= QVModelDataController::Bottom; ++side) {
        auto *slider = new QSlider(Qt::Horizontal, shutters);
        slider->setObjectName(QString::fromLatin1(cutObjects[side]));
        slider->setRange(0, int(QVModelDataController::CutMaximum) * SliderScale);
        // One change, one undo step: the value applies when the slider is let go.
        slider->setTracking(false);
        connect(slider, &QSlider::valueChanged, this, [this, side](int value) {
            if (_showing)
                return;
            _controller.setCut(QVModelDataController::Cut(side), double(value) / SliderScale);
            _controller.shutterSliderChanged();
        });
        _cuts[side] = slider;
        shutterForm->addRow(text(cutNames[side]), slider);
    }
    _shutterRotate = new QLineEdit(shutters);
    _shutterRotate->setObjectName(QStringLiteral("shutterRotate"));
    connect(_shutterRotate, &QLineEdit::editingFinished, this, [this] {
        if (!_showing && _shutterRotate->isModified()) {
            // Cleared before the controller is called: editingFinished can come twice for one
            // edit, on Return and again when the focus leaves, and the second must find nothing to
            // apply.
            _shutterRotate->setModified(false);
            _controller.rotateShuttersChanged(typedNumber(_shutterRotate));
        }
    });
    shutterForm->addRow(text("Rotation"), _shutterRotate);
    _rotateSlider = new QSlider(Qt::Horizontal, shutters);
    _rotateSlider->setObjectName(QStringLiteral("rotateSlider"));
    // Rotation runs to both sides of zero, unlike the cuts, so the range is symmetric.
    const int limit = int(QVModelDataController::RotationLimit) * SliderScale;
    _rotateSlider->setRange(-limit, limit);
    _rotateSlider->setTracking(false);
    connect(_rotateSlider, &QSlider::valueChanged, this, [this](int value) {
        if (!_showing)
            _controller.rotateShuttersSliderChanged(double(value) / SliderScale);
    });
    shutterForm->addRow(QString(), _rotateSlider);
    layout->addWidget(shutters);

    auto *pattern = new QGroupBox(text("Pattern"), this);
    auto *patternForm = new QFormLayout(pattern);
    _patternUsed = new QCheckBox(text("Use a pattern"), pattern);
    _patternUsed->setObjectName(QStringLiteral("patternUsed"));
    _patternNegative = new QCheckBox(text("Negative"), pattern);
    _patternNegative->setObjectName(QStringLiteral("patternNegative"));
    _patternRotate = new QLineEdit(pattern);
    _patternRotate->setObjectName(QStringLiteral("patternRotate"));
    _patternInset = new QLineEdit(pattern);
    _patternInset->setObjectName(QStringLiteral("patternInset"));
    patternForm->addRow(QString(), _patternUsed);
    patternForm->addRow(QString(), _patternNegative);
    patternForm->addRow(text("Rotation"), _patternRotate);
    patternForm->addRow(text("Inset"), _patternInset);
    layout->addWidget(pattern);
    connect(_patternUsed, &QCheckBox::toggled, this, [this](bool on) {
        if (!_showing) {
            _controller.setPatternUsed(on);
            // The three check boxes share this notice; it follows the setter so that the
            // controller already holds the new state.
            _controller.strictShadowsClicked();
        }
    });
    connect(_patternNegative, &QCheckBox::toggled, this, [this](bool on) {
        if (!_showing) {
            _controller.setPatternNegative(on);
            _controller.strictShadowsClicked();
        }
    });
    // One handler serves both fields and picks the setter by comparing the pointer; as with the
    // shutter rotation, an unmodified field sends nothing.
    for (QLineEdit *field : {_patternRotate, _patternInset})
        connect(field, &QLineEdit::editingFinished, this, [this, field] {
            if (_showing || !field->isModified())
                return;
            field->setModified(false);
            if (field == _patternRotate)
                _controller.setPatternRotation(typedNumber(field));
            else
                _controller.setPatternInset(typedNumber(field));
            _controller.parameterChanged();
        });

    _highShadowBias = new QCheckBox(text("High shadow bias"), this);
    _highShadowBias->setObjectName(QStringLiteral("highShadowBias"));
    connect(_highShadowBias, &QCheckBox::toggled, this, [this](bool on) {
        if (!_showing) {
            _controller.setHighShadowBias(on);
            _controller.strictShadowsClicked();
        }
    });
    layout->addWidget(_highShadowBias);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Apply | QDialogButtonBox::Cancel | QDialogButtonBox::Ok, this);
    WindowConventions::plainButtons(buttons);
    // A click must not take the focus: a field losing it would apply and start OK's guard.
    for (QAbstractButton *button : buttons->buttons())
        button->setFocusPolicy(Qt::TabFocus);
    // The buttons report to the controller, and the box's accepted and rejected signals stay
    // unconnected, so a click on OK does not by itself close the dialog.
    connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, [this] { _controller.applyClicked(); });
    connect(buttons->button(QDialogButtonBox::Ok), &QPushButton::clicked, this, [this] { _controller.okClicked(); });
    connect(buttons->button(QDialogButtonBox::Cancel), &QPushButton::clicked, this, [this] { _controller.cancelClicked(); });
    layout->addWidget(buttons);

    // Comes last because showValues writes to the widgets without null checks, so all of them must
    // exist by now.
    _controller.setView(this);
    showValues();
}

// The controller is held by reference and outlives the sheet, so its pointer to this view is
// cleared here rather than left dangling.
QVModelDataSheet::~QVModelDataSheet()
{
    _controller.setView(nullptr);
}

// Registers two hooks. The factory gives the inspector a plain pointer and returns the shared one,
// which carries the ownership. The runner builds a fresh sheet on the stack for each run, so no
// widget state carries over from one run to the next; values persist in the controller alone.
void QVModelDataSheet::registerWithInspectors()
{
    QVInspector::setInterfaceFileFactory(QVInspector::ModelDataSheetFile, [](QVInspector &owner) {
        auto controller = std::make_shared<QVModelDataController>();
        owner.setQVModelDataController(controller.get());
        return QVInspector::InterfaceObjects(controller);
    });
    QVModelDataController::setSheetRunner([](QVModelDataController &controller, QObject *window) {
        QVModelDataSheet sheet(controller);
        return sheet.runSheet(window);
    });
}

int QVModelDataSheet::runSheet(QObject *window)
{
    return execAsSheet(*this, window) == QDialog::Accepted ? 1 : 0;
}

// setValue and setChecked emit their change signals at once, inside this call; while _showing is
// set the handlers ignore them, so a clamped or rounded slider position never overwrites the
// controller's exact value.
void QVModelDataSheet::showValues()
{
    _showing = true;
    for (int side = QVModelDataController::Left; side <= QVModelDataController::Bottom; ++side)
        _cuts[side]->setValue(sliderValue(_controller.cut(QVModelDataController::Cut(side)),
                                          QVModelDataController::CutMaximum));
    _shutterRotate->setText(_controller.shutterRotationText());
    _rotateSlider->setValue(sliderValue(_controller.shutterSlider(), QVModelDataController::RotationLimit));
    _patternRotate->setText(numberText(_controller.patternRotation()));
    _patternUsed->setChecked(_controller.patternUsed());
    _patternNegative->setChecked(_controller.patternNegative());
    _patternInset->setText(QString::number(_controller.patternInset()));
    _highShadowBias->setChecked(_controller.highShadowBias());
    // Text loaded from the controller counts as unedited, so tabbing through a field does not send
    // its rounded display back.
    for (QLineEdit *field : {_shutterRotate, _patternRotate, _patternInset})
        field->setModified(false);
    _showing = false;
}

// Runs the same handler as leaving the field would. An unedited field sends nothing, and with the
// focus on another kind of widget, or nowhere, nothing happens.
void QVModelDataSheet::endEditing()
{
    // The field being typed in hands its value over before the sheet applies.
    if (auto *field = qobject_cast<QLineEdit *>(focusWidget()))
        Q_EMIT field->editingFinished();
}

// Code 1 accepts and any other rejects, so runSheet returns 1 for 1 and 0 for 0 or 2. done() does
// not pass through reject(), so the controller is not told of a cancel again.
void QVModelDataSheet::endSheet(int returnCode)
{
    done(returnCode == 1 ? QDialog::Accepted : QDialog::Rejected);
}

// Escape and the window's close button arrive here. The base method is left uncalled, so the
// dialog stays open until endSheet is called.
void QVModelDataSheet::reject()
{
    _controller.cancelClicked();
}
