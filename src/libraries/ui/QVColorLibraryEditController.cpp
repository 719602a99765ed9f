/*
 * Runs the colour library window: one tab lists the document's colours for editing or the shared
 * library for viewing, the other explores a single main colour. This object is the data source of
 * both tables; _libraryMode decides which library fills the list, and the selected colour fills
 * the spectrum table. Edits pass through helpers that register their own inverse for undo, change
 * the colour and then call the changed handler. After a change of mode or library the tables are
 * reloaded first and the selection is shown after that.
 */
#include "libraries/ui/QVColorLibraryEditController.h"

#include "foundation/ZQTextEntrySheetManager.h"
#include "libraries/QVLibraryEditorOwner.h"
#include "libraries/QVLibraryRowsDrag.h"
#include "libraries/ui/QVColorWell.h"
#include "libraries/ui/QVTransmissionValuesTableView.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/Strings.h"
#include "platform/TableDataSourceModel.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "platform/ui/WindowConventions.h"

#include <QAction>
#include <QButtonGroup>
#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace
{

const QString NameColumn = QStringLiteral("name");
const QString FullNameColumn = QStringLiteral("fname");
const QString WavelengthColumn = QStringLiteral("nm");
const QString TransmissionColumn = QStringLiteral("tv");

// The spectrum's samples are edited as text, so that no spin box rounds them.
QString numberText(double value)
{
    // The shortest form reads back to the same double, so a sample whose editor closes untouched
    // compares equal in setObjectValue and is not written.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// The transmission field: one decimal for a fraction, the plain number otherwise.
QString transmissionText(const std::optional<double> &transmission)
{
    if (!transmission)
        return QString();
    // A whole 45 shows as "45" and 45.27 as "45.3". Infinity equals its own floor, hence the
    // separate test for finite values.
    const double value = *transmission;
    if (!std::isfinite(value) || value != std::floor(value))
        return QString::asprintf("%3.1f", value);
    return numberText(value);
}

// One cell of a colour, by column (and spectrum index for "tv"), with its inverse.
QVariant entryValue(const QVColorEntry &entry, const QString &column, qint64 index)
{
    // The index matters only for the spectrum; callers pass -1 for the two name columns. Any other
    // column is taken as a spectrum lookup, and a missing sample gives an invalid variant.
    if (column == NameColumn)
        return entry.name();
    if (column == FullNameColumn)
        return entry.fullName();
    if (const std::optional<double> value = entry.transmissionValueAtIndex(index))
        return *value;
    return {};
}

void setEntryValue(const QVColorEntryPtr &entry, const QString &column, const QVariant &value, qint64 index,
                   UndoManager *undo, const std::function<void()> &changed)
{
    // Has to be read before the change, as it is what the undo step puts back.
    const QVariant old = entryValue(*entry, column, index);
    // The step calls this same function with the old value, and that call registers the step back:
    // after "A" became "B", undo sets "A" and leaves a redo that sets "B". The closure copies the
    // shared pointer, so the colour lives as long as the step does, even when it has left the
    // library.
    if (undo)
        undo->registerUndoWithTarget(entry.get(),
                                     [=] { setEntryValue(entry, column, old, index, undo, changed); });
    if (column == NameColumn)
        entry->setName(value.toString());
    else if (column == FullNameColumn)
        entry->setFullName(value.toString());
    else if (value.isValid())
        entry->setTransmissionValue(value.toDouble(), index);
    if (changed)
        changed();
}

void setEntryColor(const QVColorEntryPtr &entry, const std::optional<Color> &color, UndoManager *undo,
                   const std::function<void()> &changed)
{
    // Kept as an optional, so that undo can return a colour to having no screen colour at all.
    const std::optional<Color> old = entry->color();
    if (undo)
        undo->registerUndoWithTarget(entry.get(), [=] { setEntryColor(entry, old, undo, changed); });
    entry->setColor(color);
    if (changed)
        changed();
}

void setEntryTransmission(const QVColorEntryPtr &entry, const std::optional<double> &transmission,
                          UndoManager *undo, const std::function<void()> &changed)
{
    // As with the screen colour, none is a state of its own here, distinct from 0, and undo can
    // bring it back.
    const std::optional<double> old = entry->transmission();
    if (undo)
        undo->registerUndoWithTarget(entry.get(), [=] { setEntryTransmission(entry, old, undo, changed); });
    entry->setTransmission(transmission);
    if (changed)
        changed();
}

} // namespace

QToolButton *QVColorLibraryEditController::favoritesPullDown(QWidget *parent)
{
    auto *pullDown = new QToolButton(parent);
    pullDown->setText(text("Favorites"));
    pullDown->setPopupMode(QToolButton::InstantPopup);
    pullDown->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto *menu = new QMenu(pullDown);
    // The hidden first action holds index 0. setupPopup leaves it in place when it refills the
    // menu, and favoritePopupSelectedItem counts the favourites from index 1.
    menu->addAction(pullDown->text())->setVisible(false);
    pullDown->setMenu(menu);
    return pullDown;
}

QVColorLibraryEditController::QVColorLibraryEditController(QVLibraryEditorOwner *owner)
    : QVLibraryListEditController(owner, ColorEntryTableDragType)
{
    // Only the title is set here; the contents are made in setUp. Several methods therefore test
    // their widgets or models before using them.
    _cwindow->setWindowTitle(text("Color Library"));
}

QVColorLibraryEditController::~QVColorLibraryEditController() = default;

void QVColorLibraryEditController::registerWithOwner(QVLibraryEditorOwner *owner,
                                                     QVLibraryEditWindow *controller)
{
    if (owner)
        owner->setColorLibraryEditController(controller);
}

void QVColorLibraryEditController::setUp()
{
    buildWindow();
    // Explore is the last tab added. Making it current runs tabSelected, which fills that tab;
    // with no stored tab the first one stays in front.
    if (UserDefaults::standard().stringForKey(LastTabKey).value_or(QString()) == ExploreTabIdentifier)
        _tabview->setCurrentIndex(_tabview->count() - 1);
    updateSelection();
}

// The window

void QVColorLibraryEditController::buildWindow()
{
    auto *layout = new QVBoxLayout(_cwindow);
    auto *bar = new QMenuBar(_cwindow);
    layout->setMenuBar(bar);
    _tabview = new QTabWidget(_cwindow);
    _tabview->addTab(buildLibraryTab(), text("Edit"));
    // Tabs are recognised by this data and not by their text, because setLibraryMode changes the
    // first tab's title between Edit and View.
    _tabview->tabBar()->setTabData(0, LibraryTabIdentifier);
    _tabview->addTab(buildExploreTab(), text("Explore"));
    _tabview->tabBar()->setTabData(1, ExploreTabIdentifier);
    layout->addWidget(_tabview);
    // Connected only once both tabs exist. Adding the first tab makes it current and emits this
    // signal, so an earlier connection would run tabSelected and overwrite the remembered tab
    // before setUp reads it.
    connect(_tabview, &QTabWidget::currentChanged, this, &QVColorLibraryEditController::tabSelected);
    buildMenus(bar);
    // Wide enough for the spectrum table's headers.
    _cwindow->resize(680, 540);
}

QWidget *QVColorLibraryEditController::buildLibraryTab()
{
    auto *tab = new QWidget;

    // Edit (tag 1) and View (tag 0).
    QHBoxLayout *modeRow = makeModeCells(tab, "Document Colors", "Shared Library");
    // The tags run opposite to the positions in _modeCells. The mode is read and set by position:
    // cell 0 is the document, cell 1 the shared library.
    _modeCells[0]->setProperty("tag", 1);
    _modeCells[1]->setProperty("tag", 0);
    _modeCells[0]->setChecked(true);

    _favsButton = favoritesPullDown(tab);
    // Refilled each time it opens, so the menu follows the current favourites and offers adding
    // only when there is a colour to add.
    connect(_favsButton->menu(), &QMenu::aboutToShow, this, [this] { buttonWillPopUp(_favsButton); });
    connect(_favsButton->menu(), &QMenu::triggered, this,
            &QVColorLibraryEditController::favoritePopupSelectedItem);
    makeFindField(tab, "Find Color", [this](const QString &text) { findColor(text); });

    auto *top = new QHBoxLayout;
    top->addLayout(modeRow);
    top->addStretch();
    top->addWidget(_favsButton);
    top->addWidget(_findField);

    makeLibraryTable(tab, {NameColumn, FullNameColumn}, {text("Name"), text("Full Name")}, this);
    WindowConventions::fitColumns(_libtable, 1);
    _libtable->setColumnWidth(0, 110);
    _libtable->setMinimumWidth(320);

    QHBoxLayout *listButtons = makeListButtons(tab);
    connect(_addEntryButton, &QPushButton::clicked, this, &QVColorLibraryEditController::addEntry);
    connect(_deleteEntryButton, &QPushButton::clicked, this, &QVColorLibraryEditController::deleteEntry);
    auto *listColumn = new QVBoxLayout;
    listColumn->addWidget(_libtable, 1);
    listColumn->addLayout(listButtons);

    _screenColorWell = new QVColorWell(tab);
    connect(_screenColorWell, &QVColorWell::colorChanged, this,
            &QVColorLibraryEditController::screenColorChange);
    _transField = new QLineEdit(tab);
    _transField->setMaximumWidth(80);
    _transField->setAlignment(Qt::AlignRight);
    // Qt emits this on Return and also when the field loses focus, so the slot has to cope with a
    // number that did not change.
    connect(_transField, &QLineEdit::editingFinished, this,
            &QVColorLibraryEditController::transmissionValueChange);
    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(text("Screen color:"), tab), 0, 0);
    fields->addWidget(_screenColorWell, 0, 1, Qt::AlignLeft);
    fields->addWidget(new QLabel(text("Transmission (%):"), tab), 1, 0);
    fields->addWidget(_transField, 1, 1, Qt::AlignLeft);
    fields->setColumnStretch(2, 1);

    _transview = new QVTransmissionView(tab);
    _transview->setOwner(this);
    _transview->setMinimumSize(240, 120);
    _tvtable = new QVTransmissionValuesTableView(tab);
    // Owned by the table view through its parent, while its data source is this controller;
    // windowWillClose cuts that tie.
    _tvModel = new TableDataSourceModel({WavelengthColumn, TransmissionColumn},
                                        {text("Wavelength (nm)"), text("Transmission (%)")}, _tvtable);
    _tvModel->setDataSource(this);
    _tvtable->setModel(_tvModel);
    _tvtable->setSelectionBehavior(QAbstractItemView::SelectRows);
    _tvtable->setSelectionMode(QAbstractItemView::SingleSelection);
    _tvtable->horizontalHeader()->setHighlightSections(false);
    WindowConventions::fitColumns(_tvtable, 1);
    auto *detailColumn = new QVBoxLayout;
    detailColumn->addLayout(fields);
    detailColumn->addWidget(_transview, 1);
    detailColumn->addWidget(_tvtable, 1);

    auto *middle = new QHBoxLayout;
    middle->addLayout(listColumn, 3);
    middle->addLayout(detailColumn, 2);

    _colorsScroll = new QScrollArea(tab);
    _colorsScroll->setFixedHeight(56);
    _colorsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    _colorsScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Made without a parent because the scroll area takes ownership in setWidget.
    _colorswatch = new QVColorsView;
    _colorswatch->setOwner(this);
    _colorsScroll->setWidget(_colorswatch);
    _colorswatch->awakeFromNib();

    auto *layout = new QVBoxLayout(tab);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    layout->addWidget(_colorsScroll);
    return tab;
}

