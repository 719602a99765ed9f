#pragma once

#include "foundation/ZQXMLObject.h"
#include "platform/Archivable.h"
#include "platform/BezierPath.h"

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <memory>

// An instrument symbol: an identifier and its outline points. The outline is kept as the text
// read; until the symbol library draws it, a symbol is drawn as the ellipse that fills its cell.
class QVSymbol : public Archivable
{
public:
    QVSymbol() = default;
    QVSymbol(const QString &identifier, const QString &points) : m_identifier(identifier), m_points(points) {}

    void initWithXMLObject(const ZQXMLObject &symbol);
    ZQXMLObjectPtr xmlObject() const;
    const QString &identifier() const { return m_identifier; }
    const QString &points() const { return m_points; }

    BezierPath pathAtPoint(QPointF point, QSizeF size, double preferredScale, bool flip) const;

    QString classForCoder() const override { return QStringLiteral("QVSymbol"); }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;

    static std::shared_ptr<QVSymbol> defaultSymbol();

private:
    QString m_identifier;
    QString m_points;
};

using QVSymbolPtr = std::shared_ptr<QVSymbol>;

// The symbol libraries: library symbols by identifier, then custom ones.
class QVSymbolManager
{
public:
    static QVSymbolPtr symbolForID(const QString &identifier);
    static QVSymbolPtr customSymbolForID(const QString &identifier);

    static void addLibrarySymbol(const QVSymbolPtr &symbol);
    static void addCustomSymbol(const QVSymbolPtr &symbol);
    static void removeAllSymbols();
};
