// QVInspectorView: the Document, Drawing, Layers and Symbol tabs' controls wired to the
// inspector's actions, and what the inspector reads of them. Every action is skipped while the
// pane fills its controls, so a refresh never sends an edit.
#include "inspector/ui/QVInspectorView.h"

#include "database/QVKeyTableModel.h"
#include "database/ui/QVKeyTableView.h"
#include "document/QVDocument.h"
#include "document/QVLayersTableModel.h"
#include "document/ui/QVLayersTableView.h"
#include "foundation/ZQStringUtilities.h"
#include "inspector/QVInspector.h"
#include "libraries/ui/QVSymbolPaletteView.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

// Binds the pane's controls to QVInspector methods and gives the inspector ways to read the
// controls and to drive the symbol and layer tables. The connect methods run once the tabs are
// built, because they look controls up by object name and use their menus at once. From then on a
// user's action travels from a Qt signal through act(), which calls the inspector synchronously,
// or drops the call while the pane is filling or has no inspector. Some calls carry the new value;
// others carry nothing, and the current state can be read by outlet name through controlValue()
// and selectedIndex(). The remaining methods go the other way and pass selection and reload
// requests on to the table views and their models.
void QVInspectorView::act(const std::function<void(QVInspector &)> &action)
{
    if (!_filling && _inspector)
        action(*_inspector);
}

// The outlet is the object name without its underscore; a name with no matching QLineEdit connects
// nothing and gives no message, so a renamed field simply stops sending. The action is copied into
// the handler and may outlive the caller's temporary.
void QVInspectorView::onFieldEdited(const char *outlet, const std::function<void(QVInspector &)> &action)
{
    auto *edit = findChild<QLineEdit *>(QString::fromLatin1(outlet));
    if (!edit)
        return;
    // QLineEdit emits editingFinished on Return and again when focus leaves, even if nothing was
    // typed. The modified flag tells a real edit apart, as typing sets it and setText clears it.
    connect(edit, &QLineEdit::editingFinished, this, [this, edit, action] {
        if (!edit->isModified())
            return;
        // Cleared before the action runs, so that if the action moves the focus, for example by
        // opening a dialog, the second editingFinished finds the field unmodified and does not
        // send the same edit twice.
        edit->setModified(false);
        act(action);
    });
}

