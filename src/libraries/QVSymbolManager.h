#pragma once

#include "libraries/QVSymbolLibrary.h"

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <memory>

// The process-wide symbol libraries: the standard library ("standard.qvsymbols" of the
// resources) and the added library, every symbol of the other ".qvsymbols" files in the
// resources' and then the user's "symbols" folder. They read as one list, standard symbols
// first. Nothing changes after loading except through a full reload; symbols already handed
// out stay as they are.
class QVSymbolManager
{
public:
    static inline const QString StandardFileName = QStringLiteral("standard.qvsymbols");
    static inline const QString SymbolsFolder = QStringLiteral("symbols");
    static constexpr qsizetype NotFound = QVSymbolLibrary::NotFound;

    QVSymbolManager();
    // The standard library read from the root; the added library empty.
    void initWithXMLRoot(ZQXMLObject &root);

    const QVSymbolLibraryPtr &symbols() const { return m_symbols; }
    void setSymbols(const QVSymbolLibraryPtr &symbols);
    const QVSymbolLibraryPtr &customSymbols() const { return m_customsymbols; }
    void setCustomSymbols(const QVSymbolLibraryPtr &symbols);
    void addSymbolsFromArray(const QVSymbolList &symbols) { m_customsymbols->addSymbolsFromArray(symbols); }

    // The standard library's symbol, else the added library's, else none.
    QVSymbolPtr librarySymbolForID(const QString &identifier) const;
    // Never none: an unknown identifier gives a new default square.
    QVSymbolPtr symbolForID(const QString &identifier) const;
    // The added library's symbol, unless the standard library holds the identifier.
    QVSymbolPtr customSymbolForID(const QString &identifier) const;

    // The combined list.
    qsizetype symbolCount() const;
    QVSymbolPtr symbolForIndex(qsizetype index) const;
    // By identity, not identifier.
    qsizetype indexOfSymbol(const QVSymbol *symbol) const;
    // The combined list on one palette grid: the added symbols carry on after the standard ones.
    QList<BezierPath> symbolPathArrayAtPoint(QPointF point, int width, QSizeF size, double preferredScale,
                                             int space) const;

    // The shared manager. Before creation and after release there is none, and the shared
    // requests answer none.
    static void initSharedQVSymbolManagerWithStandardFiles();
    // The same from the given resources and user folders.
    static void initSharedQVSymbolManagerWithStandardFiles(const QString &resourcesFolder,
                                                           const QString &userFolder);
    // An unreadable file gives an empty standard library.
    static void initSharedQVSymbolManagerWithFile(const QString &path);
    static void addToSharedQVSymbolManagerWithFile(const QString &path);
    // Files ending exactly ".qvsymbols", in name order so that which duplicate wins never depends
    // on the file system.
    static void addSymbolsFromLibraryDirectory(const QString &folder);
    static void addSymbolsFromLibraryDirectories();
    static void addSymbolsFromLibraryDirectories(const QString &resourcesFolder, const QString &userFolder);
    static std::shared_ptr<QVSymbolManager> sharedQVSymbolManager();
    static void releaseSharedQVSymbolManager();
    // The reload-libraries command: release, then build again from the standard files.
    static void reloadSharedQVSymbolManager();

    // The shared manager's answers; named apart from the members of the same requests.
    static QVSymbolPtr sharedLibrarySymbolForID(const QString &identifier);
    static QVSymbolPtr sharedSymbolForID(const QString &identifier);
    static QVSymbolPtr sharedCustomSymbolForID(const QString &identifier);

private:
    QVSymbolLibraryPtr m_symbols;
    QVSymbolLibraryPtr m_customsymbols;
};
