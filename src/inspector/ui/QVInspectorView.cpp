/*
 * Builds the inspector pane, cell buttons above a stack of tab pages, and carries values between
 * its controls and a QVInspector. Cell, tab and tools actions go out through _inspector and do
 * nothing until setInspector has run; values come back through fillControls and showPrefs, which
 * block the controls' signals or raise _filling so that a fill is not taken for an edit. Controls
 * without a member are found by object name. attachDocument binds the tables to a document's
 * selection, layers and key.
 */
#include "inspector/ui/QVInspectorView.h"

#include "database/QVDatabaseManager.h"
#include "database/QVKeyManager.h"
#include "database/QVKeyTableModel.h"
#include "database/ui/QVKeyTableView.h"
#include "document/QVDocument.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/ui/QVLayersTableView.h"
#include "foundation/ZQStringUtilities.h"
#include "inspector/QVInspector.h"
#include "inspector/QVSelectionInfoProperties.h"
#include "inspector/QVSelectionProperties.h"
#include "inspector/ui/QVSelectionInfoPropertyTableView.h"
#include "inspector/ui/QVSelectionPropertyTableView.h"
#include "libraries/ui/QVColorWell.h"
#include "libraries/ui/QVSymbolPaletteView.h"
#include "platform/Paths.h"
#include "platform/Strings.h"
#include "platform/ui/ElidingHeaderView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace
{
// The images of the cells (each with its checked look "_alt"); the beam cell's waits for
// enableFeatures.
const char *const CellImages[QVInspector::CellCount - 1] = {
    "insp_document24", "insp_layers24",   "insp_drawing24", "insp_measurement24",
    "insp_symbol24",   "insp_position24", "insp_info24",    "insp_tools24"};

// The checked cell shows its alternate image: the icon's On state.
QIcon cellIcon(const QString &name)
{
    // The two pixmaps are states of one icon, so a checkable button swaps them by itself:
    // "insp_info24" pairs with "insp_info24_alt". A picture that cannot be loaded is null and
    // addPixmap ignores it, which leaves that state to the other picture.
    QIcon icon;
    icon.addPixmap(QVInspectorView::imageNamed(name), QIcon::Normal, QIcon::Off);
    icon.addPixmap(QVInspectorView::imageNamed(name + QStringLiteral("_alt")), QIcon::Normal, QIcon::On);
    return icon;
}

// The object name is how fillControls finds controls that have no member, so a renamed control no
// longer gets its values. The widget comes back with its own type, so calls can be nested in a
// layout row.
template <class T> T *named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The "..." that marks a control whose selected objects differ.
QLabel *marker(QWidget *parent, const char *name)
{
    auto *label = named(new QLabel(QStringLiteral("\u2026"), parent), name);
    label->setToolTip(QObject::tr("The selected objects differ"));
    label->setVisible(false);
    return label;
}

QSlider *slider(QWidget *parent, const char *name, int minimum, int maximum)
{
    auto *s = named(new QSlider(Qt::Horizontal, parent), name);
    s->setRange(minimum, maximum);
    return s;
}

QSpinBox *stepper(QWidget *parent, const char *name, int minimum, int maximum)
{
    auto *s = named(new QSpinBox(parent), name);
    s->setRange(minimum, maximum);
    s->setMaximumWidth(60);
    return s;
}

QLineEdit *field(QWidget *parent, const char *name)
{
    return named(new QLineEdit(parent), name);
}

// Row of widgets for a form.
QWidget *row(QWidget *parent, std::initializer_list<QWidget *> widgets)
{
    auto *holder = new QWidget(parent);
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    // The widgets were made with the page as parent; the holder takes them over, so that they are
    // shown, hidden and deleted with the row. The order of the list is their order in the layout.
    for (QWidget *widget : widgets) {
        widget->setParent(holder);
        layout->addWidget(widget);
    }
    return holder;
}

// Values go in with the control's signals blocked: filling never runs its action.
void put(QSlider *control, double value, int scale)
{
    const QSignalBlocker block(control);
    // A value of 0.256 with a scale of 100 rounds to 26. The clamp comes before the cast, because
    // turning a double outside the range of int into an int is undefined; the slider then limits
    // the result to its own range. Infinity and NaN give 0.
    const double scaled = std::round(value * scale);
    control->setValue(std::isfinite(scaled) ? int(std::clamp(scaled, -1e9, 1e9)) : 0);
}

void put(QLineEdit *control, const QString &text)
{
    const QSignalBlocker block(control);
    // setText also clears the line edit's modified flag, so a field filled here is not taken for
    // typed text when it later loses the focus (connectToolsTab's onEdited).
    control->setText(text);
}

void put(QSpinBox *control, double value)
{
    const QSignalBlocker block(control);
    // Rounds half away from zero, so 2.5 becomes 3 and -2.5 becomes -3, then clamps into the range
    // of int before the cast. The spin box limits the result to its own range.
    control->setValue(std::isfinite(value) ? int(std::clamp(std::round(value), -1e9, 1e9)) : 0);
}

void put(QComboBox *control, int index)
{
    const QSignalBlocker block(control);
    // An index outside the items, as findText gives for an unknown title, leaves the popup with
    // nothing chosen instead of keeping the former choice.
    control->setCurrentIndex(index >= 0 && index < control->count() ? index : -1);
}

// The state is negative for mixed, 0 for off and positive for on, so -1 shows a partly checked
// box.
void putCheck(QCheckBox *control, int state)
{
    const QSignalBlocker block(control);
    // Only a mixed box is tri-state: a click on it turns it on, never back to mixed.
    control->setTristate(state < 0);
    control->setCheckState(state < 0 ? Qt::PartiallyChecked : (state > 0 ? Qt::Checked : Qt::Unchecked));
}

// An empty optional means that the inspector has nothing to say about the control, which then
// keeps its present value. showIf and enable follow the same rule, so a partial set of values does
// not reset the rest.
template <class T, class V> void putIf(T *control, const std::optional<V> &value)
{
    if (value)
        put(control, *value);
}

void showIf(QWidget *control, const std::optional<bool> &visible)
{
    if (visible)
        control->setVisible(*visible);
}

void enable(QWidget *control, const std::optional<bool> &enabled)
{
    if (enabled)
        control->setEnabled(*enabled);
}

// A typed whole number; what is not one reads as 0.
qint64 wholeNumber(const QString &text)
{
    // The fraction is cut off, not rounded: 12.9 gives 12 and -3.7 gives -3. The clamp keeps the
    // cast to qint64 defined, and 1e15 lies below 2^53, so a double holds every whole number in
    // the range exactly.
    const double value = std::trunc(leadingDouble(text));
    return std::isfinite(value) ? qint64(std::clamp(value, -1e15, 1e15)) : 0;
}

QString number(double value)
{
    // Six significant digits without trailing zeros: 12.50 reads "12.5", 0.1234567 reads
    // "0.123457", and from a million up the text turns to an exponent, 1234567 reading
    // "1.23457e+06".
    return QString::number(value, 'g', 6);
}

QToolButton *pullDown(QWidget *parent, const char *name)
{
    auto *button = named(new QToolButton(parent), name);
    button->setPopupMode(QToolButton::InstantPopup);
    // setMenu does not take ownership, so the menu is made a child of the button and goes with it.
    // InstantPopup opens it on a press, without an action of the button's own.
    button->setMenu(new QMenu(button));
    return button;
}
} // namespace

