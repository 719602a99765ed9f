/*
 * Presents the merged fields of a selection as a two-level tree and carries edits made in it back
 * to the objects. Reads go through propertyForItem, which relies on a grouping by category that is
 * built on demand and marked stale whenever a property is added or the selection manager changes.
 * Edits arrive in setData: a label toggle or plain value goes to the selection at once, while a
 * color is queued on the main run loop and then waits in _pendingColor during the search. Model
 * indexes carry a category number rather than a pointer, so they mean something only for the
 * current grouping.
 */
#include "inspector/QVSelectionInfoProperties.h"

#include "database/QVDatabaseManager.h"
#include "document/QVDocument.h"
#include "document/QVDocumentSelection.h"
#include "foundation/ZQStringUtilities.h"
#include "inspector/QVSelectionInfoProperty.h"
#include "platform/ModelReset.h"
#include "platform/RunLoop.h"
#include "platform/UserDefaults.h"

#include <QFont>

#include <utility>

namespace
{

// Category rows: the id 0; an entry's row: its category index plus one.
constexpr quintptr CategoryId = 0;

// Compares by position, so the same objects in another order count as different. An object that
// has been deleted locks to null and so does not match a live one.
bool sameObjects(const QList<std::shared_ptr<QVShape>> &selection,
                 const QList<std::weak_ptr<QVShape>> &objects)
{
    if (selection.size() != objects.size())
        return false;
    for (qsizetype i = 0; i < selection.size(); ++i)
        if (selection.at(i) != objects.at(i).lock())
            return false;
    return true;
}

} // namespace

QVSelectionInfoProperties::QVSelectionInfoProperties(QObject *parent) : QAbstractItemModel(parent) {}

QVSelectionInfoProperties::~QVSelectionInfoProperties() = default;

void QVSelectionInfoProperties::setSelectionManager(QVDocumentSelection *selection)
{
    // The open editor is asked to close before the reset begins, while its index still names a row
    // of the old list.
    shouldEndEditing();
    ModelReset reset(*this);
    _editingStarted = false;
    _editedText.clear();
    // addProperty marks the grouping stale too, but a selection that yields no properties never
    // gets there, and the old rows would remain.
    _categoriesDirty = true;
    QVSelectionProperties::setSelectionManager(selection);
}

void QVSelectionInfoProperties::addProperty(const std::shared_ptr<QVShapeSelectionProperty> &property)
{
    _categoriesDirty = true;
    QVSelectionProperties::addProperty(property);
}

void QVSelectionInfoProperties::addPropertiesOfSelection(QVDocumentSelection &selection)
{
    selection.addToInfoProperties(*this);
}

void QVSelectionInfoProperties::applyToSelection(QVDocumentSelection &selection,
                                                 const QVSelectionProperty &property)
{
    selection.setWithInfoProperty(property);
}

void QVSelectionInfoProperties::shouldEndEditing()
{
    // Two flags cover two stages: shouldEditItem raises the editing flag when a cell may open, and
    // _editingStarted follows once the editor reports its text.
    if (_editingStarted || editing())
        Q_EMIT editingShouldEnd();
}

void QVSelectionInfoProperties::toggleTextFieldStatusForSelectionProperty(
    const QVSelectionInfoProperty &property)
{
    QVDocumentSelection *selection = selectionManager();
    if (!selection)
        return;
    if (property.textFieldStatus() == QVSelectionInfoProperty::Shown)
        selection->removeInfoTextFieldForKey(property.key());
    else
        selection->addInfoTextFieldForKey(property.key());
}

// Categories

int QVSelectionInfoProperties::numberOfShownCategories() const
{
    const QVDatabaseManager *database = databaseManager();
    // Five database categories give 4 here. The lower bound of 0 matters for an empty database,
    // where -1 would become the size of a list in categoryEntries.
    return database ? int(std::max<qint64>(0, database->numberOfCategories() - 1)) : 0;
}

