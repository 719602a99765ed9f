/*
 * Drives the gobo window: it builds the widgets, answers what both tables ask, and turns clicks,
 * drops, menu commands and cell edits into changes of a gobo list. One flag, _libraryMode, picks
 * the list that shownLibrary answers, and the tables, the search and the edit tests follow it. The
 * property table and the image well show the entry at the selected row, which is looked up afresh
 * instead of being kept. A change goes to the entry or list first; updatedGobos or updateSelection
 * then reads it back into the widgets.
 */
#include "libraries/ui/QVGoboLibraryEditController.h"

#include "foundation/ZQXMLObject.h"
#include "libraries/QVLibraryEditorOwner.h"
#include "libraries/QVLibraryRowsDrag.h"
#include "libraries/ui/QVGoboImageView.h"
#include "libraries/ui/QVGoboPropertiesTableView.h"
#include "platform/Dialogs.h"
#include "platform/Geometry.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/Strings.h"
#include "platform/TableDataSourceModel.h"
#include "platform/UndoManager.h"
#include "platform/ui/WindowConventions.h"

#include <QAction>
#include <QButtonGroup>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace
{

// Column identifiers, not property keys: they are given to the table models and come back in
// objectValue, isEditable, setObjectValue and sortByColumn, where they are compared.
// setObjectValue translates the first two into the entry's keys.
const QString NameColumn = QStringLiteral("gname");
const QString CategoryColumn = QStringLiteral("gtype");
const QString LabelColumn = QStringLiteral("hkey");
const QString ValueColumn = QStringLiteral("gvalue");

// One property of a gobo, with its inverse: none removes the property. A new "gfile" drops the
// image the entry had, so that the well loads the named file.
void setEntryProperty(const QVGoboEntryPtr &entry, const QString &key, const std::optional<QString> &value,
                      UndoManager *undo, const std::function<void()> &changed)
{
    // Read before the change, because the undo closure takes its own copy of it. Renaming "A" to
    // "B" registers a call that sets "A"; when that call runs it finds "B" here and registers the
    // way back, which gives redo.
    const std::optional<QString> old = entry->property(key);
    if (undo)
        undo->registerUndoWithTarget(entry.get(), [=] { setEntryProperty(entry, key, old, undo, changed); });
    if (value)
        entry->setProperty(key, *value);
    else
        entry->removeProperty(key);
    // Has to come before the callback, which refreshes the image well from the entry. Undo and
    // redo pass through here too, so going back to an earlier file name also drops the image.
    if (key == QVGoboEntry::FileKey)
        entry->unloadImageRep();
    if (changed)
        changed();
}

// The list is asked of Qt at run time, so the open panel offers the formats that the installed
// image plugins can read. The names come without a dot, such as "png".
QStringList imageFileTypes()
{
    QStringList types;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        types.append(QString::fromLatin1(format));
    return types;
}

} // namespace

// The base constructor has already made _cwindow, so the title can be set here. The contents wait
// for setUp, which awakeFromNib calls once the whole object exists.
QVGoboLibraryEditController::QVGoboLibraryEditController(QVLibraryEditorOwner *owner)
    : QVLibraryListEditController(owner, GoboEntryTableDragType)
{
    _cwindow->setWindowTitle(text("Templates"));
}

QVGoboLibraryEditController::~QVGoboLibraryEditController() = default;

// A null controller makes the owner forget this window. The owner comes as an argument because the
// closing code has already cleared _editorowner by the time it calls this.
void QVGoboLibraryEditController::registerWithOwner(QVLibraryEditorOwner *owner,
                                                    QVLibraryEditWindow *controller)
{
    if (owner)
        owner->setGoboLibraryEditController(controller);
}

// buildWindow comes first, since the mode cells, buttons and models used below are made there. The
// rest brings flag, cells, buttons and tables to the same state as setLibraryMode(true).
void QVGoboLibraryEditController::setUp()
{
    buildWindow();
    // The window opens in view mode on the shared library, the mode control on its view cell.
    _libraryMode = true;
    // Checking a cell from code emits no idClicked, so modeChange does not run from here.
    _modeCells[0]->setChecked(true);
    disableEditing();
    reloadTables();
    updateSelection();
}

// The window

