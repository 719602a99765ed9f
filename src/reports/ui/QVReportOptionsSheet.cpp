/*
 * Builds the two-tab sheet and links its widgets to the controller in both directions. Each
 * setting's widget is entered in _controls under its Control value; user edits call the
 * controller, and the controller shows values through the overridden methods, which look the
 * widget up again. Since showing a value can emit the same signal as an edit, _showing or a signal
 * blocker tells the two apart. registerWithReportWindows supplies the function that builds, fills
 * and runs a sheet. Escape and Done both go to the controller's doneClicked, and endSheet is where
 * the dialog is accepted.
 */
#include "reports/ui/QVReportOptionsSheet.h"

#include "canvas/ui/QVFontPanel.h"
#include "document/QVReport.h"
#include "document/QVReportBorderItems.h"
#include "platform/FontManager.h"
#include "platform/TableDataSourceModel.h"
#include "platform/ui/SheetModality.h"
#include "platform/ui/WindowConventions.h"
#include "reports/QVReportWindowController.h"
#include "platform/ui/ElidingHeaderView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

// ---- The text field the font panel sets ----

void QVReportTextField::focusInEvent(QFocusEvent *event)
{
    // The manager must hold this field's font before the panel is updated from it.
    QLineEdit::focusInEvent(event);
    // The panel shows this field's font while it has the keyboard.
    FontManager::sharedFontManager().setSelectedFont(font(), false);
    QVFontPanel::updateIfShown();
}

// Applies the font manager's conversion to the field's present font, then signals, so a listener
// reading font() gets the new one.
void QVReportTextField::takeFontPanelChange()
{
    setFont(FontManager::sharedFontManager().convertFont(font()));
    Q_EMIT fontChangedByPanel();
}

// ---- The sheet ----

QVReportOptionsSheet::QVReportOptionsSheet(QVReportWindowController &reportController, QWidget *parent)
    : QDialog(parent), _controller(reportController, *this)
{
    // The controller is the first member and has been given this object as its Controls before the
    // hash and the pages exist. Its constructor must therefore not call back; values are filled in
    // later, from awakeFromNib on.
    setObjectName(QStringLiteral("reportOptionsSheet"));
    setWindowTitle(tr("Report Options"));
    setMinimumWidth(560);
    auto *layout = new QVBoxLayout(this);
    _mainTabs = new QTabWidget(this);
    _mainTabs->addTab(commonPage(), tr("Report"));
    _kinds = new QStackedWidget(this);
    auto *blank = new QLabel(tr("This kind of report has no further options."), _kinds);
    blank->setAlignment(Qt::AlignCenter);
    // The identifiers are what showKindTab looks up. The blank page is added first, so it is the
    // one shown until the controller chooses.
    for (const auto &[identifier, page] :
         {std::pair{QVReportOptionsSheetController::BlankTab, static_cast<QWidget *>(blank)},
          std::pair{QVReportOptionsSheetController::ListTab, listPage()},
          std::pair{QVReportOptionsSheetController::CountTab, countPage()}}) {
        _kinds->addWidget(page);
        _kindPages.insert(identifier, page);
    }
    _mainTabs->addTab(_kinds, tr("Options"));
    layout->addWidget(_mainTabs);
    auto *buttons = new QDialogButtonBox(this);
    _done = buttons->addButton(tr("Done"), QDialogButtonBox::AcceptRole);
    WindowConventions::plainButtons(buttons);
    layout->addWidget(buttons);
    // The button does not accept the dialog itself; closing is left to endSheet.
    connect(_done, &QPushButton::clicked, this, [this] { _controller.doneClicked(); });
}

QVReportOptionsSheet::~QVReportOptionsSheet() = default;

