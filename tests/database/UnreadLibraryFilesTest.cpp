// A library file in the user's folders that cannot be read is named in the message window with
// why when the libraries are built (at start-up, and again by Reload Libraries), once however
// often they are built while it stays as it is; the shipped libraries are still read. Zero bytes
// (sparse: they take no room) are refused from their first bytes, unread, and a file of small
// elements past its kind's bound (a test-sized bound) as its elements are counted.
#include "KeyTestSupport.h"
#include "LibraryFolders.h"
#include "ProcessReads.h"
#include "SparseFiles.h"

#include "database/QVFrameManager.h"
#include "database/QVKeyManager.h"
#include "database/QVLampManager.h"
#include "foundation/ZQUnreadLibraryFiles.h"
#include "foundation/ZQXMLParser.h"
#include "libraries/QVColorLibrary.h"
#include "libraries/QVGoboLibrary.h"
#include "libraries/QVSymbolManager.h"

#include <functional>

TEST(UnreadLibraryFilesTest, AFileThatCannotBeReadIsNamedOnceWithWhy)
{
    ensureSharedFieldDatabase();
    // Room for the shipped libraries' elements, not for 4,000 more.
    ZQXMLParser::setTreeBudgetForTesting(2000 * ZQXMLParser::TreeBytesPerElement);
    const QByteArray small = QByteArray("<a/>").repeated(4000);
    const qint64 zeros = qint64(16) << 20;
    const struct {
        const char *file;
        QByteArray bytes;
        qint64 size; // with zero bytes after the bytes given
        QString why;
        std::function<bool()> build; // builds the library; true when the shipped one was read
    } kinds[] = {
        {"colors/zeros.qvcolors",
         {},
         zeros,
         ZQXMLParser::NotXMLReason,
         [] {
             QVColorLibrary::initSharedLibraryWithStandardFiles();
             return QVColorLibrary::sharedQVColorLibrary()->count() > 0;
         }},
        {"templates/zeros.qvgobos",
         {},
         zeros,
         ZQXMLParser::NotXMLReason,
         [] {
             QVGoboLibrary::initSharedLibraryWithStandardFiles();
             return QVGoboLibrary::sharedQVGoboLibrary()->numberOfEntries() > 0;
         }},
        {"symbols/many.qvsymbols", "<symbols>\n" + small + "\n</symbols>\n", 0, "too many elements",
         [] {
             QVSymbolManager::initSharedQVSymbolManagerWithStandardFiles();
             return QVSymbolManager::sharedSymbolForID(QStringLiteral("1")) != nullptr;
         }},
        {"keys/many.qvkey", "<key>\n" + small + "\n</key>\n", 0, "too many elements",
         [] {
             QVKeyManager keys;
             keys.addKeysFromLibraryDirectories();
             return keys.keyForName(QStringLiteral("many"), nullptr, false)->entries().isEmpty() &&
                    !keys.keyForName(QStringLiteral("Standard"), nullptr, false)->entries().isEmpty();
         }},
        {"keys/colors.qvkey", "<color_library>\n</color_library>\n", 0, "it is XML but not a key",
         [] {
             QVKeyManager keys;
             keys.addKeysFromLibraryDirectories();
             return keys.keyForName(QStringLiteral("colors"), nullptr, false)->entries().isEmpty();
         }},
        {"lamps.qvlamps", "Lamps for the tour\n", 0, "it is not a property list: no line holds key=value",
         [] {
             QVLampManager::initSharedQVLampManagerWithStandardFiles();
             return QVLampManager::sharedQVLampManager()->numberOfProperties() > 0;
         }},
        {"frames.qvframes", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), 0,
         "it is not a property list: no line holds key=value",
         [] {
             QVFrameManager::initSharedQVFrameManagerWithStandardFiles();
             return QVFrameManager::sharedQVFrameManager()->numberOfProperties() > 0;
         }},
    };
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.file);
        const LibraryFolders folders(false);
        LibraryFolders::write(folders.user(), QString::fromLatin1(kind.file), QByteArray());
        const QString path = folders.user() + '/' + QLatin1String(kind.file);
        ASSERT_TRUE(writeSparseFile(path, kind.bytes, kind.size));
        StatusRecorder status;
        const std::optional<qint64> before = bytesReadByProcess();
        EXPECT_TRUE(kind.build());
        EXPECT_TRUE(kind.build());
        if (const std::optional<qint64> after = bytesReadByProcess(); before && after) {
            EXPECT_LT(*after - *before, qint64(8) << 20);
        }
        const QString told = ZQUnreadLibraryFiles::message(path, kind.why);
        EXPECT_EQ(told, QStringLiteral("The library file \"%1\" could not be read: %2.").arg(path, kind.why));
        EXPECT_EQ(std::count(status.messages.begin(), status.messages.end(),
                             std::pair(told, ZQUnreadLibraryFiles::Level)),
                  1)
            << status.texts().join('\n').toStdString();
        QVColorLibrary::releaseSharedQVColorLibrary();
        QVSymbolManager::releaseSharedQVSymbolManager();
        QVLampManager::releaseSharedQVLampManager();
        QVFrameManager::releaseSharedQVFrameManager();
    }
}
