// QVSelectionInfoProperties: the information fields of the selection as the inspector's outline
// shows them. The list (one entry per key, merged as in QVSelectionProperties) is grouped under
// the field database's categories: the top-level items are the categories but the first, which
// the outline never shows, and each category's children are its entries in list order. A key in
// no shown category stays in the list but is not in the outline.
//
// Columns: the name ("humanKeyForTable", " (...)" where the values differ), the value ("object",
// editable) and the label state ("textFieldStatus", a tri-state check: mixed where only some
// objects show the label). Category rows are bold and have neither value nor check.
//
// A typed "color" is looked up in the colour libraries once the value cell's commit is over (a
// queued call), so that no window opens inside the commit: one match gives that entry's name,
// none keeps the text, several open a modal chooser, whose choice goes to the objects that were
// selected when the edit began (those still in the document), not to whatever the find panel may
// have selected meanwhile; Cancel applies nothing.
#pragma once

#include "inspector/QVSelectionProperties.h"
#include "libraries/QVColorEntryFinder.h"

#include <QAbstractItemModel>
#include <QList>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class QVSelectionInfoProperty;
class QVShape;

class QVSelectionInfoProperties : public QAbstractItemModel,
                                  public QVSelectionProperties,
                                  public QVColorEntryFinderDelegate
{
    Q_OBJECT

public:
    static inline const QString LabelColumn = QStringLiteral("textFieldStatus");
    enum Column { NameColumnIndex = 0, ValueColumnIndex = 1, LabelColumnIndex = 2, ColumnCount = 3 };
    static inline const QString ColorKey = QStringLiteral("color");

    explicit QVSelectionInfoProperties(QObject *parent = nullptr);
    ~QVSelectionInfoProperties() override;

    // Ends a running edit, rebuilds the list from the selection (none empties it) and resets the
    // model.
    void setSelectionManager(QVDocumentSelection *selection) override;
    // A property the objects made (with its label state) merges into its key's entry.
    void addProperty(const std::shared_ptr<QVShapeSelectionProperty> &property) override;
    using QObject::parent;
    using QVSelectionProperties::propertyAtIndex;

    // Asks the outline to close an open value cell (editingShouldEnd) when editing has started.
    void shouldEndEditing();
    // All show the label: it goes from all; else every selected object gets it. One undo step.
    void toggleTextFieldStatusForSelectionProperty(const QVSelectionInfoProperty &property);

    // Categories, by the inspector's category index (the database's number minus one).
    int numberOfShownCategories() const;
    qsizetype numberOfPropertiesWithCategoryIndex(qint64 category) const;
    // None past the category's entries.
    std::shared_ptr<QVSelectionInfoProperty> propertyAtIndex(qsizetype index, qint64 category) const;
    // The information property of an outline item; none for a category row.
    std::shared_ptr<QVSelectionInfoProperty> propertyForItem(const QModelIndex &index) const;
    // The outline item of the key's entry in the column; invalid when the key is not shown.
    QModelIndex indexForKey(const QString &key, int column = NameColumnIndex) const;
    // The category row of the inspector's category index.
    QModelIndex indexForCategory(qint64 category) const;
    static bool isCategoryItem(const QModelIndex &index) { return index.isValid() && !index.internalId(); }
    // The category index of a category item; -1 for anything else.
    static qint64 categoryOfItem(const QModelIndex &index)
    {
        return isCategoryItem(index) ? index.row() : -1;
    }

    // Only an entry's value and check open; the value raises the editing flag.
    bool shouldEditItem(const QModelIndex &index);

    // Rows: a category is one row height; an entry one per line of its value, and while its value
    // is typed into, one per line of the typed text plus 2 points for each line feed.
    int heightOfRowByItem(const QModelIndex &index, int rowHeight) const;
    // The value editor's text as typed (controlTextDidBeginEditing, controlTextDidChange and
    // controlTextDidEndEditing of the outline's editor).
    void controlTextDidBeginEditing(const QModelIndex &index, const QString &text);
    void controlTextDidChange(const QString &text);
    void controlTextDidEndEditing();
    bool editingStarted() const { return _editingStarted; }

    // Open categories are kept in the user defaults under "insp_cat_expand_<index>", for every
    // document and across launches; a category never stored is closed.
    static QString expansionKey(qint64 category);
    static bool categoryIsExpanded(qint64 category);
    // outlineView:shouldExpandItem: and shouldCollapseItem:: store the new state.
    static void setCategoryExpanded(qint64 category, bool expanded);

    // A modal edit (the colour chooser, the inspector's sheets) keeps the objects selected when it
    // began, and applies its value to them when it ends: to the selection as one step when it
    // still holds exactly them, else to those of them still in the document, none when all are
    // gone. The find panel or another plot may change the selection meanwhile.
    static QList<std::weak_ptr<QVShape>> objectsOfEdit(const QVDocumentSelection &selection);
    static void applyToObjectsOfEdit(QVDocumentSelection &selection, const QVShapeSelectionProperty &property,
                                     const QList<std::weak_ptr<QVShape>> &objects);

    // The window the colour chooser is modal to; not owned.
    void setModalWindow(QObject *window) { _modalWindow = window; }

    // QVColorEntryFinderDelegate: the document key's colours; a choice goes to the objects of
    // the edit (see above), then the keyboard goes back to the plan.
    std::shared_ptr<QVColorLibrary> colorsForColorEntryFinder(QVColorEntryFinder &finder) override;
    void resultReturnedFromQVColorEntryFinder(QVColorEntryFinder &finder) override;

    // QAbstractItemModel.
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // The value column applies the value (a colour after its search); the check column toggles
    // the label whatever state is delivered.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    // A running value edit should end now (the list is about to change under it).
    void editingShouldEnd();

protected:
    void addPropertiesOfSelection(QVDocumentSelection &selection) override;
    void applyToSelection(QVDocumentSelection &selection, const QVSelectionProperty &property) override;

private:
    // The entries of each shown category, by list index; made when first asked after a change.
    const QList<QList<qsizetype>> &categoryEntries() const;
    // Applies a typed value of the entry; a "color" is searched for once the commit is over.
    void setObjectValueForProperty(const std::shared_ptr<QVSelectionInfoProperty> &property,
                                   const QVariant &value);

    mutable QList<QList<qsizetype>> _categoryEntries;
    // Where each entry sits: category and place in it; -1 for entries not shown.
    mutable QList<std::pair<qint64, qsizetype>> _placeOfEntry;
    mutable bool _categoriesDirty = true;

    bool _editingStarted = false;
    QPersistentModelIndex _editedIndex;
    QString _editedText;
    QPointer<QObject> _modalWindow;

    // A typed colour: its entry, the selection and objects it began with, and the text.
    struct PendingColor {
        std::shared_ptr<QVSelectionInfoProperty> property;
        QVDocumentSelection *selection = nullptr;
        QList<std::weak_ptr<QVShape>> objects;
        QString typed;
    };
    // Searches for the typed colour while the list still shows the edit's selection: one match or
    // none applies at once, several open the chooser, whose choice comes to the delegate.
    void findColorForEdit(const PendingColor &edit);
    // The name goes to the objects of the edit, as one undo step.
    void applyColor(const PendingColor &edit, const QString &name);
    // The edit whose chooser is up.
    std::optional<PendingColor> _pendingColor;
};
