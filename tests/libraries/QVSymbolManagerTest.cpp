// The symbol manager: the standard library wins every lookup, the added libraries follow it in
// one index and one palette grid, an unknown identifier draws a new default square, and the
// shared requests answer none while there is no shared manager. Folders load in name order and
// only files ending exactly ".qvsymbols". The shipped library names every symbol the shipped
// keys use and draws every operation.
#include "libraries/QVSymbolManager.h"
#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <cmath>

namespace
{

// Gives every test symbol the same drawable shape, a move to (0, 0) and a line to (5, 5). The
// second point also leaves a spare y value, which writeLibrary uses to mark the file a symbol came
// from.
QVSymbolPtr numbered(const QString &identifier)
{
    auto symbol = QVSymbol::symbol();
    symbol->setIdentifier(identifier);
    symbol->setPoints({QVSymbolPoint::symbolPointWithX(0, 0, QVSymbolPoint::MoveTo),
                       QVSymbolPoint::symbolPointWithX(5, 5, QVSymbolPoint::LineTo)});
    return symbol;
}

QVSymbolList numberedSymbols(const QStringList &identifiers)
{
    QVSymbolList symbols;
    for (const QString &identifier : identifiers)
        symbols.append(numbered(identifier));
    return symbols;
}

// The standard symbols go straight into the library the manager already owns, while the added ones
// go through addSymbolsFromArray and end up in customSymbols(). No files and no shared manager are
// involved.
QVSymbolManager managerWith(const QStringList &standard, const QStringList &added)
{
    QVSymbolManager manager;
    manager.symbols()->setSymbols(numberedSymbols(standard));
    manager.addSymbolsFromArray(numberedSymbols(added));
    return manager;
}

// The length of the tag becomes the y of each symbol's second point: "bb" stores 2, "a" stores 1
// and no tag stores 0. The function returns void because ASSERT_TRUE needs that, and a failed
// write leaves only this helper, not the calling test.
void writeLibrary(const QString &path, const QStringList &identifiers, const QString &tag = QString())
{
    auto library = QVSymbolLibrary::symbolLibrary();
    library->setSymbols(numberedSymbols(identifiers));
    // The tag tells apart symbols of the same identifier from different files.
    for (const auto &symbol : library->symbols())
        symbol->pointAtIndex(1)->setYFloatValue(tag.size());
    ASSERT_TRUE(library->writeToXMLFile(path));
}

QString standardResources()
{
    return Paths::resourcesFolder();
}

} // namespace

TEST(QVSymbolManagerTest, StandardSymbolsWinLookups)
{
    // Identifier "5" is in both libraries at different places, index 1 in the standard one and
    // index 0 in the added one, so the result shows which library answered.
    const QVSymbolManager manager = managerWith({"1", "5"}, {"5", "7"});
    EXPECT_EQ(manager.librarySymbolForID("5"), manager.symbols()->symbolAtIndex(1));
    EXPECT_EQ(manager.symbolForID("5"), manager.symbols()->symbolAtIndex(1));
    // The added library does hold a "5", but a standard symbol of the same identifier hides it
    // even from the lookup that is about added symbols only.
    EXPECT_FALSE(manager.customSymbolForID("5"));
    EXPECT_EQ(manager.customSymbolForID("7"), manager.customSymbols()->symbolAtIndex(1));
    EXPECT_EQ(manager.librarySymbolForID("7"), manager.customSymbols()->symbolAtIndex(1));
    EXPECT_FALSE(manager.librarySymbolForID("9"));
    EXPECT_FALSE(manager.customSymbolForID("9"));

    // "05" is unknown although "5" exists, so identifiers match as text and not as numbers. Each
    // call must also return a different object, otherwise a change made to one placeholder would
    // show up in the next.
    for (const char *unknown : {"", "9", "05"}) {
        const auto first = manager.symbolForID(unknown);
        const auto second = manager.symbolForID(unknown);
        ASSERT_TRUE(first && second) << unknown;
        EXPECT_NE(first, second) << unknown;
        EXPECT_EQ(first->rectangleEnclosingPoints(), QRectF(-10, -10, 20, 20)) << unknown;
    }
}

