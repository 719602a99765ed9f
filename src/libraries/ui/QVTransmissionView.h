// QVTransmissionView: the spectrum of the selected colour as a curve over a grid, the samples
// evenly across the width from 340 to 700 nm and 0 to 100 % from the bottom edge to the top.
#pragma once

#include "libraries/QVColorEntry.h"

#include <QWidget>

class QVTransmissionViewOwner
{
public:
    virtual ~QVTransmissionViewOwner() = default;
    // None draws the empty white view.
    virtual QVColorEntryPtr selectedEntry() const = 0;
};

class QVTransmissionView : public QWidget
{
    Q_OBJECT

public:
    // The horizontal grid lines, in percent.
    static constexpr int GridPercentages[] = {0, 20, 40, 60, 80, 100};

    explicit QVTransmissionView(QWidget *parent = nullptr);

    // Not owned.
    QVTransmissionViewOwner *owner() const { return _owner; }
    void setOwner(QVTransmissionViewOwner *owner) { _owner = owner; }

    // In view coordinates, y up.
    void drawRect(QPainter &painter, const QRectF &rect) const;

    QSize sizeHint() const override { return QSize(240, 120); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVTransmissionViewOwner *_owner = nullptr;
};
