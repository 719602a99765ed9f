// The channel hookup of a generated rig: 10,000 instruments on 500 positions in 20 layers, on
// channels 1 to 1000 and dimmers 1 to 2048 in no order related to the rig (so that addresses
// collide and are taken over). Building the hookup from every instrument, as each report and
// export does, and counting the dimmers in use for the unused-number report. Then the patch
// model on its own: a one-to-one patch of 10,000 channels, a typed patch of 10,000 items, and the
// USITT ASCII patch text of 8 full universes.
// A large rig in channel order: 4,000 conventional instruments on channels 1 to 824 and dimmers 1
// to 4,000 (8 universes), and 1,000 moving lights with a 20-parameter profile, five to a channel
// on 825 to 1,024, at 20 addresses each from universe 9 on. Building its hookup, its table rows,
// the summary file and the USITT ASCII text with the extended lines, and reading a summary file
// of all 1,024 channels back.

#include "PlotBenchmarks.h"

#include "database/QVKey.h"
#include "database/QVKeyEntry.h"
#include "dmx/QVDeviceInfo.h"
#include "dmx/QVMasterChannels.h"
#include "document/QVLayerManager.h"
#include "foundation/ZQXMLObject.h"
#include "dmx/QVMultiMasterChannels.h"
#include "instruments/QVLightCountList.h"
#include "platform/RunLoop.h"

#include <QSet>

#include <benchmark/benchmark.h>

