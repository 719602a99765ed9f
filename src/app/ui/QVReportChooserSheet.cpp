/*
 * Shows a chooser's rows in a modal pop-up and gives the picked row back to the chooser, through a
 * runner that registerRunner has to install first.
 */
#include "app/ui/QVReportChooserSheet.h"
#include "app/QVReportChooser.h"
#include "platform/ui/SheetModality.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QLabel>
#include <QVBoxLayout>

QVReportChooserSheet::QVReportChooserSheet(const QVReportChooser &chooser, QWidget *parent)
    : QDialog(parent), _popup(new QComboBox(this))
{
    setWindowTitle(chooser.prompt());
    _popup->addItems(chooser.items());
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // With no rows there is nothing to accept, so only Cancel stays available.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(_popup->count() > 0);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(chooser.prompt(), this));
    layout->addWidget(_popup);
    layout->addWidget(buttons);
}

int QVReportChooserSheet::chosenIndex() const
{
    return _popup->currentIndex();
}

void QVReportChooserSheet::registerRunner()
{
    QVReportChooser::setRunner([](QVReportChooser &chooser) {
        QVReportChooserSheet sheet(chooser);
        const bool ok = execAsSheet(sheet, nullptr) == QDialog::Accepted;
        // Cancelling passes -1, so the chooser hears back in both cases. The index is read while
        // the sheet, a local here, still exists.
        chooser.chooseItemAtIndex(ok ? sheet.chosenIndex() : -1);
    });
}
