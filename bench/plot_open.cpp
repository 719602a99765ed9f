// Opening and saving big generated plots in both formats, beside pugixml's parse of the same XML
// bytes: 5,000 and 50,000 rectangles, ovals and lines on three layers and on one, 1,000 and
// 10,000 instruments with three labels each on 20 layers, and 10,000 instruments hung on 500
// positions (20 each, numbered) on 20 layers and on one.
//
// The operations run in alternating rounds, so that a swing in the machine's load touches all
// of them alike; each figure is the median of its rounds, in processor time of the running thread
// (on a machine shared with other work, the wall clock mostly measures the wait for a
// processor). Opening ends when the document is read; closing it is not counted. A parse's peak
// memory is the most heap it held above what it started with, counted by the allocation
// functions below in a run of its own. "Parse again" is a parse of the same bytes right after
// one whose tree has gone, beside the first: what the first gives back must not make the
// second pay again.
//
//   bench_plot_open [rounds]                      (default 9)
//   bench_plot_open rounds operation plot         one operation (0-5) on one plot (0-5), for
//                                                 profiling
#include "GeneratedPlots.h"

#include "document/QVDocument.h"
#include "foundation/ZQXMLNodeArena.h"
#include "foundation/ZQXMLObject.h"

#include <QByteArray>
#include <QGuiApplication>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <vector>

// Heap in use, counted for every allocation of the process (Qt's and the standard library's
// included) by standing in for the C allocation functions.
extern "C" {
void *__libc_malloc(size_t);
void *__libc_calloc(size_t, size_t);
void *__libc_realloc(void *, size_t);
void *__libc_memalign(size_t, size_t);
void __libc_free(void *);
}