void QVGoboLibraryEditController::buildWindow()
{
    // The widgets made here end up under _cwindow, directly or through a parent of their own, so
    // deleting the window in the base destructor deletes them. The pointers kept as members own
    // nothing.
    auto *layout = new QVBoxLayout(_cwindow);
    auto *bar = new QMenuBar(_cwindow);
    layout->setMenuBar(bar);

    // View (column 0) and Edit (column 1).
    QHBoxLayout *modeRow = makeModeCells(_cwindow, "Shared Library", "Document Templates");
    makeFindField(_cwindow, "Find Template", [this](const QString &text) { findGobo(text); });
    auto *top = new QHBoxLayout;
    top->addLayout(modeRow);
    top->addStretch();
    top->addWidget(_findField);

    makeLibraryTable(_cwindow, {NameColumn, CategoryColumn}, {text("Name"), text("Category")}, this);
    WindowConventions::fitColumns(_libtable, 0);
    _libtable->setMinimumWidth(300);

    QHBoxLayout *listButtons = makeListButtons(_cwindow);
    connect(_addEntryButton, &QPushButton::clicked, this, &QVGoboLibraryEditController::addEntry);
    connect(_deleteEntryButton, &QPushButton::clicked, this, &QVGoboLibraryEditController::deleteEntry);
    // This button is left out of disableEditing, so a gobo can be applied from the shared library
    // as well as from the document's list.
    auto *useButton = button("Use Template", _cwindow);
    connect(useButton, &QPushButton::clicked, this, &QVGoboLibraryEditController::useGobo);
    listButtons->addWidget(useButton);
    auto *listColumn = new QVBoxLayout;
    listColumn->addWidget(_libtable, 1);
    listColumn->addLayout(listButtons);

    _imageview = new QVGoboImageView(_cwindow);
    _imageview->setController(this);
    _chooseFileButton = button("Choose Image...", _cwindow);
    connect(_chooseFileButton, &QPushButton::clicked, this, &QVGoboLibraryEditController::importImage);
    _propertytable = new QVGoboPropertiesTableView(_cwindow);
    _propertyModel = new TableDataSourceModel({LabelColumn, ValueColumn}, {text("Property"), text("Value")},
                                              _propertytable);
    // Both models have this controller as their source. The data methods tell them apart by
    // comparing the model's address with _libraryModel, so that member must be set before any of
    // them is asked.
    _propertyModel->setDataSource(this);
    _propertytable->setModel(_propertyModel);
    _propertytable->setSelectionBehavior(QAbstractItemView::SelectRows);
    _propertytable->setSelectionMode(QAbstractItemView::SingleSelection);
    // The triggers just let an edit begin; isEditable decides for each cell, and refuses them all
    // in view mode.
    _propertytable->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                    QAbstractItemView::SelectedClicked);
    _propertytable->horizontalHeader()->setHighlightSections(false);
    WindowConventions::fitColumns(_propertytable, 1);
    auto *imageRow = new QHBoxLayout;
    imageRow->addStretch();
    imageRow->addWidget(_imageview);
    imageRow->addStretch();
    auto *detailColumn = new QVBoxLayout;
    detailColumn->addLayout(imageRow);
    detailColumn->addWidget(_chooseFileButton, 0, Qt::AlignHCenter);
    detailColumn->addWidget(_propertytable, 1);

    auto *middle = new QHBoxLayout;
    middle->addLayout(listColumn, 1);
    middle->addLayout(detailColumn, 1);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    buildMenus(bar);
    _cwindow->resize(660, 580);
}

