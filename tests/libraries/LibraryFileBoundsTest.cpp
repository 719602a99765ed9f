// A colour, gobo or symbol library file in the user's folder over its kind's bound is passed over
// when the shared libraries are built at start-up, its bytes never read, while the library
// beside it is read. The files over the bound are sparse: they take no room.
#include "LibraryFolders.h"
#include "ProcessReads.h"

#include "libraries/QVColorLibrary.h"
#include "libraries/QVGoboLibrary.h"
#include "libraries/QVSymbolManager.h"

#include <gtest/gtest.h>

#include <functional>

// One table row per kind of library holds its folder, extension and byte bound, a small valid
// file, and callbacks that build the shared library, look up an entry and release it. For each row
// the loop writes the small file and one of bound + 1 bytes side by side, then builds between two
// readings of the process's read counter. The counter shows that the large file was left unread,
// the lookup that the small one was loaded.
TEST(LibraryFileBoundsTest, ALibraryOverItsBoundIsPassedOverUnreadAtStartUp)
{
    const struct {
        const char *folder;
        const char *extension;
        qint64 bound;
        QByteArray neighbour;
        std::function<void()> build;
        std::function<bool()> neighbourRead;
        std::function<void()> release;
    } kinds[] = {
        {"colors", "qvcolors", QVColorLibrary::MaximumFileBytes,
         "<color_library>\n<color>\n<cname>U1</cname>\n</color>\n</color_library>\n",
         [] { QVColorLibrary::initSharedLibraryWithStandardFiles(); },
         [] { return QVColorLibrary::sharedQVColorLibrary()->entryForName("U1") != nullptr; },
         [] { QVColorLibrary::releaseSharedQVColorLibrary(); }},
        {"templates", "qvgobos", QVGoboLibrary::MaximumFileBytes,
         "<gobo_library>\n<gobo>\n<info>\n<p>\n<k>gname</k>\n<v>U1</v>\n</p>\n</info>\n</gobo>\n"
         "</gobo_library>\n",
         [] { QVGoboLibrary::initSharedLibraryWithStandardFiles(); },
         [] { return QVGoboLibrary::sharedGoboEntryForName("U1") != nullptr; },
         [] { QVGoboLibrary::releaseSharedQVGoboLibrary(); }},
        {"symbols", "qvsymbols", QVSymbolLibrary::MaximumFileBytes,
         "<symbols>\n<symbol>\n<id>U1</id>\n</symbol>\n</symbols>\n",
         [] { QVSymbolManager::initSharedQVSymbolManagerWithStandardFiles(); },
         [] { return QVSymbolManager::sharedCustomSymbolForID("U1") != nullptr; },
         [] { QVSymbolManager::releaseSharedQVSymbolManager(); }},
    };
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.extension);
        const LibraryFolders folders(false);
        const QString folder = folders.user() + '/' + QLatin1String(kind.folder) + '/';
        LibraryFolders::write(folder, QStringLiteral("a.%1").arg(QLatin1String(kind.extension)),
                              kind.neighbour);
        {
            QFile huge(folder + QStringLiteral("huge.%1").arg(QLatin1String(kind.extension)));
            // One byte over the bound is the smallest size to be refused. Growing the file by
            // resize writes no data, and the inner scope closes it before the build looks at the
            // folder.
            ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(kind.bound + 1));
        }
        const std::optional<qint64> before = bytesReadByProcess();
        kind.build();
        // The counter may be unavailable, in which case only the lookup below is checked.
        if (const std::optional<qint64> after = bytesReadByProcess(); before && after) {
            // The counter covers the whole process, the small file included, so up to 1 MiB (1 <<
            // 20 bytes) is let through instead of demanding zero.
            EXPECT_LT(*after - *before, qint64(1) << 20);
        }
        EXPECT_TRUE(kind.neighbourRead());
        // The shared library outlives the loop body, so it is released by hand, and only after the
        // lookup has used it.
        kind.release();
    }
}
