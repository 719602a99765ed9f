// Find all and replace all over a generated plot of 10,000 objects, 5,000 of them instruments:
// the walk asks every object once, so both should stay linear in the number of objects.

#include "GeneratedPlots.h"

#include "app/QVFindController.h"
#include "canvas/QVSelectionManager.h"

#include <benchmark/benchmark.h>

namespace
{

struct Plot {
    std::shared_ptr<QVDocument> doc;
    QVFindController find{[this] { return doc; }};
};

Plot &plot()
{
    static Plot *made = [] {
        QVSelectionManager::registerWithDocuments();
        auto *p = new Plot;
        p->doc = std::shared_ptr<QVDocument>(generated::instrumentPlot(5000, 2).release());
        generated::addShapes(*p->doc, 5000);
        p->find.searchFieldChanged(QString());
        return p;
    }();
    return *made;
}

// Every object with "12" in any of its values.
void FindAll(benchmark::State &state)
{
    Plot &p = plot();
    p.find.containsChanged(true);
    p.find.setFindString(QStringLiteral("12"));
    p.find.searchFieldChanged(QString());
    for (auto _ : state)
        p.find.findAll();
    state.counters["found"] = p.find.foundCount();
}

// Replaces the channel of every instrument whose channel contains "12", then undoes it.
void ReplaceAllAndUndo(benchmark::State &state)
{
    Plot &p = plot();
    p.find.containsChanged(true);
    p.find.setFindString(QStringLiteral("12"));
    p.find.setReplacementText(QStringLiteral("999"));
    const QString channel = p.doc->databaseManager()->humanKeyForLightInfoKey(QStringLiteral("chan"));
    for (auto _ : state) {
        p.find.searchFieldChanged(channel);
        p.find.replaceAll();
        p.doc->undoManager()->undo();
    }
    state.counters["replaced"] = p.find.foundCount();
}

} // namespace

BENCHMARK(FindAll)->Unit(benchmark::kMillisecond);
BENCHMARK(ReplaceAllAndUndo)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runWithGuiApplication(argc, argv);
}
