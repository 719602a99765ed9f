/*
 * Converts one drawing point of a symbol between XML, dictionary, archive and table cells, and
 * replays it onto a path. All forms end in the same op and two coordinates, with text and number
 * objects narrowed to single precision on the way in. The two Bézier control points live outside
 * the points as shared state, so a symbol's points must be added in order: "set c1" and "set c2"
 * before the "B curve to" that uses them.
 */
#include "libraries/QVSymbolPoint.h"
#include "platform/FileNumbers.h"

#include "foundation/ZQStringUtilities.h"
#include "platform/BezierPath.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/SharedState.h"
#include "platform/UserDefaults.h"
#include "platform/VariantNumbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace
{

// Main thread only, like every path construction.
QPointF controlOne;
QPointF controlTwo;

// The control points carry over from one symbol to the next, like the platform's; a test starts
// with both at the origin.
void controlPointsChanged()
{
    // The flag keeps the reset from being registered on every control point change. The reset
    // clears the flag too, so the next change registers it again.
    static bool resetRegistered = false;
    if (resetRegistered)
        return;
    resetRegistered = true;
    SharedState::addReset(&controlOne, [] {
        controlOne = controlTwo = QPointF();
        resetRegistered = false;
    });
}

float singlePrecision(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString)
        return float(fileNumber(value.toString()));
    // Past single precision a coordinate would give a path non-finite bounds: it reads as 0.
    return FileNumbers::checkedFloat(value.toDouble());
}

// Numbers are cut toward zero and then held to the 32-bit range: 2.9 gives 2, -2.9 gives -2 and
// 3e9 gives 2147483647.
int integerValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString)
        return leadingInt(value.toString());
    const double number = value.toDouble();
    // NaN compares false with both bounds, so the clamp would let it through to an integer
    // conversion that is undefined.
    if (std::isnan(number))
        return 0;
    constexpr double low = std::numeric_limits<qint32>::min();
    constexpr double high = std::numeric_limits<qint32>::max();
    return static_cast<int>(std::clamp(std::trunc(number), low, high));
}

// Conversion factor of a points-table unit preference to stored points.
double unitFactor(const QString &preference)
{
    // Getters divide by this factor and setters multiply: with preference 1, a typed 2 is stored
    // as 3 and shown as 2 again.
    switch (UserDefaults::standard().integerForKey(preference)) {
    case 1: // inches at the "Scale Feet" scale
        return 1.5;
    case 2: // millimetres at the "Scale Meters" scale
        return 0.0567;
    default:
        return 1;
    }
}

template <typename T> QString shortestText(T value)
{
    // Without a format argument to_chars gives the fewest digits that identify the value within
    // its own type, so the float and the double of one number can differ in length. The decimal
    // point does not depend on the locale.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ec == std::errc() ? result.ptr - buffer : 0);
}

// Whole numbers without a fraction; others in the shortest text that the single-precision
// readers take back to the stored value.
QString coordinateText(double value)
{
    if (!std::isfinite(value) || value == 0)
        return QStringLiteral("0");
    // The bound keeps the cast inside the 64-bit range, which ends near 9.2e18. A value of 12.0 is
    // written as "12".
    if (value == std::trunc(value) && std::fabs(value) < 1e18)
        return QString::number(static_cast<qint64>(value));
    // The shorter single-precision text is used only if the value is exactly a float and the text
    // reads back to it. A double such as 0.1 is no exact float and goes to the last line.
    const float single = static_cast<float>(value);
    if (static_cast<double>(single) == value) {
        const QString text = shortestText(single);
        if (leadingNumber(text) == single)
            return text;
    }
    return shortestText(value);
}

} // namespace

void QVSymbolPoint::initWithXMLObject(const ZQXMLObject &pt)
{
    bool haveOp = false, haveX = false, haveY = false;
    // Cleared first, so that an object read a second time keeps nothing from before when an
    // element is missing.
    m_op = 0;
    m_x = m_y = 0;
    // The first child of each name counts, as a query for it would find.
    for (const ZQXMLObjectPtr &child : pt.children()) {
        const QString &tag = child->ident();
        const QString text = child->data().value_or(QString());
        // Each flag is set whatever the text held: a second "x" is not consulted even when the
        // first was unreadable.
        if (!haveOp && tag == OpKey) {
            m_op = leadingInt(text);
            haveOp = true;
        } else if (!haveX && tag == XKey) {
            m_x = float(fileNumber(text));
            haveX = true;
        } else if (!haveY && tag == YKey) {
            m_y = float(fileNumber(text));
            haveY = true;
        }
    }
}

QVSymbolPointPtr QVSymbolPoint::symbolPointWithXMLObject(const ZQXMLObject &pt)
{
    auto point = symbolPoint();
    point->initWithXMLObject(pt);
    return point;
}

ZQXMLObjectPtr QVSymbolPoint::xmlObject() const
{
    auto pt = ZQXMLObject::objectWithIdent(PointTag);
    pt->addChildWithIdent(OpKey, QString::number(m_op));
    pt->addChildWithIdent(XKey, coordinateText(m_x));
    pt->addChildWithIdent(YKey, coordinateText(m_y));
    return pt;
}

QVSymbolPointPtr QVSymbolPoint::symbolPointWithDictionary(const QVariantMap &dictionary)
{
    return symbolPointWithX(singlePrecision(dictionary.value(XKey)), singlePrecision(dictionary.value(YKey)),
                            integerValue(dictionary.value(OpKey)));
}

