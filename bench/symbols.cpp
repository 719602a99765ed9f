// Symbols: loading a library of 2,000 symbols (parse and read), and building the placed paths
// of a redraw, one per instrument, 10,000 per run; nothing is cached in the symbol.
#include "libraries/QVSymbolLibrary.h"

#include <benchmark/benchmark.h>

#include <tuple>

namespace
{

// Times two uses of generated symbols. loadLibrary has a QVSymbolLibrary write itself out as XML
// once, then parses and reads those bytes in each iteration; placePaths skips the file and asks
// symbols held in memory for their paths. Both draw on generatedSymbol, whose result depends only
// on its number, so runs are comparable.
constexpr int kSymbols = 2000;
constexpr int kPaths = 10000;

// Symbols like the shipped ones: an outline of lines, rounded corners and control-point curves.
QVSymbolPtr generatedSymbol(int number)
{
    // The remainders vary the size: w runs from 8 to 20 and h from 6 to 12. Number 20 gives w = 15
    // and h = 12, and a pair comes back only after 91 numbers.
    const double w = 8 + number % 13, h = 6 + number % 7;
    const QList<std::tuple<int, double, double>> outline{
        {0, -w, -h},     {1, w, -h},     {1, w, h},          {1, -w / 2, h},    {3, -w, 0},
        {2, -w / 2, -h}, {0, w, -h / 2}, {4, w + 4, -h / 2}, {5, w + 4, h / 2}, {6, w, h / 2},
        {0, -2, 0},      {1, 2, 0},      {0, 0, -2},         {1, 0, 2},
    };
    QVSymbolPointList points;
    // The table puts op first, but symbolPointWithX takes it last.
    for (const auto &[op, x, y] : outline)
        points.append(QVSymbolPoint::symbolPointWithX(x, y, op));
    auto symbol = QVSymbol::symbol();
    symbol->setIdentifier(QString::number(number + 1));
    symbol->setPoints(points);
    return symbol;
}

QByteArray generatedLibraryFile()
{
    QVSymbolLibrary library;
    for (int i = 0; i < kSymbols; ++i)
        library.addSymbolsFromArray({generatedSymbol(i)});
    return library.xmlObject()->nsdataWithDocType(std::nullopt);
}

void loadLibrary(benchmark::State &state)
{
    const QByteArray file = generatedLibraryFile();
    for (auto _ : state) {
        const ZQXMLObjectPtr root = ZQXMLObject::rootWithData(file);
        const auto library = QVSymbolLibrary::symbolLibraryWithXMLObject(*root);
        // A reader that dropped symbols would look faster, so the count is checked.
        if (library->symbols().size() != kSymbols)
            state.SkipWithError("the library lost symbols");
        benchmark::DoNotOptimize(library);
    }
    state.SetItemsProcessed(state.iterations() * kSymbols);
    state.SetBytesProcessed(state.iterations() * file.size());
}

void placePaths(benchmark::State &state)
{
    QVSymbolList symbols;
    for (int i = 0; i < 50; ++i)
        symbols.append(generatedSymbol(i));
    for (auto _ : state) {
        for (int i = 0; i < kPaths; ++i) {
            // A grid 100 wide at a spacing of 36: i = 250 lands at (1800, 72), with symbol 0 of
            // the 50.
            const QPointF at(i % 100 * 36.0, i / 100 * 36.0);
            BezierPath path = symbols[i % symbols.size()]->pathAtPoint(at, i % 360, true);
            benchmark::DoNotOptimize(path);
        }
    }
    state.SetItemsProcessed(state.iterations() * kPaths);
}

} // namespace

BENCHMARK(loadLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK(placePaths)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
