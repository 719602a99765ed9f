// QVSymbolEditorWindow: a window that edits one symbol point by point: the points table beside
// the magnified preview, with the rotation, magnification, fill and tracing-image controls the
// preview reads, and the whole-symbol transforms. It owns the symbol under edit and, unless it is
// given one, its undo manager; cell edits and point drags, which the symbol and the preview only
// announce, become undo steps here, and every step it or its views make is named. Hosts that edit an
// instrument type's symbol embed it or build their own window around the same two views.
#pragma once

#include "libraries/QVSymbolEditorOwner.h"
#include "libraries/QVSymbolPoint.h"
#include "platform/NotificationCenter.h"

#include <QWidget>

#include <memory>

class QAbstractButton;
class QCheckBox;
class QDoubleSpinBox;
class QSlider;
class QVMutableSymbol;
class QVSymbolPointsTableView;
class QVSymbolPreviewView;

class QVSymbolEditorWindow : public QWidget, public QVSymbolEditorOwner
{
    Q_OBJECT

public:
    explicit QVSymbolEditorWindow(QWidget *parent = nullptr);
    ~QVSymbolEditorWindow() override;

    std::shared_ptr<QVMutableSymbol> symbol() const override { return _symbol; }
    void setSymbol(const std::shared_ptr<QVMutableSymbol> &symbol);
    UndoManager *undoManager() const override { return _undo; }
    // Not owned; none goes back to the window's own.
    void setUndoManager(UndoManager *undo);

    QVSymbolPointsTableView *pointsTable() const { return _table; }
    QVSymbolPreviewView *preview() const { return _preview; }
    QSlider *rotationSlider() const { return _slider; }
    QDoubleSpinBox *rotationField() const { return _rotateField; }
    QDoubleSpinBox *magnifyField() const { return _magnify; }
    QCheckBox *fillBox() const { return _fillBox; }
    QDoubleSpinBox *backgroundScaleField() const { return _scaleBackgroundField; }

public Q_SLOTS:
    // The tracing image from a picture file the user chooses, from the clipboard, or none.
    void openTracingImage();
    void pasteTracingImage();
    void clearTracingImage();
    // Asks for a factor and scales every point by it.
    void scalePoints();

private:
    void buildWindow();
    void observe();
    // The preview marks the point of the table's selected row.
    void showSelectedPoint();
    // The points before a cell edit or a drag, as an undo step.
    void registerEarlierPoints(const QVSymbolPointList &points);
    // Names the step just registered, for the undo commands that show it.
    void nameStep(const char *name);

    std::shared_ptr<QVMutableSymbol> _symbol;
    std::unique_ptr<UndoManager> _ownUndo;
    UndoManager *_undo;
    QVSymbolPointsTableView *_table = nullptr;
    QVSymbolPreviewView *_preview = nullptr;
    QSlider *_slider = nullptr;
    QDoubleSpinBox *_rotateField = nullptr;
    QDoubleSpinBox *_magnify = nullptr;
    QCheckBox *_fillBox = nullptr;
    QDoubleSpinBox *_scaleBackgroundField = nullptr;
    // Between the start and the end of a point's drag in the preview.
    bool _dragging = false;
    QList<ObserverToken> _tokens;
};