// Each run builds a new sheet on the stack, so nothing may keep a pointer to it once the runner
// returns. After a click on Done, the last line calls doneClicked a second time, so that method
// must bear being repeated.
void QVReportOptionsSheet::registerWithReportWindows()
{
    QVReportWindowController::setOptionsSheetRunner([](QVReportWindowController &reportController) {
        // A report controller without a surface gives a null window.
        QObject *window = reportController.surface() ? reportController.surface()->dialogWindow() : nullptr;
        // Declared before the loan, so it is destroyed after it: the loan's callback refers to the
        // sheet and must not outlive it.
        QVReportOptionsSheet sheet(reportController);
        // While the sheet is up the font panel's changes go to its title or header field that
        // has the keyboard, and never to the report or the plot behind it; once it ends, the
        // panel is the plot's again.
        const QVFontPanel::Loan loan([&sheet] {
            // focusWidget() gives the sheet's own focus child, which Qt remembers even while the
            // font panel is the active window. If that is another kind of widget, the cast gives
            // null and the change is dropped.
            if (auto *field = qobject_cast<QVReportTextField *>(sheet.focusWidget()))
                field->takeFontPanelChange();
        });
        // Runs once the constructor has put every control in the hash, so the controller can reach
        // them all.
        sheet._controller.awakeFromNib();
        // The title has the keyboard first, so Fonts... shows and sets its font.
        sheet._controls.value(Control::Title)->setFocus(Qt::OtherFocusReason);
        execAsSheet(sheet, window);
        // Closed without Done (the window's close button): ended as Done ends it.
        sheet._controller.doneClicked();
    });
}

// Creates and registers a check box. toggled is emitted for changes made by code as well, so the
// _showing test is what stops setChecked from coming back as a user's edit.
QCheckBox *QVReportOptionsSheet::box(Control control, const QString &title)
{
    auto *check = new QCheckBox(title, this);
    _controls.insert(control, check);
    connect(check, &QCheckBox::toggled, this, [this, control](bool on) {
        if (!_showing)
            _controller.setOption(control, on);
    });
    return check;
}

// Creates and registers an empty pop-up; setItems fills it. activated is emitted for a user's
// choice and not for setCurrentIndex. The choice is handed on as its title, so the controller does
// not depend on positions.
QComboBox *QVReportOptionsSheet::popup(Control control)
{
    auto *combo = new QComboBox(this);
    _controls.insert(control, combo);
    connect(combo, &QComboBox::activated, this, [this, control, combo](int index) {
        if (!_showing && index >= 0)
            _controller.setKeyTitle(control, combo->itemText(index));
    });
    return combo;
}

