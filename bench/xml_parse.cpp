// Parsing a plot-like XML document into a tree, beside pugixml's DOM parse of the same bytes.
// Sizes: 5,000 instruments (about 1.2 MB) and 50,000.
#include "foundation/ZQXMLObject.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <QByteArray>

#include <map>

namespace
{

// Builds a plot-like document through ZQXMLObject and times two parsers on its bytes. plotDocument
// makes the tree, serializes it and keeps the result by instrument count, so ZQXMLParse and
// PugixmlParse read identical input and the building stays outside their timed loops. Each
// iteration parses into a new tree and drops it at the end, so freeing the tree is part of the
// time.
QByteArray plotDocument(int instruments)
{
    static std::map<int, QByteArray> made;
    // A size asked for the first time gets an empty entry, which marks it as not yet built; the
    // reference lets the result be stored straight into the map.
    QByteArray &bytes = made[instruments];
    if (!bytes.isEmpty())
        return bytes;
    // The ampersand, angle brackets and quotes bring escaped text into the parsers' work.
    static const char *const purposes[] = {"Area & wash", "Specials <DSL>", "Back light", "Gobo \"leaves\""};
    auto plot = ZQXMLObject::objectWithIdent("qvplot");
    plot->addChildWithIdent("version", "3.5");
    auto layer = plot->addChildWithIdent("layers")->addChildWithIdent("layer");
    layer->addChildWithIdent("name", "Lights");
    layer->addChildWithIdent("visible", true);
    for (int i = 0; i < instruments; ++i) {
        auto shape = layer->addChildWithIdent("shape");
        shape->addAttributeChildWithIdent("id", qint32(i));
        shape->addChildWithIdent("class", "QVLight");
        // Rows of 40, with 36 between columns and 18 between rows: i = 85 gives x = 180 and y =
        // 324.
        shape->addChildWithIdent("brectx", 36.0 * (i % 40));
        shape->addChildWithIdent("brecty", 288.0 + 18.0 * (i / 40));
        shape->addChildWithIdent("rotate", 0.0);
        shape->addChildWithIdent("locked", false);
        auto info = shape->addChildWithIdent("info");
        info->addChildWithIdent("channel", qint32(i + 1));
        info->addChildWithIdent("dimmer", QStringLiteral("1/%1").arg(i % 512 + 1));
        info->addChildWithIdent("purpose", purposes[i % 4]);
        info->addChildWithIdent("color", "R02");
    }
    bytes = plot->nsdataWithDocType(std::nullopt);
    return bytes;
}

void ZQXMLParse(benchmark::State &state)
{
    const QByteArray bytes = plotDocument(int(state.range(0)));
    for (auto _ : state) {
        ZQXMLObjectPtr root = ZQXMLObject::rootWithData(bytes);
        if (!root)
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
    state.counters["MB"] = double(bytes.size()) / 1e6;
}

void PugixmlParse(benchmark::State &state)
{
    const QByteArray bytes = plotDocument(int(state.range(0)));
    for (auto _ : state) {
        pugi::xml_document doc;
        // load_buffer parses a copy and leaves the input as it was, so the same bytes serve every
        // iteration.
        if (!doc.load_buffer(bytes.constData(), size_t(bytes.size())))
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

} // namespace

BENCHMARK(ZQXMLParse)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(PugixmlParse)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
