// QVToolsPalette: the widgets of a document window's tool palette over its state (QVTools): the
// row of eight tool cells, the layer and saved-view pop-ups, the location and drag readouts, and
// the controls of the 3-D and distance modes, as one tool bar.
#pragma once

#include "app/QVTools.h"

#include <QToolBar>

class QAbstractButton;
class QButtonGroup;
class QLineEdit;
class QToolButton;
class QVLayerPopUpButton;

class QVToolsPalette : public QToolBar, public QVToolsDisplay
{
    Q_OBJECT

public:
    explicit QVToolsPalette(QWidget *parent = nullptr);
    ~QVToolsPalette() override;

    // The document the palette serves; none empties the pop-ups.
    void setDocument(QVDocument *document);
    QVTools &tools() { return _tools; }

    // One checkable cell per tool, exclusive, each with its column as id.
    QButtonGroup *toolsMatrix() const { return _matrix; }
    QToolButton *cellButton(int column) const;
    QVLayerPopUpButton *layerPopUp() const { return _layerPopUp; }
    QToolButton *userViewPopUp() const { return _userViewPopUp; }
    QLineEdit *xLocationField() const { return _xLocationField; }
    QLineEdit *yLocationField() const { return _yLocationField; }
    QLineEdit *xDeltaField() const { return _xDeltaField; }
    QLineEdit *yDeltaField() const { return _yDeltaField; }
    QAbstractButton *tool3DModeButton() const { return _tool3DModeButton; }
    QAbstractButton *toolDeltaModeButton() const { return _toolDeltaModeButton; }

    QSize minimumSizeHint() const override;

    // QVToolsDisplay
    void toolCellsChanged() override;
    void readoutsChanged() override;
    void updateLayers() override;
    void updateUserViews() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void cellClicked(int column);
    QPixmap pixmapNamed(const QString &name);

    QVTools _tools;
    QButtonGroup *_matrix = nullptr;
    QVLayerPopUpButton *_layerPopUp = nullptr;
    QToolButton *_userViewPopUp = nullptr;
    QLineEdit *_xLocationField = nullptr;
    QLineEdit *_yLocationField = nullptr;
    QLineEdit *_xDeltaField = nullptr;
    QLineEdit *_yDeltaField = nullptr;
    QAbstractButton *_tool3DModeButton = nullptr;
    QAbstractButton *_toolDeltaModeButton = nullptr;
    // The cell whose second click of a double click is under way.
    int _doubleClickedCell = -1;
};
