// Reading a generated ASCII DXF of LINE and LWPOLYLINE entities (about 15 MB) into the DXF
// model, reported in bytes per second; and converting it into a new plot, reported in entities
// per second.
//
// The peak memory of whole imports of generated 120 MB files (read from the file, converted as
// one undo step, as the options sheet starts): ten million tiny LINE records, ten million POINT
// records, complete LINE records that make shapes, and one LWPOLYLINE of millions of vertices.
// Each import runs in a child process of this program, which reports its peak resident size
// (the kernel's high-water mark of the process, VmHWM: getrusage would count the parent's
// memory that the child was forked with); the counters give it in MiB, as a multiple of the
// file's size, and the child's resident size before the import. ZEPHLOT_BENCH_DXF_MB sets
// another size in MB, to compare with a build whose reader would not survive 120 MB.
//
// Drawings whose cost is not their size, each whole import (read and conversion, one undo
// step) timed once (Iterations(1)) beside its baseline: one LINE on each of many layers against
// as many LINEs on one layer (BM_ImportLayers, layers:1 against layers:0), and the same layers
// declared in the LAYER table with a colour each, as real writers declare them, against the
// same undeclared (layers:2 against layers:1); 20 block levels, each block inserting the one
// below 10 times, up to the cap on entities met inside blocks, and one block of as many LINEs
// inserted once, against as many plain LINEs (BM_ImportBlocks, nested:1 and nested:2 against
// nested:0). By default they are a tenth of their full size (30,000 layers; a cap of 100,000);
// with ZEPHLOT_BENCH_DXF_FULL set, 300,000 layers and the cap of 1,000,000 entities. Peak
// memory: /usr/bin/time -v on a run of one case (--benchmark_filter).
//
// Edit > Undo of a whole import (BM_UndoImport), timed against the import itself (counter
// undo_x_import): as many LINEs on one layer as BM_ImportLayers draws (kind:0), and the nested
// blocks (kind:1). The counters peak_import_MiB and peak_undo_MiB are the process's peak
// resident size after the import and after its undo, and undo_x_peak their ratio: run one case
// alone (--benchmark_filter) for figures of that case only.
#include "document/QVDocument.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "imex/QVDXF2DocumentImporter.h"
#include "imex/QVDXFImporter.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "shapes/QVGroup.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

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

// ---- Drawings whose cost is not their size ----

bool fullSize()
{
    return !qEnvironmentVariableIsEmpty("ZEPHLOT_BENCH_DXF_FULL");
}

// One LINE per record, on a layer of its own or all on one.
// The i-th of many half-unit LINEs on the layer, a thousand to a row.
QByteArray lineRecord(int i, const QByteArray &layer)
{
    const QByteArray x = QByteArray::number(i % 1000), y = QByteArray::number(i / 1000);
    return "0\nLINE\n8\n" + layer + "\n10\n" + x + "\n20\n" + y + "\n11\n" + x + ".5\n21\n" + y + "\n";
}

// With declared, each layer also has an entry in the LAYER table giving its colour, which the
// LINEs take (they name no colour of their own).
QByteArray layeredLines(int count, bool layerEach, bool declared = false)
{
    QByteArray bytes;
    if (declared) {
        bytes = "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n" + QByteArray::number(count) + "\n";
        for (int i = 0; i < count; ++i)
            bytes += "0\nLAYER\n2\nL" + QByteArray::number(i) + "\n70\n0\n62\n" +
                     QByteArray::number(1 + i % 255) + "\n6\nCONTINUOUS\n";
        bytes += "0\nENDTAB\n0\nENDSEC\n";
    }
    bytes += "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < count; ++i)
        bytes += lineRecord(i, layerEach ? "L" + QByteArray::number(i) : QByteArray("Walls"));
    return bytes + "0\nENDSEC\n0\nEOF\n";
}