QWidget *QVReportOptionsSheet::commonPage()
{
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    auto *title = new QVReportTextField(page);
    title->setObjectName(QStringLiteral("titleField"));
    _controls.insert(Control::Title, title);
    // editingFinished also comes when the field merely loses the keyboard. Comparing with the
    // report's title keeps that from being applied as a change.
    connect(title, &QLineEdit::editingFinished, this, [this, title] {
        if (!_showing && _controller.report() && title->text() != _controller.report()->title())
            _controller.setReportTitle(title->text());
    });
    // The field still has the keyboard here, so newly typed text may not have been handed over
    // yet. It goes first, then the font.
    connect(title, &QVReportTextField::fontChangedByPanel, this, [this, title] {
        _controller.setReportTitle(title->text());
        _controller.setReportTitleFont(title->font());
    });
    // The text is a sample to carry the font: just the font change is connected, not edits of the
    // text.
    auto *header = new QVReportTextField(tr("Show, venue and designer"), page);
    header->setObjectName(QStringLiteral("headerField"));
    _controls.insert(Control::Header, header);
    connect(header, &QVReportTextField::fontChangedByPanel, this,
            [this, header] { _controller.setReportHeaderFont(header->font()); });
    auto *fonts = new QPushButton(tr("Fonts..."), page);
    fonts->setObjectName(QStringLiteral("fontsButton"));
    // Pressed, it leaves the keyboard with the field being edited, whose font the panel sets.
    fonts->setFocusPolicy(Qt::NoFocus);
    // An auto-default button could be pressed by Return typed in one of the dialog's fields.
    fonts->setAutoDefault(false);
    connect(fonts, &QPushButton::clicked, this, [] { QVFontPanel::sharedFontPanel().orderFront(); });
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(title, 1);
    titleRow->addWidget(fonts);
    form->addRow(tr("Title:"), titleRow);
    form->addRow(tr("Header font:"), header);

    auto *rowHeight = new QLineEdit(page);
    rowHeight->setObjectName(QStringLiteral("rowHeightField"));
    rowHeight->setMaximumWidth(80);
    _controls.insert(Control::RowHeight, rowHeight);
    _rowHeightMessage = new QLabel(page);
    _rowHeightMessage->setObjectName(QStringLiteral("rowHeightMessage"));
    connect(rowHeight, &QLineEdit::editingFinished, this, [this, rowHeight] {
        if (_showing || !_controller.report())
            return;
        _rowHeightMessage->clear();
        bool ok = false;
        const double typed = rowHeight->text().toDouble(&ok);
        if (!ok || typed != _controller.report()->rowHeight())
            _controller.setReportRowHeightText(rowHeight->text());
    });
    auto *heightRow = new QHBoxLayout;
    heightRow->addWidget(rowHeight);
    heightRow->addWidget(_rowHeightMessage, 1);
    form->addRow(tr("Row height (points):"), heightRow);

    auto *margin = new QSlider(Qt::Horizontal, page);
    margin->setRange(0, 144);
    _controls.insert(Control::LeftMargin, margin);
    // A drag is applied once, on release. The valueChanged handler skips values while the slider
    // is held down and takes those from the keyboard or a click in the groove.
    connect(margin, &QSlider::sliderReleased, this, [this, margin] { _controller.setReportLeftMargin(margin->value()); });
    connect(margin, &QSlider::valueChanged, this, [this, margin](int value) {
        if (!_showing && !margin->isSliderDown())
            _controller.setReportLeftMargin(value);
    });
    form->addRow(tr("Left margin:"), margin);

    _borderTable = new QTableView(page);
    ElidingHeaderView::installOn(_borderTable);
    _borderTable->setObjectName(QStringLiteral("borderItemsTable"));
    // Column identifiers and headings are matched by position. The table owns the model, but rows
    // appear only after reloadBorderItems gives it a data source.
    _borderModel = new TableDataSourceModel(
        {QVReportBorderItems::StringColumn, QVReportBorderItems::LineColumn, QVReportBorderItems::ColumnColumn},
        {tr("Text"), tr("Line"), tr("Column")}, _borderTable);
    _borderTable->setModel(_borderModel);
    _borderTable->verticalHeader()->hide();
    _borderTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto *add = new QPushButton(tr("Add"), page);
    auto *remove = new QPushButton(tr("Delete"), page);
    connect(add, &QPushButton::clicked, this, [this] { _controller.addReportBorderItem(); });
    // A current index can stay valid after its row is deselected, so the selection is checked too.
    // The controller gets -1 when no row is selected.
    connect(remove, &QPushButton::clicked, this, [this] {
        const QModelIndex current = _borderTable->currentIndex();
        const bool selected = current.isValid() && _borderTable->selectionModel()->isSelected(current);
        _controller.deleteReportBorderItem(selected ? current.row() : -1);
    });
    auto *itemButtons = new QHBoxLayout;
    itemButtons->addWidget(add);
    itemButtons->addWidget(remove);
    itemButtons->addStretch(1);
    auto *items = new QVBoxLayout;
    items->addWidget(_borderTable);
    items->addLayout(itemButtons);
    form->addRow(tr("Page border:"), items);
    return page;
}

