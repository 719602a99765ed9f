// QVSymbolPreviewView: the symbol editor's magnified preview. It draws the symbol around a fixed
// centre at the rotation, magnification and fill of its window's controls, over an optional
// tracing image; a click adds a "line to" point to the owner's symbol, and the selected point
// (marked by a red square) follows a drag. Coordinates are the view's own with y upwards, as the
// symbol's are; events and painting are turned over at the widget's edge.
#pragma once

#include "libraries/QVSymbol.h"

#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QAbstractSlider;
class QDoubleSpinBox;
class QMimeData;
class QPainter;
class QVSymbolEditorOwner;
class UndoManager;

class QVSymbolPreviewView : public QWidget
{
    Q_OBJECT

public:
    // Where the symbol's origin is drawn, and the centre of the tracing image.
    static constexpr QPointF CenterPoint{95, 85};
    static constexpr QPointF BackgroundCenter{80, 80};
    // Twice the centre: the cross-hair spans the view.
    static constexpr QSize ViewSize{190, 170};
    static inline const QString PDFPasteboardType = QStringLiteral("application/pdf");
    // Half the side of the selected point's square.
    static constexpr double SelectedPointRadius = 2;

    explicit QVSymbolPreviewView(QWidget *parent = nullptr);
    ~QVSymbolPreviewView() override;

    // The window's controls (not owned). Without them the rotation is the view's own, the
    // magnification 1, no fill and the tracing image at 100 %.
    void setSlider(QAbstractSlider *slider);
    void setRotateField(QDoubleSpinBox *field);
    void setMagnify(QDoubleSpinBox *field);
    void setFillBox(QAbstractButton *box);
    void setScaleBackgroundField(QDoubleSpinBox *field);
    // Not owned: clicks add points to its symbol with its undo manager.
    void setOwner(QVSymbolEditorOwner *owner) { _owner = owner; }
    // Once the controls are set: rotation 90, which draws the symbol as stored.
    void awakeFromNib();

    float rotation() const { return _rotation; }
    // Also moves the slider and the rotation field.
    void setRotation(float degrees);
    float magnification() const;
    bool fillsSymbol() const;

    const QVSymbolPtr &symbol() const { return _symbol; }
    void setSymbol(const QVSymbolPtr &symbol);
    const QVSymbolPointPtr &selectedPoint() const { return _selectedpoint; }
    void setSelectedPoint(const QVSymbolPointPtr &point);
    // The 4 by 4 square around the selected point as drawn; the zero rectangle without one.
    QRectF selectedPointRect() const;

    const std::optional<QImage> &backgroundImage() const { return _backgroundImage; }
    void setBackgroundImage(const std::optional<QImage> &image);
    // The scale field's percentage as a factor.
    double backgroundScale() const;
    // Where the tracing image is drawn: centred on BackgroundCenter at magnification × scale.
    QRectF backgroundBounds() const;
    // From the first image file among the data's files, else from an image it holds. False, and
    // nothing changed, when neither gives an image.
    bool addBackgroundFromPasteboard(const QMimeData *data);

    // The view's bounds as a PDF page of the tracing image and the symbol alone.
    QByteArray pdfData();
    // The PDF on the clipboard as "application/pdf".
    void copyPDFtoClipboard();

    // Drawing and the mouse, in view coordinates (y up).
    void drawRect(QPainter &painter, const QRectF &rect);
    void drawSelectedPoint(QPainter &painter) const;
    void mouseDown(QPointF point);
    void mouseDragged(QPointF point);
    void mouseUp(QPointF point);
    // The cursor for where the mouse is now: an arrow over the selected point, else a cross-hair.
    void resetCursorRects();
    // "click to drag" over the selected point, "Click to add a point" elsewhere.
    QString toolTipAt(QPointF point) const;
    QPointF viewPoint(QPointF widgetPoint) const;

    QSize sizeHint() const override { return ViewSize; }

public Q_SLOTS:
    // The actions of the controls.
    void Rotate(double degrees);
    void magnifyChange();
    void fillBoxChange();
    void backgroundScaleChange();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    UndoManager *undoManager() const;
    // Symbol coordinates of a vector in the view: the drawing's turn and magnification undone.
    QPointF symbolVector(QPointF viewVector) const;

    QVSymbolPtr _symbol;
    QVSymbolEditorOwner *_owner = nullptr;
    float _rotation = 90;
    QPointF _centerPoint = CenterPoint;
    QVSymbolPointPtr _selectedpoint;
    QPointF _anchorpoint;
    bool _isdragging = false;
    bool _copying = false;
    std::optional<QImage> _backgroundImage;
    QPointer<QAbstractSlider> slider;
    QPointer<QDoubleSpinBox> rotateField;
    QPointer<QDoubleSpinBox> magnify;
    QPointer<QAbstractButton> fillBox;
    QPointer<QDoubleSpinBox> _scaleBackgroundField;
};