void QVColorLibraryEditController::buildMenus(QMenuBar *bar)
{
    addFileMenu(
        bar, [this] { importSetupFile(); }, [this] { saveDocumentTo(); });

    // The find field sits on the library tab, so the command brings that tab forward.
    addEditMenu(bar, QStringLiteral("Find Color"), [this] { selectTabWithIdentifier(LibraryTabIdentifier); });

    QMenu *colors = bar->addMenu(text("Colors"));
    // The state of the commands depends on the mode and the selection, so it is worked out again
    // each time the menu opens.
    connect(colors, &QMenu::aboutToShow, this, [this] { validateMenus(); });
    connect(addCommand(colors, QStringLiteral("Sort by Hue"), {}), &QAction::triggered, this,
            &QVColorLibraryEditController::sortColorsByHue);
    connect(addCommand(colors, QStringLiteral("Sort by Name"), {}), &QAction::triggered, this,
            &QVColorLibraryEditController::sortColorsByName);
    connect(addCommand(colors, QStringLiteral("Sort by Full Name"), {}), &QAction::triggered, this,
            &QVColorLibraryEditController::sortColorsByFullName);
    colors->addSeparator();
    _setColorFromTransItem = addCommand(colors, QStringLiteral("Set Color from Transmission"), {});
    connect(_setColorFromTransItem, &QAction::triggered, this,
            &QVColorLibraryEditController::setColorWithTransmission);
    _showTransColorsItem = addCommand(colors, QStringLiteral("Show Transmission Colors"), {});
    // Qt flips the mark of a checkable action before the slot runs. The slot then toggles the
    // swatches and validateMenus sets the mark from them, so the swatch view decides what is
    // shown.
    _showTransColorsItem->setCheckable(true);
    connect(_showTransColorsItem, &QAction::triggered, this,
            &QVColorLibraryEditController::showTransmissionColorsChange);
    colors->addSeparator();
    connect(addCommand(colors, QStringLiteral("Search Prefixes..."), {}), &QAction::triggered, this,
            &QVColorLibraryEditController::setSearchPrefixes);
}