// Builds the list report's page. Each sort key shares a row with its own check box for empty
// values, paired by position in keys: the second row joins KeyTwo and IgnoreEmptyTwo.
QWidget *QVReportOptionsSheet::listPage()
{
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    const std::pair<Control, Control> keys[] = {{Control::KeyOne, Control::IgnoreEmpty},
                                                {Control::KeyTwo, Control::IgnoreEmptyTwo},
                                                {Control::KeyThree, Control::IgnoreEmptyThree}};
    const QStringList labels = {tr("Sort by:"), tr("Then by:"), tr("Then by:")};
    for (qsizetype i = 0; i < 3; ++i) {
        auto *row = new QHBoxLayout;
        row->addWidget(popup(keys[i].first), 1);
        row->addWidget(box(keys[i].second, tr("Leave out empty")));
        form->addRow(labels.at(i), row);
    }
    form->addRow(box(Control::ShowDivisions, tr("Divisions by the first key")));
    form->addRow(box(Control::LabelDivisions, tr("Label divisions")));
    form->addRow(box(Control::DivisionsBorder, tr("Border above divisions")));
    form->addRow(box(Control::HeadingEveryDivision, tr("Heading Every Division")));
    form->addRow(box(Control::PageBreakEveryDivision, tr("Page break every division")));
    form->addRow(box(Control::DivisionFooter, tr("Division footer")));
    // The row reads as one condition, "Only where" key "is" text, made of three separately
    // registered controls.
    auto *required = new QHBoxLayout;
    required->addWidget(box(Control::RequireField, tr("Only where")));
    required->addWidget(popup(Control::RequiredKey), 1);
    auto *text = new QLineEdit(page);
    _controls.insert(Control::RequiredString, text);
    connect(text, &QLineEdit::editingFinished, this, [this, text] {
        if (!_showing)
            _controller.setRequiredString(text->text());
    });
    required->addWidget(new QLabel(tr("is"), page));
    required->addWidget(text, 1);
    form->addRow(required);
    return page;
}

// Builds the count report's page from the same helpers. Only the text field needs its own
// connection, as box and popup make theirs.
QWidget *QVReportOptionsSheet::countPage()
{
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    form->addRow(tr("Count by:"), popup(Control::CountKey));
    form->addRow(box(Control::FixturesOnly, tr("Fixtures only")));
    form->addRow(box(Control::AddHeadings, tr("Heading row")));
    form->addRow(box(Control::CountEmpty, tr("Count empty values")));
    auto *ignore = new QLineEdit(page);
    _controls.insert(Control::IgnoreField, ignore);
    connect(ignore, &QLineEdit::editingFinished, this, [this, ignore] {
        if (!_showing)
            _controller.setIgnoreField(ignore->text());
    });
    form->addRow(tr("Leave out:"), ignore);
    form->addRow(box(Control::SheetsColumn, tr("Sheets column")));
    form->addRow(box(Control::FullColorNameColumn, tr("Full colour name column")));
    form->addRow(box(Control::ColorByType, tr("Count by colour and instrument type")));
    return page;
}

// ---- Controls ----

QString QVReportOptionsSheet::kindTab() const
{
    // A reverse lookup by page pointer, which works because each identifier has a page of its own.
    return _kindPages.key(_kinds->currentWidget());
}

// An unknown identifier finds no page and leaves the present one showing.
void QVReportOptionsSheet::showKindTab(const QString &identifier)
{
    if (QWidget *page = _kindPages.value(identifier))
        _kinds->setCurrentWidget(page);
}

// Index 0 is the report's own settings and 1 the kind's options, in the order the constructor adds
// them.
void QVReportOptionsSheet::showMainTab(int index)
{
    _mainTabs->setCurrentIndex(index);
}

// Replaces the whole list and loses the former choice: the first of the new titles becomes
// current, so selectTitle has to follow to show the real value. A control that is not a pop-up is
// ignored.
void QVReportOptionsSheet::setItems(Control control, const QStringList &titles)
{
    if (auto *combo = qobject_cast<QComboBox *>(_controls.value(control))) {
        const QSignalBlocker blocker(combo);
        combo->clear();
        combo->addItems(titles);
    }
}

