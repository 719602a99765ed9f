/*
 * Joins a standard and a custom symbol library into one collection, searched and indexed with the
 * standard symbols first, and looks after the shared instance the program uses. Setting up the
 * shared manager reads the standard file, then the library files in the symbols subfolders of the
 * resources and user folders. The manager has to be set before those folders are read, because
 * adding a file does nothing without one. The static lookups go to the shared manager and give
 * null while there is none.
 */
#include "libraries/QVSymbolManager.h"

#include "foundation/ZQUnreadLibraryFiles.h"
#include "libraries/QVSymbolGrid.h"
#include "platform/Paths.h"
#include "platform/SharedInstance.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace
{

// Main thread only; not locked.
using SharedSymbolManager = SharedInstance<QVSymbolManager>;

QString subfolder(const QString &folder)
{
    // An empty folder stays empty, which addSymbolsFromLibraryDirectory() skips; joining it would
    // give a path at the root of the file system.
    return folder.isEmpty() ? QString() : folder + '/' + QVSymbolManager::SymbolsFolder;
}

} // namespace

// Both libraries exist from the start, and the setters swap a null for an empty library, so the
// other methods use them without checking.
QVSymbolManager::QVSymbolManager()
    : m_symbols(QVSymbolLibrary::symbolLibrary()), m_customsymbols(QVSymbolLibrary::symbolLibrary())
{
}

void QVSymbolManager::initWithXMLRoot(ZQXMLObject &root)
{
    // The <symbol> children are taken out of root here, so the same root cannot fill a second
    // manager.
    m_symbols = QVSymbolLibrary::symbolLibraryWithXMLObject(root);
    m_customsymbols = QVSymbolLibrary::symbolLibrary();
}

void QVSymbolManager::setSymbols(const QVSymbolLibraryPtr &symbols)
{
    m_symbols = symbols ? symbols : QVSymbolLibrary::symbolLibrary();
}

void QVSymbolManager::setCustomSymbols(const QVSymbolLibraryPtr &symbols)
{
    m_customsymbols = symbols ? symbols : QVSymbolLibrary::symbolLibrary();
}

QVSymbolPtr QVSymbolManager::librarySymbolForID(const QString &identifier) const
{
    if (auto symbol = m_symbols->symbolForID(identifier))
        return symbol;
    return m_customsymbols->symbolForID(identifier);
}

// Unlike librarySymbolForID(), this does not give null: an unknown identifier gets a new default
// square, which belongs to neither library and so has no index.
QVSymbolPtr QVSymbolManager::symbolForID(const QString &identifier) const
{
    if (auto symbol = librarySymbolForID(identifier))
        return symbol;
    return QVSymbol::defaultSymbol();
}

QVSymbolPtr QVSymbolManager::customSymbolForID(const QString &identifier) const
{
    // A standard symbol hides a custom one with the same identifier, in keeping with the search
    // order of librarySymbolForID().
    if (m_symbols->indexOfSymbolWithID(identifier) != NotFound)
        return nullptr;
    return m_customsymbols->symbolForID(identifier);
}

qsizetype QVSymbolManager::symbolCount() const
{
    return m_symbols->symbols().size() + m_customsymbols->symbols().size();
}

QVSymbolPtr QVSymbolManager::symbolForIndex(qsizetype index) const
{
    const qsizetype standard = m_symbols->symbols().size();
    // With 3 standard and 2 custom symbols, index 3 is the first custom symbol and 5 gives null. A
    // negative index goes to the standard library, which gives null as well.
    return index < standard ? m_symbols->symbolAtIndex(index)
                            : m_customsymbols->symbolAtIndex(index - standard);
}

// Compares addresses, not identifiers, as identifiers may repeat; a copy of a held symbol is not
// found.
qsizetype QVSymbolManager::indexOfSymbol(const QVSymbol *symbol) const
{
    const auto indexIn = [symbol](const QVSymbolList &list) {
        const auto found = std::find_if(list.cbegin(), list.cend(),
                                        [symbol](const QVSymbolPtr &held) { return held.get() == symbol; });
        return found == list.cend() ? NotFound : qsizetype(found - list.cbegin());
    };
    if (const qsizetype index = indexIn(m_symbols->symbols()); index != NotFound)
        return index;
    // The reverse of symbolForIndex(): with 3 standard symbols, the custom symbol at 1 has index
    // 4.
    if (const qsizetype index = indexIn(m_customsymbols->symbols()); index != NotFound)
        return m_symbols->symbols().size() + index;
    return NotFound;
}

