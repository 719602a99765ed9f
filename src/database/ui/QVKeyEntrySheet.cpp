/*
 * Builds the sheet's controls around a wizard and keeps the two in step. An edit goes from a
 * control to the wizard, and the wizard's change notification comes back to showEntry, which
 * refills the controls, so undo and redo use the same return path. OK first commits typed text and
 * then asks the wizard; the dialog is closed by the function handed to setSheetEnder, not by the
 * button handler. The symbol editor runs in a nested dialog on a symbol object of its own, and its
 * result reaches the wizard only when accepted.
 */
#include "database/ui/QVKeyEntrySheet.h"

#include "database/QVKeyEntry.h"
#include "database/QVKeyEntryFieldsModel.h"
#include "database/QVKeyEntryWizard.h"
#include "database/ui/QVPropertyFieldsTableView.h"
#include "libraries/QVMutableSymbol.h"
#include "libraries/QVSymbol.h"
#include "libraries/ui/QVSymbolEditorWindow.h"
#include "libraries/ui/QVSymbolPaletteView.h"
#include "libraries/ui/QVSymbolPointsTableView.h"
#include "libraries/ui/QVSymbolPreviewView.h"
#include "platform/PainterStateGuard.h"
#include "platform/Strings.h"
#include "platform/ui/SheetModality.h"
#include "platform/ui/WindowConventions.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace
{

// The chosen symbol, large, as instruments draw it.
class SymbolPreview : public QWidget
{
public:
    static constexpr int Side = 96;
    explicit SymbolPreview(const QVKeyEntryWizard &wizard, QWidget *parent)
        : QWidget(parent), m_wizard(wizard)
    {
        setFixedSize(Side, Side);
        setToolTip(Strings::localized(
            QStringLiteral("The symbol instruments of this type draw. Double-click to edit it.")));
    }

protected:
    // Without an entry, or with an entry that has no symbol, only the white square and its border
    // are drawn.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setPen(QPen(palette().color(QPalette::Mid), 1));
        // The half-pixel inset puts the middle of the one-pixel pen on pixel centres, from 0.5 to
        // 95.5, so the border stays sharp and inside the widget.
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        const QVKeyEntryPtr &entry = m_wizard.keyEntry();
        if (!entry || !entry->symbol())
            return;
        const QVSymbol &symbol = *entry->symbol();
        const double margin = 10;
        // With 10 pixels kept free on each side, the symbol has 96 - 20 = 76 pixels each way.
        const double scale = symbol.scaleToFitSize(QSizeF(Side - 2 * margin, Side - 2 * margin), 2.0);
        // Centred on the middle of the symbol's points, not on its origin.
        const QRectF box = symbol.rectangleEnclosingPoints();
        // The signs differ because a symbol's y grows upwards and the widget's downwards. With the
        // box's middle at (5, 10) and a scale of 2, the origin lands at (38, 68), which puts that
        // middle at (48, 48), the centre of the square.
        const QPointF centre(Side / 2.0 - box.center().x() * scale, Side / 2.0 + box.center().y() * scale);
        const BezierPath path = symbol.pathAtPointWithScale(centre, scale, true);
        const PainterStateGuard saved(painter);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen = path.toQPen(Qt::black);
        // This replaces the width of the path's own pen, so the line is equally thick whatever the
        // scale.
        pen.setWidthF(1.5);
        painter.strokePath(path.toQPainterPath(), pen);
    }

private:
    const QVKeyEntryWizard &m_wizard;
};

