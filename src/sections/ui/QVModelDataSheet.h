// QVModelDataSheet: the beam-model data sheet's window over a QVModelDataController. Four cut
// sliders (0 to 100 in steps of 0.1), the shutter rotation as a field and a slider (-45 to 45 in
// steps of 0.1), the pattern's rotation, use, negative and inset, and the high-shadow-bias box.
// Every control starts at zero or off; a field applies when it is left or Return is pressed, a
// slider when it is let go, a box when clicked. Apply applies, OK applies and closes (not within
// half a second of typing), Cancel (or Escape) puts the opening text back and closes.
#pragma once

#include "sections/QVModelDataController.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QLineEdit;
class QSlider;

class QVModelDataSheet : public QDialog, public QVModelDataController::View
{
    Q_OBJECT

public:
    // Sliders carry whole numbers: a value shows as value × SliderScale.
    static constexpr int SliderScale = 10;

    explicit QVModelDataSheet(QVModelDataController &controller, QWidget *parent = nullptr);
    ~QVModelDataSheet() override;

    // The inspectors' "ModelDataSheet" makes a QVModelDataController, shown in this window.
    static void registerWithInspectors();

    int runSheet(QObject *window);

    // QVModelDataController::View
    void showValues() override;
    void endEditing() override;
    void endSheet(int returnCode) override;

    void reject() override;

    QSlider *cutSlider(QVModelDataController::Cut side) const { return _cuts[side]; }
    QLineEdit *shutterRotateField() const { return _shutterRotate; }
    QSlider *rotateSlider() const { return _rotateSlider; }
    QLineEdit *patternRotateField() const { return _patternRotate; }
    QCheckBox *patternUsedBox() const { return _patternUsed; }
    QCheckBox *patternNegativeBox() const { return _patternNegative; }
    QLineEdit *patternInsetField() const { return _patternInset; }
    QCheckBox *highShadowBiasBox() const { return _highShadowBias; }

private:
    QVModelDataController &_controller;
    std::array<QSlider *, 4> _cuts{};
    QLineEdit *_shutterRotate = nullptr;
    QSlider *_rotateSlider = nullptr;
    QLineEdit *_patternRotate = nullptr;
    QCheckBox *_patternUsed = nullptr;
    QCheckBox *_patternNegative = nullptr;
    QLineEdit *_patternInset = nullptr;
    QCheckBox *_highShadowBias = nullptr;
    bool _showing = false;
};
