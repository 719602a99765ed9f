// QVTools: the state of a document window's tool palette, apart from its widgets
// (src/app/ui/QVToolsPalette): the current tool, one-shot or locked, the image names and
// tooltips of the eight cells, the text and 3-D modes shown on them, and the texts of the
// location and drag readouts. The widgets draw what it holds and hand it the user's clicks; it
// tells them what changed through a QVToolsDisplay.
#pragma once

#include "document/QVToolPalette.h"
#include "document/QVUserViewMenu.h"
#include "platform/NotificationQueue.h"

#include <QHash>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <array>

class QVDocument;
class QVDocumentWorldSpace;

// What the palette's widgets redraw when the state changes.
class QVToolsDisplay
{
public:
    virtual ~QVToolsDisplay() = default;
    // The checked cell, the images or the tooltips.
    virtual void toolCellsChanged() = 0;
    virtual void readoutsChanged() = 0;
    // The layer pop-up is filled again from the document.
    virtual void updateLayers() = 0;
    virtual void updateUserViews() = 0;
};

class QVTools : public QVToolPalette
{
public:
    // Preferences read.
    static inline const QString ClickToDrawKey = QStringLiteral("click_to_draw");
    static inline const QString TextFieldModeKey = QStringLiteral("new_text_field_mode");
    static inline const QString Tools3DModeKey = QStringLiteral("tools_3d_mode");
    // The text modes of "new_text_field_mode"; any other value is plain text.
    enum TextMode { PlainText = 0, StyledText = 1, ChannelText = 2, CircuitText = 3 };
    // The folder of resources/ that holds the cell images, "<name>.png" each.
    static inline const QString ImagesFolder = QStringLiteral("tools");

    // One cell of the row. An empty name means the cell shows no image of that look.
    struct Cell {
        QString image;
        // Shown while the cell is checked: the one-shot ("_alt") or locked ("_lock") look.
        QString alternateImage;
        // The string-table key of the tooltip.
        QString tooltipKey;
    };

    QVTools();
    ~QVTools() override;
    QVTools(const QVTools &) = delete;
    QVTools &operator=(const QVTools &) = delete;

    // The document whose canvas the palette serves; the palette becomes its tools(). None
    // detaches it. The palette lets go of a document that closes.
    void setDocument(QVDocument *document);
    QVDocument *document() const { return _document; }
    QVDocumentWorldSpace *world() const;
    void setDisplay(QVToolsDisplay *display) { _display = display; }

    // Once, after the document and the display are set: loads the cell images, starts one-shot,
    // observes the tool preferences, the layers and the saved views, and sets up the cells.
    void awakeFromNib();

    // Tools
    int tool() const override { return _currentTool; }
    // One-shot, then the code; the checked cell is left as it is.
    void setTool(int tool);
    void setToolAtIndex(int tool) override;
    // The action of a click on a cell, with the cell's tag: 0 to 7 chooses that tool one-shot,
    // any other tag the arrow with one-shot or locked kept; then posts "toolChange".
    void selectionDidChange(int tag);
    // A double click on a cell, after the click's action: the tool is locked.
    void matrixDoubleAction();
    bool selectAfterDrawing() const override { return _selectAfterDrawing; }
    void setSelectAfterDrawing(bool selectAfterDrawing);
    bool shouldDeselectAfterMouseUp() override;
    bool clickToDrawMode() const override;
    // The cell shown checked: the column of the tool last chosen.
    int selectedCell() const { return _selectedCell; }

    // Cells and images
    const Cell &cell(int column) const { return _cells.at(std::size_t(column)); }
    // The image file of that name, loaded once and kept; a null image when there is no such
    // file or it is no image.
    QImage imageNamed(const QString &name);
    void setupAltImages();
    void setupImagesForTextMode();
    void setupImagesFor3DMode();
    // On "ToolsPreferencesChanged" from any sender: the text mode, then the 3-D mode.
    void toolsPrefChange();
    // Flip the preference "tools_3d_mode" and post "ToolsPreferencesChanged" with the sender.
    static void toggleTool3DMode(const void *sender);
    // The drag readout changes form at the next update.
    void toggleToolDeltaMode();
    bool deltaMode() const { return _deltamode; }

    // Pop-ups
    void updateLayers() override;
    void selectLayer(const QString &title) override;
    void updateUserViews();
    // The saved-view pull-down's titles: its own title, then its menu's items (a separator has
    // an empty title).
    QStringList userViewTitles() const { return _userViews.titles(); }
    const QList<QVUserViewMenuItems::Item> &userViewItems() const { return _userViews.items; }
    // The item at that index of the titles was chosen.
    void chooseUserView(int index);

    // Readouts
    void beginMouseDragAtPoint(const QPointF &point, const QVSectionLayer *sectionLayer) override;
    void updateMouseAtPoint(const QPointF &point, const QVSectionLayer *sectionLayer) override;
    void endMouseDragAtPoint(const QPointF &point, const QVSectionLayer *sectionLayer) override;
    void setBlankLocation() override;
    void setXLocationString(const QString &text);
    void setYLocationString(const QString &text);
    // "dx: %1" and "dy: %1"; with delta mode on, the x text as it is and "d: %1".
    void setXDeltaString(const QString &text);
    void setYDeltaString(const QString &text);
    QString xLocationString() const { return _xLocation; }
    QString yLocationString() const { return _yLocation; }
    QString xDeltaString() const { return _xDelta; }
    QString yDeltaString() const { return _yDelta; }
    QPointF deltaAnchor() const { return _deltaAnchor; }
    void setDeltaAnchor(const QPointF &anchor) { _deltaAnchor = anchor; }
    // True from the beginning of a drag to its end.
    bool showsDelta() const { return _showdelta; }

private:
    void writeLocation(const QPointF &point, const QVSectionLayer *sectionLayer);
    void setReadout(QString &field, const QString &text);
    void cellsChanged();
    QString textImageBase() const;
    void forgetDocument();
    // The pop-ups follow a new document, or none.
    void documentChanged();

    QVDocument *_document = nullptr;
    QVToolsDisplay *_display = nullptr;
    bool _awake = false;
    int _currentTool = ArrowTool;
    int _selectedCell = ArrowTool;
    bool _selectAfterDrawing = true;
    bool _deltamode = false;
    bool _showdelta = false;
    QPointF _deltaAnchor;
    QString _xLocation, _yLocation, _xDelta, _yDelta;
    std::array<Cell, ToolCount> _cells;
    QVUserViewMenuItems _userViews;
    QHash<QString, QImage> _images;
    ObserverToken _toolsPrefToken, _layerToken, _userViewToken, _closeToken;
    // The pop-up follows its document's layer changes once when the event loop is idle: an import
    // and its undo post one for every layer, and each refill lists every layer.
    QueuedRefresh _layersRefresh{[this] { updateLayers(); }};
};
