#include "app/ui/QVFindPanel.h"

#include "app/QVAppDelegate.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

std::shared_ptr<QObject> QVFindPanel::loadWithOwner(QVAppDelegate &owner)
{
    return std::make_shared<QVFindPanel>(owner);
}

QVFindPanel::QVFindPanel(QVAppDelegate &owner) : QDialog(nullptr, Qt::Tool), m_owner(owner)
{
    setWindowTitle(tr("Find"));
    auto *layout = new QFormLayout(this);
    m_findField = new QLineEdit(this);
    m_findField->setMinimumWidth(280);
    layout->addRow(tr("Find:"), m_findField);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(tr("Done"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
    layout->addRow(buttons);
    m_owner.setFindController(this);
}

QVFindPanel::~QVFindPanel()
{
    if (m_owner.findController() == this)
        m_owner.setFindController(nullptr);
}

void QVFindPanel::showFindPanel()
{
    show();
    raise();
    activateWindow();
    m_findField->setFocus();
    m_findField->selectAll();
}

void QVFindPanel::centerFindPanel()
{
    ++m_centreCount;
    adjustSize();
    if (const QScreen *screen = QApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void QVFindPanel::findAgain()
{
    showFindPanel();
}

bool QVFindPanel::findPanelIsKey() const
{
    return QApplication::activeWindow() == this;
}
