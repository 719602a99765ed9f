/*
 * Asks for a ruler block's two distances, its direction and its text options in a modal sheet. The
 * registered loader makes a sheet for each request and hands it out as a controller, through which
 * the caller sets the distances, runs the sheet and reads the answers back from the widgets. The
 * widgets are the only store of these values, so they must be read while the controller is still
 * held.
 */
#include "canvas/ui/QVRulerBlockOptionsSheet.h"

#include "platform/Strings.h"
#include "platform/ui/SheetModality.h"
#include "platform/ui/WindowConventions.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

QVRulerBlockOptionsSheet::QVRulerBlockOptionsSheet(QWidget *parent)
    : QDialog(parent), _lfield(new QLineEdit(this)), _rfield(new QLineEdit(this)), _llabel(new QLabel(this)),
      _rlabel(new QLabel(this)),
      _vertical(new QCheckBox(Strings::localized(QStringLiteral("Vertical")), this)),
      _includeTextBox(new QCheckBox(Strings::localized(QStringLiteral("Include Text")), this)),
      _reverseTextBox(new QCheckBox(this))
{
    setWindowTitle(Strings::localized(QStringLiteral("Ruler Block")));
    _includeTextBox->setChecked(true);
    _lfield->setMinimumWidth(140);
    _rfield->setMinimumWidth(140);

    auto *distances = new QFormLayout;
    distances->addRow(_llabel, _lfield);
    distances->addRow(_rlabel, _rfield);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    WindowConventions::plainButtons(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(distances);
    layout->addWidget(_vertical);
    layout->addWidget(_includeTextBox);
    layout->addWidget(_reverseTextBox);
    layout->addWidget(buttons);
    // The dialog keeps to its size hint, so it resizes when the direction changes the label texts.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(_vertical, &QCheckBox::toggled, this, [this] { verticalChanged(); });
    connect(buttons->button(QDialogButtonBox::Ok), &QPushButton::clicked, this, [this] { okClicked(); });
    connect(buttons->button(QDialogButtonBox::Cancel), &QPushButton::clicked, this,
            [this] { cancelClicked(); });
    // The labels and the reverse box were made without text; this first call fills them in for the
    // unchecked, horizontal state.
    verticalChanged();
}

void QVRulerBlockOptionsSheet::registerWithDocuments()
{
    QVGeneratedBlocks::setRulerOptionsLoader(
        [](QVDocument &) -> std::shared_ptr<QVRulerBlockOptionsController> {
            // Released with the sheet's end; deleteLater lets a closing dialog finish its events.
            auto *sheet = new QVRulerBlockOptionsSheet;
            // The pointer clears itself if the sheet is destroyed by other means, and the deleter
            // then does nothing instead of deleting twice.
            const QPointer<QVRulerBlockOptionsSheet> alive(sheet);
            return std::shared_ptr<QVRulerBlockOptionsController>(
                static_cast<QVRulerBlockOptionsController *>(sheet),
                [alive](QVRulerBlockOptionsController *) {
                    if (alive)
                        alive->deleteLater();
                });
        });
}

void QVRulerBlockOptionsSheet::setLeftDistance(const QString &distance)
{
    _lfield->setText(distance);
}

void QVRulerBlockOptionsSheet::setRightDistance(const QString &distance)
{
    _rfield->setText(distance);
}

QString QVRulerBlockOptionsSheet::leftDistance() const
{
    return _lfield->text();
}

QString QVRulerBlockOptionsSheet::rightDistance() const
{
    return _rfield->text();
}

bool QVRulerBlockOptionsSheet::vertical() const
{
    return _vertical->isChecked();
}

bool QVRulerBlockOptionsSheet::includeText() const
{
    return _includeTextBox->isChecked();
}

bool QVRulerBlockOptionsSheet::reverseText() const
{
    return _reverseTextBox->isChecked();
}

int QVRulerBlockOptionsSheet::runSheet(QObject *window)
{
    // Typing replaces the left distance at once, since its whole text is selected.
    _lfield->setFocus();
    _lfield->selectAll();
    return execAsSheet(*this, window) == QDialog::Accepted ? 1 : 0;
}

void QVRulerBlockOptionsSheet::closeSheet()
{
    // Only hides the sheet: the fields stay readable until the last shared pointer to the
    // controller goes.
    hide();
}

// The same two fields serve both directions, so only the wording changes and typed distances stay:
// a left distance of 12 becomes the one above.
void QVRulerBlockOptionsSheet::verticalChanged()
{
    const bool isVertical = vertical();
    _llabel->setText(Strings::localized(isVertical ? QStringLiteral("Above") : QStringLiteral("Left")));
    _rlabel->setText(Strings::localized(isVertical ? QStringLiteral("Below") : QStringLiteral("Right")));
    _reverseTextBox->setText(
        Strings::localized(isVertical ? QStringLiteral("Text to Left") : QStringLiteral("Text Below")));
}

void QVRulerBlockOptionsSheet::okClicked()
{
    // 1 is QDialog::Accepted, the result runSheet tests for; cancelling ends with 0,
    // QDialog::Rejected.
    done(1);
}

void QVRulerBlockOptionsSheet::cancelClicked()
{
    done(0);
}
