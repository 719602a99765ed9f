// QVView: the plan canvas. It draws one plot (layers, grid, page breaks, selection handles, solo
// mode), zooms and scrolls, keeps the rulers' marker lines on the selection and snaps points to
// the grid. All drawing and hit testing is in document points; the widget that shows it
// (canvas/ui) implements QVViewSurface and maps points to pixels by the zoom. The section views
// derive from it and redefine the virtual operations through which it reaches its layer,
// document, selection and drawing.
//
// Model code builds without widgets, so the view is a plain object: the drag state shared with
// the shapes stays QVDragState's, reached here as class operations.
#pragma once

#include "canvas/QVSelectionViewHost.h"
#include "canvas/QVViewInput.h"
#include "document/QVDocumentCanvas.h"
#include "document/QVToolPalette.h"
#include "platform/NotificationCenter.h"
#include "shapes/QVShapeView.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCursor;

class QPageLayout;
class QPainter;
class QVDocument;
class QVDocumentSelection;
class QVDocumentViewSettingsManager;
class QVDocumentWorldSpace;
class QVFieldEditor;
class QVLayerManager;
class QVRulerMarkerLines;
class QVSelectionManager;
class QVViewSettingsModel;
class QVViewSurface;
class UndoGroup;
class UndoManager;

class QVView : public QVShapeView, public QVSelectionViewHost, public QVDocumentCanvas
{
public:
    static inline const QString DimensionStyleChangedNotification = QStringLiteral("dimension_style_changed");
    // Preferences read here.
    static inline const QString ScrollWheelAlwaysZoomsKey = QStringLiteral("scrollwheel_always_zooms");
    static inline const QString DisableMagnifyKey = QStringLiteral("disable_multitouch_magnify");
    static inline const QString DisableRotateKey = QStringLiteral("disable_multitouch_rotate");

    // The wheel and the pinch never zoom below this.
    static constexpr double kMinimumGestureZoom = 0.1;
    // Zoom limits of every request: the extent (document size × zoom) must stay a number of
    // device pixels a scroll bar can hold, and a point must stay visible.
    static constexpr double kMinimumZoom = 0.001;
    static constexpr double kMaximumZoom = 1000;
    static constexpr double kMaximumExtent = 1 << 30;

    // Observes "QVRefreshViews" and "dimension_style_changed" from any sender.
    explicit QVView(QVDocument *document = nullptr);
    ~QVView() override;
    QVView(const QVView &) = delete;
    QVView &operator=(const QVView &) = delete;

    // The widget showing the view and the two rulers; none in headless use.
    void setSurface(QVViewSurface *surface) { _surface = surface; }
    QVViewSurface *surface() const { return _surface; }
    void setRulers(QVRulerMarkerLines *horizontal, QVRulerMarkerLines *vertical);
    QVRulerMarkerLines *horizontalRuler() const { return _horizontalRuler; }
    QVRulerMarkerLines *verticalRuler() const { return _verticalRuler; }

    // Accessors. The section view redefines those marked virtual.
    QVDocument *delegate() const { return _delegate; }
    void setDelegate(QVDocument *document) { _delegate = document; }
    virtual QVDocument *document() const { return _delegate; }
    virtual UndoManager *undoManager() const;
    // The canvas's selection manager; none while the document has a plain selection.
    virtual QVSelectionManager *selectionManager() const;
    QVDocumentSelection *documentSelection() const;
    QVLayer *currentLayer() const override;
    const void *window() const override;
    QObject *alertWindow() const override;
    virtual QVLayerManager *layerSelectionProvider() const;
    QList<std::shared_ptr<QVShape>> selectableObjects() const override;
    QVDocumentWorldSpace *world() const;
    QVViewSettingsModel *viewSettings() const;
    QVDocumentViewSettingsManager *docViewSettings() const;
    bool isSectionView() const override { return false; }
    // Pasting and dropping (QVViewPaste.cpp): the page, the part on screen and the paste anchor
    // as the selection manager's clipboard operations place objects by them.
    QVShapeView *shapeView() const override { return const_cast<QVView *>(this); }
    QRectF viewBounds() const override;
    QRectF visibleRect() const override;
    void scrollRectToVisible(const QRectF &rect) override;
    // The last click (or, after a drag, the selection's centre plus the paste offset), where
    // the next paste is centred.
    std::optional<QPointF> lastClick() const override { return _lastclick; }
    void setLastClick(const std::optional<QPointF> &point) override { _lastclick = point; }
    bool isOpaque() const { return true; }
    bool reshapePaths() const override { return _reshapepaths; }
    void setReshapePaths(bool reshape) { _reshapepaths = reshape; }

