// A display-configuration or stage-plugin file is read within its kind's bound: over it (sparse:
// it takes no room) the file is refused from its size, and zero bytes of any size from their
// first bytes, unread; the user is told the kind's line with why, and the plot is unchanged.
#include "../foundation/StatusRecorder.h"
#include "ProcessReads.h"
#include "SparseFiles.h"

#include "document/QVDocument.h"
#include "document/QVLayer.h"
#include "foundation/ZQXMLParser.h"
#include "imex/QVDisplayConfigImEx.h"
#include "imex/QVExchangeImporters.h"
#include "imex/QVStagePluginImEx.h"
#include "platform/RunLoop.h"
#include "platform/UndoManager.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>

// Imports four files that must be refused, two bad files for each of two kinds, into one document.
// Each case writes a sparse file, counts the bytes the process reads during the import, and then
// looks for the kind's message followed by the reason. The cases share the document, so the empty
// layer and undo stack checked after each one also show that no earlier case left anything behind.
TEST(ExchangeFileBoundsTest, AFileIsRefusedFromItsSizeOrFirstBytesUnread)
{
    QVDocument document;
    RunLoop::runUntilIdle();
    // Cleared so that a later canUndo can only come from an import, not from setting up the
    // document.
    document.undoManager()->removeAllActions();
    QTemporaryDir folder;
    const struct {
        const char *extension;
        QString line;
        std::function<void(const QString &)> import;
    } kinds[] = {
        {"qvdconfig", QVDisplayConfigImEx::InvalidFileMessage,
         [&document](const QString &path) {
             QVDisplayConfigImEx::displayConfigImExWithDocument(document)->importDisplayConfigFromFile(path);
         }},
        {"stage", QVStagePluginImEx::InvalidFileMessage,
         [&document](const QString &path) {
             QVStagePluginImEx(document).importStagePluginDataFromFile(path);
         }},
    };
    // One byte over the bound is refused by size; the 16 MiB of zeros (16777216 bytes) is refused
    // for its content instead.
    const struct {
        const char *name;
        QByteArray head;
        qint64 size;
        QString why;
    } files[] = {
        {"over", "<?xml version=\"1.0\"?>\n", QVExchangeImporters::MaximumXMLFileBytes + 1,
         "the file is too large"},
        {"zeros", {}, qint64(16) << 20, ZQXMLParser::NotXMLReason},
    };
    for (const auto &kind : kinds) {
        for (const auto &file : files) {
            SCOPED_TRACE(QStringLiteral("%1.%2").arg(file.name, kind.extension).toStdString());
            const QString path = folder.filePath(QStringLiteral("%1.%2").arg(file.name, kind.extension));
            ASSERT_TRUE(writeSparseFile(path, file.head, file.size));
            // New for each case and in place before the import, so it hears that import's
            // messages.
            StatusRecorder status;
            const std::optional<qint64> before = bytesReadByProcess();
            kind.import(path);
            RunLoop::runUntilIdle();
            // The limit of 1 MiB leaves room for other reads of the process, yet is far below the
            // 16 MiB a full read of the zeros would take. Where the count is not available the
            // check is skipped.
            if (const std::optional<qint64> after = bytesReadByProcess(); before && after) {
                EXPECT_LT(*after - *before, qint64(1) << 20);
            }
            EXPECT_EQ(status.levelOf(kind.line + QStringLiteral(": ") + file.why) & 0xf, 1)
                << status.texts().join('\n').toStdString();
            EXPECT_TRUE(document.currentLayer()->objects().isEmpty());
            EXPECT_FALSE(document.undoManager()->canUndo());
        }
    }
}
