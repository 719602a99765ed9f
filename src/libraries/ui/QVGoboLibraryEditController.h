// QVGoboLibraryEditController: a document's gobo ("template") library window. It opens in view
// mode on the shared library, read-only; edit mode shows the document's own list, where every
// cell edit, insert, removal and sort is an undo step of the document. It gives the selected gobo
// an image by file (chosen, dropped, or named in "gfile") or by a dropped image, imports gobo
// library files (view mode into the user's library, edit mode into the document's list),
// exports the document's list and applies a gobo to the selection.
#pragma once

#include "libraries/QVGoboLibrary.h"
#include "libraries/ui/QVLibraryListEditController.h"

#include <QImage>

class QAbstractButton;
class QLineEdit;
class QMenuBar;
class QMimeData;
class QPushButton;
class QTableView;
class QVGoboImageView;
class QVGoboPropertiesTableView;
class TableDataSourceModel;

class QVGoboLibraryEditController : public QVLibraryListEditController<QVGoboLibrary>
{
    Q_OBJECT

public:
    static inline const QString GoboEntryPasteboardType = QStringLiteral("qvgoboentry");
    static inline const QString GoboEntryTableDragType = QStringLiteral("goboentrytabledrag");

    explicit QVGoboLibraryEditController(QVLibraryEditorOwner *owner);
    ~QVGoboLibraryEditController() override;

    // The document's list; none once the document is gone.
    QVGoboLibraryPtr gobos() const;
    // The document's list changed outside the window.
    void updatedGobos() override;

    QVGoboLibraryPtr shownLibrary() const override;
    void setLibraryMode(bool viewMode);
    QVGoboPropertiesTableView *propertiesTable() const { return _propertytable; }
    TableDataSourceModel *propertiesTableModel() const { return _propertyModel; }
    QVGoboImageView *imageView() const { return _imageview; }
    void reloadTables();

    void updateSelection() override;

    // The image well.
    bool shouldGoboImageViewRefuseDrag() const;
    void goboImageViewReceivedFile(const QString &path);
    void goboImageViewReceivedImage(const QImage &image);
    // A file in the user images folder, or in a folder directly inside it, becomes the entry's
    // "gfile"; any other file's image is embedded in the entry and "gfile" removed. A file that
    // gives no image changes nothing and says so.
    void importImageFromPath(const QString &path, const QVGoboEntryPtr &entry);
    // The ends of the open panels.
    void importImageFilePanel(const QStringList &paths);
    void openGoboLibraryPanelReturnedOK(const QString &path);

    // The pasteboard: one gobo as a keyed archive, its image inside; reading creates nothing but
    // a gobo.
    static QMimeData *pasteboardDataForEntry(const QVGoboEntry &entry);
    static QVGoboEntryPtr entryFromPasteboard(const QMimeData *data);

    // Widgets that tests drive.
    QPushButton *chooseFileButton() const { return _chooseFileButton; }

    // TableDataSource: the library table and the properties table.
    qint64 numberOfRows(const TableDataSourceModel &table) const override;
    QVariant objectValue(const TableDataSourceModel &table, const QString &column, qint64 row) const override;
    bool isEditable(const TableDataSourceModel &table, const QString &column, qint64 row) const override;
    void setObjectValue(TableDataSourceModel &table, const QVariant &value, const QString &column,
                        qint64 row) override;

public Q_SLOTS:
    void modeChange() override;
    void findGobo(const QString &text);
    void sortGobosByName();
    void sortGobosByCategory();
    void sortGobosByMfg();
    void sortGobosByDescription();
    void importImage();
    void importSetupFile();
    void saveDocumentTo();
    void useGobo();

protected:
    void setUp() override;
    void registerWithOwner(QVLibraryEditorOwner *owner, QVLibraryEditWindow *controller) override;
    void windowWillClose() override;
    void sortByColumn(const QString &column) override;
    QVGoboEntryPtr newEntry() const override;
    QMimeData *clipboardData(const QVGoboEntry &entry) const override;
    // A pasted gobo counts as one the plot has.
    QVGoboEntryPtr pastedEntry(const QMimeData *data) const override;

private:
    void buildWindow();
    void buildMenus(QMenuBar *bar);
    void disableEditing();
    void enableEditing();

    QVGoboPropertiesTableView *_propertytable = nullptr;
    TableDataSourceModel *_propertyModel = nullptr;
    QVGoboImageView *_imageview = nullptr;
    QPushButton *_chooseFileButton = nullptr;
};
