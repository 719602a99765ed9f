// Snapping instruments onto a curved truss: 1,000 snapPoint calls on a path position of 200
// curve elements, spacing set, from points scattered around it, as a drag snaps at mouse rate.
// Beside it, one flattening of the same path: what each snap would cost on top without the
// position's flattened copy, which is made once per change of the path. An iteration of the snap
// benchmark is 1,000 snaps: its time in milliseconds is microseconds per snap.

#include "PlotBenchmarks.h"

#include "document/QVDocument.h"
#include "document/QVLayer.h"
#include "document/QVLayerManager.h"
#include "foundation/ZQAppKitGraphicUtilities.h"
#include "platform/UndoGuards.h"
#include "positions/QVPathPosition.h"
#include "shapes/QVPathShape.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace
{

constexpr int kCurves = 200;
constexpr int kSnaps = 1000;

// A wave 200 curves long, 36 points per curve, 60 points high.
BezierPath curvedTruss()
{
    BezierPath path;
    path.moveToPoint(QPointF(0, 0));
    for (int i = 0; i < kCurves; ++i) {
        const double x = 36.0 * i;
        const double up = (i % 2) ? -60 : 60;
        path.curveToPoint(QPointF(x + 36, 0), QPointF(x + 12, up), QPointF(x + 24, up));
    }
    return path;
}

struct Truss {
    std::unique_ptr<QVDocument> doc;
    std::shared_ptr<QVPathPosition> position;
};

Truss &truss()
{
    static Truss made = [] {
        setUpInstrumentPlots();
        Truss t;
        t.doc = std::make_unique<QVDocument>();
        DisabledUndoRegistration quiet(t.doc->undoManager());
        QVLayer *layer = t.doc->layerManager()->layerAtIndex(0);
        auto shape = QVPathShape::pathShapeWithPath(curvedTruss());
        layer->addObject(shape);
        t.position = std::dynamic_pointer_cast<QVPathPosition>(shape->convertToPosition());
        t.position->setInfo(QStringLiteral("c"), QVPosition::OffsetOriginKey);
        t.position->setInfoObject(18.0, QVPosition::SpaceKey);
        return t;
    }();
    return made;
}

QPointF scattered(int i)
{
    return QPointF(std::fmod(i * 37.3, 36.0 * kCurves), std::fmod(i * 13.7, 140.0) - 70);
}

void SnapAlongCurvedTruss(benchmark::State &state)
{
    const QVPathPosition &position = *truss().position;
    for (auto _ : state) {
        for (int i = 0; i < kSnaps; ++i)
            benchmark::DoNotOptimize(position.snapPoint(scattered(i)));
    }
    state.counters["segments"] = double(position.flattenedPath().elementCount());
}

void FlattenCurvedTruss(benchmark::State &state)
{
    const BezierPath path = *truss().position->path();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ZQAppKitGraphicUtilities::flattenPath(path, QVPathPosition::FlatteningDelta).elementCount());
}

} // namespace

BENCHMARK(SnapAlongCurvedTruss)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(false);
BENCHMARK(FlattenCurvedTruss)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runWithGuiApplication(argc, argv);
}
