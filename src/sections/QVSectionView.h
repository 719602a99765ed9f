// The section view: a canvas over the section layer its controller shows. It inherits the plan
// canvas's mouse, keyboard and selection machinery and changes where that machinery gets its
// document, layer, objects and coordinates, how it draws, which objects its tools make, and
// its clipboard, export and sharing. Without a controller (after it closed) it has no
// document, and every operation that needs one does nothing.
#pragma once

#include "canvas/QVView.h"
#include "document/QVSectionSheetView.h"

#include <QMimeData>

class QVSectionLayer;
class QVSectionWindowController;
class QVSharingConnection;

class QVSectionView : public QVView, public QVSectionSheetView
{
public:
    explicit QVSectionView(QVSectionWindowController &controller);

    // Context: the controller's document and section layer.
    QVSectionWindowController *controller() const { return _controller; }
    QVDocument *document() const override;
    QVShapeSectionLayer *sectionLayer() const override;
    QVSectionLayer *qvSectionLayer() const;
    QVLayer *currentLayer() const override;
    // The sheet's own objects whose plan layer is absent or shown.
    QList<std::shared_ptr<QVShape>> selectableObjects() const override;
    bool isSectionView() const override { return true; }
    // Sections are drawn y up, whatever the plan's flip.
    bool isFlipped() const override { return false; }
    // The sheet in its drawing coordinates: the stored section size divided by its zoom.
    QRectF viewBounds() const override;

    // Drawing: unless copying, white, the grid and page breaks; the section's own objects and
    // the projected ones; handles on screen while nothing is dragged; the marquee.
    void drawRect(QPainter &painter, const QRectF &dirty, bool toScreen = true) override;

    // Mouse hooks.
    bool setPointWithClickAt(const QPointF &point) override;
    QPointF snapPoint(const QPointF &point) const override;
    std::shared_ptr<QVShape> shapeForCurrentTool() const override;
    // 3-D shapes and lines go to the plan at the reverse-converted point, both heights there.
    void addNewShapeToLayer(const std::shared_ptr<QVShape> &shape, const QPointF &point) override;
    QVShape *objectUnderMousePoint(const QPointF &point, bool alternate) override;
    // An instrument the drag made becomes plain drawing.
    void endDragShapeAtPoint(const QPointF &point, const QVMouseInput &event) override;
    // Projected objects whose section bounds meet the rectangle are selected, without undo.
    void updateMarqueeForSectionRect(const QRectF &rect) override;
    QStringList contextMenuTitles() const override { return {}; }
    void sizeFrameForZoom() override;

    // Menu commands: the plan canvas's, with the section's own reversing and names; every item is
    // enabled, and the ruler, grid and snap toggles leave the document unchanged.
    static inline const QString ReverseSectionAction = QStringLiteral("reverseSection:");
    static inline const QString ToggleSectionNamesAction = QStringLiteral("toggleSectionNames:");
    bool respondsToAction(const QString &action) const override;
    void performAction(const QString &action, QAction *sender = nullptr) override;
    bool validateMenuItem(QAction *item) const override;
    void toggleGrid() override;
    void toggleSnapToGrid() override;
    // Copy: the selection's objects, then always the PDF of the whole sheet without background.
    void copy() override;
    // Objects, else one file, else a picture; no instrument types, clips or delimited text.
    void paste() override;
    void paste(const QMimeData *pasteboard);
    // The arrow tool, and every own object of the sheet (those of hidden plan layers too).
    void selectAll() override;
    // Without a selection the font panel converts the names' font of the sheet.
    void changeFont() override;

    // Pasted objects stay where they were; instruments, positions and 3-D objects become plain
    // drawing, unselected; every other pasted object is selected.
    void pasteShapesFromArray(const QList<std::shared_ptr<QVShape>> &objects);

    // File > Save To...: the sheet as a PDF file, written whole or not at all.
    void saveDocumentTo();
    // The sharing answer: the PDF with its header; nothing without a PDF.
    void writeSharingDataToFileHandle(QVSharingConnection &connection, const QString &path);

    // QVSectionSheetView: the layer sizes the sheet and shows the rulers through these.
    void setFrameSize(const QSizeF &size) override;
    void setShowingRulers(bool show) override { QVView::setShowingRulers(show); }

    // Its controller closes: the view drops the undo steps of the sheet's objects and its own,
    // and the link.
    void controllerWillClose();

private:
    QVSectionWindowController *_controller;
};