// Builds both directions of the grouping in one pass: category to entries, and entry to place. If
// four entries have categories 1, 0, 1 and -1, the categories become {1} and {0, 2}, and the
// places (1,0), (0,0), (1,1) and (-1,-1). The members are mutable because const readers trigger
// the rebuild.
const QList<QList<qsizetype>> &QVSelectionInfoProperties::categoryEntries() const
{
    if (!_categoriesDirty)
        return _categoryEntries;
    const int shown = numberOfShownCategories();
    _categoryEntries = QList<QList<qsizetype>>(shown);
    _placeOfEntry = QList<std::pair<qint64, qsizetype>>(count(), {-1, -1});
    if (const QVDatabaseManager *database = databaseManager())
        for (qsizetype i = 0; i < count(); ++i) {
            const qint64 category = database->categoryIndexForKey(properties().at(i)->key());
            if (category < 0 || category >= shown)
                continue;
            // The size is read before the append, so it is the row the entry is about to take.
            _placeOfEntry[i] = {category, _categoryEntries[category].size()};
            _categoryEntries[category].append(i);
        }
    _categoriesDirty = false;
    return _categoryEntries;
}

qsizetype QVSelectionInfoProperties::numberOfPropertiesWithCategoryIndex(qint64 category) const
{
    const auto &entries = categoryEntries();
    return category >= 0 && category < entries.size() ? entries.at(category).size() : 0;
}

std::shared_ptr<QVSelectionInfoProperty> QVSelectionInfoProperties::propertyAtIndex(qsizetype index,
                                                                                    qint64 category) const
{
    const auto &entries = categoryEntries();
    if (category < 0 || category >= entries.size() || index < 0 || index >= entries.at(category).size())
        return nullptr;
    // The inner call takes an index into the whole list, not a row in the category. The cast gives
    // null for an entry that is not an information property.
    return std::dynamic_pointer_cast<QVSelectionInfoProperty>(
        propertyAtIndex(entries.at(category).at(index)));
}

std::shared_ptr<QVSelectionInfoProperty>
QVSelectionInfoProperties::propertyForItem(const QModelIndex &index) const
{
    // An index of another model, such as a proxy, is refused, because its internal id would be
    // read as a category number.
    if (!index.isValid() || index.model() != this || isCategoryItem(index))
        return nullptr;
    return propertyAtIndex(index.row(), qint64(index.internalId()) - 1);
}

QModelIndex QVSelectionInfoProperties::indexForKey(const QString &key, int column) const
{
    const qsizetype entry = indexOfPropertyForKey(key);
    // Called for its side effect: it brings _placeOfEntry up to date, which the next line reads
    // directly.
    categoryEntries();
    if (entry < 0 || entry >= _placeOfEntry.size() || _placeOfEntry.at(entry).first < 0)
        return {};
    const auto [category, row] = _placeOfEntry.at(entry);
    // Category 2, row 4 gets the id 3; propertyForItem subtracts the one again. The shift keeps 0
    // free for category rows.
    return createIndex(int(row), column, quintptr(category + 1));
}

QModelIndex QVSelectionInfoProperties::indexForCategory(qint64 category) const
{
    // A category outside the shown range, including -1, gives an invalid index through the checks
    // in index().
    return index(int(category), NameColumnIndex);
}

// Rows and editing

bool QVSelectionInfoProperties::shouldEditItem(const QModelIndex &index)
{
    if (!propertyForItem(index) || index.column() == NameColumnIndex)
        return false;
    setEditing(true);
    return true;
}

int QVSelectionInfoProperties::heightOfRowByItem(const QModelIndex &index, int rowHeight) const
{
    const auto property = propertyForItem(index);
    if (!property)
        return rowHeight;
    // The column is left out of the comparison, so an index from any column of the edited row gets
    // the editor's height.
    const bool edited = _editingStarted && _editedIndex.isValid() && _editedIndex.row() == index.row() &&
                        _editedIndex.parent() == index.parent();
    if (edited) {
        const int lines = countNewlinesInString(_editedText);
        // With a row height of 17 and two line feeds in the typed text this gives 17 * 3 + 4 = 55;
        // the same text at rest takes 51.
        return rowHeight * (lines + 1) + 2 * lines;
    }
    return rowHeight * (countNewlinesInString(property->object().toString()) + 1);
}