void QVInspectorView::connectDocumentTab()
{
    // The three text fields share one action without arguments, so the inspector is not told which
    // of them changed.
    onFieldEdited("showfield", [](QVInspector &i) { i.showInfoChange(); });
    onFieldEdited("venuefield", [](QVInspector &i) { i.showInfoChange(); });
    onFieldEdited("designerfield", [](QVInspector &i) { i.showInfoChange(); });
    onFieldEdited("widthpages", [](QVInspector &i) { i.docWidthChange(); });
    onFieldEdited("heightpages", [](QVInspector &i) { i.docHeightChange(); });
    onFieldEdited("topmargin", [](QVInspector &i) { i.docTopMarginChange(); });
    onFieldEdited("leftmargin", [](QVInspector &i) { i.docLeftMarginChange(); });
    onFieldEdited("bottommargin", [](QVInspector &i) { i.docBottomMarginChange(); });
    onFieldEdited("rightmargin", [](QVInspector &i) { i.docRightMarginChange(); });
    onFieldEdited("originx", [](QVInspector &i) { i.docOriginXChange(); });
    onFieldEdited("originy", [](QVInspector &i) { i.docOriginYChange(); });
    onFieldEdited("rounding", [](QVInspector &i) { i.docRoundingChange(); });
    onFieldEdited("minsect_topfield", [](QVInspector &i) { i.docMinSectionTopChange(); });
    onFieldEdited("minsect_bottomfield", [](QVInspector &i) { i.docMinSectionBottomChange(); });
    onFieldEdited("hexSizeField", [](QVInspector &i) { i.fieldHexSizeChange(); });
    onFieldEdited("hexWidthField", [](QVInspector &i) { i.fieldHexWidthChange(); });

    connect(findChild<QPushButton *>(QStringLiteral("wholePagesButton")), &QPushButton::clicked, this,
            [this] { act([](QVInspector &i) { i.setDocSizeToWholePages(); }); });
    connect(findChild<QPushButton *>(QStringLiteral("matchContentsButton")), &QPushButton::clicked, this,
            [this] { act([](QVInspector &i) { i.setDocSizeToMatchContents(); }); });
    connect(findChild<QPushButton *>(QStringLiteral("pageLayoutButton")), &QPushButton::clicked, this,
            [this] { act([](QVInspector &i) { i.runPageLayout(); }); });
    // Preset items carry their tag, negative for the rotated form.
    connect(findChild<QToolButton *>(QStringLiteral("sizePresetMenu"))->menu(), &QMenu::triggered, this,
            [this](QAction *item) {
                // The sign picks the form and the magnitude the preset: a tag of 3 calls
                // setPresetDocSize(3), while -3 calls setRotatedPresetDocSize(3). An item without
                // data reads as 0 and takes the unrotated branch.
                const int tag = item->data().toInt();
                act([tag](QVInspector &i) {
                    if (tag < 0)
                        i.setRotatedPresetDocSize(-tag);
                    else
                        i.setPresetDocSize(tag);
                });
            });
    QMenu *printing = findChild<QToolButton *>(QStringLiteral("printingMenu"))->menu();
    // Check marks are refreshed each time the menu opens, since the settings may have changed
    // elsewhere. A state that carries no check value counts as unchecked. setChecked emits toggled
    // but not triggered, so this refresh cannot run the command below.
    connect(printing, &QMenu::aboutToShow, this, [this, printing] {
        for (QAction *item : printing->actions())
            if (_inspector)
                item->setChecked(_inspector->validateMenuItem(item->data().toString()).checked.value_or(false));
    });
    connect(printing, &QMenu::triggered, this, [this](QAction *item) {
        // Only the scale command is compared by name; every other item in this menu is treated as
        // the zoomed printing toggle. Another command added to the menu needs its own branch here.
        const bool scale = item->data().toString() == QLatin1String("toggleScaleToOnePageBeforePrinting:");
        act([scale](QVInspector &i) {
            if (scale)
                i.toggleScaleToOnePageBeforePrinting();
            else
                i.toggleAllowZoomedPrinting();
        });
    });
    // QComboBox::activated comes only from a user's choice, not from setCurrentIndex, and it also
    // fires when the entry already showing is chosen again.
    connect(_resizemodebutton, &QComboBox::activated, this,
            [this](int index) { act([index](QVInspector &i) { i.documentResizeModeChange(index); }); });
    connect(findChild<QComboBox *>(QStringLiteral("rulerunits")), &QComboBox::activated, this,
            [this] { act([](QVInspector &i) { i.docRulerUnitsChange(); }); });
    connect(_centerRulerMenu->menu(), &QMenu::triggered, this, [this](QAction *item) {
        const QString action = item->data().toString();
        // The item's data string names the command, trailing colon included. A string that matches
        // none of the three does nothing.
        act([action](QVInspector &i) {
            if (action == QLatin1String("docOriginCenterHorizontal:"))
                i.docOriginCenterHorizontal();
            else if (action == QLatin1String("docOriginCenterVertical:"))
                i.docOriginCenterVertical();
            else if (action == QLatin1String("clickToSetDocOrigin:"))
                i.clickToSetDocOrigin();
        });
    });
    // clicked is used rather than toggled because setChecked emits only the latter; by the time it
    // arrives the box already has its new state, so the inspector can read it.
    connect(_flipswitch, &QCheckBox::clicked, this, [this] { act([](QVInspector &i) { i.docFlipYChange(); }); });
    connect(findChild<QCheckBox *>(QStringLiteral("shouldround")), &QCheckBox::clicked, this,
            [this] { act([](QVInspector &i) { i.docShouldRoundChange(); }); });
}

