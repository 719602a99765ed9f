// The scale sheet's window: the width and height fields, the mode pop-up (percent or length) and
// the keep-proportions check box over a QVScaleSheetController, which does the arithmetic. It
// hands each finished edit to the controller and shows the controller's fields again.
// Window-modal on the document window; OK ends it with 1, Cancel (or Escape) with 0.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QVScaleSheetController;

class QVScaleSheet : public QDialog
{
    Q_OBJECT

public:
    explicit QVScaleSheet(QVScaleSheetController &controller, QWidget *parent = nullptr);

    // Makes the documents' scale command open this sheet.
    static void registerWithDocuments();

    // Modal to the window (or the active window when none is given) until OK or Cancel.
    int runSheet(QObject *window);

    QLineEdit *horizontalField() const { return _hfield; }
    QLineEdit *verticalField() const { return _vfield; }
    QCheckBox *constrainBox() const { return _constrain; }
    QComboBox *modeButton() const { return _modebutton; }
    QPushButton *resetButton() const { return _reset; }

private:
    // Hands a field's text to the controller when it differs from what the controller holds.
    void fieldEdited(bool horizontal);
    void showController();

    QVScaleSheetController &_controller;
    QLineEdit *_hfield;
    QLineEdit *_vfield;
    QCheckBox *_constrain;
    QComboBox *_modebutton;
    QPushButton *_reset;
};
