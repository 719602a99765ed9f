// The DXF options sheet's window over a QVDXFOptionsController: the units pop-up, the three
// translation fields (labelled with the document's ruler unit), the scale in percent, the
// smallest size kept, and the undoable and z-up check boxes. Window-modal on the document
// window; Import ends it with the units item, Cancel (or Escape) with -1.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QVDXFOptionsController;

class QVDXFOptionsSheet : public QDialog
{
    Q_OBJECT

public:
    explicit QVDXFOptionsSheet(QVDXFOptionsController &controller, QWidget *parent = nullptr);

    // Makes the DXF import show this sheet.
    static void registerWithImporters();

    // Modal to the window until Import or Cancel: the controller's return code.
    int runSheet(QObject *window);

    QComboBox *unitsPopUp() const { return _popup; }
    QLineEdit *translateXField() const { return _translatex; }
    QLineEdit *translateYField() const { return _translatey; }
    QLineEdit *translateZField() const { return _translatez; }
    QLineEdit *scaleField() const { return _scale; }
    QLineEdit *minSizeField() const { return _minSize; }
    QCheckBox *undoableButton() const { return _undoable; }
    QCheckBox *zUpButton() const { return _zup; }

private:
    // Hands what the user set to the controller.
    void storeInController();

    QVDXFOptionsController &_controller;
    QLabel *_message;
    QComboBox *_popup;
    QLineEdit *_translatex;
    QLineEdit *_translatey;
    QLineEdit *_translatez;
    QLineEdit *_scale;
    QLineEdit *_minSize;
    QCheckBox *_undoable;
    QCheckBox *_zup;
    int _returnCode = -1;
};