void QVInspectorView::connectDrawingTab()
{
    connect(strokeButton, &QCheckBox::clicked, this, [this] { act([](QVInspector &i) { i.strokeButtonAction(); }); });
    connect(fillButton, &QCheckBox::clicked, this, [this] { act([](QVInspector &i) { i.fillButtonAction(); }); });
    // Being the delegate of both wells makes them call colorWell() below before their panel opens;
    // colorChanged then reports the colours picked.
    strokeColorWell->setDelegate(this);
    fillColorWell->setDelegate(this);
    connect(strokeColorWell, &QVColorWell::colorChanged, this,
            [this] { act([](QVInspector &i) { i.strokeColorChange(); }); });
    connect(fillColorWell, &QVColorWell::colorChanged, this, [this] { act([](QVInspector &i) { i.fillColorChange(); }); });
    // Sliders send when let go: one step to undo per move.
    for (QSlider *slider : {_strokeTransparencySlider, _fillTransparencySlider, _sfRotateSlider, _rotateSlider})
        slider->setTracking(false);
    connect(_strokeTransparencySlider, &QSlider::valueChanged, this,
            [this] { act([](QVInspector &i) { i.strokeTransparencyChange(); }); });
    connect(_fillTransparencySlider, &QSlider::valueChanged, this,
            [this] { act([](QVInspector &i) { i.fillTransparencyChange(); }); });
    // The text is read when the edit finishes, not when the connection is made, so the handler
    // sees what the user typed.
    onFieldEdited("strokeWidthField", [this](QVInspector &i) { i.strokeWidthChange(leadingDouble(_strokeWidthField->text())); });
    // Unlike activated and clicked, valueChanged also fires when code sets the value, so the
    // stepper depends on blocked signals or on the check in act() to keep a refresh from becoming
    // an edit.
    connect(_strokeWidthStepper, &QSpinBox::valueChanged, this,
            [this](int value) { act([value](QVInspector &i) { i.strokeWidthChange(value); }); });
    connect(_linestyle, &QComboBox::activated, this,
            [this](int index) { act([index](QVInspector &i) { i.lineStyleChange(index); }); });
    connect(_fieldstylebutton, &QComboBox::activated, this,
            [this](int index) { act([index](QVInspector &i) { i.fieldStyleChange(index); }); });
    // Two check boxes stand for one setting and call the same action, which is not told which of
    // them was clicked.
    for (const char *name : {"disableFieldSelectionButton", "disableFieldSelectionButton2"})
        connect(findChild<QCheckBox *>(QString::fromLatin1(name)), &QCheckBox::clicked, this,
                [this] { act([](QVInspector &i) { i.disableFieldSelectionChange(); }); });
    // Both rotation pairs, the Drawing tab's and the Measurement tab's.
    onFieldEdited("sfRotateField", [this](QVInspector &i) { i.rotate(leadingDouble(_sfRotateField->text())); });
    onFieldEdited("rotateField", [this](QVInspector &i) { i.rotate(leadingDouble(_rotateField->text())); });
    // The slider's whole number goes to rotate() without any scaling, so its range has to be in
    // the same unit as the number typed in the field.
    for (QSlider *slider : {_sfRotateSlider, _rotateSlider})
        connect(slider, &QSlider::valueChanged, this,
                [this](int value) { act([value](QVInspector &i) { i.rotate(value); }); });
}

void QVInspectorView::connectLayersAndSymbolTabs()
{
    connect(findChild<QPushButton *>(QStringLiteral("addLayerButton")), &QPushButton::clicked, this,
            [this] { act([](QVInspector &i) { i.addNewLayer(); }); });
    connect(findChild<QPushButton *>(QStringLiteral("deleteLayerButton")), &QPushButton::clicked, this,
            [this] { act([](QVInspector &i) { i.deleteLayer(); }); });

    // Tracking is not switched off here, so with QSlider's default every level passed during a
    // drag is sent, not just the last one.
    connect(_paletteZoomSlider, &QSlider::valueChanged, this,
            [this](int level) { act([level](QVInspector &i) { i.paletteZoomLevelChanged(level); }); });
    auto *search = findChild<QLineEdit *>(QStringLiteral("symbolSearchField"));
    // returnPressed is used instead of onFieldEdited so that Return repeats a search with
    // unchanged text, and leaving the field does not start one.
    connect(search, &QLineEdit::returnPressed, this, [this] { act([](QVInspector &i) { i.searchKey(); }); });
    connect(findChild<QCheckBox *>(QStringLiteral("searchKeyLibraryButton")), &QCheckBox::clicked, this,
            [this] { act([](QVInspector &i) { i.searchKeyLibraryChanged(); }); });
    // A row chosen in the list reaches the inspector through the key's owner
    // (tableSelectedKeyEntryAtIndex): the key table tells its model when the user chooses one.
    QMenu *keyActions = _keyActionsMenu->menu();
    connect(keyActions, &QMenu::aboutToShow, this, [this, keyActions] {
        for (QAction *item : keyActions->actions()) {
            // Items without a command string, such as separators, are left as they are.
            if (!_inspector || !item->data().isValid())
                continue;
            const QVInspector::MenuItemState state = _inspector->validateMenuItem(item->data().toString());
            // The inspector's answer is not enough by itself: without an attached document every
            // command here is disabled.
            item->setEnabled(state.enabled && _document);
            if (state.title)
                item->setText(*state.title);
            // Set before the check itself, because only a checkable action shows a mark. A state
            // without a check value makes the item plain again and so removes an earlier mark.
            item->setCheckable(state.checked.has_value());
            if (state.checked)
                item->setChecked(*state.checked);
        }
    });
    connect(keyActions, &QMenu::triggered, this, [this](QAction *item) {
        // Maps each command string to a QVInspector member function; the table is built once, on
        // first use. The keys must match the items' data exactly, colon included, and the same
        // strings are passed to validateMenuItem above.
        static const QHash<QString, void (QVInspector::*)()> commands = {
            {QStringLiteral("editKeyEntry:"), &QVInspector::editKeyEntry},
            {QStringLiteral("addKeyEntry:"), &QVInspector::addKeyEntry},
            {QStringLiteral("duplicateKeyEntry:"), &QVInspector::duplicateKeyEntry},
            {QStringLiteral("deleteKeyEntry:"), &QVInspector::deleteKeyEntry},
            {QStringLiteral("removeUnusedKeyEntries:"), &QVInspector::removeUnusedKeyEntries},
            {QStringLiteral("saveKey:"), &QVInspector::saveKey},
            {QStringLiteral("toggleKeepInKey:"), &QVInspector::toggleKeepInKey},
            {QStringLiteral("toggleEntryCountDisplay:"), &QVInspector::toggleEntryCountDisplay},
            {QStringLiteral("toggleShowPaletteScroller:"), &QVInspector::toggleShowPaletteScroller},
        };
        // For an unknown string QHash::value returns a null member pointer, which is false here,
        // so the item does nothing.
        if (const auto command = commands.value(item->data().toString()))
            act([command](QVInspector &i) { (i.*command)(); });
    });
}