    // QVShapeView
    bool isFlipped() const override;
    double zoom() const override;
    void setNeedsDisplayInRect(const QRectF &rect) override;
    void setNeedsDisplay();
    QPointF snapPoint(const QPointF &point) const override;
    QPointF snappedPoint(const QPointF &point) const override;
    void setEditingField(QVShape *field) override;
    QVShape *editingField() const { return _editingField; }

    // In-place text editing (QVViewEditing.cpp). The widget side makes the editors; headless
    // the view makes plain ones.
    using EditorMaker = std::function<std::shared_ptr<QVFieldEditor>(int kind, const QRectF &frame)>;
    void setEditorMaker(EditorMaker maker) { _editorMaker = std::move(maker); }
    QVFieldEditor *fieldEditor() const override { return _fieldEditor.get(); }
    std::shared_ptr<QVFieldEditor> makeFieldEditor(int kind, const QRectF &frame) override;
    void setEditingField(QVShape *field, const std::shared_ptr<QVFieldEditor> &editor) override;
    void removeFieldEditor() override;
    // An undo right after ends the editing first; the selection is emptied without a notice.
    void startEditingField(QVShape *field, const QPointF &point);
    void endEditing() override;
    // Told when an editor is installed or removed (the widget shows or hides it).
    std::function<void(QVFieldEditor *editor)> fieldEditorChanged;
    // The in-place editor's frame in document points, and whether it is a plain text view
    // (which gets no focus ring); none while nothing is edited.
    void setFieldEditorFrame(const std::optional<QRectF> &frame, bool plainTextView = false);
    std::optional<QRectF> fieldEditorFrame() const { return _fieldEditorFrame; }
    // The focus ring is drawn around every installed editor but a plain text view.
    bool fieldEditorHasFocusRing() const
    {
        return _editingField && _fieldEditorFrame && !_fieldEditorIsPlainText;
    }

    // The gesture and export state the later Parts steer.
    QVShape *dragShape() const { return _dragShape; }
    void setDragShape(QVShape *shape) { _dragShape = shape; }
    void setExportedLayer(QVLayer *layer) { _rLayer = layer; }
    bool isCopying() const { return _isCopying; }
    void setIsCopying(bool copying) { _isCopying = copying; }
    bool isExportingPDF() const { return _isExportingPDF; }
    void setIsExportingPDF(bool exporting) { _isExportingPDF = exporting; }
    // What the next click sets; one click performs it and the mode returns to none.
    enum ClickMode : qint32 {
        ClickSetsNothing = 0,
        ClickSetsOrigin = 1,
        ClickSetsModelLocation = 2,
        ClickSetsMapPoint = 3,
        ClickSetsFocusPoint = 4
    };
    qint32 clickSetsPoint() const { return _clickSetsPoint; }
    // Modes 0 (none) to 4; the cursor is chosen again.
    void setClickSetsPoint(qint32 mode);
    // The next click-to-draw shape's start and the live marquee's corner; none while unset, so
    // that a click on the page corner counts.
    std::optional<QPointF> continuePoint() const { return _continuepoint; }
    std::optional<QPointF> marquee() const { return _marquee; }
    void setServices(QVViewServices *services) { _services = services; }
    QVViewServices &services() const;

    // Mouse gestures and tools (QVViewMouse.cpp). One gesture, mouse-down to mouse-up, is one
    // undo step.
    virtual void mouseDown(const QVMouseInput &event);
    virtual void mouseDragged(const QVMouseInput &event);
    virtual void mouseUp(const QVMouseInput &event);
    virtual void mouseMoved(const QVMouseInput &event);
    // Consumes the click in a click-sets-point mode; always keeps it as the last click.
    virtual bool setPointWithClickAt(const QPointF &point);
    // The new object of the palette's tool on the current layer; none for the arrow, without a
    // palette or a layer.
    virtual std::shared_ptr<QVShape> shapeForCurrentTool() const;
    virtual void addNewShapeToLayer(const std::shared_ptr<QVShape> &shape, const QPointF &point);
    // The object a click at the point hits: the selection first, then the layers from the top.
    virtual QVShape *objectUnderMousePoint(const QPointF &point, bool alternate);
    void beginMarquee(bool shift, const QPointF &point);
    void updateMarquee(const QPointF &point);
    void endMarquee(const QPointF &point);
    void beginDragShapeAtPoint(const QPointF &point);
    void updateDragShapeAtPoint(const QPointF &point, bool constrain);
    virtual void endDragShapeAtPoint(const QPointF &point, const QVMouseInput &event);
    // On "toolChange" from any palette.
    void toolChange(const Notification &notification);
    QCursor cursorForCurrentTool() const;
    // The contextual menu's items: the saved views' titles, then (after a separator, when
    // there are views) "Save View...". The widget side builds the menu from them; none shows no
    // menu.
    virtual QStringList contextMenuTitles() const;
    static inline const QString &ToolDidChangeNotification = QVToolPalette::ToolDidChangeNotification;
    static inline const QString OriginChangeMovesFocusKey = QStringLiteral("origin_change_moves_focus");