void QVGoboLibraryEditController::buildMenus(QMenuBar *bar)
{
    addFileMenu(
        bar, [this] { importSetupFile(); }, [this] { saveDocumentTo(); });

    addEditMenu(bar, QStringLiteral("Find Template"));

    QMenu *templates = bar->addMenu(text("Templates"));
    // Titles stay in plain English here because addCommand translates them; passing them through
    // text first would translate them twice.
    const std::pair<const char *, void (QVGoboLibraryEditController::*)()> sorts[] = {
        {"Sort by Name", &QVGoboLibraryEditController::sortGobosByName},
        {"Sort by Category", &QVGoboLibraryEditController::sortGobosByCategory},
        {"Sort by Manufacturer", &QVGoboLibraryEditController::sortGobosByMfg},
        {"Sort by Description", &QVGoboLibraryEditController::sortGobosByDescription},
    };
    for (const auto &[title, action] : sorts)
        connect(addCommand(templates, QString::fromLatin1(title), {}), &QAction::triggered, this, action);
    templates->addSeparator();
    // The command stays in the menu in view mode, when the button of the same name is hidden.
    // importImage tests the mode itself and then does nothing.
    connect(addCommand(templates, QStringLiteral("Choose Image..."), {}), &QAction::triggered, this,
            &QVGoboLibraryEditController::importImage);
    connect(addCommand(templates, QStringLiteral("Use Template"), {}), &QAction::triggered, this,
            &QVGoboLibraryEditController::useGobo);
}

// The models lose their source before the base lets go of the owner, so a late repaint asks
// nothing of a controller that is closing. One test covers both models, since buildWindow makes
// them together; it fails when the window is closed before setUp ran. A second call does no harm
// to either model.
void QVGoboLibraryEditController::windowWillClose()
{
    if (_libraryModel) {
        _libraryModel->setDataSource(nullptr);
        _propertyModel->setDataSource(nullptr);
    }
    QVGoboLibrary::unloadSharedLibraryImageReps();
    QVLibraryEditController::windowWillClose();
}

// The lists and the modes

QVGoboLibraryPtr QVGoboLibraryEditController::gobos() const
{
    return _editorowner ? _editorowner->gobos() : nullptr;
}

// The common end of changes to the document's list, whether by a cell edit, its undo or an import.
// The tables are reloaded first, so that the selection is then read against the present rows.
void QVGoboLibraryEditController::updatedGobos()
{
    reloadTables();
    updateSelection();
}

QVGoboLibraryPtr QVGoboLibraryEditController::shownLibrary() const
{
    return _libraryMode ? QVGoboLibrary::sharedQVGoboLibrary() : gobos();
}

// Hiding the buttons is just the visible part of view mode. Cell edits are refused by isEditable,
// drops by shouldGoboImageViewRefuseDrag, and image imports by their own tests, so a new way to
// edit needs such a test as well.
void QVGoboLibraryEditController::disableEditing()
{
    for (QPushButton *editing : {_addEntryButton, _deleteEntryButton, _chooseFileButton})
        editing->setVisible(false);
}

void QVGoboLibraryEditController::enableEditing()
{
    for (QPushButton *editing : {_addEntryButton, _deleteEntryButton, _chooseFileButton})
        editing->setVisible(true);
}

// The flag is set before the tables are reloaded, because their rows come through shownLibrary,
// which reads it. With false the editing buttons appear, cell 1 is checked and the document's list
// is shown.
void QVGoboLibraryEditController::setLibraryMode(bool viewMode)
{
    _libraryMode = viewMode;
    if (viewMode)
        disableEditing();
    else
        enableEditing();
    // The two cells form an exclusive group, so checking one unchecks the other. No idClicked
    // follows, so this does not come back through modeChange.
    _modeCells[viewMode ? 0 : 1]->setChecked(true);
    reloadTables();
    updateSelection();
}

// Callable before the window is built, when there is no model yet. The library table goes first,
// since the property rows depend on the entry selected in it.
void QVGoboLibraryEditController::reloadTables()
{
    if (!_libraryModel)
        return;
    _libraryModel->reloadData();
    _propertyModel->reloadData();
}

// Takes no argument and reads the selection itself, so it can be connected to several signals. One
// click may run it twice, once for the selection and once for the current row; the second run
// merely shows the same entry again.
void QVGoboLibraryEditController::updateSelection()
{
    // The library table can send selection signals while buildWindow is still at work and the
    // image well does not exist.
    if (!_imageview)
        return;
    const QVGoboEntryPtr entry = selectedEntry();
    // With no entry selected a null image empties the well, and the property table drops to no
    // rows.
    _imageview->setImage(entry ? entry->imageRep() : QImage());
    _propertyModel->reloadData();
    validateMenus();
}

// Undoable changes

// Actions

void QVGoboLibraryEditController::modeChange()
{
    // Read from the cells and not from the signal: with cell 1 checked this calls
    // setLibraryMode(false), otherwise setLibraryMode(true). Clicking the cell that is already
    // checked just reloads the same list.
    setLibraryMode(!_modeCells[1]->isChecked());
}

