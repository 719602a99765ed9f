// QVDocumentWindow: the window of one plot, the window half of its QVDocument. A splitter holds
// the tab area (a tab bar over a stack of pages; the plan tab first, identified by the document;
// the bar hidden while one tab shows) and the inspector pane, 270 points wide, whose divider is
// hidden and cannot be dragged. The plan tab is the canvas in its scroll area with both rulers;
// the tool palette sits above the tabs, the inspector button beside it.
//
// Menus are described as data (QVDocumentWindow::menuDescription) and sent through a responder
// chain: the focused canvas (or section view), then this window for its document, then the
// application (QVDocumentWindow::Application). Later windows add rows to the description and
// answer their actions in one of those responders.
#pragma once

#include "app/QVDocumentExport.h"
#include "app/QVTabbedWindowSide.h"
#include "app/ui/QVWindow.h"
#include "canvas/QVViewInput.h"
#include "foundation/ui/ZQProcessHUDController.h"
#include "inspector/QVInfoDoubleClickTarget.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/QVResponderChain.h"
#include "platform/ui/SheetModality.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <memory>

class QAbstractButton;
class QAction;
class QMenu;
#include <QPropertyAnimation>
class QSplitter;
class QStackedWidget;
class QTabBar;
class QVDocument;
class QVDocumentWindowAux;
class QVReportWindowController;
class QVInspector;
class QVSelectionPropertyTableView;
class QVSelectionInfoPropertyTableView;
class QVSplitter;
class QVToolsPalette;
class QVView;
class QVViewScrollArea;

