// QVColorLibraryEditController: a document's colour library window. Its library tab ("1") browses
// the shared colour filters (view mode) or edits the document's own list (edit mode) with each
// filter's screen colour, transmission and spectrum, every change an undo step of the document;
// its explore tab ("2") shows a colour with colours at fixed hue offsets, the two nearest
// alternatives and the document's favourites, and applies a colour to the selection. The
// favourites ("name | full name") belong to the document; adding or deleting one marks it changed.
// The explore tab's operations are in QVColorLibraryEditControllerExplore.cpp.
#pragma once

#include "foundation/ZQItemChooser.h"
#include "libraries/QVColorEntryFinder.h"
#include "libraries/QVColorLibrary.h"
#include "libraries/ui/QVColorSwatch.h"
#include "libraries/ui/QVColorsView.h"
#include "libraries/ui/QVLibraryListEditController.h"
#include "libraries/ui/QVTransmissionView.h"

#include <QStringList>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QMenuBar;
class QMimeData;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTableView;
class QToolButton;
class QVColorWell;
class QVTransmissionValuesTableView;
class TableDataSourceModel;

class QVColorLibraryEditController : public QVLibraryListEditController<QVColorLibrary>,
                                     public QVColorsViewOwner,
                                     public QVTransmissionViewOwner,
                                     public QVColorEntryFinderDelegate,
                                     public QVColorSwatchDelegate,
                                     public ZQItemChooserOwner
{
    Q_OBJECT

public:
    static inline const QString ColorEntryPasteboardType = QStringLiteral("qvcolorentry");
    static inline const QString ColorEntryTableDragType = QStringLiteral("colorentrytabledrag");
    // The identifier of the last selected tab, "1" (library) or "2" (explore).
    static inline const QString LastTabKey = QStringLiteral("color_library_edit_tab");
    static inline const QString LibraryTabIdentifier = QStringLiteral("1");
    static inline const QString ExploreTabIdentifier = QStringLiteral("2");
    // Favourites: a colour's name and full name joined.
    static inline const QString FavoriteSeparator = QStringLiteral(" | ");
    // The favourites menu's options.
    enum FavoriteOptions { FavoriteCommands = 1, OfferAdding = 2, OfferDeleting = 4 };
    // The hue offsets of the explore tab, subtracted from the explored colour's hue.
    static constexpr double HueOffsets[] = {0.167, 0.333, 0.5, 0.667, 0.833, 0.04, 0.96};
    static constexpr int FavoriteSwatchCount = 12;

    explicit QVColorLibraryEditController(QVLibraryEditorOwner *owner);
    ~QVColorLibraryEditController() override;

    // The document's list; none once the document is gone.
    std::shared_ptr<QVColorLibrary> colors() const;
    QStringList favoriteColors() const;
    void setFavoriteColors(const QStringList &favorites);
    // The document's list changed outside the window.
    void updatedColors() override;

    std::shared_ptr<QVColorLibrary> shownLibrary() const override;
    const QVColorLibrary *library() const override { return shownLibrary().get(); }
    void setLibraryMode(bool viewMode);
    QVTransmissionValuesTableView *transmissionValuesTable() const { return _tvtable; }
    TableDataSourceModel *transmissionTableModel() const { return _tvModel; }
    void reloadTables();

    QVColorEntryPtr selectedEntry() const override { return QVLibraryListEditController::selectedEntry(); }
    void selectEntryAtIndex(qint64 index) override { QVLibraryListEditController::selectEntryAtIndex(index); }
    void updateSelection() override;

    // Across the two lists: a document colour selects in edit mode, a shared one in view mode.
    void selectColorEntry(const QVColorEntryPtr &entry);
    void selectColorEntryMatching(const QString &favorite);
    // The colour a favourite names: the document's of that name, else the shared library's.
    QVColorEntryPtr colorEntryMatching(const QString &favorite) const;
    // Each adds nothing that is already a favourite.
    void addFavoriteColor(const QString &favorite);
    void addFavoriteColorEntry(const QVColorEntryPtr &entry);

    // Undoable, in edit mode.
    void setColor(const Color &color, const QVColorEntryPtr &entry);
    void setTransmission(double transmission, const QVColorEntryPtr &entry);

    // Rebuilds a favourites menu: every action but the first (the title) goes, then one per
    // favourite and, with FavoriteCommands, a separator "----", "Add Favorite" and "Delete
    // Favorite" as the options offer them.
    static void setupPopup(QMenu *popup, const QStringList &favorites, int options);
    QToolButton *favoritesButton() const { return _favsButton; }
    QToolButton *exploreFavoritesButton() const { return _exploreFavsButton; }
    // Before a favourites menu opens.
    void buttonWillPopUp(QToolButton *button);
    void chooseFavoriteToRemove();
    void setupZQItemChooser(ZQItemChooser &chooser) override;
    // code: the chosen favourite's index, or -1 for Cancel.
    void didEndRemoveFavoriteSheet(qint64 returnCode);
    void didEndSearchPrefixesSheet(const QString &text);

    // Colours from a typed name.
    std::shared_ptr<QVColorLibrary> colorsForColorEntryFinder(QVColorEntryFinder &finder) override;
    void resultReturnedFromQVColorEntryFinder(QVColorEntryFinder &finder) override;

    // The pasteboard: one colour as a keyed archive; reading creates nothing but a colour entry.
    static QMimeData *pasteboardDataForEntry(const QVColorEntry &entry);
    static QVColorEntryPtr entryFromPasteboard(const QMimeData *data);

    // The tabs: "1" or "2".
    QTabWidget *tabView() const { return _tabview; }
    QString selectedTabIdentifier() const;
    void selectTabWithIdentifier(const QString &identifier);

    // Widgets that tests and the document drive.
    QVColorWell *screenColorWell() const { return _screenColorWell; }
    QLineEdit *transmissionField() const { return _transField; }
    QVColorsView *colorsView() const { return _colorswatch; }
    QLineEdit *prefixesField() const { return _prefixesField; }

    // ---- The explore tab ----
    const QVColorEntryPtr &exploreMainEntry() const { return _exploreMainEntry; }
    void setExploreMainEntry(const QVColorEntryPtr &entry) { _exploreMainEntry = entry; }
    const QVColorEntryPtr &exploreFirstAltEntry() const { return _exploreFirstAltEntry; }
    void setExploreFirstAltEntry(const QVColorEntryPtr &entry) { _exploreFirstAltEntry = entry; }
    const QVColorEntryPtr &exploreSecondAltEntry() const { return _exploreSecondAltEntry; }
    void setExploreSecondAltEntry(const QVColorEntryPtr &entry) { _exploreSecondAltEntry = entry; }
    void setExploreColorEntry(const QVColorEntryPtr &entry);
    // The nearest colours of both lists (within the search prefixes); without alternatesOnly
    // the nearest becomes the explored colour.
    void setExploreEntriesUsingColor(const Color &color, bool alternatesOnly);
    // The hue less the offset, wrapped into 0..1; the same saturation and brightness, opaque.
    static Color colorFromColor(const Color &color, double offsetHue);
    void setupExploreFavoriteSwatches();
    void swatchSelected(QVColorSwatch *swatch) override;
    // The hue-offset swatches in the order of HueOffsets, the alternatives', the favourites'.
    QVColorSwatch *hueSwatch(int index) const { return _hueSwatches.value(index); }
    QVColorSwatch *firstAltSwatch() const { return _firstAltSwatch; }
    QVColorSwatch *secondAltSwatch() const { return _secondAltSwatch; }
    const QList<QVColorSwatch *> &favoriteSwatches() const { return _favSwatches; }
    QVColorWell *exploreColorWell() const { return _exploreColorWell; }
    QLineEdit *exploreNameField() const { return _exploreNameField; }
    QLineEdit *exploreFullNameField() const { return _exploreFullNameField; }
    QLineEdit *exploreFirstAltField() const { return _exploreFirstAltField; }
    QLineEdit *exploreSecondAltField() const { return _exploreSecondAltField; }

    // TableDataSource: the library table and the transmission values table.
    qint64 numberOfRows(const TableDataSourceModel &table) const override;
    QVariant objectValue(const TableDataSourceModel &table, const QString &column, qint64 row) const override;
    bool isEditable(const TableDataSourceModel &table, const QString &column, qint64 row) const override;
    void setObjectValue(TableDataSourceModel &table, const QVariant &value, const QString &column,
                        qint64 row) override;

public Q_SLOTS:
    // The library tab's actions.
    void modeChange() override;
    void sortColorsByHue();
    void sortColorsByName();
    void sortColorsByFullName();
    void screenColorChange();
    void transmissionValueChange();
    void setColorWithTransmission();
    void showTransmissionColorsChange();
    void favoritePopupSelectedItem(QAction *item);
    void findColor(const QString &text);
    void setSearchPrefixes();
    void saveDocumentTo();
    void importSetupFile();
    // The explore tab's actions.
    void exploreColorWellChanged();
    void exploreColorNameChanged(const QString &text);
    void exploreFavoritePopupSelectedItem(QAction *item);
    void useColor();
    void setStroke();
    void setFill();

protected:
    void setUp() override;
    void registerWithOwner(QVLibraryEditorOwner *owner, QVLibraryEditWindow *controller) override;
    void windowWillClose() override;
    void validateMenus() override;
    void sortByColumn(const QString &column) override;
    void rowsMoved(const QList<qint64> &rows) override;
    QVColorEntryPtr newEntry() const override;
    QMimeData *clipboardData(const QVColorEntry &entry) const override;
    QVColorEntryPtr pastedEntry(const QMimeData *data) const override;
    // The colours view follows the list; its size only when the count changed.
    void listChanged(bool countChanged) override;

private:
    void buildWindow();
    QWidget *buildLibraryTab();
    QWidget *buildExploreTab();
    void buildMenus(QMenuBar *bar);
    void tabSelected(int index);
    void addFavoriteFromMenu(const QVColorEntryPtr &entry);
    QVColorSwatch *makeSwatch(QWidget *parent);
    // A pull-down of favourites: the button shows the menu's title, its first action, which the
    // menu itself does not show.
    static QToolButton *favoritesPullDown(QWidget *parent);
    // What the favourites menus' command items do.
    static inline const QString AddFavoriteCommand = QStringLiteral("add");
    static inline const QString DeleteFavoriteCommand = QStringLiteral("delete");

    QTabWidget *_tabview = nullptr;
    QVTransmissionValuesTableView *_tvtable = nullptr;
    TableDataSourceModel *_tvModel = nullptr;
    QVColorWell *_screenColorWell = nullptr;
    QLineEdit *_transField = nullptr;
    QScrollArea *_colorsScroll = nullptr;
    QVColorsView *_colorswatch = nullptr;
    QVTransmissionView *_transview = nullptr;
    QAction *_setColorFromTransItem = nullptr;
    QAction *_showTransColorsItem = nullptr;
    QToolButton *_favsButton = nullptr;
    QLineEdit *_prefixesField = nullptr;
    std::shared_ptr<ZQItemChooser> _chooser;

    QVColorEntryPtr _exploreMainEntry;
    QVColorEntryPtr _exploreFirstAltEntry;
    QVColorEntryPtr _exploreSecondAltEntry;
    QVColorWell *_exploreColorWell = nullptr;
    QLineEdit *_exploreNameField = nullptr;
    QLineEdit *_exploreFullNameField = nullptr;
    QLineEdit *_exploreFirstAltField = nullptr;
    QLineEdit *_exploreSecondAltField = nullptr;
    QList<QVColorSwatch *> _hueSwatches;
    QVColorSwatch *_firstAltSwatch = nullptr;
    QVColorSwatch *_secondAltSwatch = nullptr;
    QList<QVColorSwatch *> _favSwatches;
    QToolButton *_exploreFavsButton = nullptr;
};