QVGoboEntryPtr QVGoboLibraryEditController::newEntry() const
{
    return QVGoboEntry::goboEntry();
}

QMimeData *QVGoboLibraryEditController::clipboardData(const QVGoboEntry &entry) const
{
    return pasteboardDataForEntry(entry);
}

// The field is added here and not in entryFromPasteboard, so that the static reader answers the
// gobo as it was archived. Data without a gobo gives null, which is passed on.
QVGoboEntryPtr QVGoboLibraryEditController::pastedEntry(const QMimeData *data) const
{
    const QVGoboEntryPtr entry = entryFromPasteboard(data);
    if (entry)
        entry->addField(QVGoboEntry::HaveKey);
    return entry;
}

QMimeData *QVGoboLibraryEditController::pasteboardDataForEntry(const QVGoboEntry &entry)
{
    return archivedEntryData(entry.copy(), GoboEntryPasteboardType);
}

// The archive classes are registered on each call, before reading, so a paste does not depend on a
// gobo library having been loaded earlier.
QVGoboEntryPtr QVGoboLibraryEditController::entryFromPasteboard(const QMimeData *data)
{
    QVGoboLibrary::registerArchiveClasses();
    return unarchivedEntry(data, GoboEntryPasteboardType, QStringLiteral("QVGoboEntry"));
}

// The search begins after the selected row, so pressing Return again moves on to the next match:
// with row 4 selected it starts at 5. When nothing matches, the selection stays where it was.
void QVGoboLibraryEditController::findGobo(const QString &string)
{
    const QVGoboLibraryPtr shown = shownLibrary();
    if (!shown)
        return;
    const qint64 selected = indexOfSelectedEntry();
    const qint64 found = shown->nextIndexOfEntryMatching(string, selected < 0 ? 1 : selected + 1);
    if (found != NotFound)
        selectEntryAtIndex(found);
}

// Name and category are reached from the menu and, through sortByColumn, from a header click.
// Manufacturer and description have no column in the table, so the menu is their way in.
void QVGoboLibraryEditController::sortGobosByName()
{
    sortWith(&QVGoboLibrary::sortEntriesByName);
}

void QVGoboLibraryEditController::sortGobosByCategory()
{
    sortWith(&QVGoboLibrary::sortEntriesByCategory);
}

void QVGoboLibraryEditController::sortGobosByMfg()
{
    sortWith(&QVGoboLibrary::sortEntriesByMfg);
}

void QVGoboLibraryEditController::sortGobosByDescription()
{
    sortWith(&QVGoboLibrary::sortEntriesByDescription);
}

void QVGoboLibraryEditController::saveDocumentTo()
{
    if (_editorowner)
        _editorowner->exportGobosFromWindow(_cwindow);
}

// The owner gets the name and not the entry, so an entry of the shared library is applied in the
// same way as one of the document's.
void QVGoboLibraryEditController::useGobo()
{
    if (const QVGoboEntryPtr entry = selectedEntry(); entry && _editorowner)
        _editorowner->useGoboNamed(entry->name());
}

// Images

bool QVGoboLibraryEditController::shouldGoboImageViewRefuseDrag() const
{
    // Asked before a drop is taken. The methods that receive the file or image test the mode and
    // the selection again, so neither relies on this answer alone.
    return _libraryMode || !selectedEntry();
}

// Tested before the panel opens, so that nobody chooses a file for nothing. The panel starts in
// the user's images folder, where a chosen file is stored by name instead of being embedded.
void QVGoboLibraryEditController::importImage()
{
    if (_libraryMode || !selectedEntry())
        return;
    OpenPanelRequest request;
    request.title = text("Choose Image");
    request.directory = QVGoboEntry::pathToImagesFolderInUserLibrary();
    request.allowedFileTypes = imageFileTypes();
    importImageFilePanel(Dialogs::shared().runOpenPanel(request, _cwindow));
}

// An empty list means that nothing was chosen. The entry is looked up after the panel has ended,
// so the image goes to whatever is selected then; further paths are ignored.
void QVGoboLibraryEditController::importImageFilePanel(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    if (const QVGoboEntryPtr entry = selectedEntry())
        importImageFromPath(paths.first(), entry);
}