void QVColorLibraryEditController::validateMenus()
{
    QVLibraryEditController::validateMenus();
    // The menus are built after the tabs, so the command may not exist yet when this is called. It
    // needs a selected colour and the document's own list, as the shared library is not edited.
    if (_setColorFromTransItem)
        _setColorFromTransItem->setEnabled(!_libraryMode && selectedEntry());
    if (_showTransColorsItem)
        _showTransColorsItem->setChecked(_colorswatch->showTransmissionColors());
}

void QVColorLibraryEditController::windowWillClose()
{
    // Both models are made in the same step, so one test serves for both. Once they are detached,
    // a table view that still repaints during closing no longer calls into this controller.
    if (_libraryModel) {
        _libraryModel->setDataSource(nullptr);
        _tvModel->setDataSource(nullptr);
    }
    QVLibraryEditController::windowWillClose();
}

// The lists

std::shared_ptr<QVColorLibrary> QVColorLibraryEditController::colors() const
{
    return _editorowner ? _editorowner->colors() : nullptr;
}

QStringList QVColorLibraryEditController::favoriteColors() const
{
    return _editorowner ? _editorowner->favoriteColors() : QStringList();
}

void QVColorLibraryEditController::setFavoriteColors(const QStringList &favorites)
{
    if (_editorowner)
        _editorowner->setFavoriteColors(favorites);
}

