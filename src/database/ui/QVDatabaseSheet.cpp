/*
 * Builds a dialog of field tables over the database of a sheet controller and turns its result
 * into 1 or 0. While it exists it borrows shared state: the constructor saves the font manager's
 * selection, then installs a font handler and the controller's sheet ender, and the destructor
 * takes both out and restores the selection. Tab changes and the Fonts button pass the current
 * table's font on to the panel. The panel callbacks live in a static and may be empty, so they are
 * tested before each call.
 */
#include "database/ui/QVDatabaseSheet.h"

#include "database/QVDatabaseSheetController.h"
#include "database/QVInfoPropertyFields.h"
#include "database/QVPropertyFieldsTableModel.h"
#include "database/ui/QVPropertyFieldsTableView.h"
#include "platform/FontManager.h"
#include "platform/SharedState.h"
#include "platform/Strings.h"
#include "platform/ui/SheetModality.h"
#include "platform/ui/WindowConventions.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
QVDatabaseSheet::FontPanel &fontPanel()
{
    // A function-local static is built on first use, so it is ready whenever a caller installs the
    // panel.
    static QVDatabaseSheet::FontPanel panel;
    return panel;
}
} // namespace

void QVDatabaseSheet::setFontPanel(FontPanel panel)
{
    fontPanel() = std::move(panel);
    // The static outlives the sheets, so a reset that empties both callbacks is registered with
    // the shared state.
    SharedState::addReset(&fontPanel(), [] { fontPanel() = {}; });
}

