/*
 * Builds a dialog whose controls write straight into a QVGroupSummaryBlockOptions object that the
 * panel points to but does not delete. registerWithOptions installs the maker, loadSettings copies
 * the settings into the controls, and a user's change travels back through the handlers connected
 * in the constructor. The copy type also picks the visible page of the stack, so its titles and
 * the pages must keep the same order. Either side may end the pair: closing() tells the options,
 * dispose() is told by them, and both clear _options first, which the handlers test before use.
 */
#include "reports/ui/QVGroupSummaryBlockOptionsPanel.h"

#include "platform/Strings.h"
#include "platform/ui/SheetModality.h"
#include "platform/ui/WindowConventions.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// Serves the free functions below. Inside the panel's own methods the name tr finds the static
// member that Q_OBJECT declares, since class scope is searched first.
QString tr(const char *text)
{
    return Strings::localized(QString::fromUtf8(text));
}

// The position of a title is the index the handlers pass to the options, so reordering titles
// changes their meaning. QComboBox selects the first item added to an empty box, so a new box
// starts at index 0.
QComboBox *popUp(QWidget *parent, std::initializer_list<const char *> titles)
{
    auto *box = new QComboBox(parent);
    for (const char *title : titles)
        box->addItem(tr(title));
    return box;
}

// The spin box bounds and rounds what it is given: 1200 becomes 1000, and a value keeps one
// decimal place.
QDoubleSpinBox *spacingField(QWidget *parent)
{
    auto *field = new QDoubleSpinBox(parent);
    field->setRange(0, 1000);
    field->setDecimals(1);
    field->setSuffix(tr(" pt"));
    return field;
}

// The slider's range of outline sizes, in points.
constexpr int MinimumGraphicSize = 20;
constexpr int MaximumGraphicSize = 600;
} // namespace