// Decides between naming the file and embedding its image by where the file lies. With the images
// folder "/u/Images", "/u/Images/star.png" gives the name "star.png" and "/u/Images/Set/star.png"
// gives "Set/star.png". "/u/Images/Set/Old/star.png" is one level too deep, gives no name, and its
// image is embedded.
void QVGoboLibraryEditController::importImageFromPath(const QString &path, const QVGoboEntryPtr &entry)
{
    if (_libraryMode || !entry)
        return;
    const QFileInfo file(path);
    const QString images = QVGoboEntry::pathToImagesFolderInUserLibrary();
    // Folders are compared as text and absolutePath follows no symbolic links, so a file reached
    // through a link elsewhere counts as outside the images folder.
    const QString folder = file.absolutePath();
    std::optional<QString> name;
    if (!images.isEmpty() && folder == images)
        name = file.fileName();
    else if (!images.isEmpty() && QFileInfo(folder).absolutePath() == images)
        name = QFileInfo(folder).fileName() + QLatin1Char('/') + file.fileName();
    if (name) {
        // The image comes from the images folders by name, when first shown.
        entry->setProperty(QVGoboEntry::FileKey, *name);
    } else {
        // Tried on a copy first: a file that gives no image must not cost the entry the one it has.
        const QVGoboEntryPtr trial = entry->copy();
        // Both tests are needed: loading may report success and still leave no pixels to show.
        if (!trial->loadImageRepFromDirectoryPath(QString(), file.absoluteFilePath()) ||
            trial->bitmap().isNull()) {
            Alert alert;
            alert.messageText = text("The image could not be read.");
            alert.informativeText =
                QStringLiteral("%1").arg(QDir::toNativeSeparators(file.absoluteFilePath()));
            Dialogs::shared().runAlert(alert, _cwindow);
            return;
        }
        entry->loadImageRepFromDirectoryPath(QString(), file.absoluteFilePath());
        // The entry now carries the image itself; a name left here would still point to the
        // earlier file.
        entry->removeProperty(QVGoboEntry::FileKey);
        entry->convertImageRepIfNeeded();
    }
    // Image changes register no undo; the plot has changed all the same.
    markDocumentChanged();
    // The library table shows just name and category, which an image does not touch, so reloading
    // the well and the properties is enough.
    updateSelection();
}

void QVGoboLibraryEditController::goboImageViewReceivedFile(const QString &path)
{
    importImageFromPath(path, selectedEntry());
}

void QVGoboLibraryEditController::goboImageViewReceivedImage(const QImage &image)
{
    const QVGoboEntryPtr entry = selectedEntry();
    // A null image is refused, so a drop without pixels cannot wipe out the picture the entry has.
    if (_libraryMode || !entry || image.isNull())
        return;
    entry->setBitmap(image);
    entry->convertImageRepIfNeeded();
    markDocumentChanged();
    updateSelection();
}

// Gobo library files

void QVGoboLibraryEditController::importSetupFile()
{
    // There is no test of the mode, because both modes import: openGoboLibraryPanelReturnedOK
    // picks the destination when the file has been read.
    OpenPanelRequest request;
    request.title = text("Import Templates");
    request.allowedFileTypes = {QVGoboLibrary::FileExtension};
    const QStringList paths = Dialogs::shared().runOpenPanel(request, _cwindow);
    if (!paths.isEmpty())
        openGoboLibraryPanelReturnedOK(paths.first());
}