    // Keyboard commands (QVViewKeys.cpp): true when the key was handled and is not passed on.
    virtual bool keyDown(const QVKeyInput &event);

    // Menu actions that choose what the next click does, and path reshaping.
    void nextClickSetsOrigin();
    void nextClickSetsModelLocation();
    void nextClickSetsMapPoint();
    void nextClickSetsFocusPoint();
    void toggleReshapePaths();

    // Drawing (QVViewDrawing.cpp). The painter maps document points to the output; toScreen
    // says whether it paints the screen (page breaks and handles only appear there).
    virtual void drawRect(QPainter &painter, const QRectF &dirty, bool toScreen = true);
    void drawGridIfNeededInRect(QPainter &painter, const QRectF &rect) override;
    void drawPointByPoint(QPainter &painter);
    void drawModelLocation(QPainter &painter);
    void modelLocationNeedsDisplayUpdate();
    // The live marquee: a gray frame inset by 1.
    virtual void drawMarquee(QPainter &painter);
    // A section view selects the plan objects its marquee covers; the plan canvas does nothing.
    virtual void updateMarqueeForSectionRect(const QRectF &rect) {}
    void setSoloSelection(bool solo) override;
    bool soloSelection() const { return _soloSelection; }

    // The grid: lines at every multiple of the spacing from the offset that falls inside the
    // rectangle, edges included, as one blue path 0.25 wide. Nothing unless the spacing is
    // positive and finite; lines closer than a device pixel are not drawn.
    static void drawGridInRect(QPainter &painter, double spacing, double xOffset, double yOffset,
                               const QRectF &rect);
    // Page breaks: red lines 0.25 wide every printable page width (from x = 0) and height
    // (from y = height), divided by the print scaling factor and the zoom factor. Nothing without
    // a page layout, off the screen, or for a page that is not positive and finite.
    static void drawPageBreaksInRect(QPainter &painter, const QPageLayout *printInfo, double zoomFactor,
                                     double documentHeight, const QRectF &rect, bool toScreen,
                                     double scalingFactor = 1.0);

    // Zoom, scrolling, rulers and snapping (QVViewZoom.cpp)
    // Every zoom change goes this way: the request within the limits, stored in the view
    // settings, the frame sized to the document times the zoom, then setZoom with the ratio.
    // A request that is not a number changes nothing.
    void setDocumentZoom(double zoom);
    // The frame after a zoom change: the page times the zoom; a section sizes its sheet again.
    virtual void sizeFrameForZoom();
    // Rescales by the factor, keeping the selection's centre (else the visible centre) mid-view.
    virtual void setZoom(double factor);
    // The largest zoom whose extent a scroll bar can hold for this document.
    double maximumZoom() const;
    // One wheel step: zooms by 0.03 per unit of vertical travel with option held or
    // "scrollwheel_always_zooms" on, and answers true; otherwise answers false (scroll).
    bool scrollWheel(double verticalDelta, bool option);
    // Trackpad gestures: one either zooms or rotates the selection, whichever comes first. A
    // gesture that rotated is one undo step; one that did not leaves the history as it was.
    void beginGesture();
    void magnify(double magnification);
    void rotate(double degrees);
    void endGesture();
    // A gesture the platform cancelled closes like one that ended.
    void cancelGesture() { endGesture(); }
    void scrollToSelection() override;
    void scrollToSelectionIfNeeded();
    void updateRulersForSelection();
    void setShowingRulers(bool show);

    // View menu actions
    void zoomIn();
    void zoomOut();
    void zoomFifty() { setDocumentZoom(0.5); }
    void zoomSeventyFive() { setDocumentZoom(0.75); }
    void zoomActual() { setDocumentZoom(1.0); }
    void zoomOneFifty() { setDocumentZoom(1.5); }
    void zoomTwoHundred() { setDocumentZoom(2.0); }
    virtual void toggleRuler();
    virtual void toggleGrid();
    virtual void toggleSnapToGrid();
    void toggleShowPageBreaks();