QVDatabaseSheet::QVDatabaseSheet(QVDatabaseSheetController &controller, QWidget *parent)
    : QDialog(parent), _controller(controller), _tabs(new QTabWidget(this))
{
    setWindowTitle(Strings::localized(QStringLiteral("Field Database")));
    const QVDatabaseManagerPtr database = controller.databaseManager();
    // The tables edit the lists in place; each keeps the sheet's database alive.
    const auto addTable = [&](QVPropertyFields &list, const QString &title, const QStringList &columns) {
        auto *view = new QVPropertyFieldsTableView(_tabs);
        // This shared_ptr constructor points at the list but shares ownership of the database. A
        // plain shared_ptr on the list's address would try to delete a list it does not own. The
        // view is the model's parent and deletes it.
        auto *model = new QVPropertyFieldsTableModel(std::shared_ptr<QVPropertyFields>(database, &list), columns, view);
        view->setFieldsModel(model);
        _tabs->addTab(view, Strings::localized(title));
    };
    const QStringList info = {QStringLiteral("key"),     QStringLiteral("humanKey"), QStringLiteral("reportable"),
                              QStringLiteral("single"),  QStringLiteral("inner"),    QStringLiteral("numeric"),
                              QStringLiteral("control"), QStringLiteral("category"), QStringLiteral("font")};
    addTable(database->lightInfoFields(), QStringLiteral("Instrument Fields"), info);
    addTable(database->positionInfoFields(), QStringLiteral("Position Fields"), info);
    addTable(database->reportFields(), QStringLiteral("Report Fields"),
             {QStringLiteral("key"), QStringLiteral("humanKey"), QStringLiteral("reportable")});
    addTable(database->keyFields(), QStringLiteral("Key Fields"),
             {QStringLiteral("key"), QStringLiteral("humanKey"), QStringLiteral("category")});

    // Wide enough for the widest table's columns: no horizontal scroll bar.
    int width = 0;
    for (int i = 0; i < _tabs->count(); ++i)
        width = std::max(width, _tabs->widget(i)->sizeHint().width());
    // The frame is counted on both sides: a widest table of 700 and a frame width of 1 give 700 +
    // 2 + 4 = 706.
    _tabs->setMinimumWidth(width + 2 * _tabs->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 4);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    WindowConventions::plainButtons(buttons);
    // The Font menu is out of reach behind the sheet: its own button, with the menu's key, apart
    // from the buttons that end the sheet.
    _fonts = new QPushButton(Strings::localized(QStringLiteral("Fonts...")), this);
    _fonts->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Return would then
    // press Fonts while it has the focus.
    _fonts->setAutoDefault(false);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addWidget(_fonts);
    buttonRow->addStretch(1);
    buttonRow->addWidget(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(_tabs);
    layout->addLayout(buttonRow);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The ender captures this dialog, so the destructor must clear it. Code 1 accepts; other codes
    // reject.
    _controller.setSheetEnder([this](int code) { done(code == 1 ? QDialog::Accepted : QDialog::Rejected); });

    // The information fields show their fonts in the panel while the sheet is up.
    FontManager &fonts = FontManager::sharedFontManager();
    // Saved before the handler is installed, since the handler overwrites the font manager's
    // selection.
    _previousFont = fonts.selectedFont();
    _previousMultiple = fonts.isMultiple();
    // The selection is set before the panel is told, because the panel shows what the font manager
    // holds.
    QVInfoPropertyFields::setFontPanelHandler([](const QFont &font, bool isMultiple) {
        FontManager::sharedFontManager().setSelectedFont(font, isMultiple);
        if (fontPanel().showSelectedFont)
            fontPanel().showSelectedFont();
    });
    const auto fontsButtonFollows = [this] {
        // The cast gives null when the current page is not a field table, and the button is then
        // disabled.
        const auto *table = qobject_cast<const QVPropertyFieldsTableView *>(_tabs->currentWidget());
        _fonts->setEnabled(table && table->showsFonts());
    };
    // The tabs were added before the signal is connected, so the first state has to be set by
    // hand.
    fontsButtonFollows();
    connect(_tabs, &QTabWidget::currentChanged, this, [this, fontsButtonFollows] {
        fontsButtonFollows();
        showSelectedFont();
    });
    connect(_fonts, &QPushButton::clicked, this, [this] {
        // The current field's font is passed on first, so the panel comes to the front already
        // showing it.
        showSelectedFont();
        if (fontPanel().orderFront)
            fontPanel().orderFront();
    });
}

QVDatabaseSheet::~QVDatabaseSheet()
{
    // The controller is held by reference and can outlive the dialog, so the callback to this
    // dialog is removed.
    _controller.setSheetEnder({});
    // The panel goes back to the plot's selection.
    QVInfoPropertyFields::setFontPanelHandler({});
    // The handler is already gone, so the restored selection is not overwritten through it; the
    // panel is refreshed last to show the result.
    FontManager::sharedFontManager().setSelectedFont(_previousFont, _previousMultiple);
    if (fontPanel().showSelectedFont)
        fontPanel().showSelectedFont();
}

void QVDatabaseSheet::showSelectedFont()
{
    if (const auto *table = qobject_cast<const QVPropertyFieldsTableView *>(_tabs->currentWidget()))
        table->showSelectedFont();
}

void QVDatabaseSheet::changeFont()
{
    // The table receives a conversion function, not a finished font, so the font manager's change
    // is applied to the font the table passes in.
    if (auto *table = qobject_cast<QVPropertyFieldsTableView *>(_tabs->currentWidget()))
        table->changeFont(
            [](const QFont &font) { return FontManager::sharedFontManager().convertFont(font); });
}

void QVDatabaseSheet::registerWithDocuments()
{
    QVDatabaseSheetController::setSheetRunner([](QVDatabaseSheetController &controller, QObject *window) {
        // The sheet lives on the stack for one run, so its destructor has restored the font state
        // by the time the caller gets the result.
        QVDatabaseSheet sheet(controller);
        return sheet.runSheet(window);
    });
}

int QVDatabaseSheet::runSheet(QObject *window)
{
    // Any result other than Accepted, including a closed dialog, becomes 0.
    return execAsSheet(*this, window) == QDialog::Accepted ? 1 : 0;
}
