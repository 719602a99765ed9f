// The inspector's lists for a select-all of 10,000 and 20,000 instruments: every selected
// instrument reports its measurements and its information fields, and each report merges into
// the entry of its key; the information outline also groups its entries and resets. The list is
// rebuilt on every selection change, so the time should grow no faster than the number of
// instruments. The "wide" rows give every instrument about 100 information fields (its type's own
// and user fields in a shown category), the size of a festival rig's paperwork; the outline's
// reset of a select-all of 10,000 of them should stay within 300 ms. SelectionChangeInInspector is the whole of one coalesced "selectionChange" with
// the inspector pane attached: the selection manager's own observers, both tables' rebuilds and
// the inspector filling every tab's controls.

#include "GeneratedPlots.h"

#include "canvas/QVSelectionManager.h"
#include "database/QVInfoPropertyField.h"
#include "instruments/QVLight.h"
#include "inspector/QVInspector.h"
#include "inspector/QVSelectionInfoProperties.h"
#include "inspector/QVSelectionProperties.h"
#include "inspector/ui/QVInspectorView.h"
#include "platform/RunLoop.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <map>

namespace
{

struct Plot {
    std::unique_ptr<QVDocument> doc;
    QVSelectionManager *manager = nullptr;
};

// Made once for each size, every instrument selected as a live marquee would, without undo.
Plot &plot(int instruments)
{
    // Left to the end of the run: a plot outlives the notification centre otherwise.
    static auto *made = new std::map<int, Plot>;
    Plot &p = (*made)[instruments];
    if (!p.doc) {
        QVSelectionManager::registerWithDocuments();
        p.doc = generated::instrumentPlot(instruments, 4);
        p.manager = QVSelectionManager::selectionManagerOf(*p.doc);
        for (const auto &light : lightsOf(*p.doc))
            p.manager->setObjectSelection(light, true);
    }
    return p;
}

// The plot of plot(), its types copied with user fields added until each instrument has
// fieldsPerInstrument information fields, every one of them given a value.
Plot &widePlot(int instruments, int fieldsPerInstrument)
{
    static auto *made = new std::map<int, Plot>;
    Plot &p = (*made)[instruments];
    if (p.doc)
        return p;
    QVSelectionManager::registerWithDocuments();
    p.doc = generated::instrumentPlot(instruments, 4);
    p.manager = QVSelectionManager::selectionManagerOf(*p.doc);
    const DisabledUndoRegistration quiet(p.doc->undoManager());
    QVKey &key = *p.doc->key();
    QVDatabaseManager &database = *key.databaseManager();
    QVInfoPropertyFields &fields = database.lightInfoFields();
    QStringList userKeys;
    for (const auto &entry : key.entries()) {
        auto kind = std::static_pointer_cast<QVKind>(entry->kind()->copy());
        QStringList infoKeys = kind->lightInfoFields();
        for (int n = 7; infoKeys.size() < fieldsPerInstrument; ++n) {
            const QString user = QStringLiteral("user%1").arg(n);
            infoKeys.append(user);
            if (!userKeys.contains(user))
                userKeys.append(user);
        }
        kind->setLightInfoFields(infoKeys);
        entry->setKind(kind);
    }
    for (const QString &user : std::as_const(userKeys))
        if (!fields.fieldForKey(user))
            fields.addField(std::make_shared<QVInfoPropertyField>(user, QStringLiteral("User ") + user.mid(4), 1));
    fields.setFieldDictionaryWithFieldsArray();
    int i = 0;
    for (const auto &shape : lightsOf(*p.doc)) {
        auto *light = static_cast<QVLight *>(shape.get());
        light->connectKeyEntry();
        for (const QString &user : std::as_const(userKeys))
            light->setInfo(QStringLiteral("v%1").arg((i + user.size()) % 7), user);
        p.manager->setObjectSelection(shape, true);
        ++i;
    }
    return p;
}

void GatherMeasurementAndInformation(benchmark::State &state)
{
    const Plot &p = plot(int(state.range(0)));
    qsizetype rows = 0;
    for (auto _ : state) {
        QVSelectionProperties measurements;
        p.manager->addToInspectableProperties(measurements);
        QVSelectionProperties information;
        p.manager->addToInfoProperties(information);
        rows = measurements.count() + information.count();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["selected"] = double(p.manager->selectionCount());
    state.counters["rows"] = double(rows);
}

// The information outline's rebuild on a selection change: gathered, merged, grouped by category
// and reset, and every shown row asked for as a view that shows every category would.
void resetOutline(benchmark::State &state, const Plot &p)
{
    QVSelectionInfoProperties outline;
    qsizetype rows = 0;
    for (auto _ : state) {
        outline.setSelectionManager(p.manager);
        rows = 0;
        for (int category = 0; category < outline.rowCount(); ++category) {
            const QModelIndex parent = outline.index(category, 0);
            for (int row = 0; row < outline.rowCount(parent); ++row)
                benchmark::DoNotOptimize(outline.index(row, 1, parent).data());
            rows += outline.rowCount(parent);
        }
    }
    state.counters["selected"] = double(p.manager->selectionCount());
    state.counters["fields"] = double(outline.count());
    state.counters["rows"] = double(rows);
    outline.setSelectionManager(nullptr);
}

void InformationOutlineReset(benchmark::State &state)
{
    resetOutline(state, plot(int(state.range(0))));
}

void WideInformationOutlineReset(benchmark::State &state)
{
    resetOutline(state, widePlot(int(state.range(0)), int(state.range(1))));
}

void SelectionChangeInInspector(benchmark::State &state)
{
    Plot &p = plot(int(state.range(0)));
    QVInspectorView view;
    QVInspector inspector;
    inspector.setPane(&view);
    view.setInspector(&inspector);
    inspector.setCurrentDocument(p.doc.get());
    inspector.awakeFromNib();
    inspector.setCurrentTab(QVInspector::InfoTab);
    for (auto _ : state) {
        p.manager->selectionChange();
        RunLoop::runUntilIdle();
    }
    state.counters["selected"] = double(inspector.selectionCount());
    state.counters["fields"] = double(inspector.infoProperties()->count());
    inspector.documentWillClose();
}

} // namespace

BENCHMARK(GatherMeasurementAndInformation)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(InformationOutlineReset)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(WideInformationOutlineReset)->Args({10000, 107})->Unit(benchmark::kMillisecond);
BENCHMARK(SelectionChangeInInspector)->Arg(10000)->Unit(benchmark::kMillisecond);

// The pane is made of widgets.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