QList<BezierPath> QVSymbolManager::symbolPathArrayAtPoint(QPointF point, int width, QSizeF size,
                                                          double preferredScale, int space) const
{
    // One grid serves both libraries, so the custom symbols carry on in the row where the standard
    // ones end, and path i belongs to symbolForIndex(i).
    QVSymbolGrid grid(point, width, size, preferredScale, space);
    QList<BezierPath> paths;
    paths.reserve(symbolCount());
    for (const QVSymbolLibraryPtr &library : {m_symbols, m_customsymbols}) {
        for (const QVSymbolPtr &symbol : library->symbols())
            paths.append(grid.placeSymbol(*symbol));
    }
    return paths;
}

void QVSymbolManager::initSharedQVSymbolManagerWithStandardFiles()
{
    initSharedQVSymbolManagerWithStandardFiles(Paths::resourcesFolder(), Paths::userFolder());
}

void QVSymbolManager::initSharedQVSymbolManagerWithStandardFiles(const QString &resourcesFolder,
                                                                 const QString &userFolder)
{
    // An empty resources folder gives an empty path, for which a manager with no standard symbols
    // is still set.
    initSharedQVSymbolManagerWithFile(resourcesFolder.isEmpty() ? QString()
                                                                : resourcesFolder + '/' + StandardFileName);
    // Must follow the line above, which sets the manager these files are added to.
    addSymbolsFromLibraryDirectories(resourcesFolder, userFolder);
}

void QVSymbolManager::initSharedQVSymbolManagerWithFile(const QString &path)
{
    auto manager = std::make_shared<QVSymbolManager>();
    // A file that gives no library leaves the new manager's empty one in place, so a shared
    // manager exists either way.
    if (const auto library = path.isEmpty() ? nullptr : QVSymbolLibrary::symbolWithContentsOfXMLFile(path))
        manager->setSymbols(library);
    SharedSymbolManager::set(std::move(manager));
}

void QVSymbolManager::addToSharedQVSymbolManagerWithFile(const QString &path)
{
    const auto &manager = SharedSymbolManager::get();
    if (!manager)
        return;
    // Passed on with the path when the file gives no library; the folder loop then goes on to the
    // next file.
    QString reason;
    if (const auto library = QVSymbolLibrary::symbolWithContentsOfXMLFile(path, &reason))
        manager->addSymbolsFromArray(library->symbols());
    else
        ZQUnreadLibraryFiles::tell(path, reason);
}

void QVSymbolManager::addSymbolsFromLibraryDirectory(const QString &folder)
{
    if (folder.isEmpty())
        return;
    const QDir directory(folder);
    // Sorting by name makes the files load in a fixed order. Files without read permission are
    // left out here and so are not reported.
    const QStringList names = directory.entryList(QDir::Files | QDir::Hidden | QDir::Readable, QDir::Name);
    for (const QString &name : names) {
        // Exactly the extension: "x.QVSYMBOLS" is not a symbol library.
        if (QFileInfo(name).suffix() == QVSymbolLibrary::Extension)
            addToSharedQVSymbolManagerWithFile(directory.filePath(name));
    }
}

void QVSymbolManager::addSymbolsFromLibraryDirectories()
{
    addSymbolsFromLibraryDirectories(Paths::resourcesFolder(), Paths::userFolder());
}

void QVSymbolManager::addSymbolsFromLibraryDirectories(const QString &resourcesFolder,
                                                       const QString &userFolder)
{
    addSymbolsFromLibraryDirectory(subfolder(resourcesFolder));
    addSymbolsFromLibraryDirectory(subfolder(userFolder));
}

// The caller's pointer keeps this manager alive after a release, but a reload sets up a different
// one.
std::shared_ptr<QVSymbolManager> QVSymbolManager::sharedQVSymbolManager()
{
    return SharedSymbolManager::get();
}

void QVSymbolManager::releaseSharedQVSymbolManager()
{
    SharedSymbolManager::release();
}

void QVSymbolManager::reloadSharedQVSymbolManager()
{
    // Everything is read afresh into new symbol objects, so a symbol held from before has no index
    // in the new manager and should be looked up again by identifier.
    releaseSharedQVSymbolManager();
    initSharedQVSymbolManagerWithStandardFiles();
}

QVSymbolPtr QVSymbolManager::sharedLibrarySymbolForID(const QString &identifier)
{
    const auto &manager = SharedSymbolManager::get();
    return manager ? manager->librarySymbolForID(identifier) : nullptr;
}

QVSymbolPtr QVSymbolManager::sharedSymbolForID(const QString &identifier)
{
    const auto &manager = SharedSymbolManager::get();
    // Null here means that there is no manager; with one, an unknown identifier gives the default
    // square.
    return manager ? manager->symbolForID(identifier) : nullptr;
}

QVSymbolPtr QVSymbolManager::sharedCustomSymbolForID(const QString &identifier)
{
    const auto &manager = SharedSymbolManager::get();
    return manager ? manager->customSymbolForID(identifier) : nullptr;
}
