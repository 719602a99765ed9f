// Rectangle and point helpers for a y-up world over QPointF/QSizeF/QRectF (never top()/bottom()).
#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QtGlobal>

#include <cmath>
#include <limits>

// Answered by index searches that find nothing.
inline constexpr qint64 NotFound = std::numeric_limits<qint64>::max();

// A rect's origin is its corner of least x and least y; its far edges are origin + size.
inline double minX(const QRectF &r)
{
    return r.x();
}
inline double maxX(const QRectF &r)
{
    return r.x() + r.width();
}
inline double minY(const QRectF &r)
{
    return r.y();
}
inline double maxY(const QRectF &r)
{
    return r.y() + r.height();
}
inline double midX(const QRectF &r)
{
    return r.x() + r.width() * 0.5;
}
inline double midY(const QRectF &r)
{
    return r.y() + r.height() * 0.5;
}

// Empty when either side is not positive (a NaN side counts as empty).
inline bool isEmptyRect(const QRectF &r)
{
    return !(r.width() > 0 && r.height() > 0);
}

// Half-open: the min edges belong to the rect, the max edges do not.
inline bool pointInRect(const QPointF &p, const QRectF &r)
{
    return p.x() >= minX(r) && p.x() < maxX(r) && p.y() >= minY(r) && p.y() < maxY(r);
}

// False when either rect is empty or they only share an edge.
inline bool rectsIntersect(const QRectF &a, const QRectF &b)
{
    if (isEmptyRect(a) || isEmptyRect(b))
        return false;
    return !(maxX(a) <= minX(b) || maxX(b) <= minX(a) || maxY(a) <= minY(b) || maxY(b) <= minY(a));
}

// The smallest rect holding both; an empty rect takes no part (two empty rects give the zero rect).
inline QRectF unionRect(const QRectF &a, const QRectF &b)
{
    const bool emptyA = isEmptyRect(a), emptyB = isEmptyRect(b);
    if (emptyA && emptyB)
        return QRectF();
    if (emptyA)
        return b;
    if (emptyB)
        return a;
    const double x = std::fmin(minX(a), minX(b)), y = std::fmin(minY(a), minY(b));
    return QRectF(x, y, std::fmax(maxX(a), maxX(b)) - x, std::fmax(maxY(a), maxY(b)) - y);
}

// Positive insets shrink the rect on every side; the result may come out empty.
inline QRectF insetRect(const QRectF &r, double dx, double dy)
{
    return QRectF(r.x() + dx, r.y() + dy, r.width() - 2 * dx, r.height() - 2 * dy);
}

inline QRectF offsetRect(const QRectF &r, double dx, double dy)
{
    return QRectF(r.x() + dx, r.y() + dy, r.width(), r.height());
}

// Smallest rect of whole numbers holding r; an empty rect gives the zero rect.
inline QRectF integralRect(const QRectF &r)
{
    if (isEmptyRect(r))
        return QRectF();
    const double x = std::floor(minX(r)), y = std::floor(minY(r));
    return QRectF(x, y, std::ceil(maxX(r)) - x, std::ceil(maxY(r)) - y);
}

// Whether outer holds all of inner, edges included; nothing holds an empty rect.
inline bool containsRect(const QRectF &outer, const QRectF &inner)
{
    return !isEmptyRect(inner) && minX(outer) <= minX(inner) && minY(outer) <= minY(inner) &&
           maxX(outer) >= maxX(inner) && maxY(outer) >= maxY(inner);
}
