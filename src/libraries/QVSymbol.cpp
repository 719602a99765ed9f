/*
 * Carries a symbol's identifier and ordered points to and from XML and archives, duplicates them,
 * and measures and orders symbols. Readers build a new point list first and then put it in place
 * of the old one. Two kinds of extent are kept apart: minX() to maxY() and size() count the
 * origin, while rectangleEnclosingPoints(), and through it scaleToFitSize(), take the points
 * alone. Duplicates all go through setWithSymbol(), which copies each point, so that editing one
 * symbol in place leaves the other as it was.
 */
#include "libraries/QVSymbol.h"

#include "foundation/ZQStringUtilities.h"
#include "libraries/QVArchivedLists.h"
#include "libraries/QVMutableSymbol.h"
#include "platform/ArchiveRegistry.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <cmath>
#include <limits>

namespace
{

// The extremes start at the origin, so it always counts; a coordinate that is no number does not.
double extreme(const QVSymbolPointList &points, bool yAxis, bool largest)
{
    // Points at x 5 and 10 give a minimum of 0 and a maximum of 10; an empty list gives 0 for
    // both.
    double result = 0;
    for (const QVSymbolPointPtr &point : points) {
        const double value = yAxis ? point->yFloatValue() : point->xFloatValue();
        if (!std::isnan(value))
            result = largest ? std::max(result, value) : std::min(result, value);
    }
    return result;
}

} // namespace

void QVSymbol::initWithXMLObject(const ZQXMLObject &symbol)
{
    // Cleared first, so that a symbol read a second time from an element without an <id> does not
    // keep its old identifier. The first <id> wins.
    m_identifier.clear();
    for (const ZQXMLObjectPtr &child : symbol.children()) {
        if (child->ident() == IdTag) {
            m_identifier = child->data().value_or(QString());
            break;
        }
    }
    setPointsWithXMLRoot(symbol);
}

QVSymbolPtr QVSymbol::symbolWithXMLObject(const ZQXMLObject &symbol)
{
    auto result = QVSymbol::symbol();
    result->initWithXMLObject(symbol);
    return result;
}

void QVSymbol::setPointsWithXMLRoot(const ZQXMLObject &symbol)
{
    // Every <pt> of every <points>, in document order.
    QVSymbolPointList points;
    for (const ZQXMLObjectPtr &list : symbol.children()) {
        if (list->ident() != PointsTag)
            continue;
        for (const ZQXMLObjectPtr &pt : list->children()) {
            if (pt->ident() == QVSymbolPoint::PointTag)
                points.append(QVSymbolPoint::symbolPointWithXMLObject(*pt));
        }
    }
    m_points = std::move(points);
}

// Writes a single <points> even when the points were read from several, and an <id> even when the
// identifier is empty. Reading the result back gives the same point order.
ZQXMLObjectPtr QVSymbol::xmlObject() const
{
    auto symbol = ZQXMLObject::objectWithIdent(SymbolTag);
    symbol->addChildWithIdent(IdTag, m_identifier);
    const ZQXMLObjectPtr points = symbol->addChildWithIdent(PointsTag);
    for (const QVSymbolPointPtr &point : m_points)
        points->adoptChild(point->xmlObject());
    return symbol;
}

bool QVSymbol::writeToXMLFile(const QString &path) const
{
    return xmlObject()->writeToFile(path, std::nullopt);
}

void QVSymbol::encodeWithCoder(KeyedArchiver &coder) const
{
    coder.encodeObject(QVariantList{archivedList(m_points), m_identifier}, ArchiveKey);
}

bool QVSymbol::initWithCoder(KeyedUnarchiver &coder)
{
    m_points.clear();
    m_identifier.clear();
    const auto values = coder.decodeArrayForKey(ArchiveKey);
    // A missing list is accepted and leaves the symbol empty, unless the coder has already failed.
    if (!values)
        return !coder.failed();
    const auto fail = [&coder] {
        coder.failWithError(QStringLiteral("A symbol is not a list of points and an identifier."));
        return false;
    };
    // The positions must match encodeWithCoder(): points at 0, identifier at 1.
    if (values->size() != 2 || values->at(0).typeId() != QMetaType::QVariantList)
        return fail();
    const QVariant &identifier = values->at(1);
    // An invalid variant passes as "no identifier"; toString() below turns it into an empty
    // string.
    if (identifier.isValid() && identifier.typeId() != QMetaType::QString)
        return fail();
    auto points = unarchivedList<QVSymbolPoint>(values->at(0).toList());
    if (!points)
        return fail();
    // Set only after both parts have passed, so a failed decode leaves an empty symbol, not half
    // of one.
    m_points = std::move(*points);
    m_identifier = identifier.toString();
    return true;
}

QSet<QString> QVSymbol::archiveClasses()
{
    // The static's initializer runs once, on the first call; later calls only return the names.
    static const bool registered = [] {
        ArchiveRegistry::registerClass<QVSymbol>(QVSymbol::ClassName);
        ArchiveRegistry::registerClass<QVSymbolPoint>(QVSymbolPoint::ClassName);
        return true;
    }();
    Q_UNUSED(registered);
    return {QVSymbol::ClassName, QVSymbolPoint::ClassName};
}

