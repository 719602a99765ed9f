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
#include "document/QVDocumentCanvas.h"
#include "platform/NotificationCenter.h"
#include "shapes/QVShapeView.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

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
    static inline const QString ToolChangeNotification = QStringLiteral("toolChange");
    static inline const QString RefreshViewsNotification = QStringLiteral("QVRefreshViews");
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
    QPointF lastClick() const override { return _lastclick; }
    void setLastClick(const QPointF &point) override { _lastclick = point; }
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
    void setEditingField(QVShape *field) override { _editingField = field; }
    QVShape *editingField() const { return _editingField; }
    // The in-place editor's frame in document points, and whether it is a plain text view
    // (which gets no focus ring); none while nothing is edited.
    void setFieldEditorFrame(const std::optional<QRectF> &frame, bool plainTextView = false);

    // The gesture and export state the later Parts steer.
    QVShape *dragShape() const { return _dragShape; }
    void setDragShape(QVShape *shape) { _dragShape = shape; }
    void setExportedLayer(QVLayer *layer) { _rLayer = layer; }
    bool isCopying() const { return _isCopying; }
    void setIsCopying(bool copying) { _isCopying = copying; }
    bool isExportingPDF() const { return _isExportingPDF; }
    void setIsExportingPDF(bool exporting) { _isExportingPDF = exporting; }
    qint32 clickSetsPoint() const { return _clickSetsPoint; }

    // Drawing (QVViewDrawing.cpp). The painter maps document points to the output; toScreen
    // says whether it paints the screen (page breaks and handles only appear there).
    virtual void drawRect(QPainter &painter, const QRectF &dirty, bool toScreen = true);
    void drawGridIfNeededInRect(QPainter &painter, const QRectF &rect) override;
    void drawPointByPoint(QPainter &painter);
    void drawModelLocation(QPainter &painter);
    void modelLocationNeedsDisplayUpdate();
    // The marquee of a mouse gesture; none in this view until gestures exist.
    virtual void drawMarquee(QPainter &painter) {}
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
    // (from y = height), divided by the zoom factor. Nothing without a page layout, off the
    // screen, or for a page that is not positive and finite.
    static void drawPageBreaksInRect(QPainter &painter, const QPageLayout *printInfo, double zoomFactor,
                                     double documentHeight, const QRectF &rect, bool toScreen);

    // Zoom, scrolling, rulers and snapping (QVViewZoom.cpp)
    // Every zoom change goes this way: the request within the limits, stored in the view
    // settings, the frame sized to the document times the zoom, then setZoom with the ratio.
    // A request that is not a number changes nothing.
    void setDocumentZoom(double zoom);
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

    // Enables a menu item whose object name is the action it sends ("toggleGrid") and sets its
    // title or check mark; items of actions this view does not know are enabled.
    virtual bool validateMenuItem(QAction *item) const;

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

private:
    QRectF selectionBounds() const;
    QPointF visibleCentre() const;
    void drawSelectionInRect(QPainter &painter, const QRectF &rect);

    QVDocument *_delegate = nullptr;
    QVViewSurface *_surface = nullptr;
    QVRulerMarkerLines *_horizontalRuler = nullptr;
    QVRulerMarkerLines *_verticalRuler = nullptr;
    QVShape *_dragShape = nullptr;
    QVLayer *_rLayer = nullptr;
    QPointF _marquee;
    QPointF _continuepoint;
    QPointF _lastclick;
    QVShape *_editingField = nullptr;
    std::optional<QRectF> _fieldEditorFrame;
    bool _fieldEditorIsPlainText = false;
    bool _isCopying = false;
    bool _isExportingPDF = false;
    bool _soloSelection = false;
    bool _reshapepaths = false;
    bool _shouldmagnify = false;
    bool _shouldrotate = false;
    bool _undoableGesture = false;
    qint32 _clickSetsPoint = 0;
    // Raised while drawRect runs for the screen; the grid hook reads it.
    bool _drawingToScreen = true;
    // The open undo group of a trackpad gesture.
    std::unique_ptr<UndoGroup> _gestureGroup;
    QList<ObserverToken> _observers;

    static inline double s_mouseDownTime = 0;
};