class QVDocumentWindow : public QVWindow,
                         public QVTabbedWindowSide,
                         public QVDocumentExportWindow,
                         public QVResponder,
                         public QVViewServices,
                         public ZQProcessHUDOwner,
                         public SheetPositioning
{
    Q_OBJECT
public:
    // What the application adds to every document window: the responder for the commands that
    // need no document (New, Open..., Quit) and the shared menus (Scripts, Components, Views,
    // Tools, Help). None in tests.
    class Application
    {
    public:
        virtual ~Application() = default;
        virtual QVResponder *applicationResponder() { return nullptr; }
        // Adds the application's menus to a new window's menu bar, after the window's own.
        virtual void decorateMenuBar(QVDocumentWindow &window) {}
        // The window is closing (after the document has let go of it).
        virtual void documentWindowWillClose(QVDocumentWindow &window) {}
        // The plot now lives at a new place (Save As).
        virtual void documentWasSavedAs(QVDocumentWindow &window) {}
        // The information outline's double action, handed back to the outline.
        virtual void infoDoubleClick(QVInfoDoubleClickTarget &target) { target.infoDoubleClick(this); }
    };

    // The inspector pane's fixed width and the zoom above which drawings are cached as images.
    static constexpr int InspectorWidth = 270;
    // Seconds the inspector's divider takes to move.
    static constexpr double SplitAnimationSeconds = 0.25;

    // Builds the window for the document (required) and becomes its window side;
    // initialDocumentSetup runs once (from the document's windowControllerDidLoadNib).
    explicit QVDocumentWindow(const std::shared_ptr<QVDocument> &document, Application *application = nullptr,
                              QWidget *parent = nullptr);
    ~QVDocumentWindow() override;

    // The window that shows a document; none when it has none.
    static QVDocumentWindow *windowForDocument(const QVDocument *document);
    // The document window active last (made last while none was active); none without one.
    static QVDocumentWindow *lastActiveWindow();
    // The window the user works in: the active document window, else the one active last.
    static QVDocumentWindow *windowInFront();
    // Sends the action through that window's chain, as its menu item would; false without a
    // window or a responder that takes it.
    static bool sendToWindowInFront(const QString &action, QAction *sender = nullptr);

    QVDocument *document() const { return _document.get(); }
    const std::shared_ptr<QVDocument> &sharedDocument() const { return _document; }
    QVView *view() const;
    // The canvas the menus reach: the section view while its tab shows, else the plan canvas.
    QVView *firstResponderView() const;
    QVViewScrollArea *scrollArea() const { return _scrollArea; }
    QVToolsPalette *toolsPalette() const { return _toolsPalette; }
    QSplitter *splitter() const;
    QTabBar *tabBar() const { return _tabBar; }
    QStackedWidget *tabStack() const { return _tabStack; }
    QWidget *inspectorPane() const { return _inspectorPane; }
    // The inspector of this window's pane.
    QVInspector *inspector() const { return _inspector.get(); }
    QAbstractButton *inspectorButton() const { return _inspectorButton; }
    // The inspector's measurement table (tab 4), over the selection of this document.
    QVSelectionPropertyTableView *measurementTable() const { return _measurementTable; }
    // The inspector's outline of the selection's information fields (tab 7).
    QVSelectionInfoPropertyTableView *infoOutline() const { return _infoOutline; }
    const QVResponderChain &responderChain() const { return *_chain; }
    // The window's own menu, by its title ("File", "Edit", "Window"); none for another.
    QMenu *menuTitled(const QString &title) const;

    // The menus every document window shows, in menu-bar order: File, the canvas's (Edit to Font)
    // and Window. Add rows here for new commands; the responders answer them.
    static QList<QVMenuDescription> menuDescription();
    // Makes a change in the shared font panel send "changeFont:" to the window in front, whose
    // canvas (or its selection) takes the change.
    static void installFontPanelHandler();

    // ---- Set-up, rulers, origin ----
    // The ten steps after the window was built: frame, flip, rulers, an empty undo history,
    // zoom, scroll position and rulers shown as saved.
    void initialDocumentSetup() override;
    void initializeRulers();
    // Rulers take the world's origin and unit, the scroll step the grid spacing; unset rounding
    // and bounce distance are filled in; the canvas redraws and "documentChange" is queued.
    void setupRulers() override;
    void changeOrigin(const QPointF &point);

    // ---- The inspector pane ----
    bool inspectorShowing() const;
    // Shows it if hidden, hides it if shown, and marks the document changed.
    void toggleInspector();
    // Records the choice and animates the divider to its place.
    void setInspectorShowing(bool showing);
    // Where the divider stands: the content width minus the pane's, or all of it while hidden.
    int inspectorSplitPosition() const;
    // The divider's position: the far edge of the first pane along the split axis.
    double qvSplitPosition() const;
    void setQvSplitPosition(double position);
    // Moves the divider there in 0.25 s; the constraints are off while it moves.
    void qvAnimateToSplitPosition(double position);
    QPropertyAnimation *splitAnimation() const { return _splitAnimation; }

    // ---- Canvas frame and zoom ----
    void setMainViewFrameSize();
    // The undo bracket around a change of the document size.
    void setMainViewFrameSizeForUndo();
    void setMainViewFrameSizeForRedo();
    void setMainViewFrameSizeNowForRedo();
    // The image cache mode follows the plan's zoom; the current view redraws.
    void zoomWasChanged() override;

    // Window > Zoom: the window fits the plan canvas with its scrollers and shown rulers, within
    // the free area of its screen (or the frame offered); where it shrinks, its top-left corner
    // stays.
    void zoomWindow(const QRectF &offered = QRectF());

    // The model-data, text and parameter sheets hang centred on the inspector; others where the
    // platform puts them.
    QRectF positionSheet(const QDialog &sheet, const QRectF &proposed) const override;

    // ---- Progress panel ----
    ZQProcessHUDController *hud() const { return _hud; }
    void doEndProcessHUD();
    void setupZQProcessHUD(ZQProcessHUDController *controller) override;

    // ---- Saving, closing ----
    // Save, Save As (either plot format) and Revert; false when cancelled or failed (the error
    // was shown).
    bool saveDocumentInteractively();
    bool saveDocumentAs();
    bool revertDocument();
    // Asks to save an edited document; false when the user cancels (the window stays open).
    bool shouldCloseDocument();
    // The title: the document's name, marked while edited.
    void updateTitle();

    // Printing is built elsewhere and connected here; without a handler the items are disabled.
    using PrintHandler = std::function<void(QVDocumentWindow &window)>;
    static void setPageSetupHandler(PrintHandler handler);
    static void setPrintHandler(PrintHandler handler);

    // QVDocumentWindowSide
    QRectF windowFrame() const override;
    QVShapeView *mainView() const override;
    QRectF mainViewBounds() const override;
    QRectF documentVisibleRect() const override;
    std::optional<QByteArray> planPreviewDataWithQuality(double quality) const override;
    std::optional<QByteArray> selectedTabPreviewDataWithQuality(double quality) const override;
    void refreshAllViews() override;
    void saveDocument() override;
    // The notes window on the document's notes: the open one comes to the front, else a new one.
    void showNotesWindow() override;
    void setMainViewFrameSize(QSizeF size) override;
    void reinstallMainView() override;
    void restoreFromUpdatedRead() override;
    void changeMarkChanged() override { updateTitle(); }
    bool setZoom(double zoom) override;
    double zoom() const override;
    void scrollToVisibleRect(const QRectF &rect) override;
    void beginProcessHUD() override;
    void endProcessHUD() override;
    QObject *sheetWindow() const override { return const_cast<QVDocumentWindow *>(this); }
    void setClickSetsPoint(int mode) override;

    // QVResponder: the document's commands (File, the window's toggles, sheets, reports and
    // sections).
    bool respondsToAction(const QString &action) const override;
    void performAction(const QString &action, QAction *sender) override;
    bool validateMenuItem(QAction *item) const override;

    // QVViewServices: a click that sets the origin; the Tools tab before Move, Duplicate and
    // Add New.
    bool changeOrigin(QVView &view, const QPointF &point) override;
    void jumpToToolsTab(QVView &view) override;
    // The plan's Return, Tab and field letters go to the inspector; the keyboard comes back to
    // the plan when the edit ends.
    void editInfoForKey(const void *window, const QString &key) override;
    void toggleTextFieldForKey(const void *window, const QString &key) override;
    void returnKeyPressed(const void *window) override;
    void tabKeyPressed(const void *window) override;
    // The document's inspector hooks.
    void inspectorSetupWithDefault() override;
    void inspectorDocumentInfoChanged() override;
    void inspectorSetupSymbols() override;
    void inspectorSymbolSelectionDidChangeToIndex(qint64 index) override;
    // The plan's own command toggled the field selection: both boxes show it.
    void updateDisableFieldSelection(QVView &view) override;

    // ---- The window delegate, the tabs and the auxiliary windows (QVDocumentWindowAux) ----
    // Each tab is identified by the object it stands for: the document for the plan tab (always
    // first), a report or section controller otherwise; the delegate keeps the list.
    // The delegate's answers to the window side come through QVTabbedWindowSide.
    QVDocumentWindowAux *aux() const { return _aux.get(); }
    QVDocumentWindowDelegate &windowDelegate() const override;
    // ---- Export: save-to, the channel summaries and the document's menu rules ----
    QVDocumentExport *exporter() const { return _exporter.get(); }
    QVView *selectedTabView() const override;
    // The selected tab's report controller; none when the selected tab shows no report.
    QVReportWindowController *selectedReportController() const;
    QVView *planView() const override { return view(); }
    bool validateReportAction(const QString &action) const override;
    void saveSelectedTabTo() override;
    // A section's exported PDF opens as the plot's own exports do.
    void openExportedFile(const QString &path) override { openFile(path); }
    QObject *dialogWindow() const override { return const_cast<QVDocumentWindow *>(this); }
    void clearMessageLog() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    static PrintHandler &pageSetupHandler();
    static PrintHandler &printHandler();
    void buildWindow();
    void buildMenus();
    // The menus made as they open (the layer list).
    void connectCanvasMenus();
    QList<QVResponder *> responders() const;
    // The view of the selected tab when it is a section tab; none otherwise.
    QVView *sectionTabView() const;
    void placeDivider(bool animated);
    void frameSizeBracketHalf(bool redo);
    void closeDocumentWindow();
    // The window joins the windows the sharing server serves (and leaves them on closing).
    void joinSharedWindows();

    std::shared_ptr<QVDocument> _document;
    Application *_application = nullptr;
    std::unique_ptr<QVResponderChain> _chain;
    std::unique_ptr<QVResponder> _canvasResponder;
    // The selected report tab's commands, asked before the canvas.
    std::unique_ptr<QVResponder> _reportResponder;
    QVSplitter *_splitter = nullptr;
    QTabBar *_tabBar = nullptr;
    QStackedWidget *_tabStack = nullptr;
    QVViewScrollArea *_scrollArea = nullptr;
    QVToolsPalette *_toolsPalette = nullptr;
    QWidget *_inspectorPane = nullptr;
    QAbstractButton *_inspectorButton = nullptr;
    class InspectorWindow;
    std::unique_ptr<QVInspector> _inspector;
    std::unique_ptr<InspectorWindow> _inspectorWindow;
    QVSelectionPropertyTableView *_measurementTable = nullptr;
    QVSelectionInfoPropertyTableView *_infoOutline = nullptr;
    QPointer<QPropertyAnimation> _splitAnimation;
    QList<QMenu *> _menus;
    ZQProcessHUDController *_hud = nullptr;
    std::unique_ptr<ZQProcessHUDController> _hudObjects;
    QList<ObserverToken> _observers;
    bool _closed = false;
    std::unique_ptr<QVDocumentWindowAux> _aux;
    // The saved scroll position waits for the first show: only then has the canvas its size.
    std::optional<QRectF> _pendingVisibleRect;
    std::unique_ptr<QVDocumentExport> _exporter;
};