namespace
{

std::unique_ptr<QVDocument> generatedPlot()
{
    auto doc = riggedPlot(500, 20, 20, 0);
    scatterChannels(lightsOf(*doc), 1000);
    return doc;
}

QVShapeList &lights()
{
    static std::unique_ptr<QVDocument> doc = generatedPlot();
    static QVShapeList list = lightsOf(*doc);
    return list;
}

void BuildHookup(benchmark::State &state)
{
    QVShapeList &all = lights();
    qint64 duplicates = 0;
    for (auto _ : state) {
        QVMultiMasterChannels hookup;
        duplicates = 0;
        for (const auto &object : all)
            duplicates += static_cast<const QVLight &>(*object).addToMasterChannels(hookup) ? 0 : 1;
        benchmark::DoNotOptimize(hookup.numberOfElements());
    }
    // The duplicate warnings queue for the main thread; they are not what is measured.
    RunLoop::runUntilIdle();
    state.counters["instruments"] = double(all.size());
    state.counters["duplicates"] = double(duplicates);
}

class UsedNumbers : public QVLightCountList
{
public:
    QSet<QString> numbers;
    void ifNotZeroCountString(const QString &text, int) override { numbers.insert(text); }
};

void CountUsedDimmers(benchmark::State &state)
{
    QVShapeList &all = lights();
    for (auto _ : state) {
        UsedNumbers used;
        int highest = 0;
        for (const auto &object : all)
            highest = static_cast<const QVLight &>(*object).addToUnusedList(used, QStringLiteral("dim"), highest);
        benchmark::DoNotOptimize(highest);
    }
}

void PatchOneToOne(benchmark::State &state)
{
    for (auto _ : state) {
        QVMasterChannels channels;
        channels.setNumberOfElements(10000);
        channels.patchOneToOne();
        benchmark::DoNotOptimize(channels.highestAddressForUniverseStartingAddress(-1, 0));
    }
}

void PatchTextOf10000Items(benchmark::State &state)
{
    QStringList items;
    for (int i = 1; i <= 10000; ++i)
        items.append(i % 3 ? QString::number(i) : QStringLiteral("%1@50").arg(i));
    const QString text = items.join(QStringLiteral(", "));
    for (auto _ : state) {
        QVMasterChannels channels;
        channels.setNumberOfElements(100);
        benchmark::DoNotOptimize(channels.patchStringToElementNumber(text, 50));
    }
}

void AsciiPatchOf8Universes(benchmark::State &state)
{
    QVMasterChannels channels;
    channels.setNumberOfElements(8 * 512);
    channels.patchOneToOne();
    for (auto _ : state)
        benchmark::DoNotOptimize(channels.asciiStringWithPage(QStringLiteral("1"), true).size());
}

std::unique_ptr<QVDocument> largeRig()
{
    auto doc = riggedPlot(200, 20, 10, 0);
    qint64 i = 0;
    for (const auto &object : lightsOf(*doc)) {
        auto &light = static_cast<QVLight &>(*object);
        light.storeInfo(QString::number(i * 824 / 4000 + 1), QStringLiteral("chan"));
        light.storeInfo(QString::number(i + 1), QStringLiteral("dim"));
        ++i;
    }
    QString channels = QStringLiteral("<devicechan><os>0</os><key>intensity</key></devicechan>");
    for (int p = 1; p < 20; ++p)
        channels += QStringLiteral("<devicechan><os>%1</os><si>%2</si><key>p%1</key></devicechan>").arg(p).arg(40 + p);
    const ZQXMLObjectPtr device = ZQXMLObject::rootWithString(QStringLiteral("<device><dchans>%1</dchans></device>").arg(channels));
    auto mover = QVKeyEntry::entryWithKind(QVDatabaseManager::sharedQVDatabaseManager()->kindForID(QStringLiteral("cmymvr")));
    mover->setObject(QStringLiteral("2"), QStringLiteral("id"));
    mover->setObject(QStringLiteral("2"), QStringLiteral("sid"));
    mover->setDeviceInfo(QVDeviceInfo::deviceInfoWithXMLObject(*device));
    doc->key()->addEntry(mover, -1, nullptr);
    doc->key()->selectEntryWithKeyID(QStringLiteral("2"));
    QVLayer *layer = doc->layerManager()->layerAtIndex(0);
    DisabledUndoRegistration quiet(doc->undoManager());
    for (int m = 0; m < 1000; ++m) {
        auto light = QVLight::lightWithContainer(layer);
        layer->addObject(light);
        light->setLocation(QPointF(18.0 * (m % 50), -36.0 * (m / 50 + 1)));
        light->setInitialValuesForNew(true);
        light->storeInfo(QString::number(825 + m / 5), QStringLiteral("chan"));
        light->storeInfo(QString::number(4097 + 20 * m), QStringLiteral("dim"));
    }
    doc->undoManager()->removeAllActions();
    return doc;
}

QVDocument &largeRigDocument()
{
    static std::unique_ptr<QVDocument> doc = largeRig();
    return *doc;
}

QVMultiMasterChannels &largeHookup()
{
    static QVMultiMasterChannels hookup = [] {
        QVMultiMasterChannels built;
        QVLight::addLightsToMasterChannels(*largeRigDocument().layerManager(), built);
        RunLoop::runUntilIdle();
        return built;
    }();
    return hookup;
}

void BuildLargeHookup(benchmark::State &state)
{
    const QVLayerManager &layers = *largeRigDocument().layerManager();
    bool unique = false;
    for (auto _ : state) {
        QVMultiMasterChannels hookup;
        unique = QVLight::addLightsToMasterChannels(layers, hookup);
        benchmark::DoNotOptimize(hookup.numberOfRows());
    }
    RunLoop::runUntilIdle();
    state.counters["rows"] = double(largeHookup().numberOfRows());
    state.counters["conflicts"] = unique ? 0 : 1;
}

void LargeHookupRows(benchmark::State &state)
{
    const QVMultiMasterChannels &hookup = largeHookup();
    for (auto _ : state) {
        const auto rows = hookup.dataRowItems();
        benchmark::DoNotOptimize(rows.size());
    }
}

void LargeHookupSummaryXML(benchmark::State &state)
{
    const QVMultiMasterChannels &hookup = largeHookup();
    qsizetype size = 0;
    for (auto _ : state)
        size = hookup.xmlObject()->stringWithDocType(std::nullopt).size();
    state.counters["MB"] = double(size) / 1e6;
}

void LargeHookupExtendedAscii(benchmark::State &state)
{
    const QVMultiMasterChannels &hookup = largeHookup();
    qsizetype size = 0;
    for (auto _ : state)
        size = hookup.asciiStringWithPage(QStringLiteral("1"), false, nullptr).size();
    state.counters["MB"] = double(size) / 1e6;
}

void ReadSummaryOf1024Channels(benchmark::State &state)
{
    const QString text = largeHookup().xmlObject()->stringWithDocType(std::nullopt);
    qint64 channels = 0;
    for (auto _ : state) {
        const ZQXMLObjectPtr root = ZQXMLObject::rootWithString(text);
        channels = QVMultiMasterChannels::multiMasterChannelsWithXMLObject(*root, 0, QVMultiMasterChannels::ImportAll)
                       ->numberOfElements();
    }
    state.counters["channels"] = double(channels);
}

} // namespace

BENCHMARK(BuildLargeHookup)->Unit(benchmark::kMillisecond);
BENCHMARK(LargeHookupRows)->Unit(benchmark::kMillisecond);
BENCHMARK(LargeHookupSummaryXML)->Unit(benchmark::kMillisecond);
BENCHMARK(LargeHookupExtendedAscii)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadSummaryOf1024Channels)->Unit(benchmark::kMillisecond);
BENCHMARK(PatchOneToOne)->Unit(benchmark::kMillisecond);
BENCHMARK(PatchTextOf10000Items)->Unit(benchmark::kMillisecond);
BENCHMARK(AsciiPatchOf8Universes)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildHookup)->Unit(benchmark::kMillisecond);
BENCHMARK(CountUsedDimmers)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runWithGuiApplication(argc, argv);
}
