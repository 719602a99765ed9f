/*
 * Puts the controller's scale values into editable fields and sends each user change back to it. A
 * change takes the same round each time: set the new value, tell the controller it changed, then
 * show everything again, since one change may alter the other values. OK and Cancel also go
 * through the controller, whose answer decides the dialog's result. The controller is held by
 * reference and has to outlive the sheet.
 */
#include "app/ui/QVScaleSheet.h"

#include "document/QVScaleSheetController.h"
#include "platform/Strings.h"
#include "platform/ui/SheetModality.h"
#include "platform/ui/WindowConventions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

QVScaleSheet::QVScaleSheet(QVScaleSheetController &controller, QWidget *parent)
    : QDialog(parent), _controller(controller), _hfield(new QLineEdit(this)), _vfield(new QLineEdit(this)),
      _constrain(new QCheckBox(Strings::localized(QStringLiteral("Keep Proportions")), this)),
      _modebutton(new QComboBox(this)), _reset(new QPushButton(Strings::localized(QStringLiteral("Reset")), this))
{
    setWindowTitle(Strings::localized(QStringLiteral("Scale Selection")));
    _modebutton->addItem(Strings::localized(QStringLiteral("Percent")));
    _modebutton->addItem(Strings::localized(QStringLiteral("Length")));
    _hfield->setMinimumWidth(140);
    _vfield->setMinimumWidth(140);
    // Keeps Return in a field from triggering Reset.
    _reset->setAutoDefault(false);

    auto *fields = new QFormLayout;
    fields->addRow(Strings::localized(QStringLiteral("Scale By")), _modebutton);
    fields->addRow(Strings::localized(QStringLiteral("Width")), _hfield);
    fields->addRow(Strings::localized(QStringLiteral("Height")), _vfield);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    WindowConventions::plainButtons(buttons);
    buttons->addButton(_reset, QDialogButtonBox::ResetRole);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(_constrain);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // This signal also comes when a field merely loses focus, so fieldEdited has to sort out real
    // changes.
    connect(_hfield, &QLineEdit::editingFinished, this, [this] { fieldEdited(true); });
    connect(_vfield, &QLineEdit::editingFinished, this, [this] { fieldEdited(false); });
    connect(_constrain, &QCheckBox::toggled, this, [this](bool on) {
        // The value is set before the change is announced, so the controller works from the new
        // state.
        _controller.setConstrainChecked(on);
        _controller.constrainButtonChanged();
        showController();
    });
    connect(_modebutton, &QComboBox::activated, this, [this](int item) {
        // The row number is passed on as the mode item, so the order in which the rows are added
        // matters.
        _controller.setModeItem(item);
        _controller.modeButtonChanged();
        showController();
    });
    connect(_reset, &QPushButton::clicked, this, [this] {
        _controller.resetClicked();
        showController();
    });
    // Connected to the button's click and not to the box's accepted signal, so that the
    // controller's answer picks the result: 1 accepts, anything else rejects.
    connect(buttons->button(QDialogButtonBox::Ok), &QPushButton::clicked, this, [this] {
        // A field still being typed in counts as edited.
        fieldEdited(true);
        fieldEdited(false);
        done(_controller.okClicked() == 1 ? QDialog::Accepted : QDialog::Rejected);
    });
    connect(buttons->button(QDialogButtonBox::Cancel), &QPushButton::clicked, this,
            [this] { done(_controller.cancelClicked() == 1 ? QDialog::Accepted : QDialog::Rejected); });
    showController();
}

void QVScaleSheet::registerWithDocuments()
{
    QVScaleSheetController::setSheetRunner([](QVScaleSheetController &controller, QObject *window) {
        QVScaleSheet sheet(controller);
        return sheet.runSheet(window);
    });
}

int QVScaleSheet::runSheet(QObject *window)
{
    _hfield->setFocus();
    _hfield->selectAll();
    return execAsSheet(*this, window) == QDialog::Accepted ? 1 : 0;
}

void QVScaleSheet::fieldEdited(bool horizontal)
{
    QLineEdit *field = horizontal ? _hfield : _vfield;
    const QString held = horizontal ? _controller.horizontalText() : _controller.verticalText();
    // Text equal to the controller's is not an edit. If it holds 100 and the user types 50, the 50
    // is handed over; leaving the field again without typing stops here.
    if (field->text() == held)
        return;
    if (horizontal) {
        _controller.setHorizontalText(field->text());
        _controller.horizontalFieldChanged();
    } else {
        _controller.setVerticalText(field->text());
        _controller.verticalFieldChanged();
    }
    showController();
}

void QVScaleSheet::showController()
{
    // Setting the check box would emit toggled, whose handler would report a user change and call
    // back into this method. The line edits need no blocker, as setText does not emit
    // editingFinished.
    const QSignalBlocker blockConstrain(_constrain), blockMode(_modebutton);
    _hfield->setText(_controller.horizontalText());
    _vfield->setText(_controller.verticalText());
    _constrain->setChecked(_controller.constrainChecked());
    // Percent is the first row; any other mode shows the second, Length.
    _modebutton->setCurrentIndex(_controller.modeItem() == QVScaleSheetController::PercentModeItem ? 0 : 1);
}
