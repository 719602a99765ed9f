// QVShapeWorld: what a shape asks of the world it is drawn in (the document's origin, flip and
// lengths in the ruler unit). The document's world space implements it, so shapes never see
// the document. The parser of typed lengths needs no world and lives here for shapes and
// instrument types alike.
#pragma once

#include <QPointF>
#include <QString>
#include <QVariant>

class QVShapeWorld
{
public:
    virtual ~QVShapeWorld() = default;

    virtual QPointF origin() const = 0;
    virtual double flipY(double y) const = 0;
    virtual double qvglScaleConversionFactor() const = 0;

    // Points → text in the ruler unit; plan x and y relative to the origin.
    virtual QString rulerStringFromFloat(double points) const = 0;
    virtual QString stringFromX(double x) const = 0;
    virtual QString stringFromY(double y) const = 0;

    // Text or number in the ruler unit (or with a unit of its own) → points.
    virtual double floatWithUnitsObject(const QVariant &object) const = 0;
    virtual double xFromString(const QVariant &object) const = 0;
    virtual double yFromString(const QVariant &object) const = 0;

    // The number of a typed length in its own unit: "5'6\"" and "5-6" are 5.5 (feet and
    // inches), "-3" is -3; for a scale, inches alone count as twelfths. No usable number is 0.
    static double floatWithAnnotatedObject(const QVariant &object, bool forScale);
    // False for a typed length the reader does not understand: no digit ("abc"), digits that
    // go on after their number ("1x9", "1,5"), or a number out of single range. Such an entry
    // changes nothing. Exponents are understood ("1e2" is 100); the empty text is left to its
    // setter.
    static bool isReadableLength(const QVariant &object);

protected:
    // The text a length object stands for. Numbers are written out without an exponent, whose
    // sign and letter would otherwise be taken for a feet-and-inches hyphen or a unit.
    static QString lengthObjectText(const QVariant &object);
};