void QVInspectorView::connectPositionAndBeamTabs()
{
    connect(_numberingPopup, &QComboBox::activated, this,
            [this](int index) { act([index](QVInspector &i) { i.numberingChange(index); }); });
    connect(_layoutPopup, &QComboBox::activated, this,
            [this](int index) { act([index](QVInspector &i) { i.layoutChange(index); }); });
    connect(_mapPointsButton, &QCheckBox::clicked, this, [this] { act([](QVInspector &i) { i.mapPointsChange(); }); });
    connect(_mappingPopupButton->menu(), &QMenu::triggered, this, [this](QAction *item) {
        const QString action = item->data().toString();
        act([action](QVInspector &i) {
            if (action == QLatin1String("makeVertical:"))
                i.makeVertical();
            else if (action == QLatin1String("makeAsDrawn:"))
                i.makeAsDrawn();
            else if (action == QLatin1String("mapWithNextClick:"))
                i.mapWithNextClick();
        });
    });
    onFieldEdited("defaultHeightField", [](QVInspector &i) { i.defaultHeightChanged(); });
    onFieldEdited("beamPlaneField", [](QVInspector &i) { i.beamPlaneChange(); });
    onFieldEdited("bounceDistanceField", [](QVInspector &i) { i.bounceDistanceChange(); });
    // With tracking off, a drag gives one valueChanged when the slider is released rather than one
    // per step, so the inspector gets a single change per drag. The address slider is included
    // although its connection comes further down.
    for (QSlider *slider : {_vbeamSlider, _beamAxisSlider, _intensitySlider, _addressSlider, _beamTransparencySlider})
        slider->setTracking(false);
    connect(_vbeamSlider, &QSlider::valueChanged, this, [this] { act([](QVInspector &i) { i.beamPerentChange(); }); });
    connect(_beamAxisSlider, &QSlider::valueChanged, this, [this] { act([](QVInspector &i) { i.beamAxisChange(); }); });
    connect(_intensitySlider, &QSlider::valueChanged, this,
            [this](int value) { act([value](QVInspector &i) { i.intensityChange(value); }); });
    connect(_beamTransparencySlider, &QSlider::valueChanged, this,
            [this] { act([](QVInspector &i) { i.beamTransparencyChange(); }); });
    const std::pair<const char *, QVInspector::BeamDisplay> switches[] = {
        {"showBeamsButton", QVInspector::BeamDisplay::Beams},
        {"showAltBeamsButton", QVInspector::BeamDisplay::AltBeams},
        {"showShuttersButton", QVInspector::BeamDisplay::Shutters}};
    // The init capture copies the enum value into each handler; a structured binding cannot be
    // captured by its plain name in C++17.
    for (const auto &[name, which] : switches)
        connect(findChild<QCheckBox *>(QString::fromLatin1(name)), &QCheckBox::clicked, this,
                [this, which = which] { act([which](QVInspector &i) { i.beamDisplayChange(which); }); });
    auto *illumination = findChild<QComboBox *>(QStringLiteral("illuminationNormalPopUp"));
    connect(illumination, &QComboBox::activated, this, [this, illumination](int index) {
        // The entry's stored tag is sent, not its position, so entries can be reordered without
        // changing their meaning. An entry without data sends 0.
        const int tag = illumination->itemData(index).toInt();
        act([tag](QVInspector &i) { i.illuminationNormalPopUpChange(tag); });
    });
    connect(_addressPopUp, &QComboBox::activated, this,
            [this] { act([](QVInspector &i) { i.deviceAddressPopupChanged(); }); });
    connect(_addressSlider, &QSlider::valueChanged, this,
            [this](int value) { act([value](QVInspector &i) { i.subchannelLevelChanged(value); }); });
    connect(_valuePopUp, &QComboBox::activated, this,
            [this] { act([](QVInspector &i) { i.definedValuePopupChanged(); }); });
}