QVInspectorView::QVInspectorView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("inspector"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);

    auto *cells = new QHBoxLayout;
    cells->setSpacing(1);
    _matrix = new QButtonGroup(this);
    _matrix->setExclusive(true);
    // The button's id in the group is the cell's index, which idClicked hands to the inspector and
    // by which cell and selectCell find the button again.
    for (int index = 0; index < QVInspector::CellCount; ++index) {
        auto *button = new QToolButton(this);
        button->setObjectName(QStringLiteral("cell%1").arg(index));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setIconSize(QSize(24, 24));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        // Named before the tool tips come, so that the row is never blank.
        button->setText(QVInspector::toolTipKeyForCell(index));
        // CellImages has one entry fewer than there are cells, so reading it for the last cell
        // would run past its end.
        if (index < QVInspector::CellCount - 1)
            button->setIcon(cellIcon(QString::fromLatin1(CellImages[index])));
        _matrix->addButton(button, index);
        cells->addWidget(button);
    }
    // The beam cell waits for enableFeatures.
    _matrix->button(QVInspector::CellCount - 1)->setEnabled(false);
    // idClicked comes from clicks and not from setChecked, so selectCell does not come back here.
    connect(_matrix, &QButtonGroup::idClicked, this, [this](int id) {
        if (_inspector)
            _inspector->cellClicked(id);
    });
    layout->addLayout(cells);

    _panelTabs = named(new QStackedWidget(this), "panelTabs");
    // The order of these calls gives each page its tab number, from 0 for the document page to 9
    // for the beam page. showPanelTab, EmptyTab and the index reported to the inspector all rest
    // on it, so a new page in the middle shifts those after it.
    _panelTabs->addWidget(buildDocumentTab());
    _panelTabs->addWidget(buildLayersTab());
    _panelTabs->addWidget(buildEmptyTab());
    _panelTabs->addWidget(buildDrawingTab());
    _panelTabs->addWidget(buildMeasurementTab());
    _panelTabs->addWidget(buildSymbolTab());
    _panelTabs->addWidget(buildPositionTab());
    _panelTabs->addWidget(buildInfoTab());
    _panelTabs->addWidget(buildToolsTab());
    _panelTabs->addWidget(buildBeamTab());
    // Connected once all pages exist, so that a connection may reach controls on several of them.
    // The tools page is not listed, because buildToolsTab connects its own controls.
    connectDocumentTab();
    connectDrawingTab();
    connectLayersAndSymbolTabs();
    connectPositionAndBeamTabs();
    // Until the first selection or tool change, the pane shows the empty tab.
    _panelTabs->setCurrentIndex(QVInspector::EmptyTab);
    // Connected after the starting tab is set, so that choice is not reported as a change.
    // currentChanged fires for the program's changes too, so a change made by showPanelTab also
    // ends in this call.
    connect(_panelTabs, &QStackedWidget::currentChanged, this, [this](int index) {
        if (_inspector)
            _inspector->tabViewDidSelectTabViewItem(index);
    });
    layout->addWidget(_panelTabs, 1);
}

QVInspectorView::~QVInspectorView()
{
    // The tables must not reach lists or a document that go before them.
    _table->setDataSource(nullptr);
    // The tables are still alive here: as children of this widget they are deleted after this
    // body, by the QWidget destructor. Both calls are needed for each table, since the list and
    // the followed document are separate links.
    _infoTable->followSelectionOfDocument(nullptr);
    _table->followSelectionOfDocument(nullptr);
    _infoTable->setDataSource(nullptr);
}

QSize QVInspectorView::minimumSizeHint() const
{
    // A width of 0 lets a surrounding layout or splitter make the pane narrower than its widest
    // page would ask for; the height keeps the layout's own minimum.
    return QSize(0, QWidget::minimumSizeHint().height());
}

QAbstractButton *QVInspectorView::cell(int index) const
{
    return _matrix->button(index);
}