QVGroupSummaryBlockOptionsPanel::QVGroupSummaryBlockOptionsPanel(QVGroupSummaryBlockOptions &options, QWidget *parent)
    : QDialog(parent), _options(&options),
      _copyTypeButton(popUp(this, {"Text", "Mapped Graphic", "List"})), _tabview(new QStackedWidget(this)),
      _mapTypeButton(popUp(this, {"Instrument Locations", "Focus Points"})),
      _locationOptionsButton(popUp(this, {"First Instrument of Each Channel", "One Label per Channel, Centred",
                                          "One Label per Instrument"})),
      _graphicSizeSlider(new QSlider(Qt::Horizontal, this)),
      _graphicOptionButton(popUp(this, {"Fixed Width", "Fixed Height", "Square"})),
      _consoleModeButton(new QCheckBox(tr("Labels in Console Mode"), this)), _slfield(new QLineEdit(this)),
      _srfield(new QLineEdit(this)), _dsfield(new QLineEdit(this)), _usfield(new QLineEdit(this)),
      _listXfield(spacingField(this)), _listYfield(spacingField(this))
{
    setObjectName(QStringLiteral("groupSummaryBlockOptions"));
    setWindowTitle(tr("Group Summary Block"));
    // The maker gives the panel no parent to delete it, so closing it must free it.
    setAttribute(Qt::WA_DeleteOnClose);
    // The slider starts at 0, so this range lifts its value to 20. It happens before valueChanged
    // is connected, so the options are not written during construction.
    _graphicSizeSlider->setRange(MinimumGraphicSize, MaximumGraphicSize);
    auto *sizeValue = new QLabel(this);
    // Room for the widest text keeps the slider from changing length as the label goes from "20
    // pt" to "600 pt".
    sizeValue->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000 pt")));

    auto *textPage = new QLabel(tr("The group is copied as text."), _tabview);
    textPage->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    textPage->setWordWrap(true);

    auto *mapPage = new QWidget(_tabview);
    auto *size = new QHBoxLayout;
    size->addWidget(_graphicSizeSlider, 1);
    size->addWidget(sizeValue);
    auto *map = new QFormLayout(mapPage);
    map->addRow(tr("Places:"), _mapTypeButton);
    map->addRow(tr("Labels:"), _locationOptionsButton);
    map->addRow(tr("Outline:"), _graphicOptionButton);
    map->addRow(tr("Size:"), size);
    map->addRow(tr("Stage Left:"), _slfield);
    map->addRow(tr("Stage Right:"), _srfield);
    map->addRow(tr("Downstage:"), _dsfield);
    map->addRow(tr("Upstage:"), _usfield);
    map->addRow(QString(), _consoleModeButton);

    auto *listPage = new QWidget(_tabview);
    auto *list = new QFormLayout(listPage);
    list->addRow(tr("Space after Channel:"), _listXfield);
    list->addRow(tr("Line Spacing:"), _listYfield);

    // Pages are added in the order of the copy type titles: text 0, mapped graphic 1, list 2.
    _tabview->addWidget(textPage);
    _tabview->addWidget(mapPage);
    _tabview->addWidget(listPage);

    auto *type = new QFormLayout;
    type->addRow(tr("Copy As:"), _copyTypeButton);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close | QDialogButtonBox::Reset, this);
    WindowConventions::plainButtons(buttons);
    // Return ends a field's edit; it must not press Reset or Close as well.
    for (QAbstractButton *button : buttons->buttons())
        if (auto *push = qobject_cast<QPushButton *>(button))
            push->setAutoDefault(false);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(type);
    layout->addWidget(_tabview);
    layout->addWidget(buttons);
    // The dialog stays at its size hint and cannot be resized. The stack's hint covers its largest
    // page, so changing the copy type does not make the window jump.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The page follows the index before the options hear of it. The clamp turns the -1 of an empty
    // selection into page 0, while the options get the index as it is.
    connect(_copyTypeButton, &QComboBox::currentIndexChanged, this, [this](int index) {
        _tabview->setCurrentIndex(std::clamp(index, 0, _tabview->count() - 1));
        if (_options)
            _options->copyTypeChanged(index);
    });
    connect(_mapTypeButton, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (_options)
            _options->mapTypeChanged(index);
    });
    connect(_locationOptionsButton, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (_options)
            _options->locationOptionsChanged(index);
    });
    connect(_graphicOptionButton, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (_options)
            _options->graphicOptionChanged(index);
    });
    connect(_graphicSizeSlider, &QSlider::valueChanged, this, [this, sizeValue](int value) {
        sizeValue->setText(tr("%1 pt").arg(value));
        if (_options)
            _options->graphicSizeChanged(value);
    });
    connect(_consoleModeButton, &QCheckBox::toggled, this, [this](bool on) {
        if (_options)
            _options->consoleModeChanged(on);
    });
    // editingFinished comes on Return or loss of focus, so a half-typed extent is not sent.
    for (const auto extent : {QVGroupSummaryBlockOptions::StageLeft, QVGroupSummaryBlockOptions::StageRight,
                              QVGroupSummaryBlockOptions::Downstage, QVGroupSummaryBlockOptions::Upstage})
        connect(extentField(extent), &QLineEdit::editingFinished, this, [this, extent] { extentEdited(extent); });
    connect(_listXfield, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        if (_options)
            _options->listXFieldChanged(value);
    });
    connect(_listYfield, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        if (_options)
            _options->listYFieldChanged(value);
    });
    // The button box's own signals are not connected, so Reset leaves the panel open.
    connect(buttons->button(QDialogButtonBox::Reset), &QPushButton::clicked, this, [this] {
        if (_options)
            _options->resetSettings();
    });
    connect(buttons->button(QDialogButtonBox::Close), &QPushButton::clicked, this, &QDialog::close);
}

// Covers a panel deleted without a close event. After an ordinary close _options is already null
// and this does nothing.
QVGroupSummaryBlockOptionsPanel::~QVGroupSummaryBlockOptionsPanel()
{
    closing();
}

void QVGroupSummaryBlockOptionsPanel::registerWithOptions()
{
    // The panel is created on the heap and frees itself on closing. The cast gives the lambda the
    // interface's pointer type as its return type, and adjusts the address to that second base
    // class.
    QVGroupSummaryBlockOptions::setPanelMaker([](QVGroupSummaryBlockOptions &options) {
        auto *panel = new QVGroupSummaryBlockOptionsPanel(options);
        WindowConventions::fitOnScreen(panel);
        showAsPanel(*panel, nullptr);
        return static_cast<QVGroupSummaryBlockOptions::Panel *>(panel);
    });
}

