// libFuzzer harness for the stage-plugin fixture import: any bytes either are refused with a
// message or update and make instruments, each with a UUID of its own even when the file is
// imported twice, in a plot that still saves and reads back; the writer's file of that plot
// matches every instrument again and makes none.
//
//   make fuzz
//   build/fuzz/fuzz_stage_plugin -max_len=65536 -timeout=10 build/fuzz/stage_plugin fuzz/corpus/stage_plugin
#include "FuzzSupport.h"

#include "database/QVDatabaseManager.h"
#include "database/QVKey.h"
#include "database/QVKeyEntry.h"
#include "document/QVLayerManager.h"
#include "foundation/ZQXMLObject.h"
#include "imex/QVStagePluginImEx.h"
#include "instruments/QVLight.h"

#include <QSet>

namespace
{

QVShapeList instruments(const QVDocument &document)
{
    QVShapeList lights;
    document.layerManager()->addLightsToList(lights, true, QString(), false);
    return lights;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::startInput();
    {
        const ZQXMLObjectPtr root = ZQXMLObject::rootWithData(FuzzSupport::bytesOf(data, size));
        if (root && root->ident() == QVStagePluginImEx::RootTag &&
            QVDatabaseManager::initSharedQVDatabaseManagerWithStandardFile()) {
            QVDocument document;
            document.setDocumentSize(QSizeF(1000, 800));
            auto key = std::make_shared<QVKey>();
            for (const char *name : {"Type A", "Type B"}) {
                auto entry = QVKeyEntry::entryWithKind(
                    QVDatabaseManager::sharedQVDatabaseManager()->kindForID(QStringLiteral("ers")));
                entry->setObject(QString::fromLatin1(name).remove(QLatin1Char(' ')), QStringLiteral("id"));
                entry->setObject(QString::fromLatin1(name), QStringLiteral("name"));
                key->addEntry(entry, -1, nullptr);
            }
            document.setKey(key);
            // Twice: the second run meets the UUIDs the first one gave out.
            QVStagePluginImEx(document).importStagePluginDataFromStageRoot(*root);
            QVStagePluginImEx(document).importStagePluginDataFromStageRoot(*root);
            const QVShapeList lights = instruments(document);
            QSet<QString> uuids;
            for (const QVShapeRef &light : lights)
                uuids.insert(dynamic_cast<const QVLightRole &>(*light).uuidString().toUpper());
            if (uuids.size() != lights.size())
                FuzzSupport::failWith("two instruments share a UUID", QString());
            FuzzSupport::checkPlotSavesAndReadsBack(document);

            // The writer's file matches every instrument and makes none.
            const ZQXMLObjectPtr written = ZQXMLObject::rootWithData(
                QVStagePluginImEx(document).xmlObject()->nsdataWithDocType(std::nullopt));
            if (!written)
                FuzzSupport::failWith("the written stage file did not parse", QString());
            QVStagePluginImEx(document).importStagePluginDataFromStageRoot(*written);
            if (instruments(document).size() != lights.size())
                FuzzSupport::failWith("the written stage file made instruments", QString());
        }
    }
    FuzzSupport::endInput();
    return 0;
}