    // Menu actions (QVViewActions.cpp): every editing, arranging, converting, instrument, view,
    // text and library command the menus send to the canvas that has the keyboard, by its action
    // name ("copy:", "toggleGrid:"). Each forwards in one step to the selection manager, the
    // current layer, the document or the view, and opens no undo group of its own: the undo
    // manager's grouping by event makes one menu command one undo step.
    static const QStringList &actionNames();
    virtual bool respondsToAction(const QString &action) const;
    // The sender is the menu item (none from a key or a test); nothing for a name not listed.
    virtual void performAction(const QString &action, QAction *sender = nullptr);
    // Whether the item of the action (its object name) is enabled; sets its check mark or its
    // changing title. Items of actions this view does not know are enabled.
    virtual bool validateMenuItem(QAction *item) const;
    // The selection's size as the rules count it.
    qsizetype selectionCount() const;
    // The commands with steps of their own; a section view redefines those marked virtual.
    virtual void copy();
    // Copy, then delete.
    void cut();
    virtual void paste();
    virtual void deleteSelection();
    virtual void selectAll();
    // 0 left, 1 right, 2 centre, 3 justified: of the selected text, else of new text.
    void setTextAlignment(unsigned alignment);
    // The font panel's change (FontManager's conversion) to the selected run of the open
    // editor, else to the selection as one step, else to the default font of new text.
    virtual void changeFont();
    // Underline: the open editor's selected run, else the selected text fields.
    void underline();
    void toggleDisableFieldSelection();

    // Notification handlers
    void refreshQVViews(const Notification &notification);
    void dimensionStyleChanged(const Notification &notification);

    // State shared by every canvas and the shapes' mouse tracking.
    static QPointF dragAnchor();
    static void setDragAnchor(const QPointF &anchor);
    static qint32 dragState();
    static void setDragState(qint32 state);
    static bool mouseWasDragged();
    static void setMouseWasDragged(bool dragged);
    // Seconds, the time stamp of the last mouse-down on any canvas.
    static double mouseDownTime() { return s_mouseDownTime; }
    static void setMouseDownTime(double seconds) { s_mouseDownTime = seconds; }

    // Cursors from the resources' "cursors" folder, each made once with its hot spot and kept.
    static const QCursor &openCrosshairCursor();
    static const QCursor &closedCrosshairCursor();
    static const QCursor &moveCursor();
    static const QCursor &smallArrowCursor();
    static const QCursor &resize2_7Cursor();
    static const QCursor &resize5_4Cursor();
    static const QCursor &resize1_8Cursor();
    static const QCursor &resize3_6Cursor();
    static const QCursor &disabledCursor();

    // Diagnostics: logs "label => seconds since the previous call".
    static void reportTime(const QString &label);