void QVSelectionInfoProperties::controlTextDidBeginEditing(const QModelIndex &index, const QString &text)
{
    _editingStarted = true;
    // Kept as a persistent index, which a model reset invalidates, so heightOfRowByItem then stops
    // treating any row as edited.
    _editedIndex = index;
    _editedText = text;
}

void QVSelectionInfoProperties::controlTextDidChange(const QString &text)
{
    _editedText = text;
}

void QVSelectionInfoProperties::controlTextDidEndEditing()
{
    _editingStarted = false;
    _editedIndex = QPersistentModelIndex();
    _editedText.clear();
    // Lowers the flag that shouldEditItem raised; while it stays up, shouldEndEditing keeps asking
    // the outline to close an editor.
    setEditing(false);
}

// Expansion

QString QVSelectionInfoProperties::expansionKey(qint64 category)
{
    // The key holds the category's position and not its name, so a stored state stays with the
    // position if the database orders its categories differently.
    return QStringLiteral("insp_cat_expand_%1").arg(category);
}

bool QVSelectionInfoProperties::categoryIsExpanded(qint64 category)
{
    return UserDefaults::standard().boolForKey(expansionKey(category));
}

void QVSelectionInfoProperties::setCategoryExpanded(qint64 category, bool expanded)
{
    // categoryOfItem gives -1 for entry rows, and that must not be stored as a category.
    if (category >= 0)
        UserDefaults::standard().setBool(expanded, expansionKey(category));
}

// Colours

std::shared_ptr<QVColorLibrary> QVSelectionInfoProperties::colorsForColorEntryFinder(QVColorEntryFinder &)
{
    const QVDocumentSelection *selection = selectionManager();
    // The cast also covers a null document, so either way the finder gets no library.
    const auto *document = selection ? dynamic_cast<const QVDocument *>(selection->document()) : nullptr;
    return document ? document->colors() : nullptr;
}

void QVSelectionInfoProperties::resultReturnedFromQVColorEntryFinder(QVColorEntryFinder &finder)
{
    // The pending edit is taken out before it is applied. findColorForEdit then finds nothing left
    // when the finder returns, and the color is not applied a second time.
    if (const std::optional<PendingColor> edit = std::exchange(_pendingColor, std::nullopt)) {
        applyColor(*edit, finder.selectedName());
        // The selection manager is read again after the color is applied, and the keyboard focus
        // moves only if the list still belongs to the edit's selection.
        if (QVDocumentSelection *selection = selectionManager(); selection && selection == edit->selection)
            selection->notifyWindowShouldBecomeKeyAndFront();
    }
}

void QVSelectionInfoProperties::findColorForEdit(const PendingColor &edit)
{
    QVDocumentSelection *selection = selectionManager();
    // This runs later than the commit, so the list may have moved to another selection by now; the
    // typed color is then dropped.
    if (!selection || selection != edit.selection)
        return;
    // Must be set before the search starts, because the delegate callback can arrive inside
    // findColorEntryWithString and takes the edit from here.
    _pendingColor = edit;
    auto finder = QVColorEntryFinder::colorEntryFinderWithDelegate(this, edit.property->key());
    finder->setPrefixListWithDefaults();
    const auto *document = selection->document();
    const bool chose = finder->findColorEntryWithString(edit.typed, _modalWindow,
                                                        document ? document->undoManager() : nullptr);
    // A chooser's choice has come through the delegate; a cancelled one applies nothing.
    const std::optional<PendingColor> left = std::exchange(_pendingColor, std::nullopt);
    // Both tests are needed: an empty left means the delegate has already applied the choice, and
    // a true chose with the edit still present is a cancelled chooser.
    if (!chose && left)
        applyColor(*left, finder->selectedName());
}