// The match is exact and case-sensitive. A title not in the list gives -1, which leaves the pop-up
// with nothing selected.
void QVReportOptionsSheet::selectTitle(Control control, const QString &title)
{
    if (auto *combo = qobject_cast<QComboBox *>(_controls.value(control))) {
        const QSignalBlocker blocker(combo);
        combo->setCurrentIndex(combo->findText(title));
    }
}

// toggled is still emitted, and the handler made in box ignores it while _showing is set. The flag
// is cleared afterwards, not restored, so these showing calls must not be nested.
void QVReportOptionsSheet::setChecked(Control control, bool on)
{
    if (auto *check = qobject_cast<QCheckBox *>(_controls.value(control))) {
        _showing = true;
        check->setChecked(on);
        _showing = false;
    }
}

// This overload, like setVisible and setFont below, hides the QWidget method of the same name
// within the class. To act on the sheet itself, name the base class in the call.
void QVReportOptionsSheet::setEnabled(Control control, bool enabled)
{
    if (QWidget *widget = _controls.value(control))
        widget->setEnabled(enabled);
}

void QVReportOptionsSheet::setVisible(Control control, bool visible)
{
    if (QWidget *widget = _controls.value(control))
        widget->setVisible(visible);
}

// Applies to check boxes, whose label is part of the widget; other controls are left as they are.
void QVReportOptionsSheet::setTitle(Control control, const QString &title)
{
    if (auto *check = qobject_cast<QCheckBox *>(_controls.value(control)))
        check->setText(title);
}

// Equal text is not set again, which keeps the cursor and selection of a field being edited.
void QVReportOptionsSheet::setText(Control control, const QString &text)
{
    if (auto *field = qobject_cast<QLineEdit *>(_controls.value(control)); field && field->text() != text) {
        _showing = true;
        field->setText(text);
        _showing = false;
    }
}

void QVReportOptionsSheet::setFont(Control control, const QFont &font)
{
    if (QWidget *widget = _controls.value(control))
        widget->setFont(font);
}

// An unregistered control gives a default QFont.
QFont QVReportOptionsSheet::fieldFont(Control control) const
{
    const QWidget *widget = _controls.value(control);
    return widget ? widget->font() : QFont();
}

// A slider takes the nearest whole number, so 36.5 shows as 37, and bounds it to its range. A text
// field shows the number in its short form, 18 as "18" and 12.5 as "12.5".
void QVReportOptionsSheet::setNumber(Control control, double value)
{
    _showing = true;
    if (auto *slider = qobject_cast<QSlider *>(_controls.value(control)))
        slider->setValue(int(std::lround(value)));
    else if (auto *field = qobject_cast<QLineEdit *>(_controls.value(control)))
        field->setText(QString::number(value));
    // Cleared only after the slider has emitted valueChanged, whose handler would otherwise apply
    // the shown margin as a new one.
    _showing = false;
}

// The message stays beside the field until the next finished edit clears it. The field's text is
// not touched here.
void QVReportOptionsSheet::refuseRowHeight(const QString &message)
{
    _rowHeightMessage->setText(message);
}

// The model gets a bare pointer and does not share ownership of the items, so this has to run
// again if the report's item list is replaced. Without a report the source is null.
void QVReportOptionsSheet::reloadBorderItems()
{
    QVReport *report = _controller.report();
    _borderModel->setDataSource(report ? report->borderItems().get() : nullptr);
    _borderModel->reloadData();
    WindowConventions::fitColumns(_borderTable, 0);
}

void QVReportOptionsSheet::endSheet()
{
    // The source is detached even if the sheet is already hidden, so the table model no longer
    // points at the report's items.
    _borderModel->setDataSource(nullptr);
    // Once the sheet is closed, a repeated call must not accept it again.
    if (isVisible())
        accept();
}

// QDialog::reject is not called, so the dialog stays open until endSheet accepts it. QDialog also
// sends the window's close button through here while the sheet is visible.
void QVReportOptionsSheet::reject()
{
    // Escape is Done: every change was applied as it was made.
    _controller.doneClicked();
}