QPixmap QVInspectorView::imageNamed(const QString &name)
{
    // "insp_info24" is read from inspector/insp_info24.png in the resources folder. A missing or
    // unreadable file gives a null pixmap, not an error, so callers must cope with an empty
    // picture.
    const QImage image(Paths::resourcesFolder() + QStringLiteral("/inspector/") + name +
                       QStringLiteral(".png"));
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

// The tabs

QWidget *QVInspectorView::buildDocumentTab()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    _documentTabView = named(new QTabWidget(page), "documentTabView");

    auto *info = new QWidget(_documentTabView);
    auto *infoForm = new QFormLayout(info);
    infoForm->addRow(tr("Show"), field(info, "showfield"));
    infoForm->addRow(tr("Venue"), field(info, "venuefield"));
    infoForm->addRow(tr("Designer"), field(info, "designerfield"));
    _documentTabView->addTab(info, tr("Info"));

    _sizeMarginTabs = named(new QTabWidget(_documentTabView), "sizeMarginTabs");
    auto *size = new QWidget(_sizeMarginTabs);
    auto *sizeForm = new QFormLayout(size);
    sizeForm->addRow(tr("Across"),
                     row(size, {field(size, "widthpages"), named(new QLabel(size), "widthpageslabel")}));
    sizeForm->addRow(tr("Down"),
                     row(size, {field(size, "heightpages"), named(new QLabel(size), "heightpageslabel")}));
    sizeForm->addRow(QString(), named(new QPushButton(tr("Whole Pages"), size), "wholePagesButton"));
    // The presets by tag, in inches; the rotated ones swap the sides.
    auto *presets = named(new QToolButton(size), "sizePresetMenu");
    presets->setText(tr("Presets"));
    presets->setPopupMode(QToolButton::InstantPopup);
    auto *presetMenu = new QMenu(presets);
    QMenu *rotatedMenu = presetMenu->addMenu(tr("Rotated"));
    presetMenu->addSeparator();
    for (int tag = 1; tag <= 13; ++tag) {
        // The size is in points, 72 to the inch, so 1224 by 1584 reads "17 × 22 in". The optional
        // is read without a check, so every tag from 1 to 13 must have a preset.
        const std::optional<QSizeF> preset = QVDocument::presetDocumentSize(tag, false);
        const int across = int(preset->width() / 72), down = int(preset->height() / 72);
        presetMenu->addAction(tr("%1 × %2 in").arg(across).arg(down))->setData(tag);
        // The sign of the tag carries the rotation: preset 3 is 3 upright and -3 with its sides
        // swapped, so one number tells both.
        rotatedMenu->addAction(tr("%1 × %2 in").arg(down).arg(across))->setData(-tag);
    }
    presets->setMenu(presetMenu);
    sizeForm->addRow(tr("Size"), row(size, {presets, named(new QPushButton(tr("Fit Drawing"), size),
                                                           "matchContentsButton")}));
    _resizemodebutton = named(new QComboBox(size), "resizemodebutton");
    // The position of each item is the mode's number, as showPrefs selects by prefs.resizeDocMode;
    // reordering the items would show another mode.
    _resizemodebutton->addItems({tr("Keep origin and drawing"), tr("Centre the origin"),
                                 tr("Centre the former page"), tr("Centre the drawing"),
                                 tr("Never resize for paper")});
    sizeForm->addRow(tr("Resize"), _resizemodebutton);
    auto *printing = named(new QToolButton(size), "printingMenu");
    printing->setText(tr("Printing"));
    printing->setPopupMode(QToolButton::InstantPopup);
    auto *printingMenu = new QMenu(printing);
    for (const auto &[title, action] : {std::pair{"Scale to One Page", "toggleScaleToOnePageBeforePrinting:"},
                                        std::pair{"Print at Zoom", "toggleAllowZoomedPrinting:"}}) {
        // The titles are translated, so the command's name travels as the item's data and
        // identifies the item in every language.
        QAction *item = printingMenu->addAction(tr(title));
        item->setCheckable(true);
        item->setData(QString::fromLatin1(action));
    }
    printing->setMenu(printingMenu);
    sizeForm->addRow(
        QString(),
        row(size, {named(new QPushButton(tr("Page Setup..."), size), "pageLayoutButton"), printing}));
    _sizeMarginTabs->addTab(size, tr("Size"));
    auto *margins = new QWidget(_sizeMarginTabs);
    auto *marginForm = new QFormLayout(margins);
    const std::pair<const char *, const char *> marginNames[] = {{"topmargin", "topmarginlabel"},
                                                                 {"leftmargin", "leftmarginlabel"},
                                                                 {"bottommargin", "bottommarginlabel"},
                                                                 {"rightmargin", "rightmarginlabel"}};
    const QString marginTitles[] = {tr("Top"), tr("Left"), tr("Bottom"), tr("Right")};
    // One index walks both arrays, so names and titles must stay in the same order: 1 is
    // "leftmargin" under the title Left. The fields get no member and are reached through their
    // object names.
    for (int i = 0; i < 4; ++i) {
        QLineEdit *margin = field(margins, marginNames[i].first);
        // The background marks a margin below the printer's limit.
        margin->setAutoFillBackground(true);
        marginForm->addRow(marginTitles[i],
                           row(margins, {margin, named(new QLabel(margins), marginNames[i].second)}));
    }
    _sizeMarginTabs->addTab(margins, tr("Margins"));
    _documentTabView->addTab(_sizeMarginTabs, tr("Size"));

    auto *ruler = new QWidget(_documentTabView);
    auto *rulerForm = new QFormLayout(ruler);
    auto *units = named(new QComboBox(ruler), "rulerunits");
    // Titled by the world space's unit names.
    units->addItems({QVDocumentWorldSpace::kInches, QVDocumentWorldSpace::kCentimeters,
                     QVDocumentWorldSpace::kScaleFeet, QVDocumentWorldSpace::kScaleMeters});
    rulerForm->addRow(tr("Units"), units);
    rulerForm->addRow(QString(), named(new QCheckBox(tr("Rescale objects"), ruler), "resizeonrescale"));
    rulerForm->addRow(tr("Origin x"), field(ruler, "originx"));
    rulerForm->addRow(tr("Origin y"), field(ruler, "originy"));
    _centerRulerMenu = pullDown(ruler, "centerRulerMenu");
    for (const auto &[title, action] : {std::pair{"Centre Horizontally", "docOriginCenterHorizontal:"},
                                        std::pair{"Centre Vertically", "docOriginCenterVertical:"},
                                        std::pair{"Set with Next Click", "clickToSetDocOrigin:"}})
        _centerRulerMenu->menu()->addAction(tr(title))->setData(QString::fromLatin1(action));
    rulerForm->addRow(QString(), _centerRulerMenu);
    _flipswitch = named(new QCheckBox(tr("Flip the y axis"), ruler), "flipswitch");
    // Shown in a flipped document, or while the Option (Alt) key picks a sub-page.
    _flipswitch->setVisible(false);
    rulerForm->addRow(QString(), _flipswitch);
    rulerForm->addRow(tr("Rounding"), row(ruler, {field(ruler, "rounding"),
                                                  named(new QCheckBox(tr("Round"), ruler), "shouldround")}));
    rulerForm->addRow(tr("Section top"), field(ruler, "minsect_topfield"));
    rulerForm->addRow(tr("Section bottom"), field(ruler, "minsect_bottomfield"));
    rulerForm->addRow(tr("Label frame"), field(ruler, "hexSizeField"));
    rulerForm->addRow(tr("Frame line"), field(ruler, "hexWidthField"));
    _documentTabView->addTab(ruler, tr("Ruler"));
    // Connected last, because a QTabWidget already emits currentChanged when its first tab is
    // added, and documentTabChanged uses _flipswitch, which does not exist until the ruler page is
    // built.
    connect(_documentTabView, &QTabWidget::currentChanged, this, [this] { documentTabChanged(); });
    connect(_sizeMarginTabs, &QTabWidget::currentChanged, this, [this] { documentTabChanged(); });
    layout->addWidget(_documentTabView);
    layout->addStretch(1);
    return page;
}

// Looks at the modifier keys at the moment the sub-page changes. It shows the box and does not
// hide it: a later change without Alt leaves it visible, and an entry for "flipswitch" in
// fillControls' hidden values can hide it again.
void QVInspectorView::documentTabChanged()
{
    if (QGuiApplication::keyboardModifiers() & Qt::AltModifier)
        _flipswitch->setVisible(true);
}

QWidget *QVInspectorView::buildLayersTab()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    _layersTable = named(new QVLayersTableView(page), "layersTable");
    layout->addWidget(_layersTable);
    layout->addWidget(row(page, {named(new QPushButton(tr("Add"), page), "addLayerButton"),
                                 named(new QPushButton(tr("Delete"), page), "deleteLayerButton")}));
    return page;
}

QWidget *QVInspectorView::buildEmptyTab()
{
    auto *label = named(new QLabel(tr("No Selection"), this), "noSelectionField");
    label->setAlignment(Qt::AlignCenter);
    label->setEnabled(false);
    return label;
}

QWidget *QVInspectorView::buildDrawingTab()
{
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    strokeButton = named(new QCheckBox(tr("Stroke"), page), "strokeButton");
    strokeColorWell = named(new QVColorWell(page), "strokeColorWell");
    strokeColorMultiselectField = marker(page, "strokeColorMultiselectField");
    form->addRow(row(page, {strokeButton, strokeColorWell, strokeColorMultiselectField}));
    _strokeTransparencySlider = slider(page, "strokeTransparencySlider", 0, TransparencyScale);
    // fillControls multiplies by this scale when it sets the slider. Keeping the scale on the
    // widget as a property lets code that has just the slider turn a position back into a
    // fraction: position divided by scale.
    _strokeTransparencySlider->setProperty("scale", TransparencyScale);
    _strokeTransparencyMultiselectField = marker(page, "strokeTransparencyMultiselectField");
    form->addRow(tr("Opacity"), row(page, {_strokeTransparencySlider, _strokeTransparencyMultiselectField}));
    _strokeWidthField = field(page, "strokeWidthField");
    // The stepper holds whole numbers while the field keeps the fraction: a width of 2.5 shows as
    // "2.5" in the field and as 3 in the stepper.
    _strokeWidthStepper = stepper(page, "strokeWidthStepper", 0, 1000);
    strokeWidthMultiselectField = marker(page, "strokeWidthMultiselectField");
    form->addRow(tr("Width"),
                 row(page, {_strokeWidthField, _strokeWidthStepper, strokeWidthMultiselectField}));
    _linestyle = named(new QComboBox(page), "linestyle");
    // One item per style of the menu order (lineStyleForMenuIndex).
    _linestyle->addItem(tr("Solid"));
    // With Solid at 0 this makes 13 items, 0 to 12, and fillControls selects by that index. A
    // style index beyond 12 would leave the popup with nothing chosen.
    for (int index = 1; index < 13; ++index)
        _linestyle->addItem(tr("Dashes %1").arg(index));
    linestyleMultiselectField = marker(page, "linestyleMultiselectField");
    form->addRow(tr("Line"), row(page, {_linestyle, linestyleMultiselectField}));
    fillButton = named(new QCheckBox(tr("Fill"), page), "fillButton");
    fillColorWell = named(new QVColorWell(page), "fillColorWell");
    fillColorMultiselectField = marker(page, "fillColorMultiselectField");
    form->addRow(row(page, {fillButton, fillColorWell, fillColorMultiselectField}));
    _fillTransparencySlider = slider(page, "fillTransparencySlider", 0, TransparencyScale);
    _fillTransparencySlider->setProperty("scale", TransparencyScale);
    _fillTransparencyMultiselectField = marker(page, "fillTransparencyMultiselectField");
    form->addRow(tr("Opacity"), row(page, {_fillTransparencySlider, _fillTransparencyMultiselectField}));
    _fieldstylebutton = named(new QComboBox(page), "fieldstylebutton");
    _fieldstylebutton->addItems({tr("None"), tr("Hexagon"), tr("Circle"), tr("Rectangle")});
    fieldstyleMultiselectField = marker(page, "fieldstyleMultiselectField");
    form->addRow(tr("Label frame"), row(page, {_fieldstylebutton, fieldstyleMultiselectField}));
    form->addRow(QString(),
                 named(new QCheckBox(tr("Labels not selectable"), page), "disableFieldSelectionButton"));
    _sfRotateField = field(page, "sfRotateField");
    _sfRotateLabel = named(new QLabel(Strings::localized(QStringLiteral("Degrees")), page), "sfRotateLabel");
    form->addRow(tr("Rotation"), row(page, {_sfRotateField, _sfRotateLabel}));
    _sfRotateSlider = slider(page, "sfRotateSlider", 0, 359);
    form->addRow(QString(), _sfRotateSlider);
    return page;
}