    // Image output (QVViewExport.cpp): pictures of the page drawn by drawRect with the export
    // state raised (no handles, no page breaks); none, with a line in the system log, when the
    // drawing fails. A section view redefines pdfData and draws its own page.
    static inline const QString PDFFailedLog =
        QStringLiteral("Caught lock focus exception--will not create PDF\n%1");
    static inline const QString ShapePDFFailedLog =
        QStringLiteral("Caught lock focus exception--will not create PDF for shape\n%1");
    static inline const QString LayerPDFFailedLog =
        QStringLiteral("Caught lock focus exception--will not create PDF for layer\n%1");
    static constexpr int JPEGQuality = 90;
    // The whole page at the current zoom: document size × zoom points.
    virtual std::optional<QByteArray> pdfData();
    // One shape, or one layer over the whole page, at 100 %.
    std::optional<QByteArray> pdfDataForShape(QVShape *shape) override;
    std::optional<QByteArray> pdfDataForLayer(QVLayer *layer);
    // The layer's PDF read back as a picture through its TIFF form; null when none was made.
    QImage tiffImageForLayer(QVLayer *layer);
    // The page at the current zoom, one pixel a point, sRGB.
    std::optional<QByteArray> jpegData();
    // The picture stored in plot files: PDF for quality 10 (or while versions are browsed),
    // otherwise a JPEG whose longer side is at most previewMaximumSide(quality), never enlarged.
    std::optional<QByteArray> previewDataWithQuality(double quality);
    static int previewMaximumSide(double quality);
    // The whole page as a file preview shows it: every shown layer, no grid, dimmed layers at
    // full strength, scaled onto the pixels or points given; null or none with the reason when
    // it could not be drawn.
    QImage filePreviewImage(const QSize &pixels, QString *reason);
    std::optional<QByteArray> filePreviewPDF(const QSizeF &page, QString *reason);
    // The bitmap size of a page of (w, h) points whose longer side may be at most maxSide,
    // fractions dropped.
    static QSize previewPixelSize(const QSizeF &page, int maxSide);
    // The printing system's pagination question: the document prepares its print information
    // and the platform paginates the view itself.
    bool knowsPageRange();
    // Whether the version browser is shown; the application installs the answer.
    using BrowsingVersionsQuery = std::function<bool()>;
    static void setBrowsingVersionsQuery(BrowsingVersionsQuery query);

protected:
    // The tool's line: a dimension line for a dimension style of that tool, a 3-D line in 3-D
    // mode, else a plain line; made with defaults.
    static std::shared_ptr<QVShape> newLineForTool(int tool);
    void drawSelectionInRect(QPainter &painter, const QRectF &rect);
    // What a live marquee started with Shift keeps selected.
    const QList<std::shared_ptr<QVShape>> &marqueeShiftSelection() const { return _shiftSelection; }

private:
    QRectF selectionBounds() const;
    void nextClickSets(qint32 mode, bool emptySelection);
    void invalidateCursor();
    void setRulerLinesAt(const QPointF &point, bool min, bool max);
    void hideRulerMaxLines(const QPointF &point);
    bool rulersShown() const;
    QPointF visibleCentre() const;
    // Draws the export into the painter set up for the page; false with the reason on failure.
    bool drawExport(QPainter &painter, const QRectF &rect, QString *reason);
    // The document points of `source` as a PDF page of `page` points; logs the failure line.
    std::optional<QByteArray> exportPDF(const QRectF &source, const QSizeF &page, const QString &failureLog);
    std::optional<QByteArray> drawPDF(const QRectF &source, const QSizeF &page, QString *reason);
    // The document's page in its points, and its size at the zoom.
    QRectF documentPage() const;
    QSizeF zoomedPageSize() const;
    // The page (document size × zoom, in points) drawn into a picture of the given pixels.
    QImage pageImage(const QSize &pixels, QString *reason);

    QVDocument *_delegate = nullptr;
    QVViewSurface *_surface = nullptr;
    QVRulerMarkerLines *_horizontalRuler = nullptr;
    QVRulerMarkerLines *_verticalRuler = nullptr;
    QVShape *_dragShape = nullptr;
    QVLayer *_rLayer = nullptr;
    std::optional<QPointF> _marquee;
    std::optional<QPointF> _marqueeAnchor;
    std::optional<QPointF> _continuepoint;
    std::optional<QPointF> _lastclick;
    QList<std::shared_ptr<QVShape>> _shiftSelection;
    // The open undo group of a mouse gesture.
    std::unique_ptr<UndoGroup> _mouseGroup;
    // The gesture's press lay beside the page; a gesture ignored from its press to its release.
    bool _pressBesidePage = false;
    bool _ignoringGesture = false;
    // The object the gesture drags, held while it is dragged.
    std::shared_ptr<QVShape> _dragShapeRef;
    QVViewServices *_services = nullptr;
    std::shared_ptr<QVFieldEditor> _fieldEditor;
    bool _fieldEditorInstalled = false;
    EditorMaker _editorMaker;
    // Undo steps that call back into the view hold this weakly.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
    QVShape *_editingField = nullptr;
    // Whether the edited object still exists when the editing ends.
    std::weak_ptr<QVShape> _editingFieldRef;
    std::optional<QRectF> _fieldEditorFrame;
    bool _fieldEditorIsPlainText = false;
    bool _isCopying = false;
    bool _isExportingPDF = false;
    bool _soloSelection = false;
    bool _drawingFilePreview = false;
    bool _reshapepaths = false;
    bool _shouldmagnify = false;
    bool _shouldrotate = false;
    qint32 _clickSetsPoint = 0;
    // Raised while drawRect runs for the screen; the grid hook reads it.
    bool _drawingToScreen = true;
    // The open undo group of a trackpad gesture.
    std::unique_ptr<UndoGroup> _gestureGroup;
    QList<ObserverToken> _observers;

    static inline double s_mouseDownTime = 0;
};

// A preview's drawing surface: width × height pixels, 8 bits a component in RGB, alpha
// premultiplied, cleared to transparent; a null image when a side is not positive or the
// picture would be too large to hold.
QImage createPreviewBitmapContext(qint64 width, qint64 height);