// A field with a list of values is edited in an editable pop-up of that list; others as text.
class ChoicesDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        const QStringList choices = index.data(QVKeyEntryFieldsModel::ChoicesRole).toStringList();
        if (choices.isEmpty())
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto *box = new QComboBox(parent);
        box->setEditable(true);
        // A typed value is used for the cell but is not added to the list.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->addItems(choices);
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The editor's class tells which branch of createEditor made it. Setting the text rather
        // than an index also shows a value that the list does not contain.
        if (auto *box = qobject_cast<QComboBox *>(editor))
            box->setCurrentText(index.data(Qt::EditRole).toString());
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // The text is taken rather than the chosen index, so a typed value outside the list is
        // stored as well.
        if (auto *box = qobject_cast<QComboBox *>(editor))
            model->setData(index, box->currentText(), Qt::EditRole);
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }
};

// Return in a table edits its current cell (in the given column, when one is given) and must not
// reach the dialog's OK button; from a cell's editor, the delegate commits it.
bool returnEditsCell(QAbstractItemView *table, const QEvent *event, int column = -1)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    // Without a current cell there is nothing to edit, and Return keeps its usual effect in the
    // dialog.
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || !table->currentIndex().isValid())
        return false;
    const QWidget *focus = QApplication::focusWidget();
    // The focus is on a child of the table, so a cell is already being edited. A key its editor
    // leaves unhandled passes up to the table; it is stopped here without starting a second edit.
    if (focus && focus != table && table->isAncestorOf(focus))
        return true;
    const QModelIndex current = table->currentIndex();
    // With column 1 given and the current cell at row 3, column 0, the cell edited is row 3,
    // column 1.
    const QModelIndex cell = column < 0 ? current : current.siblingAtColumn(column);
    table->setCurrentIndex(cell);
    table->edit(cell);
    // The key is consumed even if the cell does not open for editing, so it still cannot press OK.
    return true;
}

// The magnification at which the symbol fills most of the editor's preview around its origin,
// in quarters, between 1 and 8.
double magnificationToFit(const QVSymbol &symbol)
{
    constexpr QPointF centre = QVSymbolPreviewView::CenterPoint;
    const double room = std::min(centre.x(), centre.y()) - 10;
    // The reach is the largest distance from the origin along either axis, because the preview
    // places the origin, not the middle of the symbol, at its centre.
    const double reach = std::max({-symbol.minX(), symbol.maxX(), -symbol.minY(), symbol.maxY()});
    // Written as a negation so that a value that is not a number ends here too, along with a
    // symbol that does not extend from its origin. Both avoid the division below.
    if (!(reach > 0))
        return 1;
    // Rounding down keeps the symbol within the room. A room of 90 and a reach of 40 give floor(9)
    // / 4 = 2.25; a reach of 200 gives 0.25, which is raised to 1, so a very large symbol may
    // still run over.
    return std::clamp(std::floor(4 * room / reach) / 4, 1.0, 8.0);
}

} // namespace