// One block of that many LINEs, inserted once.
QByteArray oneBigBlock(int count)
{
    QByteArray bytes = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nBIG\n70\n0\n10\n0\n20\n0\n30\n0\n";
    for (int i = 0; i < count; ++i)
        bytes += lineRecord(i, "0");
    return bytes +
           "0\nENDBLK\n8\n0\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n8\nBlocks\n2\nBIG\n10\n0\n20\n0\n"
           "0\nENDSEC\n0\nEOF\n";
}

// Blocks B0 to B19 each inserting the next 10 times, B20 one LINE, and one INSERT of B0.
QByteArray nestedBlocks()
{
    constexpr int Levels = 20, Fan = 10;
    QByteArray bytes = "0\nSECTION\n2\nBLOCKS\n";
    for (int level = 0; level <= Levels; ++level) {
        bytes += "0\nBLOCK\n8\n0\n2\nB" + QByteArray::number(level) + "\n70\n0\n10\n0\n20\n0\n30\n0\n";
        if (level == Levels) {
            bytes += lineRecord(0, "0");
        } else {
            for (int i = 0; i < Fan; ++i)
                bytes += "0\nINSERT\n8\n0\n2\nB" + QByteArray::number(level + 1) + "\n10\n" +
                         QByteArray::number(i) + "\n20\n" + QByteArray::number(level) + "\n";
        }
        bytes += "0\nENDBLK\n8\n0\n";
    }
    bytes +=
        "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n8\nBlocks\n2\nB0\n10\n0\n20\n0\n0\nENDSEC\n0\nEOF\n";
    return bytes;
}

// An importer of the drawing into the document as the options sheet starts (drawing units, full
// size, one undo step).
std::unique_ptr<QVDXF2DocumentImporter> sheetImporter(QVDocument &document, int blockCap)
{
    auto importer = std::make_unique<QVDXF2DocumentImporter>();
    importer->setDXFUnits(2);
    importer->setImportScale(100);
    importer->setImportIsUndoable(true);
    importer->setMaximumBlockEntities(blockCap);
    importer->setDelegate(&document);
    return importer;
}

// The shapes the import left on its layers, groups' members included.
qint64 importedShapes(const QVDXF2DocumentImporter &importer)
{
    const std::function<qint64(const QVShapeList &)> count = [&count](const QVShapeList &list) {
        qint64 total = 0;
        for (const auto &shape : list) {
            ++total;
            if (const auto *group = dynamic_cast<const QVGroup *>(shape.get()))
                total += count(QVShapeList(group->objects().begin(), group->objects().end()));
        }
        return total;
    };
    qint64 shapes = 0;
    for (const auto &layer : importer.importedLayers())
        shapes += count(layer->objects());
    return shapes;
}

// Reads and converts the drawing as the options sheet starts, timed; counts the shapes it left
// on the layers.
void timeWholeImport(benchmark::State &state, const QByteArray &bytes, int blockCap)
{
    qint64 shapes = 0;
    int entities = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto document = std::make_unique<QVDocument>();
        auto importer = sheetImporter(*document, blockCap);
        state.ResumeTiming();
        if (!importer->readFromData(bytes)) {
            state.SkipWithError("the drawing did not read");
            return;
        }
        importer->importToDelegate();
        state.PauseTiming();
        entities = importer->entityCount();
        shapes = importedShapes(*importer);
        // The document and its undo steps go outside the timing.
        importer.reset();
        document.reset();
        state.ResumeTiming();
    }
    state.counters["entities"] = entities;
    state.counters["shapes"] = double(shapes);
}

void BM_ImportLayers(benchmark::State &state)
{
    const int count = fullSize() ? 300000 : 30000;
    timeWholeImport(state, layeredLines(count, state.range(0) != 0, state.range(0) == 2),
                    QVDXF2DocumentImporter::MaximumBlockEntities);
}
// layers: 0 every LINE on one layer (the baseline), 1 each LINE on a layer of its own, 2 the
// same with each layer declared in the LAYER table.
BENCHMARK(BM_ImportLayers)
    ->ArgName("layers")
    ->DenseRange(0, 2)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

