/*
 * Keeps an ordered list of symbols and carries it between library files, archives and palette
 * paths. A file is parsed into an element tree, whose <symbol> children become symbols and are
 * then taken out of the tree. Lookups by identifier scan the list from the front, so order decides
 * between duplicates.
 */
#include "libraries/QVSymbolLibrary.h"

#include "libraries/QVArchivedLists.h"
#include "libraries/QVSymbolGrid.h"
#include "platform/ArchiveRegistry.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <algorithm>

QVSymbolLibraryPtr QVSymbolLibrary::symbolLibraryWithXMLObject(ZQXMLObject &root)
{
    auto library = symbolLibrary();
    library->initWithXMLObject(root);
    return library;
}

QVSymbolLibraryPtr QVSymbolLibrary::symbolWithContentsOfXMLFile(const QString &path, QString *reason)
{
    // Filled by the callback below, through a reference to this local; it stays null when the
    // callback is not run.
    QVSymbolLibraryPtr library;
    ZQXMLObject::readLibraryFile(
        path, MaximumFileBytes, {RootTag}, QStringLiteral("a symbol library"), reason,
        [&library](ZQXMLObject &root) { library = symbolLibraryWithXMLObject(root); });
    return library;
}

void QVSymbolLibrary::setSymbolsWithXMLRoot(ZQXMLObject &root)
{
    QVSymbolList symbols;
    ZQXMLObjectList read;
    // A root with another tag gives an empty library and keeps its children.
    if (root.ident() == RootTag) {
        for (const ZQXMLObjectPtr &child : root.children()) {
            if (child->ident() != QVSymbol::SymbolTag)
                continue;
            symbols.append(QVSymbol::symbolWithXMLObject(*child));
            // Collected here and removed after the loop, so that the children do not change while
            // they are being walked.
            read.push_back(child);
        }
    }
    // One pass takes them all out: one removal per symbol would cost the square of their number.
    root.removeChildren(read);
    m_symbols = std::move(symbols);
}

ZQXMLObjectPtr QVSymbolLibrary::xmlObject() const
{
    auto root = ZQXMLObject::objectWithIdent(RootTag);
    for (const QVSymbolPtr &symbol : m_symbols)
        root->adoptChild(symbol->xmlObject());
    return root;
}

bool QVSymbolLibrary::writeToXMLFile(const QString &path) const
{
    return xmlObject()->writeToFile(path, std::nullopt);
}

void QVSymbolLibrary::sortSymbols()
{
    // Stable: the ordering ties "10a" with "10b" and is not transitive across numbered and plain
    // identifiers, which an unstable sort may not be given.
    std::stable_sort(m_symbols.begin(), m_symbols.end(),
                     [](const QVSymbolPtr &a, const QVSymbolPtr &b) { return a->compare(*b) < 0; });
}

QVSymbolPtr QVSymbolLibrary::symbolAtIndex(qsizetype index) const
{
    return index >= 0 && index < m_symbols.size() ? m_symbols.at(index) : nullptr;
}

qsizetype QVSymbolLibrary::indexOfSymbolWithID(const QString &identifier) const
{
    for (qsizetype i = 0; i < m_symbols.size(); ++i) {
        if (m_symbols.at(i)->identifier() == identifier)
            return i;
    }
    // NotFound is the largest qsizetype, not a negative number, so callers must compare with it
    // and not test for less than 0.
    return NotFound;
}

QVSymbolPtr QVSymbolLibrary::symbolForID(const QString &identifier) const
{
    const qsizetype index = indexOfSymbolWithID(identifier);
    return index == NotFound ? nullptr : m_symbols.at(index);
}

QList<BezierPath> QVSymbolLibrary::symbolPathArrayAtPoint(QPointF &point, int width, QSizeF size,
                                                          double preferredScale, int space) const
{
    QVSymbolGrid grid(point, width, size, preferredScale, space);
    QList<BezierPath> paths;
    paths.reserve(m_symbols.size());
    // Each symbol gives a path, even one without points, so a path's index is also its symbol's
    // index.
    for (const QVSymbolPtr &symbol : m_symbols)
        paths.append(grid.placeSymbol(*symbol));
    // Only the position goes back, not the column: a further call from it takes that point as the
    // left edge of its rows. Lists that are to share rows need one QVSymbolGrid, as in
    // QVSymbolManager::symbolPathArrayAtPoint().
    point = grid.position();
    return paths;
}

void QVSymbolLibrary::encodeWithCoder(KeyedArchiver &coder) const
{
    coder.encodeObject(archivedList(m_symbols), ArchiveKey);
}

bool QVSymbolLibrary::initWithCoder(KeyedUnarchiver &coder)
{
    m_symbols.clear();
    const auto values = coder.decodeArrayForKey(ArchiveKey);
    // No list is taken as an empty library, unless the coder has already failed.
    if (!values)
        return !coder.failed();
    auto symbols = unarchivedList<QVSymbol>(*values);
    if (!symbols) {
        coder.failWithError(QStringLiteral("A symbol library holds something other than symbols."));
        return false;
    }
    // The old symbols are already gone at this point, so a failed decode leaves the library empty.
    m_symbols = std::move(*symbols);
    return true;
}

QSet<QString> QVSymbolLibrary::archiveClasses()
{
    static const bool registered = [] {
        ArchiveRegistry::registerClass<QVSymbolLibrary>(QVSymbolLibrary::ClassName);
        return true;
    }();
    Q_UNUSED(registered);
    // A library's archive nests symbols and their points, so their classes must be registered and
    // allowed too; QVSymbol::archiveClasses() does both.
    return QVSymbol::archiveClasses() << QVSymbolLibrary::ClassName;
}
