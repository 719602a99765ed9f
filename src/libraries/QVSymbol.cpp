#include "libraries/QVSymbol.h"

#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <QHash>

void QVSymbol::initWithXMLObject(const ZQXMLObject &symbol)
{
    const QString tag = symbol.ident();
    if (const auto id = symbol.oneForQuery(QStringLiteral("<%1><id>").arg(tag)))
        m_identifier = id->data().value_or(QString());
    if (const auto points = symbol.oneForQuery(QStringLiteral("<%1><points>").arg(tag)))
        m_points = points->data().value_or(QString());
}

ZQXMLObjectPtr QVSymbol::xmlObject() const
{
    auto symbol = ZQXMLObject::objectWithIdent(QStringLiteral("symbol"));
    symbol->addChildWithIdent(QStringLiteral("id"), m_identifier);
    symbol->addChildWithIdent(QStringLiteral("points"), m_points);
    return symbol;
}

BezierPath QVSymbol::pathAtPoint(QPointF point, QSizeF size, double preferredScale, bool flip) const
{
    Q_UNUSED(preferredScale);
    Q_UNUSED(flip);
    return BezierPath::bezierPathWithOvalInRect(QRectF(point, size));
}

void QVSymbol::encodeWithCoder(KeyedArchiver &coder) const
{
    coder.encodeObject(QVariant(m_identifier), QStringLiteral("id"));
    coder.encodeObject(QVariant(m_points), QStringLiteral("points"));
}

bool QVSymbol::initWithCoder(KeyedUnarchiver &coder)
{
    m_identifier = coder.decodeStringForKey(QStringLiteral("id"));
    m_points = coder.decodeStringForKey(QStringLiteral("points"));
    return !coder.failed();
}

std::shared_ptr<QVSymbol> QVSymbol::defaultSymbol()
{
    static const auto symbol = std::make_shared<QVSymbol>(QStringLiteral("1"), QString());
    return symbol;
}

namespace
{
QHash<QString, QVSymbolPtr> &librarySymbols()
{
    static QHash<QString, QVSymbolPtr> symbols;
    return symbols;
}
QHash<QString, QVSymbolPtr> &customSymbols()
{
    static QHash<QString, QVSymbolPtr> symbols;
    return symbols;
}
} // namespace

QVSymbolPtr QVSymbolManager::symbolForID(const QString &identifier)
{
    if (auto symbol = librarySymbols().value(identifier))
        return symbol;
    if (auto symbol = customSymbols().value(identifier))
        return symbol;
    return QVSymbol::defaultSymbol();
}

QVSymbolPtr QVSymbolManager::customSymbolForID(const QString &identifier)
{
    if (librarySymbols().contains(identifier))
        return nullptr;
    return customSymbols().value(identifier);
}

void QVSymbolManager::addLibrarySymbol(const QVSymbolPtr &symbol)
{
    if (symbol)
        librarySymbols().insert(symbol->identifier(), symbol);
}

void QVSymbolManager::addCustomSymbol(const QVSymbolPtr &symbol)
{
    if (symbol)
        customSymbols().insert(symbol->identifier(), symbol);
}

void QVSymbolManager::removeAllSymbols()
{
    librarySymbols().clear();
    customSymbols().clear();
}