void QVGoboLibraryEditController::openGoboLibraryPanelReturnedOK(const QString &path)
{
    // A file gone since it was chosen is no import; a pipe, device or folder is refused unopened.
    if (!QFileInfo::exists(path))
        return;
    // The parser reports the detail of what it cannot read in the messages; the alert says why.
    QString reason;
    // The reader gets a size limit and the one root tag it may accept. A null root stands for any
    // failure, and the reason goes into the alert.
    const ZQXMLObjectPtr root =
        ZQXMLObject::rootFromFilename(path, QVGoboLibrary::MaximumFileBytes, {QVGoboLibrary::LibraryTag},
                                      QStringLiteral("a gobo library"), &reason);
    if (!root) {
        Alert alert;
        alert.messageText = text("Cannot import file");
        alert.informativeText =
            Strings::withReason(text("\"%1\" could not be read").arg(QFileInfo(path).fileName()), reason);
        Dialogs::shared().runAlert(alert, _cwindow);
        return;
    }
    QVGoboLibrary library;
    library.initWithXMLObject(*root);
    if (_libraryMode) {
        // Shown once the shared library is built again.
        QVGoboLibrary::importGoboLibraryToUserLibrary(library, QFileInfo(path).fileName());
        return;
    }
    // Asked for after the file is read, and null if the document has gone by then; the import is
    // then dropped.
    const QVGoboLibraryPtr own = gobos();
    if (!own)
        return;
    own->addEntriesFromArray(library.entries());
    // The merge registers no undo; the plot has changed all the same.
    markDocumentChanged();
    updatedGobos();
}

// The tables

qint64 QVGoboLibraryEditController::numberOfRows(const TableDataSourceModel &table) const
{
    // Any model other than the library's is taken to be the property table, whose row count is
    // that of the selected entry's properties.
    if (&table == _libraryModel) {
        const QVGoboLibraryPtr shown = shownLibrary();
        return shown ? shown->numberOfEntries() : 0;
    }
    const QVGoboEntryPtr entry = selectedEntry();
    return entry ? entry->properties().size() : 0;
}

QVariant QVGoboLibraryEditController::objectValue(const TableDataSourceModel &table, const QString &column,
                                                  qint64 row) const
{
    if (&table == _libraryModel) {
        const QVGoboLibraryPtr shown = shownLibrary();
        const QVGoboEntryPtr entry = shown ? shown->entryAtIndex(row) : nullptr;
        if (!entry)
            return {};
        if (column == NameColumn)
            return entry->name();
        if (column == CategoryColumn)
            return entry->property(QVGoboEntry::CategoryKey).value_or(QString());
        return {};
    }
    const QVGoboEntryPtr entry = selectedEntry();
    if (!entry)
        return {};
    // The label is translated for display only. Edits find the stored key by row through
    // keyForRow, so the language shown has no effect on what is written.
    if (column == LabelColumn)
        return Strings::localized(entry->humanKeyForRow(row));
    if (column == ValueColumn)
        return entry->propertyValueForRow(row).value_or(QString());
    return {};
}

bool QVGoboLibraryEditController::isEditable(const TableDataSourceModel &table, const QString &column,
                                             qint64 row) const
{
    if (_libraryMode)
        return false;
    if (&table == _libraryModel)
        return column == NameColumn || column == CategoryColumn;
    const QVGoboEntryPtr entry = selectedEntry();
    // A row without a key has no property to write to, so it stays read-only even in edit mode.
    return column == ValueColumn && entry && entry->keyForRow(row);
}

void QVGoboLibraryEditController::setObjectValue(TableDataSourceModel &table, const QVariant &value,
                                                 const QString &column, qint64 row)
{
    // Tested again here, so that a caller which skips isEditable cannot change the shared library.
    if (!isEditable(table, column, row))
        return;
    QVGoboEntryPtr entry;
    QString key;
    if (&table == _libraryModel) {
        entry = shownLibrary()->entryAtIndex(row);
        key = column == NameColumn ? QVGoboEntry::NameKey : QVGoboEntry::CategoryKey;
    } else {
        entry = selectedEntry();
        key = entry ? entry->keyForRow(row).value_or(QString()) : QString();
    }
    // Committing "Star" over "Star" stops here, so it leaves no undo step that does nothing.
    if (!entry || key.isEmpty() || entry->property(key) == value.toString())
        return;
    // The closure is kept by the document's undo manager and may outlive this window. The guarded
    // pointer turns null when the controller is destroyed; an undo then still restores the
    // property and just skips the refresh.
    const QPointer<QVGoboLibraryEditController> self(this);
    setEntryProperty(entry, key, value.toString(), undoManager(), [self] {
        if (self)
            self->updatedGobos();
    });
}

void QVGoboLibraryEditController::sortByColumn(const QString &column)
{
    if (column == NameColumn)
        sortGobosByName();
    else if (column == CategoryColumn)
        sortGobosByCategory();
}