// Upstage leaves the switch for the final return, so every path returns a field. With no default
// case, compilers can warn when a new extent is left out.
QLineEdit *QVGroupSummaryBlockOptionsPanel::extentField(QVGroupSummaryBlockOptions::Extent extent) const
{
    switch (extent) {
    case QVGroupSummaryBlockOptions::StageLeft:
        return _slfield;
    case QVGroupSummaryBlockOptions::StageRight:
        return _srfield;
    case QVGroupSummaryBlockOptions::Downstage:
        return _dsfield;
    case QVGroupSummaryBlockOptions::Upstage:
        break;
    }
    return _usfield;
}

// Maps the settings onto control positions. Indexes outside 0 to 2 are clamped, so a location
// option of 5 selects the last entry.
void QVGroupSummaryBlockOptionsPanel::loadSettings(const QVGroupSummaryBlockOptions &options)
{
    _copyTypeButton->setCurrentIndex(options.copyOption() == QVGroupSummaryBlockOptions::CopyText ? 0
                                     : options.copyMappedGraphic()                                  ? 1
                                                                                                    : 2);
    // The combo box signals only a changed index, so the page is set here as well rather than left
    // to the handler.
    _tabview->setCurrentIndex(_copyTypeButton->currentIndex());
    _mapTypeButton->setCurrentIndex(options.getFocus() ? 1 : 0);
    _consoleModeButton->setChecked(options.createInConsoleMode());
    _locationOptionsButton->setCurrentIndex(std::clamp(options.locationOption(), 0, 2));
    // A size that is not finite becomes 0 before rounding, as lround has no defined result for it.
    // The slider then applies its own range: 72.4 gives 72, 0 gives 20 and 700 gives 600.
    _graphicSizeSlider->setValue(int(std::lround(std::isfinite(options.graphicSize()) ? options.graphicSize() : 0)));
    _graphicOptionButton->setCurrentIndex(std::clamp(options.graphicOption(), 0, 2));
    for (const auto extent : {QVGroupSummaryBlockOptions::StageLeft, QVGroupSummaryBlockOptions::StageRight,
                              QVGroupSummaryBlockOptions::Downstage, QVGroupSummaryBlockOptions::Upstage})
        extentField(extent)->setText(options.extentString(extent));
    _listXfield->setValue(options.listXSpacing());
    _listYfield->setValue(options.listYSpacing());
}

// The options answer with the text to show, which may differ from what was typed. setText does not
// emit editingFinished, so writing the answer back does not start another round.
void QVGroupSummaryBlockOptionsPanel::extentEdited(QVGroupSummaryBlockOptions::Extent extent)
{
    if (!_options)
        return;
    QLineEdit *field = extentField(extent);
    const QString shown = _options->extentFieldChanged(extent, field->text());
    if (field->text() != shown)
        field->setText(shown);
}

// Called from the options' side. Clearing the pointer before close() keeps closing() from calling
// windowWillClose back on them.
void QVGroupSummaryBlockOptionsPanel::dispose()
{
    _options = nullptr;
    close();
}

void QVGroupSummaryBlockOptionsPanel::closing()
{
    // The options end with their panel; the pointer is cleared first, as they dispose of nothing.
    if (QVGroupSummaryBlockOptions *options = std::exchange(_options, nullptr))
        options->windowWillClose();
}

// QDialog::closeEvent rejects a visible dialog and so reaches done(), which calls closing() again;
// the cleared pointer makes the repeat harmless.
void QVGroupSummaryBlockOptionsPanel::closeEvent(QCloseEvent *event)
{
    closing();
    QDialog::closeEvent(event);
}

void QVGroupSummaryBlockOptionsPanel::done(int result)
{
    // Escape ends the panel as its close button does.
    closing();
    QDialog::done(result);
}
