/*
 * Shows a controller's text in a modal dialog and reports the outcome as 1 or 0.
 * registerWithControllers installs a runner that makes a sheet for each request; runSheet then
 * blocks until the sheet is ended by a button, by Escape or by the controller through its ender.
 * Each edit goes to the controller at once, so the controller must outlive the sheet.
 */
#include "app/ui/QVTextViewSheet.h"

#include "document/QVTextViewSheetController.h"
#include "platform/Strings.h"
#include "platform/ui/SheetModality.h"
#include "platform/ui/WindowConventions.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

QVTextViewSheet::QVTextViewSheet(QVTextViewSheetController &controller, QWidget *parent)
    : QDialog(parent), _controller(controller), _text(new QPlainTextEdit(this))
{
    setWindowTitle(Strings::localized(QStringLiteral("Edit Text")));
    // Filled before textChanged is connected, so the initial text is not written back to the
    // controller.
    _text->setPlainText(controller.text());
    _text->setMinimumSize(360, 200);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    WindowConventions::plainButtons(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(_text);
    layout->addWidget(buttons);
    // The controller holds the text as typed, so that an OK from elsewhere hands it back.
    connect(_text, &QPlainTextEdit::textChanged, this, [this] { _controller.setTextFromString(_text->toPlainText()); });
    connect(buttons->button(QDialogButtonBox::Ok), &QPushButton::clicked, this, [this] {
        done(_controller.okClicked() == 1 ? QDialog::Accepted : QDialog::Rejected);
    });
    connect(buttons->button(QDialogButtonBox::Cancel), &QPushButton::clicked, this,
            [this] { done(_controller.cancelClicked() == 1 ? QDialog::Accepted : QDialog::Rejected); });
}

void QVTextViewSheet::registerWithControllers()
{
    QVTextViewSheetController::setSheetRunner([](QVTextViewSheetController &controller, QObject *window) {
        QVTextViewSheet sheet(controller);
        return sheet.runSheet(window);
    });
}

int QVTextViewSheet::runSheet(QObject *window)
{
    _text->setFocus();
    _controller.setSheetEnder([this](int code) { done(code == 1 ? QDialog::Accepted : QDialog::Rejected); });
    const int code = execAsSheet(*this, window) == QDialog::Accepted ? 1 : 0;
    // The ender captures this sheet, which is destroyed soon after when the runner made it, so the
    // controller must not keep it.
    _controller.setSheetEnder(nullptr);
    return code;
}