namespace
{

std::atomic<long long> heapInUse{0};
std::atomic<long long> heapPeak{0};
// Counting costs every allocation a little: it is on only while a peak is measured, so that
// the timed rounds run at full speed.
std::atomic<bool> counting{false};

void counted(void *p)
{
    if (!p || !counting.load(std::memory_order_relaxed))
        return;
    const auto size = static_cast<long long>(malloc_usable_size(p));
    const long long now = heapInUse.fetch_add(size, std::memory_order_relaxed) + size;
    long long peak = heapPeak.load(std::memory_order_relaxed);
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

void uncounted(void *p)
{
    if (p && counting.load(std::memory_order_relaxed))
        heapInUse.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
}

} // namespace

extern "C" {
void *malloc(size_t size)
{
    void *p = __libc_malloc(size);
    counted(p);
    return p;
}

void *calloc(size_t count, size_t size)
{
    void *p = __libc_calloc(count, size);
    counted(p);
    return p;
}

void *realloc(void *old, size_t size)
{
    uncounted(old);
    void *p = __libc_realloc(old, size);
    // A failed reallocation leaves the old block in place.
    counted(p ? p : (size ? old : nullptr));
    return p;
}

void free(void *p)
{
    uncounted(p);
    __libc_free(p);
}

void *memalign(size_t alignment, size_t size)
{
    void *p = __libc_memalign(alignment, size);
    counted(p);
    return p;
}

void *aligned_alloc(size_t alignment, size_t size)
{
    return memalign(alignment, size);
}

int posix_memalign(void **out, size_t alignment, size_t size)
{
    void *p = memalign(alignment, size);
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}
}

namespace
{

// The running thread's processor time, user and system.
struct Clock {
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<Clock, duration>;
    static time_point now()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return time_point(duration(qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec));
    }
};

struct Plot {
    const char *name;
    std::function<std::unique_ptr<QVDocument>()> make;
    QByteArray xml;
    QByteArray archive;
};

enum Operation { OpenXML, OpenBinary, SaveXML, SaveBinary, Parse, PugixmlParse, ParseAgain, Operations };
const char *const kOperationNames[Operations] = {"open XML", "open binary",   "save XML",   "save binary",
                                                 "parse",    "pugixml parse", "parse again"};

double median(std::vector<double> values)
{
    if (values.empty())
        return std::numeric_limits<double>::quiet_NaN();
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Figures {
    std::vector<double> samples[Operations];
    long long parsePeak = 0;
    long long pugixmlPeak = 0;
    double at(Operation op) const { return median(samples[op]); }
};

[[noreturn]] void failed(const char *what, const char *plot)
{
    std::fprintf(stderr, "%s failed for %s\n", what, plot);
    std::exit(1);
}

// Runs one operation once; the saves work on a document opened beforehand. A document opened
// is handed out, to be closed after the clock has stopped.
void run(Operation operation, Plot &plot, QVDocument &opened, std::unique_ptr<QVDocument> &made)
{
    switch (operation) {
    case OpenXML: {
        made = std::make_unique<QVDocument>();
        if (!made->loadXMLData(plot.xml))
            failed("open XML", plot.name);
        break;
    }
    case OpenBinary: {
        made = std::make_unique<QVDocument>();
        if (!made->loadArchiveData(plot.archive))
            failed("open binary", plot.name);
        break;
    }
    case SaveXML:
        benchmark::DoNotOptimize(opened.documentContentsAsXMLData());
        break;
    case SaveBinary:
        benchmark::DoNotOptimize(opened.documentArchiveData());
        break;
    case Parse:
    case ParseAgain: {
        ZQXMLObjectPtr root = ZQXMLObject::rootWithData(plot.xml);
        if (!root)
            failed("parse", plot.name);
        benchmark::DoNotOptimize(root);
        break;
    }
    case PugixmlParse: {
        pugi::xml_document doc;
        if (!doc.load_buffer(plot.xml.constData(), size_t(plot.xml.size())))
            failed("pugixml parse", plot.name);
        benchmark::DoNotOptimize(doc);
        break;
    }
    default:
        break;
    }
}

// Times one operation in processor time; what it made goes after. Parsing again times the
// second of two parses in a row.
double timed(Operation operation, Plot &plot, QVDocument &opened)
{
    std::unique_ptr<QVDocument> made;
    if (operation == ParseAgain)
        run(Parse, plot, opened, made);
    const Clock::time_point start = Clock::now();
    run(operation, plot, opened, made);
    const Clock::duration took = Clock::now() - start;
    made.reset();
    return std::chrono::duration<double, std::milli>(took).count();
}

long long peakHeapOf(const std::function<void()> &work)
{
    // Blocks the reader keeps between parses would hide what a parse takes.
    ZQXMLNodeArena::releaseSpareBlocks();
    const long long start = heapInUse.load();
    heapPeak.store(start);
    counting = true;
    work();
    counting = false;
    return heapPeak.load() - start;
}

// Whether the plot opened from its own bytes saves them again, in both formats.
void checkRoundTrip(Plot &plot)
{
    QVDocument fromXML;
    if (!fromXML.loadXMLData(plot.xml))
        failed("open XML", plot.name);
    const QByteArray xml = fromXML.documentContentsAsXMLData();
    QVDocument fromArchive;
    if (!fromArchive.loadArchiveData(plot.archive))
        failed("open binary", plot.name);
    const QByteArray archive = fromArchive.documentArchiveData().value_or(QByteArray());
    std::printf("%-31s saves the bytes it was opened from: XML %s, binary %s\n", plot.name,
                xml == plot.xml ? "yes" : "NO", archive == plot.archive ? "yes" : "NO");
}

} // namespace

int main(int argc, char **argv)
{
    // Labels measure their text with fonts, which need the application object.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;

    std::vector<Plot> plots = {
        {"5,000 shapes, 3 layers", [] { return generated::shapePlot(5000, 3); }, {}, {}},
        {"5,000 shapes, 1 layer", [] { return generated::shapePlot(5000, 1); }, {}, {}},
        {"50,000 shapes, 3 layers", [] { return generated::shapePlot(50000, 3); }, {}, {}},
        {"50,000 shapes, 1 layer", [] { return generated::shapePlot(50000, 1); }, {}, {}},
        {"1,000 instruments, 20 layers", [] { return generated::instrumentPlot(1000, 20); }, {}, {}},
        {"10,000 instruments, 20 layers", [] { return generated::instrumentPlot(10000, 20); }, {}, {}},
        {"10,000 on 500 positions", [] { return generated::positionPlot(500, 20, 20); }, {}, {}},
        {"10,000 on 500 positions, 1 layer", [] { return generated::positionPlot(500, 20, 1); }, {}, {}},
    };
    enum { Shapes5k3, Shapes5k1, Shapes50k3, Shapes50k1, Instruments1k, Instruments10k, Positions20, Positions1 };
    if (argc > 3) {
        const int op = std::clamp(std::atoi(argv[2]), 0, int(Operations) - 1);
        Plot &plot = plots[size_t(std::clamp(std::atoi(argv[3]), 0, int(plots.size()) - 1))];
        auto doc = plot.make();
        plot.xml = doc->documentContentsAsXMLData();
        plot.archive = doc->documentArchiveData().value_or(QByteArray());
        std::vector<double> samples;
        for (int round = 0; round < rounds; ++round)
            samples.push_back(timed(Operation(op), plot, *doc));
        std::printf("%s, %s: median %.1f ms\n", plot.name, kOperationNames[op], median(samples));
        return 0;
    }
    std::vector<std::unique_ptr<QVDocument>> opened;
    for (Plot &plot : plots) {
        auto doc = plot.make();
        plot.xml = doc->documentContentsAsXMLData();
        plot.archive = doc->documentArchiveData().value_or(QByteArray());
        checkRoundTrip(plot);
        auto reopened = std::make_unique<QVDocument>();
        reopened->loadXMLData(plot.xml);
        opened.push_back(std::move(reopened));
    }

    std::vector<Figures> figures(plots.size());
    for (size_t p = 0; p < plots.size(); ++p) {
        std::unique_ptr<QVDocument> none;
        figures[p].parsePeak = peakHeapOf([&] { run(Parse, plots[p], *opened[p], none); });
        figures[p].pugixmlPeak = peakHeapOf([&] { run(PugixmlParse, plots[p], *opened[p], none); });
    }
    for (int round = 0; round < rounds; ++round) {
        for (int op = 0; op < Operations; ++op) {
            for (size_t p = 0; p < plots.size(); ++p)
                figures[p].samples[op].push_back(timed(Operation(op), plots[p], *opened[p]));
        }
    }

    std::printf("\nMedian of %d rounds, ms\n%-33s %6s", rounds, "plot", "MB");
    for (const char *name : kOperationNames)
        std::printf(" %13s", name);
    std::printf(" %10s %10s %10s %9s\n", "open/pugi", "save/open", "pugi/parse", "peak/pugi");
    for (size_t p = 0; p < plots.size(); ++p) {
        const Figures &f = figures[p];
        std::printf("%-33s %6.1f", plots[p].name, double(plots[p].xml.size()) / 1e6);
        for (int op = 0; op < Operations; ++op)
            std::printf(" %13.1f", f.at(Operation(op)));
        std::printf(" %9.1fx %9.2fx %9.2fx %8.2fx\n", f.at(OpenXML) / f.at(PugixmlParse),
                    f.at(SaveXML) / f.at(OpenXML), f.at(PugixmlParse) / f.at(Parse),
                    double(f.parsePeak) / double(f.pugixmlPeak));
    }
    std::printf("\nPeak heap of a parse, MB:");
    for (size_t p = 0; p < plots.size(); ++p)
        std::printf("\n%-31s %8.1f (pugixml %.1f)", plots[p].name, double(figures[p].parsePeak) / 1e6,
                    double(figures[p].pugixmlPeak) / 1e6);
    const auto growth = [&](size_t big, size_t small, Operation op) {
        return figures[big].at(op) / figures[small].at(op);
    };
    std::printf("\n\n50,000 against 5,000 shapes, open XML: %.1fx on 3 layers, %.1fx on 1 layer\n",
                growth(Shapes50k3, Shapes5k3, OpenXML), growth(Shapes50k1, Shapes5k1, OpenXML));
    std::printf("50,000 against 5,000 shapes, open binary: %.1fx on 3 layers, %.1fx on 1 layer\n",
                growth(Shapes50k3, Shapes5k3, OpenBinary), growth(Shapes50k1, Shapes5k1, OpenBinary));
    std::printf("50,000 against 5,000 shapes, save XML: %.1fx on 3 layers, %.1fx on 1 layer\n",
                growth(Shapes50k3, Shapes5k3, SaveXML), growth(Shapes50k1, Shapes5k1, SaveXML));
    std::printf("10,000 against 1,000 instruments, open XML: %.1fx\n",
                growth(Instruments10k, Instruments1k, OpenXML));
    std::printf("1 layer against 3, open XML: %.2fx at 5,000 shapes, %.2fx at 50,000\n",
                growth(Shapes5k1, Shapes5k3, OpenXML), growth(Shapes50k1, Shapes50k3, OpenXML));
    std::printf("10,000 on 500 positions, open binary against open XML: %.2fx on 20 layers, %.2fx on 1\n",
                figures[Positions20].at(OpenBinary) / figures[Positions20].at(OpenXML),
                figures[Positions1].at(OpenBinary) / figures[Positions1].at(OpenXML));
    std::printf("Parse again against parse: ");
    for (size_t p = 0; p < plots.size(); ++p)
        std::printf("%s%.2fx", p ? ", " : "", figures[p].at(ParseAgain) / figures[p].at(Parse));
    std::printf("\n");
    return 0;
}
