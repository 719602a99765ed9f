// Device levels of a rig of 1,000 moving lights whose type has a 20-parameter profile (pan and
// tilt among them) and a device table with reversed pan: every light cleared to what level 0
// gives, then every parameter's level read back, as the inspector's device tab and the console
// link read them. Each pan and tilt read asks the instrument's device table.

#include "PlotBenchmarks.h"

#include "database/QVKey.h"
#include "database/QVKeyEntry.h"
#include "dmx/QVDeviceInfo.h"
#include "foundation/ZQXMLObject.h"

#include <benchmark/benchmark.h>

namespace
{

struct MovingRig {
    std::unique_ptr<QVDocument> doc;
    QVShapeList lights;
    std::shared_ptr<QVDeviceInfo> profile;
    QStringList keys;
};

MovingRig &rig()
{
    static MovingRig made = [] {
        MovingRig r;
        r.doc = riggedPlot(50, 20, 5, 0, QStringLiteral("cmymvr"));
        QString channels = QStringLiteral("<devicechan><os>0</os><key>mpan</key><min>-270</min><max>270</max></devicechan>"
                                          "<devicechan><os>1</os><key>mtilt</key><min>-135</min><max>135</max></devicechan>");
        r.keys = {QStringLiteral("mpan"), QStringLiteral("mtilt")};
        for (int p = 2; p < 20; ++p) {
            channels += QStringLiteral("<devicechan><os>%1</os><si>%2</si><key>p%1</key><max>255</max></devicechan>").arg(p).arg(50 + p);
            r.keys.append(QStringLiteral("p%1").arg(p));
        }
        const ZQXMLObjectPtr device = ZQXMLObject::rootWithString(QStringLiteral("<device><dchans>%1</dchans></device>").arg(channels));
        r.profile = QVDeviceInfo::deviceInfoWithXMLObject(*device);
        const QVKeyEntryPtr type = r.doc->key()->entryWithKeyID(QStringLiteral("1"));
        type->setDeviceInfo(r.profile);
        type->setObject(QStringLiteral("rev_pan=1;bm_t=20;bm_w=40"), QStringLiteral("dtable"));
        r.lights = lightsOf(*r.doc);
        // The lights read the type's table.
        for (const auto &object : r.lights) {
            auto &light = static_cast<QVLight &>(*object);
            QVariantMap own = light.info();
            own.remove(QStringLiteral("dtable"));
            light.setInfoDictionary(own);
        }
        return r;
    }();
    return made;
}

void ClearDevicesAndReadLevels(benchmark::State &state)
{
    MovingRig &r = rig();
    double sum = 0;
    for (auto _ : state) {
        for (const auto &object : r.lights) {
            auto &light = static_cast<QVLight &>(*object);
            r.profile->clearDevice(light);
            for (const QString &key : std::as_const(r.keys))
                sum += r.profile->getDevicePercentForKey(light, key);
        }
    }
    benchmark::DoNotOptimize(sum);
    state.counters["lights"] = double(r.lights.size());
    state.counters["levels"] = double(r.lights.size() * r.keys.size());
}

} // namespace

BENCHMARK(ClearDevicesAndReadLevels)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runWithGuiApplication(argc, argv);
}
