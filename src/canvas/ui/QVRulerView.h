// QVRulerView: a ruler beside the canvas's viewport, labelled in the document's ruler unit from the
// world origin, with three marker lines (minimum, middle, maximum) that show the extent and centre
// of the selection. Ruler coordinates are device pixels along the ruler from the visible
// rectangle's origin, in the direction the document's axis runs; −1 hides a line.
#pragma once

#include "canvas/QVViewSurface.h"

#include <QList>
#include <QPair>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <optional>

class QVViewScrollArea;

class QVRulerView : public QWidget, public QVRulerMarkerLines
{
    Q_OBJECT
public:
    enum Orientation { Horizontal = 0, Vertical = 1 };
    static constexpr int kThickness = 24;

    QVRulerView(QVViewScrollArea *scrollView, Orientation orientation);

    Orientation orientation() const { return _orientation; }
    double minLinePosition() const override { return _minlinepos; }
    double midLinePosition() const override { return _midlinepos; }
    double maxLinePosition() const override { return _maxlinepos; }
    void setMinLinePosition(double position) override { moveLine(_minlinepos, position); }
    void setMidLinePosition(double position) override { moveLine(_midlinepos, position); }
    void setMaxLinePosition(double position) override { moveLine(_maxlinepos, position); }
    // Where the ruler's zero lies, in document points along its axis; none counts from the
    // world origin (a section counts from its own ruler origin).
    void setOriginOffset(std::optional<double> offset);
    std::optional<double> originOffset() const { return _originOffset; }
    // The strip a marker line occupies: 1 point across the ruler, 24 long.
    QRectF lineRectForFloat(double position) const;

    // Hash marks, labels and the marker lines inside r (ruler coordinates).
    void drawHashMarksAndLabelsInRect(QPainter &painter, const QRectF &r);
    // The labels whose marks fall within [from, to] (ruler coordinates): position and text.
    QList<QPair<double, QString>> labelsForRange(double from, double to) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    // Marks a strip in ruler coordinates for repainting.
    virtual void setNeedsDisplayInRect(const QRectF &rect);

private:
    void moveLine(double &field, double position);
    // Ruler coordinates to this widget's pixels.
    QTransform rulerTransform() const;
    // Points per unit, zoom, where the unit's zero lies in ruler coordinates, and the units
    // between labels.
    bool unitScale(double &pixelsPerUnit, double &zero, double &labelStep) const;

    QVViewScrollArea *_scrollView;
    Orientation _orientation;
    double _midlinepos = -1;
    double _minlinepos = -1;
    double _maxlinepos = -1;
    std::optional<double> _originOffset;
};
