// QVDocument: one plot. It creates and owns the layer manager with every drawable object, the
// instrument key, the saved views, the reports, the document info, the world space, the view
// settings, the default information fields, the notes and the selection manager, and is the
// object through which the rest of the system reaches them. The window side (document window,
// tabs, canvas, inspector) hooks in through QVDocumentWindowSide; a document can be created,
// filled, written and read without one.
//
// Notifications about the document carry notificationObject() as their object: the address of
// its QVLayerDocument part, which the layer manager posts with too.
#pragma once

#include "database/QVKeyOwner.h"
#include "document/QVDocumentAttachment.h"
#include "document/QVDocumentKeyOperations.h"
#include "document/QVDocumentModelAdditions.h"
#include "document/QVDocumentPrinting.h"
#include "document/QVDocumentSelection.h"
#include "document/QVFileDocument.h"
#include "document/QVLayerDocument.h"
#include "foundation/ZQNotesOwner.h"
#include "foundation/ZQStatusReporter.h"
#include "foundation/ZQXMLObject.h"
#include "libraries/QVLibraryEditorOwner.h"
#include "platform/NotificationCenter.h"
#include "platform/PictureDecoding.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPageLayout>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QMimeData;
class QVDatabaseManager;
class QVCloudUploadInterface;
class QVDelimitedData;
class QVDefaultInfoFields;
class QVDocumentReportsManager;
class QVDocumentViewSettingsManager;
class QVDocumentScripting;
class QVDocumentWindowSide;
class QueuedRefresh;
class QVSharingConnection;
class QVKey;
class QVLayer;
class QVSectionController;
class QVSectionLayer;
class QVToolPalette;
class QVUserViewManager;
class QVViewSettingsModel;

class QVRulerBlockOptionsController;
class QVScaleSheetController;
class QVDatabaseSheetController;
class QVKeyEntryWizard;
class QVShape;
class QVShapeReading;
class ZQItemChooser;