void QVColorLibraryEditController::updatedColors()
{
    // The rows must match the new library before the selection is read from them.
    reloadTables();
    updateSelection();
}

std::shared_ptr<QVColorLibrary> QVColorLibraryEditController::shownLibrary() const
{
    return _libraryMode ? QVColorLibrary::sharedQVColorLibrary() : colors();
}

void QVColorLibraryEditController::setLibraryMode(bool viewMode)
{
    // Set before anything else, because shownLibrary, the tables and the selection below all
    // depend on it.
    _libraryMode = viewMode;
    _addEntryButton->setVisible(!viewMode);
    _deleteEntryButton->setVisible(!viewMode);
    _screenColorWell->setEnabled(!viewMode);
    _transField->setReadOnly(viewMode);
    _tabview->setTabText(0, viewMode ? text("View") : text("Edit"));
    // The mode control follows, also when a favourite or a search switched the mode.
    _modeCells[viewMode ? 1 : 0]->setChecked(true);
    reloadTables();
    updateSelection();
}

void QVColorLibraryEditController::reloadTables()
{
    // Library changes can be announced before the window has been built.
    if (!_libraryModel)
        return;
    _libraryModel->reloadData();
    _tvModel->reloadData();
    // The strip's size follows the number of colours, so it is set before the repaint.
    _colorswatch->setupFrameSize();
    _colorswatch->update();
}

void QVColorLibraryEditController::updateSelection()
{
    if (!_libtable)
        return;
    const QVColorEntryPtr entry = selectedEntry();
    // White stands both for no selection and for a colour without a screen colour.
    _screenColorWell->setColor(entry ? entry->color().value_or(Color::whiteColor()) : Color::whiteColor());
    // Setting the text from code does not emit editingFinished, so showing a colour does not count
    // as an edit of its transmission.
    _transField->setText(entry ? transmissionText(entry->transmission()) : QString());
    // The spectrum rows belong to the selected colour, so their number can change with every
    // selection.
    _tvModel->reloadData();
    // Without a selected colour the strip keeps its previous index.
    if (entry)
        _colorswatch->setSelectionIndex(indexOfSelectedEntry());
    _transview->update();
    validateMenus();
}

// Selecting across the lists

void QVColorLibraryEditController::selectColorEntry(const QVColorEntryPtr &entry)
{
    if (!entry)
        return;
    // The document's colours are searched first, then the shared library. A colour found in
    // neither leaves mode and selection as they are.
    const std::shared_ptr<QVColorLibrary> own = colors();
    const qint64 ownIndex = own ? own->indexOfEntry(entry) : QVColorLibrary::NotFound;
    if (ownIndex >= 0) {
        // The mode goes first: the index counts rows of the library it was found in, and that
        // library has to be the one shown when the row is selected.
        setLibraryMode(false);
        selectEntryAtIndex(ownIndex);
        return;
    }
    const std::shared_ptr<QVColorLibrary> shared = QVColorLibrary::sharedQVColorLibrary();
    const qint64 sharedIndex = shared ? shared->indexOfEntry(entry) : QVColorLibrary::NotFound;
    if (sharedIndex >= 0) {
        setLibraryMode(true);
        selectEntryAtIndex(sharedIndex);
    }
}