QVariantMap QVSymbolPoint::dictionary() const
{
    // Coordinates leave at full double precision; symbolPointWithDictionary narrows them to single
    // precision when they come back.
    return {{OpKey, m_op}, {XKey, m_x}, {YKey, m_y}};
}

void QVSymbolPoint::encodeWithCoder(KeyedArchiver &coder) const
{
    coder.encodeObject(QVariantList{m_op, m_x, m_y}, ArchiveKey);
}

bool QVSymbolPoint::initWithCoder(KeyedUnarchiver &coder)
{
    // An absent list is no error in itself: the point keeps its present values and the answer
    // depends on whether the coder has already failed.
    const auto values = coder.decodeArrayForKey(ArchiveKey);
    if (!values)
        return !coder.failed();
    // All three values are checked before the first is assigned, so a malformed list leaves the
    // point as it was.
    if (values->size() != 3 || !isNumberVariant(values->at(0)) || !isNumberVariant(values->at(1)) ||
        !isNumberVariant(values->at(2))) {
        coder.failWithError(QStringLiteral("A symbol point is not three numbers."));
        return false;
    }
    m_op = integerValue(values->at(0));
    m_x = singlePrecision(values->at(1));
    m_y = singlePrecision(values->at(2));
    return true;
}

void QVSymbolPoint::setOp(const QVariant &op)
{
    m_op = integerValue(op);
}

const QStringList &QVSymbolPoint::opNames()
{
    // The position in this list is the op's number, as in the Op enum: "rev curve to" at index 3
    // is RevCurveTo. Both opstring and setOpstring rely on that order.
    static const QStringList names{
        QStringLiteral("move to"),      QStringLiteral("line to"), QStringLiteral("curve to"),
        QStringLiteral("rev curve to"), QStringLiteral("set c1"),  QStringLiteral("set c2"),
        QStringLiteral("B curve to"),
    };
    return names;
}

std::optional<QString> QVSymbolPoint::opstring() const
{
    if (m_op < 0 || m_op >= opNames().size())
        return std::nullopt;
    return opNames().at(m_op);
}

void QVSymbolPoint::setOpstring(const QString &name)
{
    const qsizetype op = opNames().indexOf(name);
    if (op >= 0)
        m_op = static_cast<qint32>(op);
}

void QVSymbolPoint::setX(const QVariant &x)
{
    m_x = singlePrecision(x);
}

void QVSymbolPoint::setY(const QVariant &y)
{
    m_y = singlePrecision(y);
}

QVariant QVSymbolPoint::tablex() const
{
    return m_x / unitFactor(QStringLiteral("symbol_edit_units"));
}

QVariant QVSymbolPoint::tabley() const
{
    return m_y / unitFactor(QStringLiteral("symbol_edit_units"));
}

void QVSymbolPoint::setTablex(const QVariant &value)
{
    // Narrowing comes before the unit factor, so the stored product may need more digits than a
    // float has.
    m_x = singlePrecision(value) * unitFactor(QStringLiteral("symbol_edit_units"));
}

void QVSymbolPoint::setTabley(const QVariant &value)
{
    m_y = singlePrecision(value) * unitFactor(QStringLiteral("symbol_edit_units"));
}

QVSymbolPointPtr QVSymbolPoint::polarLineWithDistance(double distance, double radians) const
{
    // Only the distance is in the preference's unit; m_x and m_y are already points. From (0.5,
    // 0), distance 3 at factor 1.5 and 30 degrees is 4.5 points: the offsets round to 4 and 2, and
    // the sums to 5 and 2.
    const double d = distance * unitFactor(QStringLiteral("point_units"));
    // std::round takes halves away from zero.
    const double x = std::round(m_x + std::round(std::cos(radians) * d));
    const double y = std::round(m_y + std::round(std::sin(radians) * d));
    return symbolPointWithX(x, y, LineTo);
}

void QVSymbolPoint::addToPath(BezierPath &path, bool flip) const
{
    const QPointF point(m_x, flip ? -m_y : m_y);
    switch (m_op) {
    case MoveTo:
        path.moveToPoint(point);
        break;
    case LineTo:
        path.lineToPoint(point);
        break;
    case CurveTo: {
        // The current point already carries the flip.
        const QPointF current = path.currentPoint();
        // From (0, 0) to (10, 20) the first control point is (0, 20). The second coincides with
        // the end, so the arrival direction comes from the first.
        path.curveToPoint(point, QPointF(current.x(), point.y()), point);
        break;
    }
    case RevCurveTo: {
        const QPointF current = path.currentPoint();
        // The mirrored case: from (0, 0) to (10, 20) the first control point is (10, 0).
        path.curveToPoint(point, QPointF(point.x(), current.y()), point);
        break;
    }
    case SetC1:
        // Stored with the flip already applied, so a "B curve to" has to be added with the same
        // flip as its control points. The path itself is not touched.
        controlOne = point;
        controlPointsChanged();
        break;
    case SetC2:
        controlTwo = point;
        controlPointsChanged();
        break;
    case BCurveTo:
        path.curveToPoint(point, controlOne, controlTwo);
        break;
    // Ops outside the seven, which setOpIntValue and the readers accept, draw nothing.
    default:
        break;
    }
}

QPointF QVSymbolPoint::controlPointOne()
{
    return controlOne;
}

void QVSymbolPoint::setControlPointOne(QPointF point)
{
    controlOne = point;
    controlPointsChanged();
}

QPointF QVSymbolPoint::controlPointTwo()
{
    return controlTwo;
}

void QVSymbolPoint::setControlPointTwo(QPointF point)
{
    controlTwo = point;
    controlPointsChanged();
}