TEST(QVSymbolManagerTest, CombinedIndex)
{
    // The ten standard symbols take indexes 0 to 9 and the three added ones 10 to 12. The added
    // "1" repeats a standard identifier and still counts, which makes the total 13.
    const QVSymbolManager manager =
        managerWith({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, {"11", "12", "1"});
    EXPECT_EQ(manager.symbolCount(), 13);
    // Index 10 lies just past the standard library, so it becomes 10 - 10 = 0 in the added one.
    // Together with index 9 this checks both sides of the boundary.
    EXPECT_EQ(manager.symbolForIndex(10), manager.customSymbols()->symbolAtIndex(0));
    EXPECT_EQ(manager.symbolForIndex(9), manager.symbols()->symbolAtIndex(9));
    EXPECT_FALSE(manager.symbolForIndex(13));
    EXPECT_FALSE(manager.symbolForIndex(-1));
    EXPECT_EQ(manager.indexOfSymbol(manager.customSymbols()->symbolAtIndex(2).get()), 12);
    EXPECT_EQ(manager.indexOfSymbol(manager.symbols()->symbolAtIndex(3).get()), 3);
    // Same identifier as two symbols in the manager, but another object: indexes are found by
    // identity, so this one is not found.
    const auto foreign = numbered("1");
    EXPECT_EQ(manager.indexOfSymbol(foreign.get()), QVSymbolManager::NotFound);
    EXPECT_EQ(manager.indexOfSymbol(nullptr), QVSymbolManager::NotFound);
}

TEST(QVSymbolManagerTest, PaletteGridCarriesOnAcrossLibraries)
{
    // With four columns, three standard symbols leave one cell free in the first row. The first
    // added symbol has to fill it, and the second one opens the next row.
    const QVSymbolManager manager = managerWith({"1", "2", "3"}, {"4", "5"});
    const auto paths = manager.symbolPathArrayAtPoint(QPointF(16, 16), 4, QSizeF(24, 24), 1, 4);

    auto combined = QVSymbolLibrary::symbolLibrary();
    // The expected grid comes from a single library holding both lists in order. If the manager
    // started a new row for the added symbols, the paths would differ from the fourth one on.
    combined->setSymbols(manager.symbols()->symbols() + manager.customSymbols()->symbols());
    QPointF next(16, 16);
    EXPECT_EQ(paths, combined->symbolPathArrayAtPoint(next, 4, QSizeF(24, 24), 1, 4));
    ASSERT_EQ(paths.size(), 5);
    // The fifth symbol sits in the first column of the second row. Its start is x = 16 + 1 = 17
    // and y = 16 + 24 + 4 + 1 = 45: cell height, gap and the one-point inset.
    EXPECT_EQ(paths[4].elements()[0].points[0], QPointF(17, 45));
}

TEST(QVSymbolManagerTest, SharedManagerLoadsFoldersInNameOrder)
{
    // The shared manager is process-wide state, so these checks need a process in which nothing
    // has created one yet.
    EXPECT_FALSE(QVSymbolManager::sharedQVSymbolManager());
    EXPECT_FALSE(QVSymbolManager::sharedSymbolForID("1"));
    EXPECT_FALSE(QVSymbolManager::sharedLibrarySymbolForID("1"));
    EXPECT_FALSE(QVSymbolManager::sharedCustomSymbolForID("1"));
    // Adding a file only extends an existing shared manager and does not create one.
    QVSymbolManager::addToSharedQVSymbolManagerWithFile("/nonexistent.qvsymbols");
    EXPECT_FALSE(QVSymbolManager::sharedQVSymbolManager());

    QTemporaryDir resources, user;
    ASSERT_TRUE(resources.isValid() && user.isValid());
    ASSERT_TRUE(QDir(resources.path()).mkdir("symbols") && QDir(user.path()).mkdir("symbols"));
    writeLibrary(resources.filePath("standard.qvsymbols"), {"1", "2"});
    // Written before a.qvsymbols on purpose: the order of creation is the reverse of the name
    // order, so only sorting by name gives the list expected below.
    writeLibrary(resources.filePath("symbols/b.qvsymbols"), {"20", "2"}, "bb");
    writeLibrary(resources.filePath("symbols/a.qvsymbols"), {"20", "21"}, "a");
    // This file and the next one test the ending: it must match in case and must be the last part
    // of the name. Their identifiers 30 and 31 may not appear after loading.
    writeLibrary(resources.filePath("symbols/c.QVSYMBOLS"), {"30"});
    writeLibrary(resources.filePath("symbols/d.qvsymbols.txt"), {"31"});
    // A folder with a matching name must neither add symbols nor stop the loading.
    ASSERT_TRUE(QDir(resources.path()).mkpath("symbols/e.qvsymbols"));
    QFile broken(resources.filePath("symbols/0broken.qvsymbols"));
    // The tags are left open, so the file cannot be parsed. Its name sorts first, which shows that
    // one unreadable file does not keep the later ones from loading.
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly) && broken.write("<symbols>\n<symbol>\n") > 0);
    broken.close();
    writeLibrary(user.filePath("symbols/a.qvsymbols"), {"40"});

    QVSymbolManager::initSharedQVSymbolManagerWithStandardFiles(resources.path(), user.path());
    // Holding the manager here keeps it usable after the shared one is released further down.
    const auto manager = QVSymbolManager::sharedQVSymbolManager();
    ASSERT_TRUE(manager);
    QStringList added;
    for (const auto &symbol : manager->customSymbols()->symbols())
        added << symbol->identifier();
    // a.qvsymbols gives 20 and 21, b.qvsymbols gives 20 and 2, then the user folder gives 40.
    // Duplicates stay in the list, and only the lookup chooses between them.
    EXPECT_EQ(added, (QStringList{"20", "21", "20", "2", "40"}));
    EXPECT_EQ(manager->symbols()->symbols().size(), 2);
    // The first file by name holds the duplicate that wins.
    EXPECT_EQ(QVSymbolManager::sharedCustomSymbolForID("20")->pointAtIndex(1)->yFloatValue(), 1);
    // b.qvsymbols did add a "2", but the standard file has one too and hides it.
    EXPECT_FALSE(QVSymbolManager::sharedCustomSymbolForID("2"));
    EXPECT_FALSE(QVSymbolManager::sharedLibrarySymbolForID("30"));
    EXPECT_EQ(QVSymbolManager::sharedSymbolForID("2"), manager->symbols()->symbolAtIndex(1));

    // The exact ending matters only when a folder is scanned. A file named directly is loaded
    // whatever the case of its ending.
    QVSymbolManager::addToSharedQVSymbolManagerWithFile(resources.filePath("symbols/c.QVSYMBOLS"));
    EXPECT_TRUE(QVSymbolManager::sharedLibrarySymbolForID("30"));

    QVSymbolManager::releaseSharedQVSymbolManager();
    EXPECT_FALSE(QVSymbolManager::sharedQVSymbolManager());
    EXPECT_FALSE(QVSymbolManager::sharedSymbolForID("2"));
    // Symbols handed out outlive the manager.
    EXPECT_EQ(manager->symbols()->symbolAtIndex(0)->identifier(), "1");

    // A missing file still creates a shared manager, an empty one. Lookups through
    // sharedSymbolForID then give the default square instead of none.
    QVSymbolManager::initSharedQVSymbolManagerWithFile(resources.filePath("missing.qvsymbols"));
    ASSERT_TRUE(QVSymbolManager::sharedQVSymbolManager());
    EXPECT_EQ(QVSymbolManager::sharedQVSymbolManager()->symbolCount(), 0);
    EXPECT_TRUE(QVSymbolManager::sharedSymbolForID("1"));
}