QWidget *QVInspectorView::buildMeasurementTab()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    _table = named(new QVSelectionPropertyTableView(page), "table");
    layout->addWidget(_table, 1);
    _rotateField = field(page, "rotateField");
    rotateLabelField =
        named(new QLabel(Strings::localized(QStringLiteral("Degrees")), page), "rotateLabelField");
    layout->addWidget(row(page, {new QLabel(tr("Rotation"), page), _rotateField, rotateLabelField}));
    _rotateSlider = slider(page, "rotateSlider", 0, 359);
    layout->addWidget(_rotateSlider);
    return page;
}

QWidget *QVInspectorView::buildSymbolTab()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    // The menu belongs to the page and not to the button, since setMenu leaves ownership alone. It
    // starts empty, as updateKeyMenu has it filled when it is about to open.
    _keyMenu = new QMenu(page);
    _keyPopup = named(new QToolButton(page), "keyPopup");
    _keyPopup->setText(tr("Key"));
    _keyPopup->setPopupMode(QToolButton::InstantPopup);
    _keyPopup->setMenu(_keyMenu);
    // The key manager rebuilds the menu before it opens.
    connect(_keyMenu, &QMenu::aboutToShow, this, [this] { updateKeyMenu(); });
    _keyActionsMenu = pullDown(page, "keyActionsMenu");
    _keyActionsMenu->setText(tr("Types"));
    _keyActionsMenu->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const auto &[title, action] :
         {std::pair{"Edit Type...", "editKeyEntry:"}, std::pair{"New Type...", "addKeyEntry:"},
          std::pair{"Duplicate Type...", "duplicateKeyEntry:"}, std::pair{"Delete Type", "deleteKeyEntry:"},
          std::pair{"Remove Unused Types", "removeUnusedKeyEntries:"}, std::pair{"Save Key...", "saveKey:"},
          std::pair{"Keep in Key", "toggleKeepInKey:"},
          std::pair{"Show Number Used", "toggleEntryCountDisplay:"},
          std::pair{"Legacy Scroller", "toggleShowPaletteScroller:"}})
        _keyActionsMenu->menu()->addAction(tr(title))->setData(QString::fromLatin1(action));
    auto *search = field(page, "symbolSearchField");
    search->setPlaceholderText(tr("Search"));
    search->setClearButtonEnabled(true);
    layout->addWidget(row(page, {_keyPopup, _keyActionsMenu}));
    layout->addWidget(
        row(page, {search, named(new QCheckBox(tr("Libraries"), page), "searchKeyLibraryButton")}));
    _symbolsTabs = named(new QTabWidget(page), "symbolsTabs");
    auto *palettePage = new QWidget(_symbolsTabs);
    auto *paletteLayout = new QVBoxLayout(palettePage);
    paletteLayout->setContentsMargins(0, 0, 0, 0);
    _symbolScroll = new QScrollArea(palettePage);
    // The palette view keeps the size it sets for itself and the area scrolls over it; with a
    // resizable widget the area would stretch it to the visible part instead.
    _symbolScroll->setWidgetResizable(false);
    _symbolView = named(new QVSymbolPaletteView(_symbolScroll), "symbolView");
    _symbolScroll->setWidget(_symbolView);
    paletteLayout->addWidget(_symbolScroll, 1);
    // Three zoom levels, 0 to 2, one slider step each; showPrefs puts the level in without
    // scaling.
    _paletteZoomSlider = slider(palettePage, "paletteZoomSlider", 0, 2);
    paletteLayout->addWidget(_paletteZoomSlider);
    _symbolsTabs->addTab(palettePage, tr("Palette"));
    // Rows are dragged to reorder the key; a row chosen gives its type to the selection.
    _symbolsTable = named(new QVKeyTableView(_symbolsTabs), "symbolsTable");
    // The model starts without a key and stays that way until attachDocument hands it the
    // document's. The table is its parent and deletes it.
    _symbolsModel = new QVKeyTableModel(nullptr, _symbolsTable);
    _symbolsTable->setKeyModel(_symbolsModel);
    _symbolsTabs->addTab(_symbolsTable, tr("List"));
    layout->addWidget(_symbolsTabs, 1);
    _keyLabel = named(new QLabel(page), "keyLabel");
    _keyLabel->setWordWrap(true);
    layout->addWidget(_keyLabel);
    return page;
}

QWidget *QVInspectorView::buildPositionTab()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    _positionTabView = named(new QTabWidget(page), "positionTabView");
    auto *position = new QWidget(_positionTabView);
    auto *form = new QFormLayout(position);
    _numberingPopup = named(new QComboBox(position), "numberingPopup");
    // In the order of the numbering codes ("", "rt", "rb", "lt", "lb", "tr", "tl", "br", "bl").
    _numberingPopup->addItems({tr("Not numbered"), tr("Right, top"), tr("Right, bottom"), tr("Left, top"),
                               tr("Left, bottom"), tr("Top, right"), tr("Top, left"), tr("Bottom, right"),
                               tr("Bottom, left")});
    _numberingMultiselectField = marker(position, "numberingMultiselectField");
    form->addRow(tr("Numbering"), row(position, {_numberingPopup, _numberingMultiselectField}));
    _layoutPopup = named(new QComboBox(position), "layoutPopup");
    _layoutPopup->addItems({tr("From the centre"), tr("From the start"), tr("From the end")});
    _layoutMultiselectField = marker(position, "layoutMultiselectField");
    form->addRow(tr("Layout"), row(position, {_layoutPopup, _layoutMultiselectField}));
    _mapPointsButton = named(new QCheckBox(tr("Map points"), position), "mapPointsButton");
    _mapPointsMultiselectField = marker(position, "mapPointsMultiselectField");
    form->addRow(row(position, {_mapPointsButton, _mapPointsMultiselectField}));
    _mappingPopupButton = named(new QToolButton(position), "mappingPopupButton");
    _mappingPopupButton->setText(tr("Map"));
    _mappingPopupButton->setPopupMode(QToolButton::InstantPopup);
    _mappingPopupButton->setMenu(new QMenu(_mappingPopupButton));
    for (const auto &[title, action] :
         {std::pair{"Vertical", "makeVertical:"}, std::pair{"As Drawn", "makeAsDrawn:"},
          std::pair{"With Next Click", "mapWithNextClick:"}})
        _mappingPopupButton->menu()->addAction(tr(title))->setData(QString::fromLatin1(action));
    form->addRow(tr("Mapping"), _mappingPopupButton);
    _positionTabView->addTab(position, tr("Position"));
    auto *others = new QWidget(_positionTabView);
    auto *othersForm = new QFormLayout(others);
    othersForm->addRow(tr("Default height"), field(others, "defaultHeightField"));
    _positionTabView->addTab(others, tr("Height"));
    layout->addWidget(_positionTabView);
    layout->addStretch(1);
    return page;
}