void BM_ImportBlocks(benchmark::State &state)
{
    const int cap = fullSize() ? QVDXF2DocumentImporter::MaximumBlockEntities : 100000;
    const int kind = int(state.range(0));
    // The block's BLOCK and ENDBLK records and its INSERT count towards the reader's cap too.
    const QByteArray drawing = kind == 1   ? nestedBlocks()
                               : kind == 2 ? oneBigBlock(cap - 3)
                                           : layeredLines(cap, false);
    timeWholeImport(state, drawing, cap);
}
// nested: 0 as many plain LINEs as the cap (the baseline), 1 the nested blocks up to the cap,
// 2 one block of as many LINEs.
BENCHMARK(BM_ImportBlocks)
    ->ArgName("nested")
    ->DenseRange(0, 2)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// The drawing of BM_UndoImport's kind.
QByteArray undoneDrawing(int kind)
{
    return kind == 1 ? nestedBlocks() : layeredLines(fullSize() ? 300000 : 30000, false);
}

qint64 residentKiB(const char *field);

void BM_UndoImport(benchmark::State &state)
{
    const int cap = fullSize() ? QVDXF2DocumentImporter::MaximumBlockEntities : 100000;
    const QByteArray drawing = undoneDrawing(int(state.range(0)));
    double importSeconds = 0, undoSeconds = 0;
    qint64 importPeak = 0, undoPeak = 0, shapes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto document = std::make_unique<QVDocument>();
        auto importer = sheetImporter(*document, cap);
        const qsizetype layersBefore = document->layerManager()->layers().size();
        const auto started = std::chrono::steady_clock::now();
        if (!importer->readFromData(drawing)) {
            state.SkipWithError("the drawing did not read");
            return;
        }
        importer->importToDelegate();
        importSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        importPeak = residentKiB("VmHWM:");
        shapes = importedShapes(*importer);
        UndoManager *undo = document->undoManager();
        state.ResumeTiming();
        const auto undoing = std::chrono::steady_clock::now();
        const bool undone = undo->undo();
        undoSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - undoing).count();
        state.PauseTiming();
        undoPeak = residentKiB("VmHWM:");
        if (!undone || document->layerManager()->layers().size() != layersBefore) {
            state.SkipWithError("the import was not undone");
            return;
        }
        importer.reset();
        document.reset();
        state.ResumeTiming();
    }
    state.counters["shapes"] = double(shapes);
    state.counters["import_s"] = importSeconds;
    state.counters["undo_x_import"] = importSeconds > 0 ? undoSeconds / importSeconds : 0;
    state.counters["peak_import_MiB"] = double(importPeak) / 1024;
    state.counters["peak_undo_MiB"] = double(undoPeak) / 1024;
    state.counters["undo_x_peak"] = importPeak > 0 ? double(undoPeak) / double(importPeak) : 0;
}
// kind: 0 the LINEs on one layer, 1 the nested blocks.
BENCHMARK(BM_UndoImport)
    ->ArgName("kind")
    ->DenseRange(0, 1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// ---- Peak memory of whole imports ----

qint64 largeFileBytes()
{
    bool given = false;
    const qint64 mb = qEnvironmentVariableIntValue("ZEPHLOT_BENCH_DXF_MB", &given);
    return (given && mb > 0 ? mb : 120) * 1000 * 1000;
}
const char *const ChildOption = "--dxf-import-child=";

enum Large { TinyLines, TinyPoints, FullLines, LongPolyline };

// A drawing of one kind, 120 MB unless set otherwise, written to the path.
bool writeLargeDrawing(Large kind, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray head = "0\nSECTION\n2\nENTITIES\n";
    const QByteArray tail = "0\nENDSEC\n0\nEOF\n";
    file.write(head);
    qint64 written = head.size();
    const qint64 size = largeFileBytes();
    QByteArray chunk;
    const auto flush = [&] {
        file.write(chunk);
        written += chunk.size();
        chunk.clear();
    };
    if (kind == LongPolyline) {
        const QByteArray start = "0\nLWPOLYLINE\n8\nSeating\n70\n0\n90\n";
        // Vertices of "10\n<x>\n20\n<y>\n" with x and y of 4 digits: 16 bytes each.
        const qint64 vertices = (size - head.size() - tail.size() - start.size() - 12) / 16;
        file.write(start + QByteArray::number(vertices) + '\n');
        written += start.size() + QByteArray::number(vertices).size() + 1;
        for (qint64 i = 0; i < vertices; ++i) {
            chunk += "10\n" + QByteArray::number(1000 + i % 9000) + "\n20\n" + QByteArray::number(1000 + i / 9000 % 9000) +
                     '\n';
            if (chunk.size() > (1 << 20))
                flush();
        }
    } else {
        for (qint64 i = 0; written + chunk.size() + tail.size() < size; ++i) {
            switch (kind) {
            case TinyLines:
                chunk += "0\nLINE\n10\n" + QByteArray::number(i % 10) + '\n';
                break;
            case TinyPoints:
                chunk += "0\nPOINT\n8\n" + QByteArray::number(i % 10) + '\n';
                break;
            default:
                chunk += "0\nLINE\n10\n" + QByteArray::number(i % 1000) + "\n20\n" + QByteArray::number(i / 1000 % 1000) +
                         "\n11\n" + QByteArray::number(i % 1000 + 5) + "\n21\n" + QByteArray::number(i / 1000 % 1000) +
                         '\n';
            }
            if (chunk.size() > (1 << 20))
                flush();
        }
    }
    flush();
    file.write(tail);
    return file.error() == QFileDevice::NoError;
}

// The process's resident size, now or at its peak, in KiB.
qint64 residentKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The child: imports the file as the options sheet starts (drawing units, full size, one undo
// step) and prints its resident size before and its peak, in KiB, and the entities met.
int runImportChild(const QString &path)
{
    UserDefaults::useInMemoryStoreForTesting();
    const qint64 before = residentKiB("VmRSS:");
    QVDocument document;
    QVDXF2DocumentImporter importer;
    if (!importer.readFromPath(path)) {
        std::printf("%lld %lld -1\n", before, residentKiB("VmHWM:"));
        return 0;
    }
    importer.setDXFUnits(2);
    importer.setImportScale(100);
    importer.setImportIsUndoable(true);
    importer.setDelegate(&document);
    importer.importToDelegate();
    std::printf("%lld %lld %d\n", before, residentKiB("VmHWM:"), importer.entityCount());
    return 0;
}

void BM_ImportPeakMemory(benchmark::State &state)
{
    const auto kind = Large(state.range(0));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("large.dxf"));
    if (!folder.isValid() || !writeLargeDrawing(kind, path)) {
        state.SkipWithError("the drawing could not be written");
        return;
    }
    const double fileMiB = double(QFile(path).size()) / (1 << 20);
    QList<QByteArray> answer;
    for (auto _ : state) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(ChildOption) + path});
        if (!child.waitForFinished(-1) || child.exitCode() != 0) {
            state.SkipWithError("the import ended the child process");
            return;
        }
        answer = child.readAllStandardOutput().trimmed().split(' ');
    }
    if (answer.size() != 3) {
        state.SkipWithError("the child gave no figures");
        return;
    }
    const double peakMiB = answer[1].toDouble() / 1024;
    state.counters["file_MiB"] = fileMiB;
    state.counters["peak_MiB"] = peakMiB;
    state.counters["peak_x_file"] = peakMiB / fileMiB;
    state.counters["before_MiB"] = answer[0].toDouble() / 1024;
    state.counters["entities"] = answer[2].toDouble();
}
// kind: 0 tiny LINE records, 1 POINT records, 2 complete LINE records, 3 one long LWPOLYLINE.
BENCHMARK(BM_ImportPeakMemory)
    ->ArgName("kind")
    ->DenseRange(TinyLines, LongPolyline)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], ChildOption, std::strlen(ChildOption)) == 0)
            return runImportChild(QString::fromLocal8Bit(argv[i] + std::strlen(ChildOption)));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
