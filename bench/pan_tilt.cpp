// Moving lights aimed at their focus: 10,000 moving lights on 500 positions in 20 layers, all
// selected, each with its installation in its device table and a focus of its own, and the
// selection's pan-and-tilt command over all of them in one undo step.

#include "PlotBenchmarks.h"

#include "canvas/QVSelectionManager.h"
#include "dmx/QVDeviceInfo.h"
#include "foundation/ZQXMLObject.h"

#include <benchmark/benchmark.h>

namespace
{

// Builds one document of moving lights, then times a single command over its whole selection. The
// setup gives each light its installation values and focus point and selects it, because the
// command takes no arguments and works from the selection. The document is kept in a
// function-level static, so the library's repeated calls of the benchmark share it and setup stays
// outside the timed loop.
constexpr int kPositions = 500;
constexpr int kLightsPerPosition = 20;
constexpr int kLayers = 20;

std::unique_ptr<QVDocument> selectedMovers()
{
    QVSelectionManager::registerWithDocuments();
    auto doc = riggedPlot(kPositions, kLightsPerPosition, kLayers, 0, QStringLiteral("cmymvr"));
    const ZQXMLObjectPtr device = ZQXMLObject::rootWithString(
        QStringLiteral("<device>\n<dchans>\n<devicechan>\n<os>0</os>\n<key>mpan</key>\n</devicechan>\n"
                       "<devicechan>\n<os>2</os>\n<key>mtilt</key>\n</devicechan>\n</dchans>\n</device>\n"));
    doc->key()
        ->entryWithKeyID(QStringLiteral("1"))
        ->setDeviceInfo(QVDeviceInfo::deviceInfoWithXMLObject(*device));
    const QVShapeList lights = lightsOf(*doc);
    DisabledUndoRegistration quiet(doc->undoManager());
    qint64 i = 0;
    for (const auto &object : lights) {
        // The cast is unchecked, so lightsOf must return nothing but QVLight objects.
        auto &light = static_cast<QVLight &>(*object);
        // Pan cycles through 0, 90, 180 and 270 and tilt y through 0, 5 and 10, so the pairs
        // repeat every 12 lights: i = 5 gives ipan=90, itilt_y=10.
        light.storeInfo(QStringLiteral("ipan=%1;itilt_x=0;itilt_y=%2").arg(i % 4 * 90).arg(i % 3 * 5),
                        QVLightRole::DeviceTableKey);
        const QPointF at = light.location();
        // The x offset runs from 0 to 576 in steps of 36, so lights aim in 17 different
        // directions.
        light.setFocusPoint3d(QVPoint3d(at.x() + (i % 17) * 36, at.y() + 240, 0));
        doc->selectionManager()->selectObject(object);
        ++i;
    }
    doc->undoManager()->removeAllActions();
    return doc;
}

void UpdatePanAndTiltOfTheSelection(benchmark::State &state)
{
    static std::unique_ptr<QVDocument> doc = selectedMovers();
    for (auto _ : state)
        doc->selectionManager()->updatePanAndTiltWithFocus();
    // Reading back one light's tilt lets a run show what the command stored; first() needs a
    // non-empty selection.
    const auto &first = static_cast<const QVLight &>(*doc->selectionManager()->selection().first());
    state.counters["selected"] = double(doc->selectionManager()->selection().size());
    state.counters["first_tilt"] = first.info().value(QVLight::TiltKey).toDouble();
}

} // namespace

BENCHMARK(UpdatePanAndTiltOfTheSelection)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runWithGuiApplication(argc, argv);
}