QWidget *QVInspectorView::buildInfoTab()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    // The outline scrolls itself.
    _infoTable = named(new QVSelectionInfoPropertyTableView(page), "infoTable");
    layout->addWidget(_infoTable, 1);
    // A second box under the title that the drawing page also uses. The name ends in 2 because
    // findChild returns one match: with equal names one of the boxes would not be filled.
    layout->addWidget(
        named(new QCheckBox(tr("Labels not selectable"), page), "disableFieldSelectionButton2"));
    return page;
}

QWidget *QVInspectorView::buildToolsTab()
{
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    _distanceField = field(page, "distanceField");
    _distanceStepper = named(new QDoubleSpinBox(page), "distanceStepper");
    _distanceStepper->setRange(-100000, 100000);
    _distanceStepper->setDecimals(3);
    _distanceStepper->setMaximumWidth(60);
    form->addRow(tr("Distance"), row(page, {_distanceField, _distanceStepper}));
    _directionField = field(page, "directionField");
    form->addRow(tr("Direction"), _directionField);
    _directionSlider = slider(page, "directionSlider", 0, 360);
    form->addRow(QString(), _directionSlider);
    _copiesField = field(page, "copiesField");
    // Copies and "Every" start at 1. The spin box raises a smaller value, so typing 0 shows 1
    // here, while the inspector is still given the typed 0.
    _copiesStepper = stepper(page, "copiesStepper", 1, 100000);
    form->addRow(tr("Copies"), row(page, {_copiesField, _copiesStepper}));
    _moveDuplicateMenu = pullDown(page, "moveDuplicateMenu");
    form->addRow(QString(), _moveDuplicateMenu);
    _startwithField = field(page, "startwithField");
    _startwithStepper = stepper(page, "startwithStepper", -1000000, 1000000);
    form->addRow(tr("Start with"), row(page, {_startwithField, _startwithStepper}));
    _changebyField = field(page, "changebyField");
    _changebyStepper = stepper(page, "changebyStepper", -100000, 100000);
    form->addRow(tr("Change by"), row(page, {_changebyField, _changebyStepper}));
    _changeeveryField = field(page, "changeeveryField");
    _changeeveryStepper = stepper(page, "changeeveryStepper", 1, 100000);
    form->addRow(tr("Every"), row(page, {_changeeveryField, _changeeveryStepper}));
    _appendsubdivisionButton =
        named(new QCheckBox(tr("Append subdivisions"), page), "appendsubdivisionButton");
    form->addRow(QString(), _appendsubdivisionButton);
    _fieldPopup = named(new QComboBox(page), "fieldPopup");
    form->addRow(tr("Field"), _fieldPopup);
    _autofillButton = named(new QPushButton(tr("Number"), page), "autofillButton");
    form->addRow(QString(), _autofillButton);
    connectToolsTab();
    return page;
}

void QVInspectorView::connectToolsTab()
{
    // Each control's action, never while the pane fills it.
    const auto act = [this](auto &&action) {
        // Turns an action into a slot: the signal's values are passed on after the inspector. Both
        // conditions are tested when the signal fires, not when it is connected, so the wiring can
        // be made in the constructor, before any inspector is set.
        return [this, action](auto &&...values) {
            if (!_filling && _inspector)
                action(*_inspector, values...);
        };
    };
    const auto onEdited = [this, act](QLineEdit *field, auto &&action) {
        // editingFinished comes on Return and again when the focus leaves, even if nothing was
        // typed. The modified flag lets through one call per edit, and it is cleared before the
        // action, so that a loss of focus caused by the action does not send the text twice.
        connect(field, &QLineEdit::editingFinished, this, [this, field, action, act] {
            if (!field->isModified())
                return;
            field->setModified(false);
            act(action)(field->text());
        });
    };
    // The distance goes out as text, as it may carry units, and so does the start number; the
    // direction is read as a number and the counts as whole numbers.
    onEdited(_distanceField, [](QVInspector &i, const QString &text) { i.distanceChange(text); });
    onEdited(_directionField,
             [](QVInspector &i, const QString &text) { i.directionChange(leadingDouble(text)); });
    onEdited(_copiesField, [](QVInspector &i, const QString &text) { i.copiesChange(wholeNumber(text)); });
    onEdited(_startwithField, [](QVInspector &i, const QString &text) { i.startWithChange(text); });
    onEdited(_changebyField,
             [](QVInspector &i, const QString &text) { i.changeByChange(wholeNumber(text)); });
    onEdited(_changeeveryField,
             [](QVInspector &i, const QString &text) { i.changeEveryChange(wholeNumber(text)); });
    connect(_distanceStepper, &QDoubleSpinBox::valueChanged, this,
            act([](QVInspector &i, double value) { i.distanceStepperChange(value); }));
    // Without tracking, valueChanged comes when the handle is released, so a drag from 0 to 90
    // sends one change and not one for each step between.
    _directionSlider->setTracking(false);
    connect(_directionSlider, &QSlider::valueChanged, this,
            act([](QVInspector &i, int value) { i.directionChange(value); }));
    connect(_copiesStepper, &QSpinBox::valueChanged, this,
            act([](QVInspector &i, int value) { i.copiesChange(value); }));
    connect(_startwithStepper, &QSpinBox::valueChanged, this,
            act([](QVInspector &i, int value) { i.startWithChange(QString::number(value)); }));
    connect(_changebyStepper, &QSpinBox::valueChanged, this,
            act([](QVInspector &i, int value) { i.changeByChange(value); }));
    connect(_changeeveryStepper, &QSpinBox::valueChanged, this,
            act([](QVInspector &i, int value) { i.changeEveryChange(value); }));
    connect(_appendsubdivisionButton, &QCheckBox::toggled, this,
            act([](QVInspector &i, bool on) { i.appendSubdivisionsChange(on); }));
    // activated comes from the user's choice and not from setCurrentIndex. The title is sent and
    // not the index, because setupAutofillTitlesForPopup leaves out fields without a name, so a
    // place in the list does not tell which field it is.
    connect(_fieldPopup, &QComboBox::activated, this, [this, act](int index) {
        act([](QVInspector &i, const QString &title) { i.fieldSelectionChange(title); })(
            _fieldPopup->itemText(index));
    });
    // The unused bool is needed: clicked passes the checked state, and act hands every value of
    // the signal to the action.
    connect(_autofillButton, &QPushButton::clicked, this,
            act([](QVInspector &i, bool) { i.performToolCommand(QStringLiteral("autoFill:")); }));

    // While a field is typed in, its stepper or slider follows.
    connect(_distanceField, &QLineEdit::textEdited, this, [this](const QString &text) {
        // Reading a typed distance takes the world space's units, so without a document the
        // stepper stays as it is. The blocker keeps valueChanged from sending a distance for every
        // key; the typed text goes out once, at the end of the edit.
        if (const QVDocumentWorldSpace *world = _document ? _document->world() : nullptr) {
            const QSignalBlocker block(_distanceStepper);
            _distanceStepper->setValue(world->floatWithUnitsObject(text));
        }
    });
    connect(_directionField, &QLineEdit::textEdited, this,
            [this](const QString &text) { put(_directionSlider, leadingDouble(text), 1); });
    const std::pair<QLineEdit *, QSpinBox *> pairs[] = {{_copiesField, _copiesStepper},
                                                        {_startwithField, _startwithStepper},
                                                        {_changeeveryField, _changeeveryStepper}};
    // Typing 12 moves the stepper to 1 and then to 12 through put, whose blocker keeps both steps
    // from running the action. The lambda copies the stepper's pointer, since it outlives the
    // array.
    for (const auto &[field, stepper] : pairs)
        connect(field, &QLineEdit::textEdited, this,
                [stepper](const QString &text) { put(stepper, leadingDouble(text)); });

    // The commands' pull-down, each item enabled as the inspector validates it.
    const std::pair<const char *, const char *> commands[] = {
        {"Move", "moveObjects:"},
        {"Duplicate", "duplicateObjects:"},
        {"Add New", "addNewObjects:"},
        {"Repeat and Reverse", "rnrObjects:"},
        {"Mirror Left to Right", "mirrorObjectsLR:"},
        {"Mirror Top to Bottom", "mirrorObjectsTB:"},
        {"Create Dimensions", "createDimensions:"},
        {"Create Connection", "createConnection:"},
        {"Add Connection Lines", "addConnectionLines:"},
    };
    QMenu *menu = _moveDuplicateMenu->menu();
    for (const auto &[title, action] : commands) {
        QAction *item = menu->addAction(Strings::localized(QString::fromLatin1(title)));
        const QString name = QString::fromLatin1(action);
        item->setData(name);
        connect(item, &QAction::triggered, this, [this, name] {
            if (_inspector)
                _inspector->performToolCommand(name);
        });
    }
    // Validated at each opening, as the answer may have changed since the last one. The title item
    // that awakeControls inserts has no data, so the isValid test skips it and it stays disabled.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        for (QAction *item : menu->actions())
            if (_inspector && item->data().isValid())
                item->setEnabled(_inspector->validateMenuItem(item->data().toString()).enabled);
    });
}