// The edit shares ownership of its property, so the property outlives a rebuild of the list while
// the chooser is up.
void QVSelectionInfoProperties::applyColor(const PendingColor &edit, const QString &name)
{
    edit.property->setObject(name);
    // The document closed under the chooser, or the list now shows another one: nothing to edit.
    QVDocumentSelection *selection = selectionManager();
    // The stored pointer is compared and not followed, since its selection may no longer exist.
    if (selection && selection == edit.selection)
        applyToObjectsOfEdit(*selection, *edit.property, edit.objects);
}

// Weak references let objects deleted during the modal edit go away instead of being kept alive by
// it.
QList<std::weak_ptr<QVShape>> QVSelectionInfoProperties::objectsOfEdit(const QVDocumentSelection &selection)
{
    QList<std::weak_ptr<QVShape>> objects;
    objects.reserve(selection.selection().size());
    for (const auto &object : selection.selection())
        objects.append(object);
    return objects;
}

void QVSelectionInfoProperties::applyToObjectsOfEdit(QVDocumentSelection &selection,
                                                     const QVShapeSelectionProperty &property,
                                                     const QList<std::weak_ptr<QVShape>> &objects)
{
    // If the edit began with A and B and the selection is now A and C, the second branch sends the
    // value to A and B.
    if (sameObjects(selection.selection(), objects))
        selection.setWithInfoProperty(property);
    else
        selection.setWithInfoPropertyForObjects(property, objects);
}

void QVSelectionInfoProperties::setObjectValueForProperty(
    const std::shared_ptr<QVSelectionInfoProperty> &property, const QVariant &typed)
{
    QVDocumentSelection *selection = selectionManager();
    if (!selection || selection->selection().isEmpty())
        return;
    if (property->key() == ColorKey) {
        // The search may open a chooser, a window of its own: it runs once the outline's commit
        // is over and its editor closed, never inside it, where the chooser taking the plot
        // window's focus would delete the editor the commit is still using.
        const QPointer<QVSelectionInfoProperties> self(this);
        // The objects and the text are captured now, at commit time, not when the queued call
        // runs. The guarded pointer turns the call into nothing if this list has been destroyed in
        // between.
        RunLoop::performOnMain(
            [self, edit = PendingColor{property, selection, objectsOfEdit(*selection), typed.toString()}] {
                if (self)
                    self->findColorForEdit(edit);
            });
        return;
    }
    // The property carries the value to the selection, so it has to hold the typed text before it
    // is passed on.
    property->setObject(typed);
    applyToSelection(*selection, *property);
}

// QAbstractItemModel

QModelIndex QVSelectionInfoProperties::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0 || column >= ColumnCount)
        return {};
    if (!parent.isValid())
        return row < numberOfShownCategories() ? createIndex(row, column, CategoryId) : QModelIndex();
    // Only category rows have children. The row limit comes from the grouping, so an index is not
    // handed out for an entry that does not exist.
    if (!isCategoryItem(parent) || row >= numberOfPropertiesWithCategoryIndex(parent.row()))
        return {};
    // The parent's row is the category index; storing it plus one lets parent() find the way back
    // without a lookup.
    return createIndex(row, column, quintptr(parent.row() + 1));
}

QModelIndex QVSelectionInfoProperties::parent(const QModelIndex &child) const
{
    if (!child.isValid() || isCategoryItem(child))
        return {};
    // An entry with id 3 belongs to category row 2. The parent index uses the first column, where
    // Qt models hang their children.
    return createIndex(int(child.internalId() - 1), NameColumnIndex, CategoryId);
}

int QVSelectionInfoProperties::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return numberOfShownCategories();
    // Children are reported under the first column only, which matches the parent index that
    // parent() makes.
    if (!isCategoryItem(parent) || parent.column() != NameColumnIndex)
        return 0;
    return int(numberOfPropertiesWithCategoryIndex(parent.row()));
}

