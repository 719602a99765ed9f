#include "database/ui/QVKeyEntrySheet.h"

#include "database/QVKeyEntry.h"
#include "database/QVKeyEntryFieldsModel.h"
#include "database/QVKeyEntryWizard.h"
#include "database/ui/QVPropertyFieldsTableView.h"
#include "libraries/QVSymbol.h"
#include "libraries/ui/QVSymbolPaletteView.h"
#include "platform/PainterStateGuard.h"
#include "platform/Strings.h"
#include "platform/ui/SheetModality.h"
#include "platform/ui/WindowConventions.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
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

namespace
{

// The chosen symbol, large, as instruments draw it.
class SymbolPreview : public QWidget
{
public:
    static constexpr int Side = 96;
    explicit SymbolPreview(const QVKeyEntryWizard &wizard, QWidget *parent) : QWidget(parent), m_wizard(wizard)
    {
        setFixedSize(Side, Side);
        setToolTip(Strings::localized(QStringLiteral("The symbol instruments of this type draw")));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setPen(QPen(palette().color(QPalette::Mid), 1));
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        const QVKeyEntryPtr &entry = m_wizard.keyEntry();
        if (!entry || !entry->symbol())
            return;
        const QVSymbol &symbol = *entry->symbol();
        const double margin = 10;
        const double scale = symbol.scaleToFitSize(QSizeF(Side - 2 * margin, Side - 2 * margin), 2.0);
        // Centred on the middle of the symbol's points, not on its origin.
        const QRectF box = symbol.rectangleEnclosingPoints();
        const QPointF centre(Side / 2.0 - box.center().x() * scale, Side / 2.0 + box.center().y() * scale);
        const BezierPath path = symbol.pathAtPointWithScale(centre, scale, true);
        const PainterStateGuard saved(painter);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen = path.toQPen(Qt::black);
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
        box->setInsertPolicy(QComboBox::NoInsert);
        box->addItems(choices);
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *box = qobject_cast<QComboBox *>(editor))
            box->setCurrentText(index.data(Qt::EditRole).toString());
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *box = qobject_cast<QComboBox *>(editor))
            model->setData(index, box->currentText(), Qt::EditRole);
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }
};

} // namespace

QVKeyEntrySheet::QVKeyEntrySheet(QVKeyEntryWizard &wizard, QWidget *parent)
    : QVKeyEntryPanel(parent), _wizard(wizard), _identifier(new QLineEdit(this)), _name(new QLineEdit(this)),
      _kind(new QComboBox(this)), _palette(new QVSymbolPaletteView), _preview(new SymbolPreview(wizard, this)),
      _symbolName(new QLabel(this)), _fields(new QVPropertyFieldsTableView(this)),
      _model(new QVKeyEntryFieldsModel(wizard, this)), _device(new QLabel(this)), _message(new QLabel(this))
{
    setWizard(&wizard);
    setWindowTitle(QVKeyEntryWizard::actionNameForMode(wizard.mode()));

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
    scroll->setFixedWidth(_palette->width() + scroll->verticalScrollBar()->sizeHint().width() + 2 * scroll->frameWidth());
    scroll->setMinimumHeight(200);
    auto *symbolBox = new QGroupBox(Strings::localized(QStringLiteral("Symbol")), this);
    auto *symbolLayout = new QVBoxLayout(symbolBox);
    symbolLayout->addWidget(scroll, 1);
    auto *previewRow = new QHBoxLayout;
    previewRow->addWidget(_preview);
    previewRow->addWidget(_symbolName, 1);
    symbolLayout->addLayout(previewRow);

    // The type's own fields.
    _fields->setFieldsModel(_model);
    _fields->setDragEnabled(false);
    _fields->setAcceptDrops(false);
    _fields->setDragDropMode(QAbstractItemView::NoDragDrop);
    _fields->setItemDelegateForColumn(QVKeyEntryFieldsModel::ValueColumnIndex, new ChoicesDelegate(_fields));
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

    connect(_identifier, &QLineEdit::editingFinished, this, [this] { commitField(_identifier, QVKeyEntry::IDKey); });
    connect(_name, &QLineEdit::editingFinished, this, [this] { commitField(_name, QVKeyEntry::NameKey); });
    connect(_identifier, &QLineEdit::textEdited, this, [this] { _message->setVisible(false); });
    connect(_kind, &QComboBox::activated, this, [this](int index) {
        _wizard.setTargetKind(_kind->itemData(index).toString());
        convertAction()->trigger();
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QVKeyEntrySheet::okClicked);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto &center = NotificationCenter::defaultCenter();
    _entryObserver = center.addObserverForName(QVKeyEntryWizard::EntryChangedNotification, &wizard,
                                               [this](const Notification &) { showEntry(); });
    _paletteObserver = center.addObserverForName(QVSymbolPaletteView::SelectedSymbolChangedNotification, _palette,
                                                 [this](const Notification &) {
                                                     if (_palette->selectedIndex() >= 0)
                                                         _wizard.chooseSymbolAtIndex(_palette->selectedIndex());
                                                 });
    _wizard.setSheetEnder([this](int code) { done(code == 1 ? QDialog::Accepted : QDialog::Rejected); });
    showEntry();
    _palette->scrollToSelection();
}

QVKeyEntrySheet::~QVKeyEntrySheet()
{
    auto &center = NotificationCenter::defaultCenter();
    center.removeObserver(_entryObserver);
    center.removeObserver(_paletteObserver);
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

void QVKeyEntrySheet::showEntry()
{
    const QVKeyEntryPtr &entry = _wizard.keyEntry();
    if (!entry)
        return;
    if (_identifier->text() != entry->keyID())
        _identifier->setText(entry->keyID());
    const QString name = entry->stringForKey(QVKeyEntry::NameKey);
    if (_name->text() != name)
        _name->setText(name);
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
    if (_wizard.keyEntry() && field->text() != _wizard.keyEntry()->stringForKey(key))
        _wizard.setValue(field->text(), key);
}

void QVKeyEntrySheet::commitTyping()
{
    commitField(_identifier, QVKeyEntry::IDKey);
    commitField(_name, QVKeyEntry::NameKey);
}

void QVKeyEntrySheet::okClicked()
{
    // A cell being edited has kept its value as the focus left it.
    commitTyping();
    if (_wizard.okButtonClicked())
        return;
    _message->setText(_wizard.refusalReason());
    _message->setVisible(true);
    _identifier->setFocus();
    _identifier->selectAll();
}

bool QVKeyEntrySheet::eventFilter(QObject *watched, QEvent *event)
{
    // Return in the table edits the cell; it must not reach the OK button.
    if (watched == _fields && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && _fields->currentIndex().isValid()) {
            // From a cell's editor: the delegate commits it.
            const QWidget *focus = QApplication::focusWidget();
            if (focus && focus != _fields && _fields->isAncestorOf(focus))
                return true;
            const QModelIndex value = _model->index(_fields->currentIndex().row(), QVKeyEntryFieldsModel::ValueColumnIndex);
            _fields->setCurrentIndex(value);
            _fields->edit(value);
            return true;
        }
    }
    return QVKeyEntryPanel::eventFilter(watched, event);
}