QWidget *QVInspectorView::buildBeamTab()
{
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    form->addRow(QString(), pullDown(page, "beamsMenu"));
    form->addRow(tr("Beam plane"), field(page, "beamPlaneField"));
    form->addRow(tr("Bounce"), field(page, "bounceDistanceField"));
    _vbeamSlider = slider(page, "vbeamSlider", 0, ZoomScale);
    _vbeamSlider->setProperty("scale", ZoomScale);
    _vbeamMultiselectField = marker(page, "vbeamMultiselectField");
    form->addRow(tr("Beam"), row(page, {_vbeamSlider, _vbeamMultiselectField}));
    _beamAxisSlider = slider(page, "beamAxisSlider", -360, 360);
    _beamAxisMultiselectField = marker(page, "beamAxisMultiselectField");
    form->addRow(tr("Axis"), row(page, {_beamAxisSlider, _beamAxisMultiselectField}));
    _intensitySlider = slider(page, "intensitySlider", 0, 100);
    form->addRow(tr("Intensity"), _intensitySlider);
    _addressPopUp = named(new QComboBox(page), "addressPopUp");
    form->addRow(tr("Parameter"), _addressPopUp);
    _addressSlider = slider(page, "addressSlider", 0, 100);
    form->addRow(tr("Level"), _addressSlider);
    _valuePopUp = named(new QComboBox(page), "valuePopUp");
    form->addRow(tr("Value"), _valuePopUp);
    _beamTransparencySlider = slider(page, "beamTransparencySlider", 0, TransparencyScale);
    _beamTransparencySlider->setProperty("scale", TransparencyScale);
    form->addRow(tr("Transparency"), _beamTransparencySlider);
    form->addRow(QString(), named(new QCheckBox(tr("Show beams"), page), "showBeamsButton"));
    form->addRow(QString(), named(new QCheckBox(tr("Show alternate beams"), page), "showAltBeamsButton"));
    form->addRow(QString(), named(new QCheckBox(tr("Show shutters"), page), "showShuttersButton"));
    // Each item's data is its tag; fillControls looks the tag up with findData, so the items may
    // change places as long as the data goes with them.
    auto *illumination = named(new QComboBox(page), "illuminationNormalPopUp");
    // Items by their tag, the view settings' option.
    illumination->addItem(tr("On the beam plane"), 0);
    illumination->addItem(tr("Facing the beam"), 1);
    form->addRow(tr("Illumination"), illumination);
    return page;
}

void QVInspectorView::setInspector(QVInspector *inspector)
{
    // Enough to bring the constructor's connections to life, as they read _inspector when they
    // fire. The information table and the palette are told separately, so they must be given every
    // change, a null one included.
    _inspector = inspector;
    _infoTable->setCommands(inspector);
    _symbolView->setDelegate(inspector);
}

// QVInspectorPane

void QVInspectorView::setPropertyLists(QVSelectionProperties *properties,
                                       QVSelectionInfoProperties *infoProperties)
{
    _table->setDataSource(properties);
    _infoTable->setDataSource(infoProperties);
}

void QVInspectorView::attachDocument(QVDocument *document)
{
    // Set first, because setupAutofillTitlesForPopup below reads _document. With no document,
    // every part below is given null in its place.
    _document = document;
    // The tables follow the document's selection, undo and redo; they rebuild their lists before
    // the inspector fills the controls.
    _table->followSelectionOfDocument(document);
    _infoTable->followSelectionOfDocument(document);
    _layersTable->setLayerManager(document ? document->layerManager() : nullptr);
    _symbolsModel->setKey(document ? document->key() : nullptr);
    setupAutofillTitlesForPopup();
}

void QVInspectorView::setupAutofillTitlesForPopup()
{
    // The numbering fields by their human names, from the document's field database.
    const QSignalBlocker block(_fieldPopup);
    // Rebuilt from nothing, since another document may name the fields differently. The order is
    // chan, dim, cir, num; a key without a name is left out, and without a document the popup
    // stays empty.
    _fieldPopup->clear();
    if (const QVDatabaseManager *database = _document ? _document->databaseManager() : nullptr)
        for (const char *key : {"chan", "dim", "cir", "num"})
            if (const QString name = database->humanKeyForLightInfoKey(QString::fromLatin1(key));
                !name.isEmpty())
                _fieldPopup->addItem(name);
    // findText gives -1 when the fill field has no item, which leaves nothing chosen.
    _fieldPopup->setCurrentIndex(_fieldPopup->findText(QVInspector::fillField()));
}

void QVInspectorView::awakeControls()
{
    // To be run once: each call puts another title item into the two pull-down menus.
    _symbolView->initNotifications();
    const QIcon action(imageNamed(QStringLiteral("action_mini")));
    for (QToolButton *button : {_centerRulerMenu, _moveDuplicateMenu}) {
        // The title item comes first, before the commands.
        QMenu *menu = button->menu();
        auto *title = new QAction(action, QString(), menu);
        // value(0) is the first command, or null for an empty menu, and inserting before null
        // appends. Either way the title ends up first.
        menu->insertAction(menu->actions().value(0), title);
        title->setEnabled(false);
        button->setIcon(action);
    }
    for (int index = 0; index < QVInspector::CellCount - 1; ++index)
        _matrix->button(index)->setToolTip(Strings::localized(QVInspector::toolTipKeyForCell(index)));
    // enableFeatures: the beam cell.
    QAbstractButton *beams = _matrix->button(QVInspector::CellCount - 1);
    beams->setEnabled(true);
    beams->setToolTip(Strings::localized(QVInspector::toolTipKeyForCell(QVInspector::CellCount - 1)));
    beams->setIcon(cellIcon(QStringLiteral("beams24")));
}

