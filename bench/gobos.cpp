// Loading a generated gobo library of 2,000 entries, each with an embedded JPEG of about 30 KB:
// the time and the peak resident memory of the load (the parsed tree and the images must not be
// held twice), and then the time to decode every image once, as a window showing them would.

#include "foundation/ZQBase64Codec.h"
#include "foundation/ZQXMLObject.h"
#include "libraries/QVGoboLibrary.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr int kEntries = 2000;
constexpr int kDistinctImages = 16;

// Noise compresses poorly: 180 x 180 grey noise is about 30 KB as a JPEG.
QByteArray noiseJPEG(quint32 seed)
{
    QImage image(180, 180, QImage::Format_Grayscale8);
    QRandomGenerator rng(seed);
    for (int y = 0; y < image.height(); ++y) {
        uchar *line = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x)
            line[x] = uchar(rng.bounded(256));
    }
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "jpeg").write(image);
    return data;
}

// Written piece by piece so that making the file does not raise the peak being measured.
const QString &libraryPath()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("generated.qvgobos"));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            return QString();
        QList<QByteArray> images;
        for (int i = 0; i < kDistinctImages; ++i)
            images << ZQBase64Codec::encodeDataAsBase64(noiseJPEG(quint32(i + 1))).toUtf8();
        out.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gobo_library>\n");
        for (int i = 0; i < kEntries; ++i) {
            out.write(
                QStringLiteral("<gobo>\n<info>\n<p>\n<k>gname</k>\n<v>Gobo %1</v>\n</p>\n<p>\n<k>gsku</k>\n"
                               "<v>%1</v>\n</p>\n</info>\n<bitmap>")
                    .arg(i)
                    .toUtf8());
            out.write(images.at(i % kDistinctImages));
            out.write("</bitmap>\n</gobo>\n");
        }
        out.write("</gobo_library>\n");
        return file;
    }();
    return path;
}

// Resident set sizes from /proc, in MB; writing "5" to clear_refs restarts the peak.
double procStatusMB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Runs the work once a timed iteration and measures memory on the first run only: later runs
// reuse what the allocator kept. Counters are MB over the resident size before the first run.
template <typename Work> void measureLoads(benchmark::State &state, Work work)
{
    double before = 0, peak = 0, after = 0;
    bool first = true;
    for (auto _ : state) {
        state.PauseTiming();
        if (first) {
            before = procStatusMB("VmRSS:");
            resetPeak();
        }
        state.ResumeTiming();
        auto result = work();
        state.PauseTiming();
        if (first) {
            peak = procStatusMB("VmHWM:");
            after = procStatusMB("VmRSS:");
            first = false;
        }
        result.reset();
        state.ResumeTiming();
    }
    state.counters["peak_MB_over_start"] = peak - before;
    state.counters["rss_after_MB_over_start"] = after - before;
}

void LoadLibrary(benchmark::State &state)
{
    qint64 entries = 0;
    measureLoads(state, [&entries] {
        auto library = std::make_unique<QVGoboLibrary>();
        library->initWithFile(libraryPath());
        entries = library->numberOfEntries();
        return library;
    });
    state.counters["entries"] = double(entries);
    state.counters["file_MB"] = double(QFile(libraryPath()).size()) / (1024.0 * 1024.0);
}
BENCHMARK(LoadLibrary)->Unit(benchmark::kMillisecond)->Iterations(3);

// The parse alone: the XML tree's share of the load.
void ParseOnly(benchmark::State &state)
{
    measureLoads(state, [] { return ZQXMLObject::rootFromFilename(libraryPath()); });
}
BENCHMARK(ParseOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

void DecodeEveryImage(benchmark::State &state)
{
    QVGoboLibrary library;
    library.initWithFile(libraryPath());
    qint64 decoded = 0;
    for (auto _ : state) {
        for (const auto &entry : library.entries())
            decoded += entry->bitmap().isNull() ? 0 : 1;
        state.PauseTiming();
        library.unloadImageReps();
        state.ResumeTiming();
    }
    state.counters["images"] = double(decoded) / double(state.iterations());
}
BENCHMARK(DecodeEveryImage)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