QVColorEntryPtr QVColorLibraryEditController::colorEntryMatching(const QString &favorite) const
{
    // A favourite reads as name, separator, full name, and only the part before the first
    // separator is looked up. For name "A1" with full name "Warm Red" the search is for "A1", and
    // a colour of the document wins over one of the shared library. Text without a separator
    // matches nothing.
    const qsizetype separator = favorite.indexOf(FavoriteSeparator);
    if (separator < 0)
        return nullptr;
    const QString name = favorite.left(separator);
    if (const std::shared_ptr<QVColorLibrary> own = colors())
        if (QVColorEntryPtr entry = own->entryForName(name))
            return entry;
    const std::shared_ptr<QVColorLibrary> shared = QVColorLibrary::sharedQVColorLibrary();
    return shared ? shared->entryForName(name) : nullptr;
}

void QVColorLibraryEditController::selectColorEntryMatching(const QString &favorite)
{
    selectColorEntry(colorEntryMatching(favorite));
}

// Favourites

void QVColorLibraryEditController::addFavoriteColor(const QString &favorite)
{
    QStringList favorites = favoriteColors();
    // The whole text is compared, so two colours with the same name but different full names are
    // separate favourites.
    if (favorites.contains(favorite))
        return;
    favorites.append(favorite);
    setFavoriteColors(favorites);
}

void QVColorLibraryEditController::addFavoriteColorEntry(const QVColorEntryPtr &entry)
{
    if (entry)
        addFavoriteColor(entry->name() + FavoriteSeparator + entry->fullName());
}

void QVColorLibraryEditController::addFavoriteFromMenu(const QVColorEntryPtr &entry)
{
    if (!entry)
        return;
    // Adding to the list makes no call to mark the document as changed, so the menu command does
    // it afterwards.
    addFavoriteColorEntry(entry);
    markDocumentChanged();
}

void QVColorLibraryEditController::setupPopup(QMenu *popup, const QStringList &favorites, int options)
{
    const QList<QAction *> actions = popup->actions();
    // Starts at 1 to keep the hidden title action. The loop walks a copy of the list, so removing
    // from the menu does not shift it, and each action is deleted as well because removeAction
    // only takes it out of the menu.
    for (qsizetype i = 1; i < actions.size(); ++i) {
        popup->removeAction(actions.at(i));
        delete actions.at(i);
    }
    for (const QString &favorite : favorites) {
        QString title = favorite;
        // A single ampersand would mark a keyboard shortcut in a Qt menu; doubled, it shows as
        // itself. The action's text can thus differ from the favourite, which is why a choice is
        // resolved by position. The copy is needed because replace works in place.
        popup->addAction(title.replace(u'&', QStringLiteral("&&")));
    }
    if (!(options & FavoriteCommands))
        return;
    // With three favourites the actions are the hidden title at 0, favourites at 1 to 3, the
    // separator at 4, then adding at 5 and deleting at 6. With none, there is no separator and
    // nothing to delete.
    if (!favorites.isEmpty() && (options & (OfferAdding | OfferDeleting)))
        popup->addSeparator()->setText(text("----"));
    if (options & OfferAdding)
        popup->addAction(text("Add Favorite"))->setData(AddFavoriteCommand);
    if (!favorites.isEmpty() && (options & OfferDeleting))
        popup->addAction(text("Delete Favorite"))->setData(DeleteFavoriteCommand);
}

void QVColorLibraryEditController::buttonWillPopUp(QToolButton *button)
{
    bool canAdd = false;
    // Each tab's button adds a different colour: the one selected in the list here, the main
    // colour of the Explore tab below.
    if (button == _favsButton)
        canAdd = selectedEntry() != nullptr;
    else if (button == _exploreFavsButton)
        canAdd = _exploreMainEntry != nullptr;
    else
        return;
    // Deleting is requested every time; setupPopup drops it when the list is empty.
    setupPopup(button->menu(), favoriteColors(),
               FavoriteCommands | OfferDeleting | (canAdd ? OfferAdding : 0));
}

