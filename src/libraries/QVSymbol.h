#pragma once

#include "foundation/ZQXMLObject.h"
#include "libraries/QVSymbolPoint.h"
#include "platform/Archivable.h"
#include "platform/BezierPath.h"

#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <QVariantList>

#include <memory>

class QVMutableSymbol;
class QVSymbol;
using QVSymbolPtr = std::shared_ptr<QVSymbol>;
using QVSymbolList = QList<QVSymbolPtr>;

// The vector drawing of an instrument type: an identifier and the ordered drawing points that
// become a Bezier path placed at an instrument, a palette cell or a key-block line. Library
// symbols are numbered; symbols made in the editor carry a UUID. A path is built anew on every
// request: nothing is cached, so an edited point shows at once.
class QVSymbol : public Archivable
{
public:
    static inline const QString SymbolTag = QStringLiteral("symbol");
    static inline const QString IdTag = QStringLiteral("id");
    static inline const QString PointsTag = QStringLiteral("points");
    // The archive keeps the point list and then the identifier as one list under the same word.
    static inline const QString &ArchiveKey = SymbolTag;

    QVSymbol() = default;
    ~QVSymbol() override = default;
    static QVSymbolPtr symbol() { return std::make_shared<QVSymbol>(); }

    // Reads the <symbol> form; missing elements give no points and the identifier "".
    void initWithXMLObject(const ZQXMLObject &symbol);
    static QVSymbolPtr symbolWithXMLObject(const ZQXMLObject &symbol);
    ZQXMLObjectPtr xmlObject() const;
    // No document type; false when the file could not be written (the writer has said why).
    bool writeToXMLFile(const QString &path) const;

    static inline const QString ClassName = QStringLiteral("QVSymbol");

    QString classForCoder() const override { return ClassName; }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;
    // The classes a symbol's archive may create; registers them for decoding.
    static QSet<QString> archiveClasses();

    // A new symbol of this one's class holding copies of every point.
    virtual QVSymbolPtr copy() const;
    // Copies of every point as an editable or a plain symbol, whatever this one is.
    std::shared_ptr<QVMutableSymbol> mutableDuplicateSymbol() const;
    QVSymbolPtr immutableDuplicateSymbol() const;
    void setWithSymbol(const QVSymbol &other);

    // The list itself, not a copy: the editor changes points in place.
    const QVSymbolPointList &points() const { return m_points; }
    void setPoints(const QVSymbolPointList &points) { m_points = points; }
    // None outside the list.
    QVSymbolPointPtr pointAtIndex(qsizetype index) const;
    QVSymbolPointList duplicateOfPoints() const;

    const QString &identifier() const { return m_identifier; }
    void setIdentifier(const QString &identifier) { m_identifier = identifier; }
    void setNoIdentifier() { m_identifier.clear(); }

    // Replace the points from the <pt> elements of a <symbol>, or from "op"/"x"/"y" dictionaries.
    void setPointsWithXMLRoot(const ZQXMLObject &symbol);
    void setPointsWithPlistArray(const QVariantList &points);

    // Smallest rectangle around every stored point, control points included; zero when empty.
    QRectF rectangleEnclosingPoints() const;
    // The extent of the points together with the origin, which always counts.
    QSizeF size() const;
    double minX() const;
    double maxX() const;
    double minY() const;
    double maxY() const;
    // The scale at which the points fit the size, never above minScale.
    double scaleToFitSize(QSizeF size, double minScale) const;

    // Numbered identifiers order by their leading integers alone ("10a" equals "10b"); others
    // by their texts. -1, 0 or 1.
    int compare(const QVSymbol &other) const;

    // The square drawn wherever a symbol is missing; a new one on every request.
    static QVSymbolPtr defaultSymbol();

    // Paths (QVSymbolDrawing.cpp). Flip mirrors the symbol about the x axis for views whose y
    // axis points down. Placed paths have round joins and square caps.
    BezierPath pathWithFlip(bool flip) const;
    // Angle 90 leaves the symbol as drawn; a larger angle turns it clockwise on screen.
    BezierPath pathAtPoint(QPointF point, double rotation, bool flip) const;
    // Rotation, then scale, then placement; always turned as for an upward view.
    BezierPath pathAtPoint(QPointF point, double rotation, double scale, bool flip) const;
    // Named apart from the rotation form above, whose arguments have the same types.
    BezierPath pathAtPointWithScale(QPointF point, double scale, bool flip) const;
    // Fitted to a palette cell at (x + 1, y + 1), never above half scale or the preferred scale.
    BezierPath pathAtPoint(QPointF point, QSizeF size, bool flip) const;
    BezierPath pathAtPoint(QPointF point, QSizeF size, double preferredScale, bool flip) const;
    // The turn the placed paths use, counter-clockwise in degrees; quarter turns are exact.
    static QTransform rotationTransform(double degrees);

private:
    QVSymbolPointList m_points;
    QString m_identifier;
};