int QVSelectionInfoProperties::columnCount(const QModelIndex &) const
{
    return ColumnCount;
}

bool QVSelectionInfoProperties::hasChildren(const QModelIndex &parent) const
{
    // Every category can open, even an empty one, as the outline's categories do.
    return !parent.isValid() ? numberOfShownCategories() > 0
                             : isCategoryItem(parent) && parent.column() == NameColumnIndex;
}

// Supplies the outline's contents for both levels. While endingEdit() is set, category titles and
// all entry data come back empty; setData clears that flag first.
QVariant QVSelectionInfoProperties::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (isCategoryItem(index)) {
        if (index.column() != NameColumnIndex)
            return {};
        if (role == Qt::FontRole) {
            QFont bold;
            bold.setBold(true);
            bold.setPointSize(10);
            return bold;
        }
        const QVDatabaseManager *database = databaseManager();
        return role == Qt::DisplayRole && database && !endingEdit()
                   ? database->categoryForCategoryIndex(index.row())
                   : QVariant();
    }
    const auto property = propertyForItem(index);
    if (!property || endingEdit())
        return {};
    switch (index.column()) {
    case NameColumnIndex:
        return role == Qt::DisplayRole ? property->humanKeyForTableWithDatabase(databaseManager())
                                       : QVariant();
    case ValueColumnIndex:
        // Both roles give the same value, so the editor opens with what the cell shows.
        return role == Qt::DisplayRole || role == Qt::EditRole ? property->object() : QVariant();
    case LabelColumnIndex:
        if (role != Qt::CheckStateRole)
            return {};
        switch (property->textFieldStatus()) {
        case QVSelectionInfoProperty::Shown:
            return Qt::Checked;
        case QVSelectionInfoProperty::Mixed:
            return Qt::PartiallyChecked;
        // Any state other than Shown or Mixed reads as unchecked.
        default:
            return Qt::Unchecked;
        }
    default:
        return {};
    }
}

bool QVSelectionInfoProperties::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Cleared ahead of the checks, so that data() answers again even when the commit is refused
    // below.
    setEndingEdit(false);
    const auto property = propertyForItem(index);
    if (!property)
        return false;
    if (index.column() == LabelColumnIndex && (role == Qt::CheckStateRole || role == Qt::EditRole)) {
        toggleTextFieldStatusForSelectionProperty(*property);
        return true;
    }
    if (index.column() == ValueColumnIndex && role == Qt::EditRole) {
        // True means the value was accepted, not that it has reached the objects: a color is still
        // waiting for its search at this point.
        setObjectValueForProperty(property, value);
        return true;
    }
    return false;
}

// Decides what the view lets the user do in each column; category rows can be selected but neither
// edited nor checked.
Qt::ItemFlags QVSelectionInfoProperties::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags base = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (isCategoryItem(index))
        return base;
    switch (index.column()) {
    case ValueColumnIndex:
        return base | Qt::ItemIsEditable;
    case LabelColumnIndex:
        // The check box is not marked editable: Qt's delegate toggles it directly and delivers the
        // click to setData with the check state role, without opening an editor.
        return base | Qt::ItemIsUserCheckable;
    default:
        return base;
    }
}

QVariant QVSelectionInfoProperties::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The outline has column headings only, so vertical headers get nothing.
    if (orientation != Qt::Horizontal)
        return {};
    // The label column is as narrow as its check boxes: a check mark heads it, its name is its
    // tool tip.
    if (section == LabelColumnIndex) {
        switch (role) {
        case Qt::DisplayRole:
            return QStringLiteral("\u2713");
        case Qt::ToolTipRole:
            return tr("Label: the field drawn on the plot");
        case Qt::TextAlignmentRole:
            return int(Qt::AlignCenter);
        default:
            return {};
        }
    }
    // The two text columns supply just their titles and leave alignment and tool tip to the view's
    // defaults.
    if (role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NameColumnIndex:
        return tr("Field");
    case ValueColumnIndex:
        return tr("Value");
    default:
        return {};
    }
}