void QVColorLibraryEditController::favoritePopupSelectedItem(QAction *item)
{
    const QStringList favorites = favoriteColors();
    const qsizetype index = _favsButton->menu()->actions().indexOf(item);
    // Position 2 in the menu is favourite 1 of the list, because of the hidden title. The commands
    // lie beyond the favourites and are told apart by their data.
    if (index >= 1 && index <= favorites.size())
        selectColorEntryMatching(favorites.at(index - 1));
    else if (item->data() == DeleteFavoriteCommand)
        chooseFavoriteToRemove();
    else if (item->data() == AddFavoriteCommand)
        addFavoriteFromMenu(selectedEntry());
}

void QVColorLibraryEditController::chooseFavoriteToRemove()
{
    // A chooser left from before is refilled, since the favourites may have changed since it was
    // made.
    if (_chooser) {
        setupZQItemChooser(*_chooser);
    } else {
        _chooser = std::make_shared<ZQItemChooser>(this);
        _chooser->awakeFromNib();
    }
    // The sheet is modal: it has ended when the run answers.
    const std::shared_ptr<ZQItemChooser> chooser = _chooser;
    // The local pointer keeps the chooser alive through its modal run, whatever happens to
    // _chooser meanwhile. The answer goes straight on to the removal.
    didEndRemoveFavoriteSheet(chooser->runModalForWindow(_cwindow));
}

void QVColorLibraryEditController::setupZQItemChooser(ZQItemChooser &chooser)
{
    chooser.removeAllItems();
    // Titles are added in the order of the favourites, so the position chosen is directly the
    // index to remove.
    for (const QString &favorite : favoriteColors())
        chooser.addItemWithTitle(favorite);
    chooser.setMessage(text("Choose favorite to delete:"));
}

void QVColorLibraryEditController::didEndRemoveFavoriteSheet(qint64 returnCode)
{
    QStringList favorites = favoriteColors();
    // The code is the index of the chosen favourite; anything outside the list, such as a negative
    // code, removes nothing.
    if (returnCode >= 0 && returnCode < favorites.size()) {
        favorites.removeAt(returnCode);
        setFavoriteColors(favorites);
        // The Explore tab shows swatches of the same favourites and would keep the removed one
        // otherwise.
        setupExploreFavoriteSwatches();
        markDocumentChanged();
    }
    // Released after every run, with or without a removal, so the next one starts with a new
    // chooser.
    _chooser.reset();
}

// Finding colours

std::shared_ptr<QVColorLibrary> QVColorLibraryEditController::colorsForColorEntryFinder(QVColorEntryFinder &)
{
    return colors();
}

void QVColorLibraryEditController::resultReturnedFromQVColorEntryFinder(QVColorEntryFinder &finder)
{
    // The tab in front when the result arrives decides its use: a row selected in the list, or the
    // main colour to explore.
    if (selectedTabIdentifier() == LibraryTabIdentifier)
        selectColorEntry(finder.selectedEntry());
    else
        setExploreColorEntry(finder.selectedEntry());
}

void QVColorLibraryEditController::findColor(const QString &string)
{
    const auto finder = QVColorEntryFinder::colorEntryFinderWithDelegate(this, QVariant());
    // A colour is taken here only if the finder answers false and already holds one. Being its
    // delegate, this controller can also receive a result through
    // resultReturnedFromQVColorEntryFinder.
    if (!finder->findColorEntryWithString(string, _cwindow, nullptr) && finder->selectedEntry())
        selectColorEntry(finder->selectedEntry());
}

void QVColorLibraryEditController::setSearchPrefixes()
{
    // The guarded pointer turns null when the controller is destroyed, so an answer that comes
    // later is dropped. The text last entered is kept in _prefixesField and offered again as the
    // starting text.
    const QPointer<QVColorLibraryEditController> self(this);
    ZQTextEntrySheetManager::runTextEntrySheetWithWindow(
        _cwindow,
        [self](const QString &input) {
            if (self)
                self->didEndSearchPrefixesSheet(input);
        },
        text("Limit search to names that begin with:"),
        text("Separate prefixes with commas.  Use ## for any number.\nLeave blank to search all entries."),
        _prefixesField->text());
}

void QVColorLibraryEditController::didEndSearchPrefixesSheet(const QString &input)
{
    _prefixesField->setText(input);
}

// Tabs

QString QVColorLibraryEditController::selectedTabIdentifier() const
{
    return _tabview->tabBar()->tabData(_tabview->currentIndex()).toString();
}

void QVColorLibraryEditController::selectTabWithIdentifier(const QString &identifier)
{
    // An unknown identifier leaves the current tab, and choosing the tab already in front emits no
    // change.
    for (int index = 0; index < _tabview->count(); ++index)
        if (_tabview->tabBar()->tabData(index).toString() == identifier)
            _tabview->setCurrentIndex(index);
}

