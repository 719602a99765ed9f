/*
 * Shows a dialog with one address line and passes the user's answer to its boss as a code: OK
 * carries the typed text, Cancel and Reset an empty string. The buttons do not close the dialog;
 * it stays up until closePanel() hides it, so the boss decides when it goes. The boss is called
 * without a check and must be non-null and outlive the panel.
 */
#include "foundation/ui/ZQURLPanel.h"

#include "platform/ui/WindowConventions.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ZQURLPanel::ZQURLPanel(ZQEnterURLPanelBoss *boss, QWidget *parent)
    : QDialog(parent), m_boss(boss), m_message(new QLabel(this)), m_infield(new QLineEdit(this))
{
    setWindowTitle(tr("Open URL"));
    m_message->setText(tr("Address of the plot:"));
    m_infield->setMinimumWidth(420);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_resetButton = buttons->addButton(tr("Reset"), QDialogButtonBox::ResetRole);
    m_resetButton->setVisible(false);
    WindowConventions::plainButtons(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_message);
    layout->addWidget(m_infield);
    layout->addWidget(buttons);
    connect(buttons->button(QDialogButtonBox::Ok), &QPushButton::clicked, this,
            [this] { m_boss->enterURLPanelActionCode(ZQEnterURLPanelBoss::OKCode, m_infield->text()); });
    connect(buttons->button(QDialogButtonBox::Cancel), &QPushButton::clicked, this,
            [this] { m_boss->enterURLPanelActionCode(ZQEnterURLPanelBoss::CancelCode, QString()); });
    connect(m_resetButton, &QPushButton::clicked, this,
            [this] { m_boss->enterURLPanelActionCode(ZQEnterURLPanelBoss::ResetCode, QString()); });
}

std::shared_ptr<ZQEnterURLPanel> ZQURLPanel::loadWithBoss(ZQEnterURLPanelBoss *boss, QWidget *parent)
{
    auto *panel = new ZQURLPanel(boss, parent);
    // The last reference deletes the panel through the event loop, so it may be dropped from
    // within one of the panel's own button handlers.
    std::shared_ptr<ZQEnterURLPanel> owner(static_cast<ZQEnterURLPanel *>(panel),
                                           [panel](ZQEnterURLPanel *) { panel->deleteLater(); });
    boss->setupZQEnterURLPanel(panel);
    panel->showPanel();
    return owner;
}

QString ZQURLPanel::infieldText() const
{
    return m_infield->text();
}

void ZQURLPanel::setInfieldText(const QString &text)
{
    m_infield->setText(text);
    m_infield->selectAll();
}

void ZQURLPanel::setMessage(const QString &text)
{
    m_message->setText(text);
}

void ZQURLPanel::setResetButtonVisible(bool visible)
{
    m_resetButton->setVisible(visible);
}

void ZQURLPanel::showPanel()
{
    WindowConventions::bringToFront(this);
}

void ZQURLPanel::closePanel()
{
    // Set before hiding, so a reject() from here on ends the dialog instead of reporting another
    // Cancel to the boss.
    m_closing = true;
    hide();
}

void ZQURLPanel::reject()
{
    // Escape and the close box are Cancel.
    if (m_closing)
        QDialog::reject();
    else
        m_boss->enterURLPanelActionCode(ZQEnterURLPanelBoss::CancelCode, QString());
}
