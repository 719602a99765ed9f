#pragma once

#include "foundation/ZQXMLObject.h"
#include "platform/Archivable.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>

class BezierPath;
class QVSymbolPoint;
using QVSymbolPointPtr = std::shared_ptr<QVSymbolPoint>;
using QVSymbolPointList = QList<QVSymbolPointPtr>;

// One drawing point of a symbol: an operation and a coordinate in points around the symbol's
// origin, y up. Numbers that arrive as text or number objects are taken at single precision, as
// every stored symbol was written from single-precision values; an unusable number reads as 0.
class QVSymbolPoint : public Archivable
{
public:
    enum Op {
        MoveTo = 0,
        LineTo = 1,
        CurveTo = 2,    // leaves the current point along y, arrives along x
        RevCurveTo = 3, // leaves along x, arrives along y
        SetC1 = 4,
        SetC2 = 5,
        BCurveTo = 6, // through the two stored control points
    };

    static inline const QString PointTag = QStringLiteral("pt");
    // The tags of the XML form are also the keys of the property-list form.
    static inline const QString OpKey = QStringLiteral("op");
    static inline const QString XKey = QStringLiteral("x");
    static inline const QString YKey = QStringLiteral("y");
    // The archive keeps op, x and y in that order as one list under the same word.
    static inline const QString &ArchiveKey = PointTag;

    QVSymbolPoint() = default;
    QVSymbolPoint(double x, double y, int op) : m_op(op), m_x(x), m_y(y) {}

    static QVSymbolPointPtr symbolPoint() { return std::make_shared<QVSymbolPoint>(); }
    static QVSymbolPointPtr symbolPointWithX(double x, double y, int op)
    {
        return std::make_shared<QVSymbolPoint>(x, y, op);
    }

    // Missing elements and keys read as 0.
    void initWithXMLObject(const ZQXMLObject &pt);
    static QVSymbolPointPtr symbolPointWithXMLObject(const ZQXMLObject &pt);
    ZQXMLObjectPtr xmlObject() const;
    static QVSymbolPointPtr symbolPointWithDictionary(const QVariantMap &dictionary);
    QVariantMap dictionary() const;

    static inline const QString ClassName = QStringLiteral("QVSymbolPoint");

    QString classForCoder() const override { return ClassName; }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;
    QVSymbolPointPtr copy() const { return std::make_shared<QVSymbolPoint>(*this); }

    // The op as a number; the setter takes the integer value of any number or text.
    QVariant op() const { return m_op; }
    void setOp(const QVariant &op);
    int opIntValue() const { return m_op; }
    void setOpIntValue(int op) { m_op = op; }
    // The op's name as the user sees it; none outside the seven ops. An unknown name leaves the op.
    std::optional<QString> opstring() const;
    void setOpstring(const QString &name);
    static const QStringList &opNames();

    QVariant x() const { return m_x; }
    QVariant y() const { return m_y; }
    void setX(const QVariant &x);
    void setY(const QVariant &y);
    double xFloatValue() const { return m_x; }
    double yFloatValue() const { return m_y; }
    void setXFloatValue(double x) { m_x = x; }
    void setYFloatValue(double y) { m_y = y; }

    // The coordinate in the points table's unit ("symbol_edit_units").
    QVariant tablex() const;
    QVariant tabley() const;
    void setTablex(const QVariant &value);
    void setTabley(const QVariant &value);

    void translateByX(double dx, double dy)
    {
        m_x += dx;
        m_y += dy;
    }
    void scale(double factor)
    {
        m_x *= factor;
        m_y *= factor;
    }
    // A new "line to" point the distance ("point_units") away in the direction, rounded to whole
    // points.
    QVSymbolPointPtr polarLineWithDistance(double distance, double radians) const;

    // Appends this point's operation; flip mirrors about the x axis for views with y down.
    void addToPath(BezierPath &path, bool flip) const;

    // Shared by every path built in the process and never reset between symbols: a "B curve to"
    // without its own "set c1"/"set c2" uses what the last symbol left.
    static QPointF controlPointOne();
    static void setControlPointOne(QPointF point);
    static QPointF controlPointTwo();
    static void setControlPointTwo(QPointF point);

private:
    qint32 m_op = MoveTo;
    double m_x = 0;
    double m_y = 0;
};
