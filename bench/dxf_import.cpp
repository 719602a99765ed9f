// Reading a generated ASCII DXF of LINE and LWPOLYLINE entities (about 15 MB) into the DXF
// model, reported in bytes per second; and converting it into a new plot, reported in entities
// per second.
#include "document/QVDocument.h"
#include "imex/QVDXF2DocumentImporter.h"
#include "imex/QVDXFImporter.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

namespace
{

QByteArray drawing()
{
    static QByteArray bytes;
    if (!bytes.isEmpty())
        return bytes;
    bytes = "0\nSECTION\n2\nHEADER\n9\n$EXTMIN\n10\n0.0\n20\n0.0\n9\n$EXTMAX\n10\n12000.0\n20\n9000.0\n0\nENDSEC\n"
            "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; bytes.size() < 15 * 1024 * 1024; ++i) {
        const QByteArray x = QByteArray::number(i % 1200 * 10.0, 'f', 6);
        const QByteArray y = QByteArray::number(i / 1200 * 10.0, 'f', 6);
        if (i % 3) {
            bytes += "0\nLINE\n5\n" + QByteArray::number(i + 256, 16) + "\n8\nWalls\n62\n256\n10\n" + x + "\n20\n" + y +
                     "\n30\n0.0\n11\n" + x + "\n21\n" + QByteArray::number(i / 1200 * 10.0 + 7.5, 'f', 6) +
                     "\n31\n0.0\n";
        } else {
            bytes += "0\nLWPOLYLINE\n5\n" + QByteArray::number(i + 256, 16) + "\n8\nSeating\n90\n4\n70\n1\n";
            for (int corner = 0; corner < 4; ++corner)
                bytes += "10\n" + QByteArray::number(i % 1200 * 10.0 + (corner & 1) * 5, 'f', 6) + "\n20\n" +
                         QByteArray::number(i / 1200 * 10.0 + (corner >> 1) * 5, 'f', 6) + "\n";
        }
    }
    bytes += "0\nENDSEC\n0\nEOF\n";
    return bytes;
}

void BM_ReadDXF(benchmark::State &state)
{
    const QByteArray bytes = drawing();
    for (auto _ : state) {
        QVDXFImporter importer;
        if (!importer.readFromData(bytes))
            state.SkipWithError("the drawing did not read");
        benchmark::DoNotOptimize(importer.entities());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ReadDXF)->Unit(benchmark::kMillisecond);

// The whole conversion of the read drawing (units, layers, colours, shapes, extents), with undo
// off as the sheet allows; the read itself is not timed.
void BM_ConvertDXF(benchmark::State &state)
{
    const QByteArray bytes = drawing();
    qint64 entities = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto document = std::make_unique<QVDocument>();
        QVDXF2DocumentImporter importer;
        if (!importer.readFromData(bytes))
            state.SkipWithError("the drawing did not read");
        importer.setDXFUnits(2);
        importer.setImportScale(100);
        importer.setImportIsUndoable(false);
        importer.setDelegate(document.get());
        state.ResumeTiming();
        importer.importToDelegate();
        entities += importer.entityCount();
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(entities);
}
BENCHMARK(BM_ConvertDXF)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