void QVInspectorView::colorWell(QVColorWell *well, const Color &)
{
    // The inspector learns only which well it is: true for the stroke well, false for any other,
    // which here means the fill well. The colour offered is not passed on.
    act([well, this](QVInspector &i) { i.colorWellWillPickColor(well == strokeColorWell); });
}

// What the inspector reads of the controls

QVariant QVInspectorView::controlValue(const QString &outlet) const
{
    // A name that finds nothing gives null; each qobject_cast of null is null too, so the call
    // falls through to the invalid QVariant at the end.
    QWidget *control = findChild<QWidget *>(outlet);
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        return edit->text();
    // A mixed state reads as -1, checked as 1 and unchecked as 0, so callers must not treat the
    // result as a plain boolean.
    if (auto *box = qobject_cast<QCheckBox *>(control))
        return box->checkState() == Qt::PartiallyChecked ? -1 : (box->checkState() == Qt::Checked ? 1 : 0);
    if (auto *popUp = qobject_cast<QComboBox *>(control))
        return popUp->currentText();
    if (auto *slider = qobject_cast<QSlider *>(control)) {
        // Undoes the value × scale storage of sliders: with a scale of 100, position 45 reads as
        // 0.45; without the property it reads as 45.0. The lower limit of 1 keeps a zero scale
        // from dividing by zero.
        const int scale = slider->property("scale").isValid() ? slider->property("scale").toInt() : 1;
        return double(slider->value()) / std::max(scale, 1);
    }
    if (auto *spin = qobject_cast<QSpinBox *>(control))
        return spin->value();
    if (auto *spin = qobject_cast<QDoubleSpinBox *>(control))
        return spin->value();
    if (auto *well = qobject_cast<QVColorWell *>(control))
        return QVariant::fromValue(well->color());
    return {};
}

int QVInspectorView::selectedIndex(const QString &outlet) const
{
    // A result of -1 means either that no such pop-up exists or that it has no current entry.
    const auto *popUp = findChild<QComboBox *>(outlet);
    return popUp ? popUp->currentIndex() : -1;
}

// Symbols and layers

void QVInspectorView::selectSymbol(qint64 index, bool announce)
{
    // The selection has to be set first, because the scroll that follows goes to whatever is
    // selected.
    _symbolView->setSelectedIndex(index, announce);
    _symbolView->scrollToSelection();
}

void QVInspectorView::selectSymbolsTableRow(qint64 row)
{
    // A row outside the model leaves the present selection alone rather than clearing it;
    // deselectAllSymbolsTableRows() does the clearing. The check also means the narrowing to int
    // below cannot lose anything.
    if (row < 0 || row >= _symbolsModel->rowCount())
        return;
    _symbolsTable->showChosenRow(int(row));
    _symbolsTable->scrollTo(_symbolsModel->index(int(row), 0));
}

void QVInspectorView::reloadSymbolsTable()
{
    // The key may have been replaced (removing unused types, a library key).
    _symbolsModel->setKey(_document ? _document->key() : nullptr);
}

QList<qint64> QVInspectorView::selectedSymbolsTableRows() const
{
    // Qt gives selected rows in no promised order, so they are sorted: rows picked as 7, 2, 5 come
    // back as 2, 5, 7. With nothing selected the list is empty.
    QList<qint64> rows;
    for (const QModelIndex &index : _symbolsTable->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool QVInspectorView::symbolsListShowing() const
{
    // Only the sub-tab is looked at: any but the first counts as the list, even when another panel
    // tab is in front.
    return _symbolsTabs->currentIndex() != 0;
}

void QVInspectorView::deselectAllSymbolsTableRows()
{
    _symbolsTable->showChosenRow(-1);
}

int QVInspectorView::selectedLayersTableRow() const
{
    return _layersTable->selectedRow();
}

void QVInspectorView::reloadLayersTable()
{
    _layersTable->layersModel()->reloadData();
}

void QVInspectorView::showLayersTableOrder()
{
    _layersTable->setupLayersTableSortIndicator();
}