// The sheet keeps a reference to the wizard and uses it again in the destructor, so the wizard
// must outlive the sheet. The palette is made without a parent because the scroll area takes
// ownership of it further down.
QVKeyEntrySheet::QVKeyEntrySheet(QVKeyEntryWizard &wizard, QWidget *parent)
    : QVKeyEntryPanel(parent), _wizard(wizard), _identifier(new QLineEdit(this)), _name(new QLineEdit(this)),
      _kind(new QComboBox(this)), _palette(new QVSymbolPaletteView),
      _preview(new SymbolPreview(wizard, this)), _symbolName(new QLabel(this)),
      _editSymbol(new QPushButton(Strings::localized(QStringLiteral("Edit Symbol...")), this)),
      _fields(new QVPropertyFieldsTableView(this)), _model(new QVKeyEntryFieldsModel(wizard, this)),
      _device(new QLabel(this)), _message(new QLabel(this))
{
    setWizard(&wizard);
    // Replaces the general title set by the panel's constructor.
    setWindowTitle(QVKeyEntryWizard::actionNameForMode(wizard.mode()));

    // Each item shows the title and carries the kind's key as its data. The key is what showEntry
    // searches for and what a choice hands to the wizard.
    for (const QString &kind : wizard.kindKeys())
        _kind->addItem(wizard.titleForKind(kind), kind);
    auto *top = new QFormLayout;
    top->addRow(Strings::localized(QStringLiteral("Identifier")), _identifier);
    top->addRow(Strings::localized(QStringLiteral("Name")), _name);
    top->addRow(Strings::localized(QStringLiteral("Kind")), _kind);

    // The shared symbol library, three to a row, scrolled.
    _palette->setZoomLevel(1);
    _palette->setDelegate(&wizard);
    _palette->setPathsWithSymbolProvider(wizard);
    auto *scroll = new QScrollArea(this);
    scroll->setWidget(_palette);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The room the palette leaves is the palette's own white, not a grey margin.
    scroll->setBackgroundRole(QPalette::Base);
    scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Sideways scrolling is off, so the area must hold the whole palette, the vertical scroll bar
    // and the frame on both sides: 180, 15 and 1 would make 197. The palette's width is read after
    // its symbols are set.
    scroll->setFixedWidth(_palette->width() + scroll->verticalScrollBar()->sizeHint().width() +
                          2 * scroll->frameWidth());
    scroll->setMinimumHeight(200);
    auto *symbolBox = new QGroupBox(Strings::localized(QStringLiteral("Symbol")), this);
    auto *symbolLayout = new QVBoxLayout(symbolBox);
    symbolLayout->addWidget(scroll, 1);
    auto *previewRow = new QHBoxLayout;
    previewRow->addWidget(_preview);
    auto *previewSide = new QVBoxLayout;
    _symbolName->setWordWrap(true);
    previewSide->addWidget(_symbolName);
    // Push buttons in a dialog are auto-default unless told otherwise, and Return could then open
    // the symbol editor instead of pressing OK.
    _editSymbol->setAutoDefault(false);
    _editSymbol->setToolTip(Strings::localized(QStringLiteral("Draw this type's own symbol point by point")));
    previewSide->addWidget(_editSymbol, 0, Qt::AlignLeft);
    previewSide->addStretch();
    previewRow->addLayout(previewSide, 1);
    symbolLayout->addLayout(previewRow);
    // The preview has no signal for a double-click; eventFilter picks it up.
    _preview->installEventFilter(this);

    // The type's own fields.
    _fields->setFieldsModel(_model);
    _fields->setDragEnabled(false);
    _fields->setAcceptDrops(false);
    _fields->setDragDropMode(QAbstractItemView::NoDragDrop);
    // A view does not take ownership of its delegate, so the table is made its parent to have it
    // deleted.
    _fields->setItemDelegateForColumn(QVKeyEntryFieldsModel::ValueColumnIndex, new ChoicesDelegate(_fields));
    // Typing over a value starts an edit. Return is handled separately, in eventFilter.
    _fields->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                             QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    WindowConventions::fitColumns(_fields, QVKeyEntryFieldsModel::ValueColumnIndex);
    _fields->setMinimumWidth(WindowConventions::widthForColumns(_fields) + 120);
    _fields->setMinimumHeight(WindowConventions::heightForRows(_fields, 12));
    _fields->installEventFilter(this);
    auto *fieldsBox = new QGroupBox(Strings::localized(QStringLiteral("Fields")), this);
    auto *fieldsLayout = new QVBoxLayout(fieldsBox);
    fieldsLayout->addWidget(_fields, 1);
    _device->setWordWrap(true);
    fieldsLayout->addWidget(_device);

    auto *middle = new QHBoxLayout;
    middle->addWidget(symbolBox);
    middle->addWidget(fieldsBox, 1);

    // A refusal in dark red on the window's light background: well above 4.5:1.
    _message->setWordWrap(true);
    _message->setStyleSheet(QStringLiteral("color: #a00000;"));
    _message->setVisible(false);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    WindowConventions::plainButtons(buttons);
    _ok = buttons->button(QDialogButtonBox::Ok);
    _cancel = buttons->button(QDialogButtonBox::Cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    layout->addWidget(_message);
    layout->addWidget(buttons);

    // This signal comes on Return and on loss of focus, so it can arrive twice for one edit.
    // commitField passes nothing on when the text already matches.
    connect(_identifier, &QLineEdit::editingFinished, this,
            [this] { commitField(_identifier, QVKeyEntry::IDKey); });
    connect(_name, &QLineEdit::editingFinished, this, [this] { commitField(_name, QVKeyEntry::NameKey); });
    // Only typing by the user sends textEdited. When showEntry refills the field, a refusal that
    // is showing stays visible.
    connect(_identifier, &QLineEdit::textEdited, this, [this] { _message->setVisible(false); });
    // The signal comes only from a user's choice, so showEntry can set the current item without
    // starting a conversion.
    connect(_kind, &QComboBox::activated, this, [this](int index) {
        // The target must be set before the action runs, because the conversion is handed only its
        // sender and not the kind.
        _wizard.setTargetKind(_kind->itemData(index).toString());
        convertAction()->trigger();
    });
    connect(_editSymbol, &QPushButton::clicked, this, &QVKeyEntrySheet::editSymbol);
    connect(buttons, &QDialogButtonBox::accepted, this, &QVKeyEntrySheet::okClicked);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto &center = NotificationCenter::defaultCenter();
    _entryObserver = center.addObserverForName(QVKeyEntryWizard::EntryChangedNotification, &wizard,
                                               [this](const Notification &) { showEntry(); });
    // A cleared selection has a negative index and is not passed to the wizard as a choice.
    _paletteObserver = center.addObserverForName(
        QVSymbolPaletteView::SelectedSymbolChangedNotification, _palette, [this](const Notification &) {
            if (_palette->selectedIndex() >= 0)
                _wizard.chooseSymbolAtIndex(_palette->selectedIndex());
        });
    // The wizard calls this to close the sheet, with 1 for accepted and any other code for
    // cancelled.
    _wizard.setSheetEnder([this](int code) {
        // The symbol editor goes first, its symbol unused.
        if (_symbolEditor)
            _symbolEditor->reject();
        done(code == 1 ? QDialog::Accepted : QDialog::Rejected);
    });
    // Filling comes last, once the widgets exist and are connected. It also sets the palette's
    // selection, which the scrolling below depends on.
    showEntry();
    _palette->scrollToSelection();
}

QVKeyEntrySheet::~QVKeyEntrySheet()
{
    // The observers and the sheet ender capture this sheet, and the wizard lives on after it. They
    // are withdrawn here so that none of them is called on a destroyed sheet.
    auto &center = NotificationCenter::defaultCenter();
    center.removeObserver(_entryObserver);
    center.removeObserver(_paletteObserver);
    _wizard.setSheetEnder({});
    setWizard(nullptr);
}

void QVKeyEntrySheet::registerWithDocuments()
{
    // The sheet lives on the stack for a single run, and its result, 1 or 0, becomes the runner's.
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

void QVKeyEntrySheet::showEntry()
{
    const QVKeyEntryPtr &entry = _wizard.keyEntry();
    if (!entry)
        return;
    // Text that already matches is left alone, because setText would move the cursor to the end
    // and drop the field's selection and typing history.
    if (_identifier->text() != entry->keyID())
        _identifier->setText(entry->keyID());
    const QString name = entry->stringForKey(QVKeyEntry::NameKey);
    if (_name->text() != name)
        _name->setText(name);
    // An entry without a kind, or with one that is not in the list, gives -1 and leaves the pop-up
    // blank.
    _kind->setCurrentIndex(entry->kind() ? _kind->findData(entry->kind()->key()) : -1);
    _palette->setSelectedIndex(_wizard.indexOfSelectedSymbol(), false);
    _symbolName->setText(entry->hasCustomSymbol()
                             ? Strings::localized(QStringLiteral("The type's own symbol"))
                             : Strings::localized(QStringLiteral("Symbol %1")).arg(entry->symbolID()));
    _preview->update();
    const QString device = _wizard.deviceInfoSummary();
    _device->setText(device.isEmpty() ? Strings::localized(QStringLiteral("No device profile"))
                                      : device + Strings::localized(QStringLiteral(" (not edited here)")));
}

void QVKeyEntrySheet::commitField(QLineEdit *field, const QString &key)
{
    // Unchanged text is held back, so leaving a field without editing it does not call setValue.
    if (_wizard.keyEntry() && field->text() != _wizard.keyEntry()->stringForKey(key))
        _wizard.setValue(field->text(), key);
}

void QVKeyEntrySheet::commitTyping()
{
    // OK can be pressed without the focus leaving a field, and the typed text would then not have
    // been sent yet.
    commitField(_identifier, QVKeyEntry::IDKey);
    commitField(_name, QVKeyEntry::NameKey);
}

void QVKeyEntrySheet::okClicked()
{
    // A cell being edited has kept its value as the focus left it.
    commitTyping();
    // On true there is nothing left to do here. On false the sheet stays open and shows the
    // wizard's reason.
    if (_wizard.okButtonClicked())
        return;
    _message->setText(_wizard.refusalReason());
    _message->setVisible(true);
    _identifier->setFocus();
    // With the whole identifier selected, the next typing replaces it, and that typing also hides
    // the message.
    _identifier->selectAll();
}

void QVKeyEntrySheet::editSymbol()
{
    // A second editor is refused while one is showing, since _symbolEditor can follow only one.
    if (!_wizard.keyEntry() || _symbolEditor)
        return;
    QDialog dialog(this);
    dialog.setWindowTitle(Strings::localized(QStringLiteral("Edit Symbol")));
    auto *editor = new QVSymbolEditorWindow(&dialog);
    // The editor undoes its points in a history of its own, so that its Undo never reaches the
    // sheet's earlier edits unseen; what it hands back is one step of the sheet.
    const std::shared_ptr<QVMutableSymbol> symbol = _wizard.symbolForEditing();
    // The editor works on this shared object directly, so after the dialog closes the drawn points
    // are read back from it.
    editor->setSymbol(symbol);
    editor->magnifyField()->setValue(magnificationToFit(*symbol));
    // The table belongs to the nested dialog, but its Return key needs the same handling as the
    // fields table, so this sheet filters it too.
    editor->pointsTable()->installEventFilter(this);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    WindowConventions::plainButtons(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(editor, 1);
    layout->addWidget(buttons);
    dialog.setWindowModality(Qt::WindowModal);
    // Must be set before exec, which does not return until the dialog closes. Meanwhile
    // eventFilter uses the pointer to recognise the points table, and the sheet ender uses it to
    // close the editor.
    _symbolEditor = &dialog;
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // Cleared by hand because the dialog exists until the end of this method, so the guarded
    // pointer would not yet be null.
    _symbolEditor = nullptr;
    if (accepted)
        _wizard.setCustomSymbol(*symbol);
}

bool QVKeyEntrySheet::eventFilter(QObject *watched, QEvent *event)
{
    // Return edits the value of the current row whichever of its columns is current.
    if (watched == _fields && returnEditsCell(_fields, event, QVKeyEntryFieldsModel::ValueColumnIndex))
        return true;
    // Only a points table inside the open symbol editor qualifies. No column is given, so Return
    // edits the current cell itself.
    if (auto *points = qobject_cast<QVSymbolPointsTableView *>(watched);
        points && _symbolEditor && _symbolEditor->isAncestorOf(points) && returnEditsCell(points, event))
        return true;
    if (watched == _preview && event->type() == QEvent::MouseButtonDblClick) {
        editSymbol();
        // This is reached only after the symbol editor has closed, because editSymbol waits for
        // it.
        return true;
    }
    return QVKeyEntryPanel::eventFilter(watched, event);
}