TEST(QVSymbolManagerTest, ShippedLibraryCoversTheShippedKeys)
{
    // When the tests share a process, the one above leaves an empty shared manager behind, so this
    // call has to replace it for the lookups below to succeed.
    QVSymbolManager::initSharedQVSymbolManagerWithStandardFiles(standardResources(), QString());
    const auto manager = QVSymbolManager::sharedQVSymbolManager();
    ASSERT_TRUE(manager);

    for (const char *key : {"keys/Standard.qvkey", "goboiris.qvkey"}) {
        const auto root = ZQXMLObject::rootFromFilename(standardResources() + '/' + key);
        ASSERT_TRUE(root) << key;
        const auto sids = root->allForQuery("<key><kentry><sid>");
        // Without this check a key in which the query finds nothing would pass, as the loop below
        // would never run.
        EXPECT_FALSE(sids.empty()) << key;
        // The lookup has to be librarySymbolForID, which answers none for an unknown identifier.
        // symbolForID would return a default square and hide a symbol missing from the library.
        for (const auto &sid : sids)
            EXPECT_TRUE(manager->librarySymbolForID(*sid->data())) << key << " " << qPrintable(*sid->data());
    }

    QSet<int> ops;
    QSet<QString> identifiers;
    for (const auto &symbol : manager->symbols()->symbols()) {
        EXPECT_FALSE(identifiers.contains(symbol->identifier())) << qPrintable(symbol->identifier());
        identifiers << symbol->identifier();
        ASSERT_FALSE(symbol->points().isEmpty());
        // Points ahead of the first "move to" are skipped when drawing, so a symbol starting with
        // another operation would lose part of its shape.
        EXPECT_EQ(symbol->pointAtIndex(0)->opIntValue(), QVSymbolPoint::MoveTo);
        for (const auto &point : symbol->points())
            ops << point->opIntValue();
        // An angle of 90 places a symbol unturned, so the limits of 4 and 60 apply to its width
        // and height as drawn upright.
        const QRectF box = symbol->pathAtPoint(QPointF(0, 0), 90, false).bounds();
        EXPECT_TRUE(box.width() > 4 && box.width() < 60 && box.height() > 4 && box.height() < 60)
            << qPrintable(symbol->identifier());
    }
    // Equality works both ways: each operation from 0 to 6 occurs in at least one symbol, and no
    // other number occurs.
    EXPECT_EQ(ops, (QSet<int>{0, 1, 2, 3, 4, 5, 6}));

    // The shipped file is in the form the writer gives it.
    QFile file(standardResources() + "/standard.qvsymbols");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The comparison is byte for byte, so other spacing or another spelling of a number fails here
    // even when the file would load the same symbols.
    EXPECT_EQ(manager->symbols()->xmlObject()->nsdataWithDocType(std::nullopt), file.readAll());
}
