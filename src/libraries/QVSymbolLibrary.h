#pragma once

#include "foundation/ZQXMLObject.h"
#include "libraries/QVSymbol.h"
#include "platform/Archivable.h"
#include "platform/BezierPath.h"

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <limits>
#include <memory>

class QVSymbolLibrary;
using QVSymbolLibraryPtr = std::shared_ptr<QVSymbolLibrary>;

// An ordered list of symbols with its ".qvsymbols" file: a <symbols> root holding one <symbol>
// per symbol. Identifiers need not be unique; the first symbol with an identifier wins every
// lookup.
class QVSymbolLibrary : public Archivable
{
public:
    static inline const QString RootTag = QStringLiteral("symbols");
    static inline const QString Extension = QStringLiteral("qvsymbols");
    // The largest library file read: symbols are outlines, with no pictures.
    static constexpr qint64 MaximumFileBytes = qint64(32) << 20;
    // The archive keeps the symbol list under the same word.
    static inline const QString &ArchiveKey = RootTag;
    static constexpr qsizetype NotFound = std::numeric_limits<qsizetype>::max();

    QVSymbolLibrary() = default;
    static QVSymbolLibraryPtr symbolLibrary() { return std::make_shared<QVSymbolLibrary>(); }

    // Reading takes the <symbol> children out of the root as it goes, so a large file's tree
    // does not stay beside its symbols; a root without them gives an empty library.
    void initWithXMLObject(ZQXMLObject &root) { setSymbolsWithXMLRoot(root); }
    static QVSymbolLibraryPtr symbolLibraryWithXMLObject(ZQXMLObject &root);
    // None, with why in reason, when the file cannot be read or parsed or holds no symbol
    // library; a file over MaximumFileBytes is not read.
    static QVSymbolLibraryPtr symbolWithContentsOfXMLFile(const QString &path, QString *reason = nullptr);
    void setSymbolsWithXMLRoot(ZQXMLObject &root);
    ZQXMLObjectPtr xmlObject() const;
    bool writeToXMLFile(const QString &path) const;

    static inline const QString ClassName = QStringLiteral("QVSymbolLibrary");

    QString classForCoder() const override { return ClassName; }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;
    static QSet<QString> archiveClasses();

    // The list itself; symbols are shared, not copied.
    const QVSymbolList &symbols() const { return m_symbols; }
    void setSymbols(const QVSymbolList &symbols) { m_symbols = symbols; }
    void addSymbolsFromArray(const QVSymbolList &symbols) { m_symbols.append(symbols); }
    void sortSymbols();

    // None outside the list.
    QVSymbolPtr symbolAtIndex(qsizetype index) const;
    // Exact, case-sensitive identifiers.
    qsizetype indexOfSymbolWithID(const QString &identifier) const;
    QVSymbolPtr symbolForID(const QString &identifier) const;

    // One path per symbol on the palette grid from point; point becomes the next free cell.
    QList<BezierPath> symbolPathArrayAtPoint(QPointF &point, int width, QSizeF size, double preferredScale,
                                             int space) const;

private:
    QVSymbolList m_symbols;
};
