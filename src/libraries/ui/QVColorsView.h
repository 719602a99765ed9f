// QVColorsView: a colour library as a strip of swatches, 12 points wide and as high as the
// enclosing scroll area, one per entry in library order. Each shows the entry's screen colour,
// optionally with a band of the colour its spectrum gives; the selected swatch is outlined. A
// click asks the owner to select that entry.
#pragma once

#include <QRectF>
#include <QWidget>

class QVColorLibrary;

class QVColorsViewOwner
{
public:
    virtual ~QVColorsViewOwner() = default;
    // None shows no swatches.
    virtual const QVColorLibrary *library() const = 0;
    virtual void selectEntryAtIndex(qint64 index) = 0;
};

class QVColorsView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int SwatchWidth = 12;
    // How far the spectrum band stays from the top and the bottom.
    static constexpr int TransmissionBandInset = 14;

    explicit QVColorsView(QWidget *parent = nullptr);

    // Once placed in its scroll area: sized, and nothing selected.
    void awakeFromNib();
    // Not owned.
    QVColorsViewOwner *owner() const { return _owner; }
    void setOwner(QVColorsViewOwner *owner) { _owner = owner; }
    const QVColorLibrary *library() const;

    qint64 selectionIndex() const { return _selectionindex; }
    // Redraws the old and new swatch and scrolls the new one into view; -1 for none.
    void setSelectionIndex(qint64 index);
    bool showTransmissionColors() const { return _showtranscolors; }
    void setShowTransmissionColors(bool show);
    void toggleShowTransmissionColors();
    // The swatches take the scroll area's height, the strip one swatch per entry.
    void setupFrameSize();
    int swatchWidth() const { return SwatchWidth; }
    int swatchHeight() const { return _swatchheight; }
    QRectF rectForIndex(qint64 index) const;

    void drawRect(QPainter &painter, const QRectF &rect) const;
    void mouseDown(QPointF point);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QVColorsViewOwner *_owner = nullptr;
    qint64 _selectionindex = -1;
    int _swatchheight = 0;
    bool _showtranscolors = false;
};
