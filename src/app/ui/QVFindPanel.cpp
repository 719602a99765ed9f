/*
 * Builds the find dialog and passes the user's input to its QVFindController, which does the
 * searching. The constructor lays out the widgets, registers the panel with the owning delegate
 * and loads the stored options into the boxes before their change signals are connected. From then
 * on an option change goes to the controller at once, while the two texts are handed over in run()
 * just before an action. Results come back through resultTextChanged into the label.
 */
#include "app/ui/QVFindPanel.h"

#include "app/QVAppDelegate.h"
#include "database/QVDatabaseManager.h"
#include "document/QVDocument.h"
#include "document/QVDocumentController.h"
#include "platform/ui/WindowConventions.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

// The panel has no Qt parent, so the returned pointer is its only owner; when the last copy goes,
// the destructor withdraws the panel from the delegate.
std::shared_ptr<QObject> QVFindPanel::loadWithOwner(QVAppDelegate &owner)
{
    return std::make_shared<QVFindPanel>(owner);
}

namespace
{

// Asked anew on each call, so a search follows the current document; null without a controller,
// without a current document, or when that is no QVDocument.
std::shared_ptr<QVDocument> documentControllersCurrent()
{
    QVDocumentController *documents = QVDocumentController::sharedDocumentController();
    return documents ? std::dynamic_pointer_cast<QVDocument>(documents->currentDocument()) : nullptr;
}

} // namespace

QVFindPanel::QVFindPanel(QVAppDelegate &owner, QVFindController::DocumentSource currentDocument)
    : QDialog(nullptr, Qt::Tool), m_owner(owner),
      m_controller(currentDocument ? std::move(currentDocument) : documentControllersCurrent)
{
    setWindowTitle(tr("Find"));
    setModal(false);
    auto *layout = new QFormLayout(this);
    m_findField = new QLineEdit(this);
    m_findField->setMinimumWidth(280);
    layout->addRow(tr("Find:"), m_findField);
    m_replaceField = new QLineEdit(this);
    layout->addRow(tr("Replace with:"), m_replaceField);
    m_fieldPopup = new QComboBox(this);
    m_fieldPopup->addItem(tr("All Fields"));
    layout->addRow(tr("Field:"), m_fieldPopup);
    m_ignoreCase = new QCheckBox(tr("Ignore case"), this);
    m_contains = new QCheckBox(tr("Contains"), this);
    m_matchSymbol = new QCheckBox(tr("Match selected instrument type"), this);
    m_sameLayer = new QCheckBox(tr("Current layer only"), this);
    for (QCheckBox *box : {m_ignoreCase, m_contains, m_matchSymbol, m_sameLayer})
        layout->addRow(box);
    auto *buttons = new QHBoxLayout;
    const auto addButton = [&](const QString &title, void (QVFindController::*action)()) {
        auto *button = new QPushButton(title, this);
        // Push buttons in a dialog are auto-default in Qt, and a focused one would take Return;
        // turned off here so that Return stays with Find, the one button made default below.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, action] { run(action); });
        buttons->addWidget(button);
        return button;
    };
    addButton(tr("Replace All"), &QVFindController::replaceAll);
    addButton(tr("Replace"), &QVFindController::replace);
    addButton(tr("Find All"), &QVFindController::findAll);
    addButton(tr("Find"), &QVFindController::find)->setDefault(true);
    layout->addRow(buttons);
    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("findResult"));
    layout->addRow(m_result);
    m_controller.resultTextChanged = [this](const QString &text) { m_result->setText(text); };
    m_owner.setFindController(this);

    // The pop-up is filled once, from the document open now.
    if (const std::shared_ptr<QVDocument> document = m_controller.currentDocument())
        if (const QVDatabaseManager *database = document->databaseManager())
            database->setupKeysForFindPopup(m_fieldPopup);
    // The controller must read the stored options first, since the boxes copy them from it. The
    // boxes are connected only further down, so setting them here is not reported back as a user
    // change.
    m_controller.setStatesFromPrefs();
    m_ignoreCase->setChecked(m_controller.ignoreCase());
    m_contains->setChecked(m_controller.contains());
    m_matchSymbol->setChecked(m_controller.matchSymbol());
    m_sameLayer->setChecked(m_controller.sameLayer());
    m_controller.searchFieldChanged(m_fieldPopup->currentText());

    connect(m_fieldPopup, &QComboBox::currentIndexChanged, this,
            [this] { m_controller.searchFieldChanged(m_fieldPopup->currentText()); });
    connect(m_ignoreCase, &QCheckBox::toggled, this, [this](bool on) { m_controller.ignoreCaseChanged(on); });
    connect(m_contains, &QCheckBox::toggled, this, [this](bool on) { m_controller.containsChanged(on); });
    connect(m_matchSymbol, &QCheckBox::toggled, this,
            [this](bool on) { m_controller.matchSymbolChanged(on); });
    connect(m_sameLayer, &QCheckBox::toggled, this, [this](bool on) { m_controller.layerOnlyChanged(on); });
}

QVFindPanel::~QVFindPanel()
{
    // Another panel may have registered since; only this panel's own entry is cleared.
    if (m_owner.findController() == this)
        m_owner.setFindController(nullptr);
}

void QVFindPanel::run(void (QVFindController::*action)())
{
    m_controller.setFindString(m_findField->text());
    m_controller.setReplacementText(m_replaceField->text());
    (m_controller.*action)();
}

void QVFindPanel::showFindPanel()
{
    WindowConventions::fitOnScreen(this);
    WindowConventions::bringToFront(this);
    m_findField->setFocus();
    m_findField->selectAll();
}

void QVFindPanel::centerFindPanel()
{
    ++m_centreCount;
    adjustSize();
    if (const QScreen *screen = QApplication::primaryScreen()) {
        // The frame with its title bar is centred, and move() takes that frame's corner. On a free
        // area of 1920 x 1040 at (0, 0), a 400 x 300 frame gets its corner at (760, 370).
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void QVFindPanel::findAgain()
{
    run(&QVFindController::findAgain);
}

bool QVFindPanel::findPanelIsKey() const
{
    return QApplication::activeWindow() == this;
}
