/*
 * Builds the DXF options form from the controller's state, runs it modally and returns the
 * controller's code to the importer. The constructor copies every value from the controller into
 * the widgets; after that the edits live only in the widgets until Import sends them back through
 * storeInController(). Cancelling therefore leaves the controller's option values as they were.
 * The controller is held by reference and must outlive the sheet.
 */
#include "imex/ui/QVDXFOptionsSheet.h"

#include "imex/QVDXFOptionsController.h"
#include "platform/Strings.h"
#include "platform/ui/SheetModality.h"
#include "platform/ui/WindowConventions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QVDXFOptionsSheet::QVDXFOptionsSheet(QVDXFOptionsController &controller, QWidget *parent)
    : QDialog(parent), _controller(controller), _message(new QLabel(this)), _popup(new QComboBox(this)),
      _translatex(new QLineEdit(this)), _translatey(new QLineEdit(this)), _translatez(new QLineEdit(this)),
      _scale(new QLineEdit(this)), _minSize(new QLineEdit(this)),
      _undoable(new QCheckBox(Strings::localized(QStringLiteral("Import as one undoable step")), this)),
      _zup(new QCheckBox(Strings::localized(QStringLiteral("Z axis points up")), this))
{
    setWindowTitle(Strings::localized(QStringLiteral("DXF Import Options")));
    _message->setText(controller.message());
    _message->setWordWrap(true);
    _popup->addItems(QVDXFOptionsController::unitItemTitles());
    // Must follow addItems(): an empty combo box has no item to select, and the first item added
    // would become current instead.
    _popup->setCurrentIndex(controller.unitsItem());
    for (QLineEdit *field : {_translatex, _translatey, _translatez, _scale, _minSize}) {
        field->setMinimumWidth(120);
        auto *validator = new QDoubleValidator(field);
        // The C locale fixes the decimal separator to a point, as in 2.5, whatever the system's
        // language.
        validator->setLocale(QLocale::c());
        field->setValidator(validator);
    }
    _translatex->setText(controller.translateXText());
    _translatey->setText(controller.translateYText());
    _translatez->setText(controller.translateZText());
    _scale->setText(controller.scaleText());
    _minSize->setText(controller.minSizeText());
    _undoable->setChecked(controller.undoableChecked());
    // A hidden box keeps its check state, so storeInController() hands the controller's own value
    // back unchanged when the option is not offered.
    _undoable->setVisible(controller.undoableVisible());
    _zup->setChecked(controller.zUpChecked());
    _zup->setVisible(controller.zUpVisible());

    const QString unit = controller.translationUnit();
    const auto moveLabel = [&unit](const QString &axis) {
        const QString label = Strings::localized(QStringLiteral("Move %1")).arg(axis);
        // For the X axis and the unit "Inches" this gives "Move X (Inches)", or just "Move X"
        // without a unit, before translation.
        return unit.isEmpty() ? label : QStringLiteral("%1 (%2)").arg(label, Strings::localized(unit));
    };
    // Created without a parent; addLayout() below passes ownership to the dialog's layout.
    auto *fields = new QFormLayout;
    fields->addRow(Strings::localized(QStringLiteral("Drawing units")), _popup);
    fields->addRow(moveLabel(QStringLiteral("X")), _translatex);
    fields->addRow(moveLabel(QStringLiteral("Y")), _translatey);
    fields->addRow(moveLabel(QStringLiteral("Z")), _translatez);
    fields->addRow(Strings::localized(QStringLiteral("Scale (%)")), _scale);
    fields->addRow(Strings::localized(QStringLiteral("Smallest size kept (points)")), _minSize);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    WindowConventions::plainButtons(buttons);
    buttons->button(QDialogButtonBox::Ok)->setText(Strings::localized(QStringLiteral("Import")));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(_message);
    layout->addLayout(fields);
    layout->addWidget(_undoable);
    layout->addWidget(_zup);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(buttons->button(QDialogButtonBox::Ok), &QPushButton::clicked, this, [this] {
        // The store comes first so that okClicked() already sees the user's entries, and the code
        // is kept before accept() ends the modal run.
        storeInController();
        _returnCode = _controller.okClicked();
        accept();
    });
    connect(buttons->button(QDialogButtonBox::Cancel), &QPushButton::clicked, this, [this] {
        _returnCode = _controller.cancelClicked();
        reject();
    });
}

void QVDXFOptionsSheet::registerWithImporters()
{
    QVDXFOptionsController::setSheetRunner([](QVDXFOptionsController &controller, QObject *window) {
        // The sheet can live on the stack because runSheet() returns only once the dialog has
        // ended.
        QVDXFOptionsSheet sheet(controller);
        return sheet.runSheet(window);
    });
}

int QVDXFOptionsSheet::runSheet(QObject *window)
{
    // Escape closes the dialog without running the Cancel button's handler, so the cancel code is
    // set beforehand and asked for again on any result but Accepted. cancelClicked() thus runs
    // even before a successful import and up to three times in a cancelled one; it must tolerate
    // that.
    _returnCode = _controller.cancelClicked();
    _popup->setFocus();
    return execAsSheet(*this, window) == QDialog::Accepted ? _returnCode : _controller.cancelClicked();
}

void QVDXFOptionsSheet::storeInController()
{
    // Texts go over as typed; turning them into numbers is left to the controller.
    _controller.setUnitsItem(_popup->currentIndex());
    _controller.setTranslateXText(_translatex->text());
    _controller.setTranslateYText(_translatey->text());
    _controller.setTranslateZText(_translatez->text());
    _controller.setScaleText(_scale->text());
    _controller.setMinSizeText(_minSize->text());
    _controller.setUndoableChecked(_undoable->isChecked());
    _controller.setZUpChecked(_zup->isChecked());
}