void QVColorLibraryEditController::tabSelected(int index)
{
    const QString identifier = _tabview->tabBar()->tabData(index).toString();
    if (identifier == LibraryTabIdentifier) {
        // The colour in hand goes along with the change of tab. Back on the list, the explored
        // colour is selected, which may switch between document and shared library; without one
        // the list keeps its own selection.
        if (_exploreMainEntry)
            selectColorEntry(_exploreMainEntry);
    } else if (identifier == ExploreTabIdentifier) {
        // In the other direction the selected colour becomes the one to explore. With none
        // selected, the previous main colour stays.
        if (const QVColorEntryPtr entry = selectedEntry())
            setExploreColorEntry(entry);
        setupExploreFavoriteSwatches();
    }
    // Read back by setUp, which opens the window on this tab the next time.
    UserDefaults::standard().setObject(identifier, LastTabKey);
}

// Undoable changes

void QVColorLibraryEditController::listChanged(bool countChanged)
{
    if (!_libraryModel)
        return;
    // A renamed or recoloured entry needs only the repaint; the strip is measured again when
    // colours were added or removed.
    if (countChanged)
        _colorswatch->setupFrameSize();
    _colorswatch->update();
    QVLibraryListEditController::listChanged(countChanged);
}

void QVColorLibraryEditController::setColor(const Color &color, const QVColorEntryPtr &entry)
{
    // Shared colours can be selected but not changed, so the mode is checked here for every
    // caller, the colour well as well as the menu command.
    if (_libraryMode || !entry)
        return;
    setEntryColor(entry, color, undoManager(), changedHandler(false));
}

void QVColorLibraryEditController::setTransmission(double transmission, const QVColorEntryPtr &entry)
{
    // The same barrier as for the screen colour: in View mode nothing is changed and no undo step
    // is registered.
    if (_libraryMode || !entry)
        return;
    setEntryTransmission(entry, transmission, undoManager(), changedHandler(false));
}

// Actions

void QVColorLibraryEditController::modeChange()
{
    // Cell 1 is the shared library, the same position that setLibraryMode checks.
    setLibraryMode(_modeCells[1]->isChecked());
}

QVColorEntryPtr QVColorLibraryEditController::newEntry() const
{
    return QVColorEntry::colorEntry();
}

QMimeData *QVColorLibraryEditController::clipboardData(const QVColorEntry &entry) const
{
    return pasteboardDataForEntry(entry);
}

QVColorEntryPtr QVColorLibraryEditController::pastedEntry(const QMimeData *data) const
{
    return entryFromPasteboard(data);
}

QMimeData *QVColorLibraryEditController::pasteboardDataForEntry(const QVColorEntry &entry)
{
    // The archive helper takes a shared pointer while the caller has only a reference, so a copy
    // of the colour is made for it.
    return archivedEntryData(std::make_shared<QVColorEntry>(entry), ColorEntryPasteboardType);
}

QVColorEntryPtr QVColorLibraryEditController::entryFromPasteboard(const QMimeData *data)
{
    QVColorLibrary::archiveClasses();
    return unarchivedEntry(data, ColorEntryPasteboardType, QStringLiteral("QVColorEntry"));
}

void QVColorLibraryEditController::sortColorsByHue()
{
    sortWith(&QVColorLibrary::sortEntriesByHue);
}

void QVColorLibraryEditController::sortColorsByName()
{
    sortWith(&QVColorLibrary::sortEntriesByName);
}

void QVColorLibraryEditController::sortColorsByFullName()
{
    sortWith(&QVColorLibrary::sortEntriesByFullName);
}

void QVColorLibraryEditController::screenColorChange()
{
    if (const QVColorEntryPtr entry = selectedEntry())
        setColor(_screenColorWell->color(), entry);
}

void QVColorLibraryEditController::transmissionValueChange()
{
    const QVColorEntryPtr entry = selectedEntry();
    if (!entry)
        return;
    bool isNumber = false;
    // Read in the C locale, so the decimal sign is a point whatever the user's settings, matching
    // the text that transmissionText writes.
    const double value = QLocale::c().toDouble(_transField->text().trimmed(), &isNumber);
    // An equal number registers no undo step. A colour without a transmission is unequal to any
    // number, so its first entry is stored, 0 included.
    if (isNumber && entry->transmission() != value)
        setTransmission(value, entry);
    // What the colour holds, also after text that is not a number.
    _transField->setText(transmissionText(entry->transmission()));
}

