/*
 * Wraps a controller's text in a modal dialog that never ends itself: Return, OK and Cancel go to
 * the controller, which closes the sheet through the ender that runSheet() lends it.
 * registerWithControllers() has to run first, as it installs the runner that builds a sheet for
 * each request.
 */
#include "inspector/ui/QVModelDataTextSheet.h"

#include "inspector/QVModelDataTextController.h"
#include "platform/Strings.h"
#include "platform/ui/SheetModality.h"
#include "platform/ui/WindowConventions.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QVModelDataTextSheet::QVModelDataTextSheet(QVModelDataTextController &controller, QWidget *parent)
    : QDialog(parent), _controller(controller), _field(new QLineEdit(this))
{
    setObjectName(QStringLiteral("ModelDataSheet"));
    setWindowTitle(Strings::localized(QStringLiteral("Beam Model Data")));
    _field->setObjectName(QStringLiteral("modelDataField"));
    _field->setText(controller.text());
    _field->setMinimumWidth(320);
    auto *form = new QFormLayout;
    form->addRow(Strings::localized(QStringLiteral("Model data:")), _field);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    WindowConventions::plainButtons(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // Return in the field applies without closing the sheet; OK is a click away.
    for (QAbstractButton *button : buttons->buttons())
        if (auto *push = qobject_cast<QPushButton *>(button))
            push->setAutoDefault(false);
    connect(_field, &QLineEdit::returnPressed, this, [this] { _controller.applyString(_field->text()); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { _controller.okClicked(_field->text()); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QVModelDataTextSheet::reject);
}

// Escape and the window's close button arrive here too. QDialog::reject is not called, so the
// dialog stays up until the controller runs the ender.
void QVModelDataTextSheet::reject()
{
    _controller.cancelClicked();
}

void QVModelDataTextSheet::registerWithControllers()
{
    QVModelDataTextController::setSheetRunner([](QVModelDataTextController &controller, QObject *window) {
        // Lives on the stack for one run, since runSheet() returns only after the dialog has
        // ended.
        QVModelDataTextSheet sheet(controller);
        return sheet.runSheet(window);
    });
}

int QVModelDataTextSheet::runSheet(QObject *window)
{
    _field->setFocus();
    _field->selectAll();
    // Code 1 becomes Accepted and any other code Rejected; the next line turns that back into 1 or
    // 0.
    _controller.setSheetEnder([this](int code) { done(code == 1 ? QDialog::Accepted : QDialog::Rejected); });
    const int code = execAsSheet(*this, window) == QDialog::Accepted ? 1 : 0;
    // The ender captures this sheet, which is destroyed soon after, so the controller must not
    // keep it.
    _controller.setSheetEnder(nullptr);
    return code;
}