class QVDocument : public QVLayerDocument,
                   public QVKeyOwner,
                   public ZQNotesOwner,
                   public QVDocumentModelAdditions,
                   public QVFileDocument,
                   public QVDocumentKeyOperations,
                   public QVLibraryEditorOwner
{
public:
    // "documentClose" and "hide_aux_windows" are QVLibraryEditorOwner's, for the library windows.
    static inline const QString DocumentChangeNotification = QStringLiteral("documentChange");
    static inline const QString UpdateSectionNotification = QStringLiteral("updateSection");
    // Observed: the script runner posts it when a script has run.
    static inline const QString ScriptCompleteNotification = QStringLiteral("ScriptCompleteNotification");
    // The XML plot's root and the document's own children of it, and the document dictionary's
    // own keys. A member with an element of its own is stored in both forms under that element's
    // tag; the view settings name the view-state keys.
    static inline const QString RootTag = QStringLiteral("qvplot");
    static inline const QString ViewStateTag = QStringLiteral("osx_dict");
    static inline const QString CurrentViewTag = QStringLiteral("current_view");
    static inline const QString CurrentViewName = QStringLiteral("cv");
    static inline const QString PreviewKey = QStringLiteral("preview");
    static inline const QString LayerManagerKey = QStringLiteral("laymgr");
    static inline const QString UserViewsDataKey = QStringLiteral("uvmgrdata");
    static inline const QString NotesKey = QStringLiteral("d_notes");
    static inline const QString PrintInfoKey = QStringLiteral("fpinfo");
    // Read only: older plots.
    static inline const QString LegacyUserViewsKey = QStringLiteral("uvmgr");
    static inline const QString LegacyNotesKey = QStringLiteral("notes");
    static inline const QString LegacyPrintInfoKey = QStringLiteral("pinfo");
    // The keys of the page set-up dictionary.
    static inline const QString PaperSizeKey = QStringLiteral("NSPaperSize");
    static inline const QString OrientationKey = QStringLiteral("NSOrientation");
    static inline const QString LeftMarginKey = QStringLiteral("NSLeftMargin");
    static inline const QString TopMarginKey = QStringLiteral("NSTopMargin");
    static inline const QString RightMarginKey = QStringLiteral("NSRightMargin");
    static inline const QString BottomMarginKey = QStringLiteral("NSBottomMargin");
    // The items of the tab restore string.
    static inline const QString ReportTabType = QStringLiteral("r");
    static inline const QString SectionTabType = QStringLiteral("s");

    static inline const QString UndoExceptionMessage =
        QStringLiteral("Undo exception.  Undo manager was reset.");
    static inline const QString RedoExceptionMessage =
        QStringLiteral("Redo exception.  Undo manager was reset.");
    // A binary plot whose archive holds no document, followed by the reason
    // (Strings::withReason): the program, a preview and a thumbnail say it alike.
    static inline const QString NotAPlotLead = QStringLiteral("The file is not a plot");
    // An XML file whose root element is not <qvplot>, named as ZQXMLParser::shownName shows it.
    static QString otherRootReason(const QString &shownRootName);

    // The parts of a document that folders above this one build. The program registers their
    // makers at start-up (src/app); a document made without them gets a plain selection and no
    // OSC receiver.
    using SelectionManagerMaker = std::function<std::shared_ptr<QVDocumentSelection>(QVDocument *)>;
    using AttachmentMaker = std::function<std::unique_ptr<QVDocumentAttachment>(QVDocument *)>;
    static void setSelectionManagerMaker(SelectionManagerMaker maker);
    static void setOSCReceiverMaker(AttachmentMaker maker);

    // A new plot: the default key, one layer, the paper-sized page, the creation-time view state.
    QVDocument();
    // Posts "documentClose" unless the window's close did.
    ~QVDocument() override;
    QVDocument(const QVDocument &) = delete;
    QVDocument &operator=(const QVDocument &) = delete;

    const void *notificationObject() const override { return static_cast<const QVLayerDocument *>(this); }

    // Members
    const std::shared_ptr<QVLayerManager> &layerManager() const override { return _layers; }
    void setLayerManager(const std::shared_ptr<QVLayerManager> &manager) override;
    QVLayer *currentLayer() const;
    QVLayer *bottomLayer() const;
    const std::shared_ptr<QVKey> &key() const override { return _key; }
    // Also makes the document the key's owner.
    void setKey(const std::shared_ptr<QVKey> &key) override;
    // The key's own field database; none without a key.
    QVDatabaseManager *databaseManager() const;
    const std::shared_ptr<QVUserViewManager> &userViewManager() const { return _userviewmgr; }
    // Posts "userViewChange" at once.
    void setUserViewManager(const std::shared_ptr<QVUserViewManager> &manager);
    const std::shared_ptr<QVDocumentReportsManager> &reports() const { return _reports; }
    const QVDocumentInfo *documentInfo() const override { return _docinfo.get(); }
    QVDocumentInfo *documentInfo() { return _docinfo.get(); }
    const std::shared_ptr<QVDocumentInfo> &_documentInfo() const { return _docinfo; }
    // No undo, no notification.
    void setDocumentInfo(const std::shared_ptr<QVDocumentInfo> &info);
    QVDocumentWorldSpace *world() const override { return _world.get(); }
    void setDocumentWorldSpace(const std::shared_ptr<QVDocumentWorldSpace> &world);
    QVDocumentViewSettingsManager *viewSettings() const { return _viewsettings.get(); }
    void setDocumentViewSettings(const std::shared_ptr<QVDocumentViewSettingsManager> &settings);
    // The main window's view state.
    QVViewSettingsModel *qvviewSettings() const override;
    ZQNotesPtr notes() override { return _notes; }
    const ZQNotesPtr &notes() const { return _notes; }
    void setNotes(const ZQNotesPtr &notes) { _notes = notes; }
    QVDocumentSelection *selectionManager() const override { return _selectionManager.get(); }
    // The OSC receiver the program's maker made, or none.
    QVDocumentAttachment *oscReceiver() const { return _oscReceiver.get(); }
    QUrl exportPanelURL() const { return _exportPanelURL; }
    void setExportPanelURL(const QUrl &url) { _exportPanelURL = url; }

    // The labels a new instrument shows; the setter makes the document their owner.
    const std::shared_ptr<QVDefaultInfoFields> &defaultInfoFields() const { return _defaultInfoFields; }
    void setDefaultInfoFields(const std::shared_ptr<QVDefaultInfoFields> &fields);
    // Forgets both the default fields and their default locations.
    void resetDefaultInfoFields();

    // Page set-up: the paper, orientation and margins printing uses; none means the defaults.
    const std::optional<QPageLayout> &printInfo() const { return _printInfo; }
    void setPrintInfo(const std::optional<QPageLayout> &layout) { _printInfo = layout; }
    // The page layout printing uses: the document's own, else the printer's default paper.
    QPageLayout effectivePrintInfo() const;
    // "fpinfo": a keyed archive of the page set-up dictionary of the effective page layout.
    QByteArray printInfoData() const;
    // Data that is not a page set-up leaves the document without one.
    void setPrintInfoData(const QByteArray &data);
    static QVariantMap dictionaryWithPageLayout(const QPageLayout &layout);
    static std::optional<QPageLayout> pageLayoutWithDictionary(const QVariantMap &dict);
    // A new document: margins at the printer's minimum, no centring, the document size one
    // printable page at 100 %, origin and model point at its centre (QVDocumentPrinting.cpp).
    void initDocumentSize();
    // The key becomes the key manager's default key.
    void initKey();

    // The layers ask whether the document is closing; the reading driver keeps the flag.
    bool qvclosing() const override { return QVFileDocument::qvclosing(); }

    // The window side
    QVDocumentWindowSide *windowSide() const { return _window; }
    void setWindowSide(QVDocumentWindowSide *window) { _window = window; }
    // The tool palette of the document's window, which sets itself here; none without a window.
    QVToolPalette *tools() const { return _tools; }
    void setTools(QVToolPalette *tools) { _tools = tools; }
    // The window closes: the document is closing and "documentClose" is posted, once.
    void windowWillClose();

    // Sharing (QVDocumentSharing.cpp). The plot window's lines of the gateway page: one link a
    // tab, a report tab's followed by its html and script pages. Titles and labels are escaped.
    void appendGatewayHTMLDataToString(QString &html) const;
    // A request routed to this plot's window, with its full path: a tab's PDF, a report tab's
    // page (through the tab), the plot file in either form, or the plan's PDF ("/plot.pdf").
    void writeSharingDataToFileHandle(QVSharingConnection &connection, const QString &path);
    // Before a revert: posts "hide_aux_windows", closes the colour window and lets the window
    // side close its tabs and the notes window.
    void closeAuxiliaryWindows() override;

    // Change count, as the platform document keeps it: 0 a change done, 1 undone, 2 cleared.
    enum ChangeType { ChangeDone = 0, ChangeUndone = 1, ChangeCleared = 2 };
    void updateChangeCount(int change) override;
    bool isDocumentEdited() const override { return _changeCount != 0; }
    QString fileName() const override { return _fileName; }
    void setFileName(const QString &path) override { _fileName = path; }
    QString displayName() const override;

    // Undo
    UndoManager *undoManager() const override { return _undoManager.get(); }
    // One step with recovery: an exception resets the undo manager and is reported at level 21.
    void undo() override;
    void redo() override;

    // Change notification
    // Queues "documentChange" to be posted when idle, one for any number of calls; nothing
    // while the document is closing.
    void documentChange() override;
    void postDocumentAndSelectionChanges();
    void layersNeedUpdate();

    // Document info with undo
    void setUndoableDocumentInfo(const std::shared_ptr<QVDocumentInfo> &info);
    void changeDocumentInfo(const QString &value, const QString &field);
    void documentInfoChanged();

    // Saved views: the chooser sheet in its four modes, and applying a view by its title.
    void saveCurrentView();
    void saveCurrentViewWithoutLayers();
    void deleteSavedView();
    void renameSavedView();
    void selectSavedView(const QString &title);

    // Section windows
    QVSectionController *sectionController(bool side) const { return _sectionController; }
    void setSectionController(QVSectionController *controller, bool side) { _sectionController = controller; }
    void setCurrentSectionController(QVSectionController *controller);
    QVShapeView *sectionViewForSectionLayer(const QVSectionLayer *layer) const;
    QVShapeView *sectionViewForSide(int side) const override;
    void updateSection();
    void updateSectionLayers();
    QVSectionLayer *currentSectionLayer() const;
    void setCurrentSectionToSide(bool side);

    // Notes
    void notesWereEdited() { updateChangeCount(ChangeDone); }
    void createNotesWindow();
    ZQNotesWindowController *zqNotesWindowController() const { return _notesWindowController; }
    void setZQNotesWindowController(ZQNotesWindowController *controller) override;
    void saveDocument(QObject *sender) override;
    void auxWindowBecameKeyOrMain(bool isDocumentWindow) override;

    // QVLayerDocument and QVShapeDocument
    QVShapeView *view() const override;
    void resetSelection() override;
    void deselectObjectsInLayer(const QVLayer &layer) override;
    void removingObject(QVShape *object) override;
    void refreshAllViews() override;
    QRectF documentBounds() const override;
    void offsetSelectionByX(double dx, double dy, QVShapeView *view) override;
    QString humanKeyForGraphicKey(const QString &key) const override;
    bool disableFieldSelection() const override;
    bool fullPDFQuality() const override;
    bool changeFont(const QFont &font, const QString &key) override;
    QVShape *lastSelectedObject() const override;
    void deselectAllSendChange(bool sendChange) override;
    void selectIndividualObject(QVShape *object) override;
    QVShape *selectionObjectUnderMousePoint(const QPointF &point, bool alternate, QVShapeView *view) override;
    // Asked of the plan canvas when a window shows one; nothing, off and no otherwise.
    void drawGridIfNeededInRect(QPainter &painter, const QRectF &rect) override;
    void setSoloSelection(bool solo) override;
    bool reshapePathMode() const override;

    // Scripting (QVDocumentScripting.cpp): the document's scripting object, which lives as long
    // as the document, and the lists that number shapes and lines for object specifiers.
    QVDocumentScripting &scripting() const;
    QList<const QVShape *> shapes() const override;
    QList<const QVShape *> lines() const override;

    // A read is all or nothing: the file is read into a new document nobody sees, whose parts
    // this one adopts only when the whole read succeeded. A failure leaves this document, its
    // undo manager and its undo registration exactly as they were. Objects of a class no reader
    // can create are counted and reported once (unreadObjects()).
    static constexpr quint64 UnreadObjectsLevel = 2 | ZQStatusReporter::InformUser; // a warning the user sees
    // Pictures (QVDocumentPictures.cpp). The decoded bitmaps of every image of the plot (in
    // groups and on the section layers too), in bytes as the picture budget counts them, a bitmap
    // shared by copies once; but for one image (a picture being replaced).
    qint64 decodedPictureBytes(const QVShape *except = nullptr) const;
    // The plot's picture budget less what its pictures hold, in force while it lives: imports,
    // pastes, drops and replacements decode within it.
    PictureBudget pictureBudget(const QVShape *except = nullptr) const;
    // "2 pictures are not shown: ...", each picture the plot holds but does not show named by its
    // size and layer, with why; empty when every picture is shown. Said once on opening, with the
    // objects not read.
    QString picturesNotShownMessage() const;
    // Why the first picture among the shapes (groups included) is not shown; empty when all are.
    static QString pictureNotShownReason(const QList<std::shared_ptr<QVShape>> &shapes);

    // The XML plot (".qvxplot", ".qvx"): the <qvplot> tree.
    ZQXMLObjectPtr xmlObject();
    // Reads the document from a parsed tree; false with a reason, and nothing changed, for a
    // root other than <qvplot> (another XML file never opens as an empty plot), a damaged part
    // or a page with no size.
    bool setupDocumentWithXMLObject(const ZQXMLObjectPtr &root, QString *error = nullptr);
    // Parses and reads the bytes, as above.
    bool loadXMLData(const QByteArray &data, QString *error = nullptr, qint64 droppedCharacters = 0) override;
    // The tree as file bytes, with the XML prolog unless "qvx_skip_xml_prolog" is set; empty,
    // with the reason told and in `error`, for a plot the readers would refuse.
    QByteArray documentContentsAsXMLData(QString *error = nullptr) override;

    // The binary plot (".qvplot"): a keyed archive of the document dictionary.
    QVariantMap documentDictionary();
    // Reads the document from the unarchived dictionary; false with a reason, and nothing
    // changed, when a member has the wrong kind, or when the page has no size and one is needed.
    bool setupDocumentWithDictionary(const QVariantMap &dict, QString *error = nullptr,
                                     bool needsPageSize = false);
    // The classes a binary plot may create.
    static QSet<QString> archiveAllowList();
    std::optional<QByteArray> documentArchiveData(QString *error = nullptr) override;
    // Unarchives (allow-listed classes only) and reads, as above.
    bool loadArchiveData(const QByteArray &data, QString *error = nullptr,
                         bool needsPageSize = false) override;

    // The open tabs and torn-off windows as "r<report>", "s1" (front) and "s2" (side) items.
    QString tabRestoreString() const;
    static void addType(const QString &type, qint64 index, QString &tabList);

    // QVKeyOwner
    const void *keyNotificationObject() const override { return notificationObject(); }
    const QVKeyDistanceConverter *keyDistanceConverter() const override;
    double keyFileVersion() const override;
    bool includesKeyID(const QString &keyID) const override;
    UndoManager *keyUndoManager() const override { return undoManager(); }
    void keyChangeDone() override { updateChangeCount(ChangeDone); }
    // Tell the open colour (gobo) window.
    void updatedColors() override;
    void updatedGobos() override;
    // The key files' import merges through the document's key operations.
    void setNewKey(const std::shared_ptr<QVKey> &key) override { QVDocumentKeyOperations::setNewKey(key); }

private:
    // A document made only to be read into and adopted: no window, no observers, no
    // attachments, and its end tells nobody of a close.
    struct ForReading {
    };
    explicit QVDocument(ForReading);
    // Fill this document, which is one made for reading.
    bool readXMLObject(const ZQXMLObject &root, QString *error);
    bool readDictionary(const QVariantMap &dict, QString *error);
    // Fills a new document made for reading and adopts it when the whole read succeeded.
    bool readAndAdopt(const std::function<bool(QVDocument &, QString *)> &fill, const QVShapeReading &reading,
                      bool needsPageSize, QString *error);
    // Takes over every part the read filled; the reader is left empty.
    void adoptReadDocument(QVDocument &read, const QVShapeReading &reading);

    void observeNotifications();
    void restoreFromUpdatedRead();
    void resetUndoManager(const QString &message);
    void layersDocumentInfoChanged();

    std::unique_ptr<UndoManager> _undoManager;
    std::shared_ptr<QVLayerManager> _layers;
    std::shared_ptr<QVUserViewManager> _userviewmgr;
    std::shared_ptr<QVDocumentReportsManager> _reports;
    std::shared_ptr<QVDocumentInfo> _docinfo;
    std::shared_ptr<QVDocumentWorldSpace> _world;
    std::shared_ptr<QVDocumentViewSettingsManager> _viewsettings;
    std::shared_ptr<QVDefaultInfoFields> _defaultInfoFields;
    std::shared_ptr<QVKey> _key;
    std::shared_ptr<QVDocumentSelection> _selectionManager;
    std::unique_ptr<QVDocumentAttachment> _oscReceiver;
    mutable std::shared_ptr<QVDocumentScripting> _scripting;
    ZQNotesPtr _notes;
    QUrl _exportPanelURL;
    std::optional<QPageLayout> _printInfo;

    QVDocumentWindowSide *_window = nullptr;
    QVToolPalette *_tools = nullptr;
    QVSectionController *_sectionController = nullptr;
    ZQNotesWindowController *_notesWindowController = nullptr;
    QList<ObserverToken> _observers;
    // The window's answer to layer changes (zoomWasChanged), run once when the event loop is idle.
    std::unique_ptr<QueuedRefresh> _windowLayerRefresh;

    int _changeCount = 0;
    QString _fileName;

    // ---- Page size, ruler units, flip, generated blocks and row import ----
public:
    // Page size (QVDocumentSize.cpp). The page runs from (0, 0) to the document size, in points.
    // The preset (1 to 13, portrait; rotated swaps the sides); none for any other index.
    static std::optional<QSizeF> presetDocumentSize(int index, bool rotated);
    // No undo.
    void setDocumentSize(QSizeF size);
    void setUndoableWorldDocumentSize(QSizeF size);
    // Mode 1: the rectangle's origin becomes the origin; 2 and 3: the rectangle's centre comes
    // to the page's centre; any other: only the size changes. One undo step puts size, origin
    // and objects back.
    void setDocumentSizeWithSize(QSizeF size, int mode, const QRectF &rect);
    // The rectangle (page coordinates) becomes the page; nothing for an empty one or the page.
    void setDocumentSizeWithRect(const QRectF &rect);
    // The mode is the preference "resize_doc_mode".
    void setPresetDocumentSize(int index, bool rotated);
    void setDocumentSizeToMatchContents();
    void expandDocumentSizeToMatchContents();
    // With rescale the user confirms first; between Scale Feet and Scale Meters the drawing is
    // scaled, and the undo history is cleared since older steps hold unscaled geometry. False
    // when the user cancelled (nothing changed).
    bool changeRulerUnits(const QString &units, bool rescale);
    void setFlip(bool flipped, bool changeAll);
    QString beamPlaneString() const;
    void setBeamPlaneWithString(const QString &text);
    QString bounceDistanceString() const;
    void setBounceDistanceWithString(const QString &text);

    // Generated blocks (QVDocumentBlocks.cpp), made by the makers in QVGeneratedBlocks.h.
    // Adds a block to the current layer, or rebuilds the existing one in its place.
    void createTitleBlock();
    void createKeyBlock();
    // The new block takes the old one's layer, index and centre.
    void replaceCurrentBlock(QVShape *oldBlock, const std::shared_ptr<QVShape> &newBlock);
    // Runs the ruler-block options sheet; nothing while one is showing.
    void createRulerBlock();
    void setupQVRulerBlockOptionsController(QVRulerBlockOptionsController *controller);
    // Return code 1 builds the block into the current layer; any code ends the sheet.
    void didEndRulerBlockOptionsSheet(int returnCode);
    QVRulerBlockOptionsController *rulerBlockOptionsController() const { return _rulerBlockOptions.get(); }

    // Row import (QVDocumentRowImport.cpp): light data from delimited text, one row per light.
    struct RowImportResult {
        qsizetype rows = 0;
        qsizetype matched = 0;
        // Columns no row wrote to an instrument, and those some row wrote, in first-seen order.
        QStringList unusedColumns;
        QStringList usedColumns;
    };
    // One row (column title to cell); false when it matches no instrument. Columns that went
    // to no field are added to the result's unused columns.
    bool importDictionary(const QMap<QString, QString> &row, RowImportResult *result = nullptr);
    // Every row as one undo step; rows that matched nothing and unused columns are reported
    // to the user.
    RowImportResult importDelimitedData(const QVDelimitedData &data);

private:
    void registerMainViewFrameRefresh(bool atStart);
    void setLightKeyIDWithUndo(const std::shared_ptr<QVShape> &light, const QString &keyID);
    std::shared_ptr<QVRulerBlockOptionsController> _rulerBlockOptions;

    // ---- Library windows and what they apply to the selection (QVDocumentLibraryWindows.cpp) ----
public:
    static inline const QString ColorLibraryTitleFormat = QStringLiteral("%1-Color Library");
    static inline const QString ColorsExportFileName = QStringLiteral("untitled.qvcolors");
    static inline const QString GoboLibraryTitleFormat = QStringLiteral("%1-Templates");
    static inline const QString GobosExportFileName = QStringLiteral("untitled.qvgobos");
    // The window of a library, made for its document; the program registers the makers (its
    // window folders are above this one). Without one the command opens nothing.
    using LibraryEditWindowMaker =
        std::function<std::shared_ptr<QVLibraryEditWindow>(QVLibraryEditorOwner *)>;
    static void setColorLibraryEditWindowMaker(LibraryEditWindowMaker maker);
    static void setGoboLibraryEditWindowMaker(LibraryEditWindowMaker maker);

    // Opens the window, or brings the open one forward, titled with the display name.
    void editColors();
    void editGobos();
    QVLibraryEditWindow *colorLibraryEditController() const { return _colorWindow.controller; }
    QVLibraryEditWindow *goboLibraryEditController() const { return _goboWindow.controller; }

    // QVLibraryEditorOwner
    const void *libraryEditorNotificationObject() const override { return notificationObject(); }
    std::shared_ptr<QVColorLibrary> colors() const override;
    QStringList favoriteColors() const override;
    void setFavoriteColors(const QStringList &favorites) override;
    std::shared_ptr<QVGoboLibrary> gobos() const override;
    // None forgets the window and releases it.
    void setColorLibraryEditController(QVLibraryEditWindow *controller) override;
    void setGoboLibraryEditController(QVLibraryEditWindow *controller) override;
    void useColorNamed(const QString &name) override;
    void useGoboNamed(const QString &name) override;
    // With a selection, its "st_color" (or "fl_color") as one undo step; with none, the current
    // tools' default, which the inspector then shows.
    void setStrokeColor(const Color &color) override;
    void setFillColor(const Color &color) override;
    void exportColorsFromWindow(QObject *window) override;
    void exportGobosFromWindow(QObject *window) override;
    void importSetupFile(QObject *window) override;

private:
    // One library window: the controller it registered and what the document keeps of it.
    struct LibraryWindow {
        QVLibraryEditWindow *controller = nullptr;
        std::shared_ptr<QVLibraryEditWindow> objects;
    };
    void editLibrary(LibraryWindow &window, const LibraryEditWindowMaker &maker, const QString &titleFormat);
    static void setLibraryEditController(LibraryWindow &window, QVLibraryEditWindow *controller);
    void setSelectionOrToolColor(const Color &color, bool stroke);

    LibraryWindow _colorWindow;
    LibraryWindow _goboWindow;

    // ---- Pasting into the document (QVDocumentPaste.cpp) ----
public:
    // A DXF file dropped on the canvas becomes layers and shapes of this document, through the
    // importers the import folder registers (QVDocumentImporters); without them it is passed
    // over.
    void importDXFFile(const QString &path);
    // Adds the instrument types under "qv_key_entries": the key keeps an existing type of the
    // same identifier; one undoable key change. A damaged archive adds nothing.
    void pasteKeyEntriesFromPasteBoard(const QMimeData *pasteboard);
    // The plain text as an XML clip, only while "xml_pasteboard_format" is on and the text
    // begins with "<?xml"; true when it held a shape element.
    bool pasteXMLStringFromPasteboard(const QMimeData *pasteboard);
    // Key part first, then the shapes through the selection manager's view. True when the
    // clip holds at least one shape element, even when none of them could be pasted. Its pictures
    // decode within the plot's picture budget: when one is not shown, no shape is pasted and
    // refusal (when asked) says why, else the user is told.
    bool pasteClippingFromXML(const ZQXMLObject &root, QString *refusal = nullptr);
    static inline const QString UnpastableClip = QStringLiteral("The clip could not be pasted");
    // The plain text as delimited light data (comma or tab by "useCommaDelimiter"). Text
    // naming no instrument column is no light data and changes nothing. Always false.
    bool pasteDelimitedDataStringFromPasteboard(const QMimeData *pasteboard);
    // A clip file, as pasted; an unreadable file changes nothing. False, with the reason when
    // asked, for a file that cannot be read or holds no clip.
    bool insertComponentFromPath(const QString &path, QString *reason = nullptr);
    // The component of that name (the menu item's title) from the user's or the built-in
    // library, found through the registered lookup; nothing without a file of that name.
    void insertComponent(const QString &name, bool user);
    // Where components are found by name; the components library registers itself.
    using ComponentPathLookup = std::function<std::optional<QString>(const QString &name, bool user)>;
    static void setComponentPathLookup(ComponentPathLookup lookup);

    // ---- The key wizard's entry and the window delegate's one-shot flag ----
public:
    // Receives the XML of a path shape made from the selection; the key wizard takes no
    // action with it.
    virtual void pathToKeyWizardWithXMLObject(const ZQXMLObject &pathShape) {}
    // Set before an application-modal alert whose closing must not count as the window
    // becoming key or main: a one-shot flag for the window side to read and clear.
    void setIgnoreNextWindowDelegateNotification(bool ignore)
    {
        _ignoreNextWindowDelegateNotification = ignore;
    }
    bool ignoreNextWindowDelegateNotification() const { return _ignoreNextWindowDelegateNotification; }

private:
    bool _ignoreNextWindowDelegateNotification = false;

    // ---- Import commands and cloud upload (QVDocumentImport.cpp) ----
public:
    // Light-data files larger than this, or tables of more cells, are refused before parsing.
    static constexpr qint64 MaximumLightDataFileBytes = qint64(32) << 20;
    static constexpr qint64 MaximumLightDataCells = qint64(4) << 20;

    // Start the importers of the exchange formats, which ask for the file themselves.
    void importDXF();
    void importFlyData();
    // Open panels; OK hands the chosen file to the panel's handler.
    void importImageFile();
    void importLightData();
    // By extension, exactly: "faces" nothing, "qvclip" inserted as a clip, anything else a
    // picture. Only a file URL counts.
    void importImageFilePanel(const QUrl &url);
    // By extension, ignoring case: XML plots, display configurations, stage-plugin files, and
    // anything else as delimited text. A file that cannot be read is reported.
    void importLightDataPanelReturnedOK(const QUrl &url);
    // Copies the values of the shown instruments of the plot file to the instruments of this
    // plot they name, as one undo step. False with a reason when the file is no readable plot;
    // a plot without layers changes nothing and is no failure.
    bool importQVXDataFromFile(const QString &path, QString *reason = nullptr);
    void uploadToBox();
    void uploadToDropbox();
    // Sends the plot in the format of its file name; nothing without an interface.
    void gotAccessToken(QVCloudUploadInterface *interface);
    // The file types the picture panel offers.
    static QStringList imageImportFileTypes();
    // The commands above by their action names ("importDXF:" ...), for the window's menus.
    static const QStringList &importActionNames();
    bool performImportAction(const QString &action);
    bool validateImportAction(const QString &action) const;
    // ---- Channel summaries (QVDocumentChannelSummaries.cpp) ----
public:
    // The summaries need the instruments, which sit above the document: the program registers
    // the maker. Until then, and for a form it cannot make, the answer is none.
    enum class ChannelSummaryForm { Text, XML, SelectedLightXML };
    using ChannelSummaryMaker = std::function<std::optional<QString>(QVDocument &, ChannelSummaryForm)>;
    static void setChannelSummaryMaker(ChannelSummaryMaker maker);
    // Tab-delimited and XML summaries of the instruments on shown layers, and the XML of the
    // first selected instrument's channel.
    std::optional<QString> channelsummary();
    std::optional<QString> xmlchannelsummary();
    std::optional<QString> selectedLightxmlchannelsummary();
    // The PDF export's size sheet: the document's chooser in this mode; answers the chosen size
    // (0 actual, 1 half, 2 double, 3 current) or -1 for Cancel.
    static constexpr int ExportSizesChooserMode = 1;
    qint64 runExportSizeChooser(QObject *window);

    // ---- Window half: origin, zoom, display toggles, progress panel (QVDocumentWindowHalf.cpp) ----
public:
    static inline const QString RefreshViewsNotification = QStringLiteral("QVRefreshViews");
    // Moves the world origin to the point (canvas coordinates) with no undo; with the preference
    // "origin_change_moves_focus" every focus point moves by the same offset, also with no undo.
    // The caller sets up the rulers afterwards.
    void changeOrigin(const QPointF &point);
    // The rulers follow the world space's unit, origin and flip (a negative rounding becomes the
    // unit's initial one), and "documentChange" is queued.
    void setupRulers();
    // The zoom of the view holding the selection, through the window; nothing without one or
    // while the document is read again.
    void setZoom(double zoom);
    // The drawing's image cache mode for the plan's zoom: 3 above 2.0, else 0.
    static int imagesCacheModeForZoom(double zoom);
    // Each flips one display option, marks the document changed and redraws every view.
    void toggleFullPDFQuality();
    void toggleOverrideColor();
    void toggleShowPointByPoint();
    void toggleShowChannelLevels();
    // The progress panel, through the window; end may be called from any thread.
    void beginProcessHUD();
    void endProcessHUD();
    // Passed to the canvas: which point the next click sets.
    void setClickSetsPoint(int mode);
    // The key commands of the inspector's palette: the key's save sheet ("untitled.qvkey") on
    // the document's window, and the note that accessory symbols are chosen in the key.
    static inline const QString KeyFileDefaultName = QStringLiteral("untitled.qvkey");
    void saveKeyModalForWindow(QObject *ignored = nullptr);
    void addAccessorySymbol();
    // The window's set-up when it has one, else only the undo history is cleared.
    void initialDocumentSetup(void *windowController) override;
    double currentZoom() const override;
    // The window's title mark and Revert to Saved follow the change count.
    void changeMarkChanged() override;

private:
    // The change count follows the undo manager: a closed step is a change done, an undo one
    // undone, a redo one done.
    void observeUndoChanges();

    // ---- Printing, page layout and document size in pages (QVDocumentPrinting.cpp) ----
public:
    // The options printing adds to the page layout: scaling factor, paginations, centring.
    const QVPrintOptions &printOptions() const { return _printOptions; }
    void setPrintOptions(const QVPrintOptions &options) { _printOptions = options; }
    // The printable page in document points: the paper less the margins, divided by the
    // scaling factor; not rounded.
    QSizeF printablePageSize() const;
    // The whole pages a size takes on the printable page.
    QSizeF sizeInPagesUsingSize(QSizeF size) const;
    QSizeF documentSizeInPages() const;
    // Resizes the document to whole pages (page sides rounded down to whole points) as one undo
    // step. A drawing larger than that asks "Clip contents?" first, whose default keeps it
    // whole. Mode 1 centres the origin, 2 the old page, 3 the drawing; others move nothing. A
    // page with no printable area changes nothing.
    void setDocumentSizeWithPages(QSizeF pages, int mode);
    void setPageMarginsTop(double top, double left, double bottom, double right);
    // 0 top, 1 left, 2 bottom, 3 right; any other index changes nothing.
    void setPageMargin(double margin, int index);
    // The smallest margins the printer allows on the paper (top, left, bottom, right), from its
    // imageable area; none below 0.
    std::array<double, 4> minimumPageMargins() const;
    // Raises margins below the printer's minimum to it; true when one was raised.
    bool insureMinimumPageMargins();
    // Turns the paper to a portrait or landscape size; a square size changes nothing.
    void setPageOrientationToBestMatchDocument(QSizeF size);

    // The item chooser the document runs; its mode says what for (2: print options).
    static constexpr int PrintOptionsChooserMode = 2;
    int chooserMode() const { return _chooserMode; }
    void setChooserMode(int mode) { _chooserMode = mode; }
    ZQItemChooser *chooser() const;
    // Fills the chooser for the current mode; other modes leave it empty and the message as is.
    void setupZQItemChooser(ZQItemChooser &chooser);
    // The pre-print options sheet on the window: sets the printing flags from the choice and
    // answers whether printing goes on (false after Cancel).
    bool runPrePrintOptionsSheet(QObject *window);
    bool didEndPrePrintOptionsSheet(qint64 returnCode);
    // Paginations from scaleToOnePageBeforePrinting: fit with it, automatic without.
    void setupPrintInfoForUnknownPageRange();
    // Before the plan prints: without zoomed printing, remembers the zoom and the visible
    // rectangle and prints at zoom 1.
    void preparePlanPrinting(QVPrintedCanvas &canvas);
    // After every print run, printed or not: puts back what preparePlanPrinting changed.
    void documentDidPrint(bool success, QVPrintedCanvas &canvas);

    // The page-layout panel on the document's page layout: nothing while one is open. An
    // accepted layout has its margins raised to the printer's minimum ("Margin Reset" tells the
    // user) and keeps the document's size in pages unless "resize_doc_mode" is above 3.
    void runDocumentPageLayout(QObject *window);
    void documentDidRunModalPageLayout(bool accepted, QObject *window);
    bool runningPageSetup() const { return _runningpagesetup; }

private:
    class ChooserOwner;
    // setDocumentSizeWithSize with the rectangle the resize mode keeps in place.
    void resizeReloadingSection(QSizeF size, int mode);
    QVPrintOptions _printOptions;
    bool _runningpagesetup = false;
    QSizeF _savSizeInPages;
    int _chooserMode = 0;
    std::shared_ptr<ZQItemChooser> _chooser;
    std::shared_ptr<ChooserOwner> _chooserOwner;

    // ---- Scale and send-to-layer sheets (QVDocumentSheets.cpp) ----
public:
    // Runs the scale sheet on the selection's bounds; nothing with an empty selection.
    void scaleSelectedObjects();
    // The sheet's hook-up as it is made: the selection's bounds and the world space as converter.
    void setupQVScaleSheetController(QVScaleSheetController *controller);
    // 1 scales the selection from the sheet's rectangle to its scaled one as one undo step; every
    // code ends and releases the sheet.
    void didEndScaleSheet(int returnCode);
    QVScaleSheetController *scalesheet() const { return _scalesheet.get(); }
    // Chooses a layer in the item chooser (mode 0) and sends the selection there; nothing with
    // an empty selection.
    static constexpr int LayerChooserMode = 0;
    void sendToLayer(QObject *window = nullptr);
    // A layer index of 0 or more sends the selection to that layer, the current one included;
    // -1 (Cancel) changes nothing. Every code releases the chooser.
    void didEndSendToLayerSheet(qint64 returnCode);

    // ---- Key-entry and field-database sheets (QVDocumentKeySheets.cpp) ----
public:
    // The key-entry sheet's modes: a new type, the selected type, any other a copy of it.
    static constexpr int NewKeyEntryMode = 0;
    static constexpr int EditKeyEntryMode = 1;
    static constexpr int CopyKeyEntryMode = 2;
    static inline const QString KeyEntrySheetExceptionMessage =
        QStringLiteral("An exception occured trying to close the key entry sheet.");
    // Opens the key-entry sheet on a new type (with the library symbol given, if any), on the
    // selected one or on a copy of it under a fresh identifier; editing with no type selected
    // makes a new one. Nothing while one is open, or without a selected type to copy.
    void openKeyEntrySheet(int mode, QObject *window = nullptr, const QString &symbolID = QString());
    // The open sheet; none when none is open. While one is, the inspector and the key table
    // select no type.
    QVKeyEntryWizard *keyEntryWizard() const { return _keyEntryWizard.get(); }
    bool hasKeyEntryWizard() const override { return _keyEntryWizard != nullptr; }
    // The key's list chose a row: the window's inspector takes that instrument type.
    void tableSelectedKeyEntryAtIndex(qint64 index) override;
    // With 1 and an entry: adds it to the key after the selected type (mode 0 appends), a type
    // of the same identifier being overwritten; the selected type edited under a new identifier
    // that no instrument uses is renamed in place with its instruments. One undo step named for
    // the mode puts back the types and the instruments' identifiers. Every code closes and
    // forgets the sheet, an exception too.
    void didEndKeyEntrySheet(int returnCode);
    // Cancels the open key-entry sheet; nothing when none is open.
    void endKeyEntryWizard();
    // The Symbol tab's commands on the selected type (or the types at list rows).
    void deleteSelectedKeyEntry();
    void deleteKeyEntriesAtIndexes(const QList<qint64> &indexes);
    void toggleKeepInKey();
    // The lamp and frame list sheets of the key.
    void editFrames(QObject *window = nullptr);
    void editLamps(QObject *window = nullptr);

    // Opens the field-database sheet over a copy of the key's database; nothing while one is open.
    void editDatabase(QObject *window = nullptr);
    QVDatabaseSheetController *databaseSheet() const { return _databaseSheet.get(); }
    // 1 makes the sheet's database the key's, gives the types their kinds from it and reconnects
    // every object; any code closes and forgets the sheet.
    void didEndDatabaseSheet(int returnCode);

protected:
    QVKeyEntryPtr keyEntryWizardEntry() const override;
    // The key menu's import item: the key's open panel over the window side's sheet window.
    void importSetupFile() override;
    QObject *keyAlertWindow() const override;

private:
    void selectedKeyTypesChanged();
    // Each instrument (a weak link) with the type identifier it has in a state of the key.
    using KeyTypeLinks = QList<std::pair<std::weak_ptr<QVShape>, QString>>;
    // Puts copies of the types in the key and the identifiers on the instruments, registering
    // the inverse: the undo of the key-entry sheet's OK.
    void setKeyTypesWithUndo(const QList<QVKeyEntryPtr> &entries, qint64 selected, const KeyTypeLinks &links);
    std::shared_ptr<QVKeyEntryWizard> _keyEntryWizard;
    std::shared_ptr<QVDatabaseSheetController> _databaseSheet;

private:
    // The item chooser set up (or made) for the mode; held until releaseChooser.
    std::shared_ptr<ZQItemChooser> chooserForMode(int mode);
    void releaseChooser();
    class ScaleSheetClient;
    std::shared_ptr<ScaleSheetClient> _scaleSheetClient;
    std::shared_ptr<QVScaleSheetController> _scalesheet;
};