void QVColorLibraryEditController::setColorWithTransmission()
{
    // The calculated colour goes through setColor and can be undone like one picked by hand.
    const QVColorEntryPtr entry = selectedEntry();
    if (!entry)
        return;
    // A spectrum too short for a colour leaves the screen colour as it is.
    if (const std::optional<Color> color = entry->colorWithTransmissionValues())
        setColor(*color, entry);
}

void QVColorLibraryEditController::showTransmissionColorsChange()
{
    // The action's own mark is not consulted; validateMenus copies the new state to it.
    _colorswatch->toggleShowTransmissionColors();
    validateMenus();
}

void QVColorLibraryEditController::saveDocumentTo()
{
    if (_editorowner)
        _editorowner->exportColorsFromWindow(_cwindow);
}

void QVColorLibraryEditController::importSetupFile()
{
    if (_editorowner)
        _editorowner->importSetupFile(_cwindow);
}

// The tables

qint64 QVColorLibraryEditController::numberOfRows(const TableDataSourceModel &table) const
{
    // One source serves two tables, told apart by address. Whatever is not the list is treated as
    // the spectrum table.
    if (&table == _libraryModel) {
        const std::shared_ptr<QVColorLibrary> shown = shownLibrary();
        return shown ? shown->count() : 0;
    }
    // One row per sample of the selected colour, and none without a selection.
    const QVColorEntryPtr entry = selectedEntry();
    return entry ? entry->transmissionValues().size() : 0;
}

QVariant QVColorLibraryEditController::objectValue(const TableDataSourceModel &table, const QString &column,
                                                   qint64 row) const
{
    if (&table == _libraryModel) {
        const std::shared_ptr<QVColorLibrary> shown = shownLibrary();
        const QVColorEntryPtr entry = shown ? shown->entryAtIndex(row) : nullptr;
        // Other columns are turned away here because entryValue would take them as a spectrum
        // lookup, with -1 as its index.
        if (!entry || (column != NameColumn && column != FullNameColumn))
            return {};
        return entryValue(*entry, column, -1);
    }
    const QVColorEntryPtr entry = selectedEntry();
    if (!entry)
        return {};
    if (column == WavelengthColumn) {
        // The wavelength follows from the row alone, not from the colour, and a row without one
        // leaves the cell empty.
        const std::optional<int> wavelength = QVColorEntry::transmissionWavelengthForIndex(row);
        return wavelength ? QVariant(*wavelength) : QVariant();
    }
    if (column == TransmissionColumn) {
        const std::optional<double> value = entry->transmissionValueAtIndex(row);
        return value ? QVariant(numberText(*value)) : QVariant();
    }
    return {};
}

bool QVColorLibraryEditController::isEditable(const TableDataSourceModel &table, const QString &column,
                                              qint64) const
{
    // The shared library is for viewing only, in the spectrum as in the list.
    if (_libraryMode)
        return false;
    return &table == _libraryModel ? (column == NameColumn || column == FullNameColumn)
                                   : column == TransmissionColumn;
}

void QVColorLibraryEditController::setObjectValue(TableDataSourceModel &table, const QVariant &value,
                                                  const QString &column, qint64 row)
{
    // This also rules out the shared library, so the library written to below is the document's.
    if (!isEditable(table, column, row))
        return;
    if (&table == _libraryModel) {
        const QVColorEntryPtr entry = shownLibrary()->entryAtIndex(row);
        // Closing the editor without a change of text adds no undo step.
        if (!entry || entryValue(*entry, column, -1).toString() == value.toString())
            return;
        setEntryValue(entry, column, value.toString(), -1, undoManager(), changedHandler(false));
        return;
    }
    const QVColorEntryPtr entry = selectedEntry();
    bool isNumber = false;
    const double number = QLocale::c().toDouble(value.toString().trimmed(), &isNumber);
    // The comparison is by number, not by text: "12.50" typed over 12.5 changes nothing. Text that
    // is no plain number, such as "50%", is ignored and the sample stays.
    if (!entry || !isNumber || entry->transmissionValueAtIndex(row) == number)
        return;
    setEntryValue(entry, column, number, row, undoManager(), changedHandler(false));
}

void QVColorLibraryEditController::rowsMoved(const QList<qint64> &rows)
{
    QVLibraryEditController::rowsMoved(rows);
    // The order of the swatches changed but not their number, so a repaint is enough.
    _colorswatch->update();
}

void QVColorLibraryEditController::sortByColumn(const QString &column)
{
    if (column == NameColumn)
        sortColorsByName();
    else if (column == FullNameColumn)
        sortColorsByFullName();
}
