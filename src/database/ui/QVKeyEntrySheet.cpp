#include "database/ui/QVKeyEntrySheet.h"

#include "database/QVKeyEntry.h"
#include "database/QVKeyEntryWizard.h"
#include "platform/Strings.h"
#include "platform/ui/SheetModality.h"
#include "platform/ui/WindowConventions.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QVKeyEntrySheet::QVKeyEntrySheet(QVKeyEntryWizard &wizard, QWidget *parent)
    : QVKeyEntryPanel(parent), _wizard(wizard), _identifier(new QLineEdit(this)), _name(new QLineEdit(this))
{
    setWizard(&wizard);
    if (const QVKeyEntryPtr &entry = wizard.keyEntry()) {
        _identifier->setText(entry->keyID());
        _name->setText(entry->stringForKey(QVKeyEntry::NameKey));
    }
    _identifier->setMinimumWidth(220);
    auto *fields = new QFormLayout;
    fields->addRow(Strings::localized(QStringLiteral("Identifier")), _identifier);
    fields->addRow(Strings::localized(QStringLiteral("Name")), _name);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    WindowConventions::plainButtons(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    const auto edited = [this](QLineEdit *field, const QString &key) {
        if (_wizard.keyEntry() && field->text() != _wizard.keyEntry()->stringForKey(key))
            _wizard.setValue(field->text(), key);
    };
    connect(_identifier, &QLineEdit::editingFinished, this,
            [this, edited] { edited(_identifier, QVKeyEntry::IDKey); });
    connect(_name, &QLineEdit::editingFinished, this, [this, edited] { edited(_name, QVKeyEntry::NameKey); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this, edited] {
        edited(_identifier, QVKeyEntry::IDKey);
        edited(_name, QVKeyEntry::NameKey);
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    _wizard.setSheetEnder([this](int code) { done(code == 1 ? QDialog::Accepted : QDialog::Rejected); });
}

QVKeyEntrySheet::~QVKeyEntrySheet()
{
    _wizard.setSheetEnder({});
    setWizard(nullptr);
}

void QVKeyEntrySheet::registerWithDocuments()
{
    QVKeyEntryWizard::setSheetRunner([](QVKeyEntryWizard &wizard, QObject *window) {
        QVKeyEntrySheet sheet(wizard);
        return sheet.runSheet(window);
    });
}

int QVKeyEntrySheet::runSheet(QObject *window)
{
    _identifier->setFocus();
    return execAsSheet(*this, window) == QDialog::Accepted ? 1 : 0;
}