void QVInspectorView::setPanelTabsVisible(bool visible)
{
    _panelTabs->setVisible(visible);
}

void QVInspectorView::showPanelTab(int tab)
{
    // A number without a page is ignored. Signals stay on, so a real change of tab calls the
    // inspector's tabViewDidSelectTabViewItem before this returns; the inspector must allow for
    // that call when it comes from here.
    if (tab >= 0 && tab < _panelTabs->count())
        _panelTabs->setCurrentIndex(tab);
}

void QVInspectorView::selectCell(int cell)
{
    // The group is exclusive, so checking this button unchecks the former one. An index without a
    // cell leaves the present choice.
    if (QAbstractButton *button = _matrix->button(cell)) {
        const QSignalBlocker block(_matrix);
        button->setChecked(true);
    }
}

void QVInspectorView::showPositionSubTab(int index)
{
    const QSignalBlocker block(_positionTabView);
    _positionTabView->setCurrentIndex(index);
}

void QVInspectorView::fillControls(const QVInspectorControlValues &v)
{
    // While the flag is up, act drops what the tools controls send, which also covers changes made
    // without a signal blocker. It is lowered in the last line, so an early return added in
    // between would leave those actions dead until the next fill.
    _filling = true;
    // Drawing tab.
    if (v.strokeButton)
        putCheck(strokeButton, *v.strokeButton);
    if (v.strokeColorWell) {
        const QSignalBlocker block(strokeColorWell);
        strokeColorWell->setColor(*v.strokeColorWell);
    }
    if (v.strokeTransparencySlider)
        put(_strokeTransparencySlider, *v.strokeTransparencySlider, TransparencyScale);
    showIf(strokeColorMultiselectField, v.strokeColorMultiselect);
    showIf(_strokeTransparencyMultiselectField, v.strokeTransparencyMultiselect);
    if (v.fillButton)
        putCheck(fillButton, *v.fillButton);
    if (v.fillColorWell) {
        const QSignalBlocker block(fillColorWell);
        fillColorWell->setColor(*v.fillColorWell);
    }
    if (v.fillTransparencySlider)
        put(_fillTransparencySlider, *v.fillTransparencySlider, TransparencyScale);
    showIf(fillColorMultiselectField, v.fillColorMultiselect);
    showIf(_fillTransparencyMultiselectField, v.fillTransparencyMultiselect);
    if (v.strokeWidth) {
        put(_strokeWidthField, number(*v.strokeWidth));
        put(_strokeWidthStepper, *v.strokeWidth);
    }
    showIf(strokeWidthMultiselectField, v.strokeWidthMultiselect);
    putIf(_linestyle, v.lineStyleIndex);
    showIf(linestyleMultiselectField, v.lineStyleMultiselect);
    putIf(_fieldstylebutton, v.fieldStyleIndex);
    showIf(fieldstyleMultiselectField, v.fieldStyleMultiselect);
    if (v.rotateSlider)
        put(_rotateSlider, *v.rotateSlider, 1);
    if (v.sfRotateSlider)
        put(_sfRotateSlider, *v.sfRotateSlider, 1);
    putIf(_rotateField, v.rotateField);
    putIf(_sfRotateField, v.sfRotateField);
    if (v.rotateLabel)
        rotateLabelField->setText(*v.rotateLabel);
    if (v.sfRotateLabel)
        _sfRotateLabel->setText(*v.sfRotateLabel);

    // Symbol tab.
    if (v.reselectSymbol)
        _symbolView->setSelectedIndex(_symbolView->selectedIndex(), true);
    if (v.keyLabel)
        _keyLabel->setText(*v.keyLabel);
    if (v.symbolsTableRow)
        selectSymbolsTableRow(*v.symbolsTableRow);

    // Tools tab.
    if (v.direction) {
        put(_directionField, number(*v.direction));
        put(_directionSlider, *v.direction, 1);
    }
    if (v.copies) {
        put(_copiesField, QString::number(*v.copies));
        put(_copiesStepper, *v.copies);
    }
    if (v.startWith) {
        put(_startwithField, number(*v.startWith));
        put(_startwithStepper, *v.startWith);
    }
    if (v.changeBy) {
        put(_changebyField, QString::number(*v.changeBy));
        put(_changebyStepper, *v.changeBy);
    }
    if (v.changeEvery) {
        put(_changeeveryField, QString::number(*v.changeEvery));
        put(_changeeveryStepper, *v.changeEvery);
    }
    if (v.appendSubdivisions)
        putCheck(_appendsubdivisionButton, *v.appendSubdivisions ? 1 : 0);
    // The popup is searched by title, so a field whose name has no item clears the choice.
    if (v.fillField)
        put(_fieldPopup, _fieldPopup->findText(*v.fillField));
    putIf(_distanceField, v.distanceText);
    // The field's text and the stepper's number are separate values, as the text may carry units.
    // The number is checked by hand, because the put functions take no QDoubleSpinBox; infinity
    // and NaN become 0.
    if (v.distance) {
        const QSignalBlocker block(_distanceStepper);
        _distanceStepper->setValue(std::isfinite(*v.distance) ? *v.distance : 0);
    }
    // A step of 0 would make the arrows do nothing, so the former step is kept instead.
    if (v.distanceStep && *v.distanceStep > 0)
        _distanceStepper->setSingleStep(*v.distanceStep);
    enable(_autofillButton, v.autofillEnabled);

    // Beam and device controls.
    if (v.vbeamSlider)
        put(_vbeamSlider, *v.vbeamSlider, ZoomScale);
    enable(_vbeamSlider, v.vbeamEnabled);
    showIf(_vbeamMultiselectField, v.vbeamMultiselect);
    if (v.intensitySlider)
        put(_intensitySlider, *v.intensitySlider, PercentScale);
    enable(_intensitySlider, v.intensityEnabled);
    if (v.beamAxisSlider)
        put(_beamAxisSlider, *v.beamAxisSlider, 1);
    enable(_beamAxisSlider, v.beamAxisEnabled);
    showIf(_beamAxisMultiselectField, v.beamAxisMultiselect);
    if (v.addressPopUpItems) {
        // The items are replaced before the index is put. The put inside sets a second blocker on
        // the same popup; a QSignalBlocker restores the state it found, so the signals stay
        // blocked until the outer one goes.
        const QSignalBlocker block(_addressPopUp);
        _addressPopUp->clear();
        _addressPopUp->addItems(*v.addressPopUpItems);
        put(_addressPopUp, int(v.addressPopUpIndex));
    }
    enable(_addressSlider, v.addressEnabled);
    enable(_addressPopUp, v.addressPopUpEnabled);
    enable(_valuePopUp, v.valuePopUpEnabled);
    if (v.beamTransparencySlider)
        put(_beamTransparencySlider, *v.beamTransparencySlider, TransparencyScale);
    if (v.addressSliderValue)
        put(_addressSlider, *v.addressSliderValue, PercentScale);
    // Has to come before the index below: clearing drops the choice, and adding items to an empty
    // popup selects the first one. Items sent without an index thus show item 0.
    if (v.valuePopUpItems) {
        const QSignalBlocker block(_valuePopUp);
        _valuePopUp->clear();
        _valuePopUp->addItems(*v.valuePopUpItems);
    }
    putIf(_valuePopUp, v.valuePopUpIndex);
    if (v.illuminationTag) {
        // The result is used without a check, so the popup must keep the object name that
        // buildBeamTab gives it. An unknown tag gives -1 from findData and leaves nothing chosen.
        auto *illumination = findChild<QComboBox *>(QStringLiteral("illuminationNormalPopUp"));
        put(illumination, illumination->findData(*v.illuminationTag));
    }

    // Position tab.
    enable(_mapPointsButton, v.mapPointsEnabled);
    enable(_mappingPopupButton, v.mappingPopupEnabled);
    showIf(_mapPointsMultiselectField, v.mapPointsMultiselect);
    showIf(_numberingMultiselectField, v.numberingMultiselect);
    showIf(_layoutMultiselectField, v.layoutMultiselect);
    enable(_numberingPopup, v.numberingPopupEnabled);
    putIf(_numberingPopup, v.numberingPopupIndex);
    enable(_layoutPopup, v.layoutPopupEnabled);
    putIf(_layoutPopup, v.layoutPopupIndex);

    // Controls by outlet name.
    for (auto it = v.texts.cbegin(); it != v.texts.cend(); ++it) {
        // A name that no control has gives null, and both casts then fail, so the entry is passed
        // over. Line edits go through put, with signals blocked; labels have no action here and
        // are set directly.
        QWidget *control = findChild<QWidget *>(it.key());
        if (auto *edit = qobject_cast<QLineEdit *>(control))
            put(edit, it.value());
        else if (auto *label = qobject_cast<QLabel *>(control))
            label->setText(it.value());
    }
    for (auto it = v.checks.cbegin(); it != v.checks.cend(); ++it)
        if (auto *box = findChild<QCheckBox *>(it.key()))
            putCheck(box, it.value());
    for (auto it = v.titles.cbegin(); it != v.titles.cend(); ++it)
        if (auto *popUp = findChild<QComboBox *>(it.key()))
            put(popUp, popUp->findText(it.value()));
    // The map says what is hidden, so the value is turned round: true hides the control.
    for (auto it = v.hidden.cbegin(); it != v.hidden.cend(); ++it)
        if (QWidget *control = findChild<QWidget *>(it.key()))
            control->setVisible(!it.value());
    for (auto it = v.backgrounds.cbegin(); it != v.backgrounds.cend(); ++it)
        if (QWidget *control = findChild<QWidget *>(it.key())) {
            // The palette is copied, changed in the one colour and set again, so the other colours
            // stay. Base is the background a line edit paints behind its text, as for the margins.
            QPalette palette = control->palette();
            palette.setColor(QPalette::Base, it.value().toQColor());
            control->setPalette(palette);
        }
    _filling = false;
}

