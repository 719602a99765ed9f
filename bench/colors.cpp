// Colour libraries hold thousands of filters. Opening a plot colours every instrument by name,
// and the colour window looks for the filters nearest to a colour.
#include "libraries/QVColorLibrary.h"

#include <benchmark/benchmark.h>

#include <QStringList>

namespace
{

// Times parsing a generated XML library, looking up texts by name and searching for near colours.
// The library and the lookup texts are generated separately but build names by the same rule, a
// letter chosen by index % 4 and then the index, so a change to one must be made in the other.
// Only loadLibrary parses inside its timed loop; the other two parse once beforehand.
constexpr int kEntries = 3000;
constexpr int kLookups = 10000;
constexpr int kClosest = 100;

QByteArray generatedLibrary()
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<color_library>\n");
    for (int i = 0; i < kEntries; ++i) {
        // Each part runs from 0 to 1: i = 20 gives 3/16, 7/12 and 6/6. The three together repeat
        // after 17 * 13 * 7 = 1547 entries, so some entries share a colour.
        const double r = (i % 17) / 16.0, g = (i % 13) / 12.0, b = (i % 7) / 6.0;
        // Both uses of %2 take the index: i = 5 gives the name L5 and the full name Filter 5.
        xml += QStringLiteral("<color>\n<cname>%1%2</cname>\n<full_cname>Filter %2</full_cname>\n"
                              "<fcolor>%3 , %4 , %5 , 1.000000</fcolor>\n<trans>%6</trans>\n<spectrum>\n")
                   .arg(QChar(u"RLGZ"[i % 4]))
                   .arg(i)
                   .arg(r, 0, 'f', 6)
                   .arg(g, 0, 'f', 6)
                   .arg(b, 0, 'f', 6)
                   .arg(i % 100);
        for (int t = 0; t < 10; ++t)
            xml += QStringLiteral("<t>%1</t>\n").arg((i * 7 + t * 11) % 100);
        xml += QStringLiteral("</spectrum>\n</color>\n");
    }
    xml += QStringLiteral("</color_library>\n");
    return xml.toUtf8();
}

// What instruments carry: names, doubled filters, colour strings and unknown names.
QStringList colorTexts()
{
    QStringList texts;
    for (int i = 0; i < kLookups; ++i) {
        // 37 shares no factor with 3000, so 3,000 successive lookups reach every entry once: i =
        // 100 gives 700, named R700.
        const int n = (i * 37) % kEntries;
        const QString name = QStringLiteral("%1%2").arg(QChar(u"RLGZ"[n % 4])).arg(n);
        switch (i % 5) {
        case 0:
            texts << QStringLiteral("2+") + name;
            break;
        case 1:
            texts << QStringLiteral("0.5 , 0.25 , 1.0");
            break;
        case 2:
            // No generated name begins with X, so these match no entry's name.
            texts << QStringLiteral("X%1").arg(i);
            break;
        default:
            texts << name;
        }
    }
    return texts;
}

void loadLibrary(benchmark::State &state)
{
    const QByteArray bytes = generatedLibrary();
    for (auto _ : state) {
        const auto library = QVColorLibrary::libraryWithXMLData(bytes);
        benchmark::DoNotOptimize(library->count());
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}

void colorForName(benchmark::State &state)
{
    const auto library = QVColorLibrary::libraryWithXMLData(generatedLibrary());
    const QStringList texts = colorTexts();
    for (auto _ : state) {
        int found = 0;
        for (const QString &text : texts)
            found += library->colorForName(text).has_value();
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}

void findClosestToColor(benchmark::State &state)
{
    const auto library = QVColorLibrary::libraryWithXMLData(generatedLibrary());
    for (auto _ : state) {
        for (int i = 0; i < kClosest; ++i) {
            // Red rises as green falls: i = 25 asks for (0.25, 0.75, 0.5). With kClosest above
            // 101, the parts would leave the range 0 to 1.
            const auto entry =
                QVColorLibrary::findClosestToColor(Color(i / 100.0, 1 - i / 100.0, 0.5), library->entries());
            benchmark::DoNotOptimize(entry);
        }
    }
    // An item here is one search, not one entry compared.
    state.SetItemsProcessed(state.iterations() * kClosest);
}

} // namespace

BENCHMARK(loadLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK(colorForName)->Unit(benchmark::kMillisecond);
BENCHMARK(findClosestToColor)->Unit(benchmark::kMillisecond);

// The library's own main creates no Qt application object.
BENCHMARK_MAIN();