QVSymbolPtr QVSymbol::copy() const
{
    auto result = symbol();
    result->setWithSymbol(*this);
    return result;
}

std::shared_ptr<QVMutableSymbol> QVSymbol::mutableDuplicateSymbol() const
{
    auto result = QVMutableSymbol::symbol();
    result->setWithSymbol(*this);
    return result;
}

QVSymbolPtr QVSymbol::immutableDuplicateSymbol() const
{
    auto result = symbol();
    result->setWithSymbol(*this);
    return result;
}

// The points are copied, whereas setPoints() shares the caller's point objects.
void QVSymbol::setWithSymbol(const QVSymbol &other)
{
    m_points = other.duplicateOfPoints();
    m_identifier = other.m_identifier;
}

QVSymbolPointPtr QVSymbol::pointAtIndex(qsizetype index) const
{
    return index >= 0 && index < m_points.size() ? m_points.at(index) : nullptr;
}

QVSymbolPointList QVSymbol::duplicateOfPoints() const
{
    QVSymbolPointList points;
    points.reserve(m_points.size());
    for (const QVSymbolPointPtr &point : m_points)
        points.append(point->copy());
    return points;
}

// One entry per array element: a value that is not a dictionary becomes an empty map and is still
// passed on, so indexes match those of the array.
void QVSymbol::setPointsWithPlistArray(const QVariantList &points)
{
    QVSymbolPointList result;
    result.reserve(points.size());
    for (const QVariant &point : points)
        result.append(QVSymbolPoint::symbolPointWithDictionary(point.toMap()));
    m_points = std::move(result);
}

QRectF QVSymbol::rectangleEnclosingPoints() const
{
    // From the first point on each axis; a coordinate that is no number would spoil every bound.
    const auto range = [this](bool yAxis) {
        // The bounds start crossed, low above high, and stay so when no coordinate is a number;
        // that case then gives 0 to 0 instead of infinities.
        double low = std::numeric_limits<double>::infinity(), high = -low;
        for (const QVSymbolPointPtr &point : m_points) {
            const double value = yAxis ? point->yFloatValue() : point->xFloatValue();
            if (!std::isnan(value)) {
                low = std::min(low, value);
                high = std::max(high, value);
            }
        }
        return low <= high ? std::pair(low, high) : std::pair(0.0, 0.0);
    };
    const auto [left, right] = range(false);
    const auto [bottom, top] = range(true);
    // The smallest y goes in as QRectF's top, which keeps the height from being negative. Points
    // at x 5 and 10 give left 5 and width 5.
    return QRectF(left, bottom, right - left, top - bottom);
}

double QVSymbol::minX() const
{
    return extreme(m_points, false, false);
}

double QVSymbol::maxX() const
{
    return extreme(m_points, false, true);
}

double QVSymbol::minY() const
{
    return extreme(m_points, true, false);
}

double QVSymbol::maxY() const
{
    return extreme(m_points, true, true);
}

// For points at x 5 and 10 the width is 10, not 5, because minX() is 0 there.
QSizeF QVSymbol::size() const
{
    return QSizeF(maxX() - minX(), maxY() - minY());
}

double QVSymbol::scaleToFitSize(QSizeF size, double minScale) const
{
    const QRectF box = rectangleEnclosingPoints();
    // A flat axis counts as scale 1, which avoids dividing by zero but also caps the result at 1.
    // With minScale 0.5, a 100 by 20 box in a 30 by 40 cell gives 0.3 and 2, so 0.3; a 20 by 20
    // box gives 1.5 and 2, so 0.5.
    const double sy = box.height() == 0 ? 1 : size.height() / box.height();
    const double sx = box.width() == 0 ? 1 : size.width() / box.width();
    return std::min({sx, sy, minScale});
}

int QVSymbol::compare(const QVSymbol &other) const
{
    const int mine = leadingInt(m_identifier);
    const int theirs = leadingInt(other.m_identifier);
    // Numbers decide only when both are non-zero: "2" comes before "10", although the text order
    // is the reverse. If either is 0, the whole texts are compared.
    if (mine != 0 && theirs != 0)
        return mine < theirs ? -1 : (mine > theirs ? 1 : 0);
    const int order = m_identifier.compare(other.m_identifier, Qt::CaseSensitive);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

QVSymbolPtr QVSymbol::defaultSymbol()
{
    // The outline must begin with a "move to", since pathWithFlip() skips whatever precedes the
    // first one. The last point repeats the first to close the square, 20 by 20 around the origin.
    auto square = symbol();
    square->setPoints({
        QVSymbolPoint::symbolPointWithX(-10, -10, QVSymbolPoint::MoveTo),
        QVSymbolPoint::symbolPointWithX(10, -10, QVSymbolPoint::LineTo),
        QVSymbolPoint::symbolPointWithX(10, 10, QVSymbolPoint::LineTo),
        QVSymbolPoint::symbolPointWithX(-10, 10, QVSymbolPoint::LineTo),
        QVSymbolPoint::symbolPointWithX(-10, -10, QVSymbolPoint::LineTo),
    });
    return square;
}