void QVInspectorView::showPrefs(const QVInspectorPrefs &prefs)
{
    _filling = true;
    put(_resizemodebutton, prefs.resizeDocMode);
    _symbolView->setZoomLevel(prefs.paletteZoomLevel);
    put(_paletteZoomSlider, prefs.paletteZoomLevel, 1);
    // Legacy scrollers always take their room; overlay ones only while there is more to see.
    const Qt::ScrollBarPolicy policy =
        prefs.legacyScrollStyle ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded;
    _symbolScroll->setVerticalScrollBarPolicy(policy);
    _infoTable->setVerticalScrollBarPolicy(policy);
    if (prefs.legacyScrollStyle)
        _infoTable->setValueAndCheckColumnWidths(128, 30);
    else
        _infoTable->setValueAndCheckColumnWidths(134, 20);
    _filling = false;
}

qint64 QVInspectorView::symbolSelectedIndex() const
{
    return _symbolView->selectedIndex();
}

void QVInspectorView::updateKeyMenu()
{
    if (QVKeyManager *manager = QVKeyManager::sharedKeyManager())
        manager->updateKeyMenu(
            _keyMenu,
            [this](QAction *item) {
                // The title is copied into the action, so the action does not depend on the item,
                // which the next rebuild of the menu may delete.
                const QString title = item->text();
                act([title](QVInspector &i) { i.selectKey(title); });
            },
            this);
}

void QVInspectorView::refreshInfoExpansion()
{
    _infoTable->refreshExpansion();
}

void QVInspectorView::abortTableEditing()
{
    // The typing is dropped, as when the row may be gone.
    for (QAbstractItemView *table :
         std::initializer_list<QAbstractItemView *>{_table, _symbolsTable, _infoTable}) {
        // indexWidget gives the editor open on the current cell, or null when there is none.
        // closeEditor is a protected slot, so it is called by name through the meta-object;
        // RevertModelCache makes the view drop the typed text instead of storing it.
        if (QWidget *editor = table->indexWidget(table->currentIndex()))
            QMetaObject::invokeMethod(
                table, "closeEditor", Q_ARG(QWidget *, editor),
                Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::RevertModelCache));
    }
}

// The tables' rows for the keys

QAbstractItemView *QVInspectorView::tableView(Table table) const
{
    return table == Table::Info ? static_cast<QAbstractItemView *>(_infoTable) : _table;
}

QModelIndexList QVInspectorView::rowsOf(Table table) const
{
    // The row numbers used by numberOfRows, selectedRow, selectRow and editValueOfRow are places
    // in this list. In the outline they depend on what is open: with three entries in an open
    // first category, the second category is row 4, and after closing the first it is row 1. A
    // number must therefore not be kept across an expansion change.
    QModelIndexList rows;
    QAbstractItemView *view = tableView(table);
    QAbstractItemModel *model = view->model();
    if (!model)
        return rows;
    if (table == Table::Measurement) {
        for (int row = 0; row < model->rowCount(); ++row)
            rows.append(model->index(row, 0));
        return rows;
    }
    // The outline's rows as it shows them: a category, then its entries when it is open.
    for (QModelIndex index = model->index(0, 0); index.isValid(); index = _infoTable->indexBelow(index))
        rows.append(index);
    return rows;
}

int QVInspectorView::numberOfRows(Table table) const
{
    return int(rowsOf(table).size());
}

int QVInspectorView::selectedRow(Table table) const
{
    const QItemSelectionModel *selection = tableView(table)->selectionModel();
    // selectedRows answers with indexes of column 0, as rowsOf lists them, so the two can be
    // compared. A selected row that the outline does not show is not found and also gives -1.
    const QModelIndexList selected = selection ? selection->selectedRows() : QModelIndexList();
    return selected.isEmpty() ? -1 : int(rowsOf(table).indexOf(selected.first()));
}

void QVInspectorView::selectRow(Table table, int row)
{
    const QModelIndexList rows = rowsOf(table);
    QAbstractItemView *view = tableView(table);
    if (row < 0 || row >= rows.size() || !view->selectionModel())
        return;
    // The current index is moved first, since that may change the selection by the view's own
    // rules; the select that follows makes the whole row the one selected.
    view->setCurrentIndex(rows.at(row));
    view->selectionModel()->select(rows.at(row),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void QVInspectorView::editValueOfRow(Table table, int row)
{
    const QModelIndexList rows = rowsOf(table);
    if (row < 0 || row >= rows.size())
        return;
    QAbstractItemView *view = tableView(table);
    // The column number comes from the information list but serves both tables, so the value
    // column must have the same place in the two.
    const QModelIndex value = rows.at(row).siblingAtColumn(QVSelectionInfoProperties::ValueColumnIndex);
    // The window and the view get the focus before the editor opens; taken afterwards, the focus
    // would leave the editor, and an item delegate closes its editor on that.
    view->activateWindow();
    view->setFocus(Qt::OtherFocusReason);
    view->setCurrentIndex(value);
    view->edit(value);
}

void QVInspectorView::editInfoProperty(const QVSelectionInfoProperty &property)
{
    _infoTable->editQVSelectionInfoPropertyItem(property);
}
