// Datagrams through the OSC receiver's decoder: 4,096-byte bundles of small messages (an address
// of three elements and one float each), as a console sending many levels at once would.
#include "network/QVOSCInterface.h"
#include "network/QVOSCPacketDecoder.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

namespace
{

class CountingDelegate : public QVOSCInterfaceDelegate
{
public:
    qint64 messages = 0;
    void oscMessageReceived(const QVOSCMessage &) override { ++messages; }
    void oscInterfaceError(const QString &, int) override {}
};

QByteArray fullBundle()
{
    QByteArray bundle("#bundle\0\0\0\0\0\0\0\0\1", 16);
    // "/1/dmx/NNN" padded to 12, ",f" padded to 4, the float: 20 bytes behind a size field.
    for (int channel = 100; bundle.size() + 24 <= QVOSCPacketDecoder::BufferSize; ++channel) {
        bundle.append(QByteArray("\0\0\0\x14", 4));
        bundle.append(QByteArray("/1/dmx/") + QByteArray::number(channel % 1000));
        bundle.append(QByteArray(12 - 7 - 3, '\0'));
        bundle.append(QByteArray(",f\0\0\x3f\0\0\0", 8));
    }
    return bundle;
}

void OSCDecodeBundles(benchmark::State &state)
{
    const QByteArray bundle = fullBundle();
    CountingDelegate delegate;
    QVOSCPacketDecoder decoder;
    decoder.setDelegate(&delegate);
    for (auto _ : state)
        decoder.receiveDatagram(bundle);
    state.SetItemsProcessed(state.iterations());
    state.counters["messages/datagram"] = double(delegate.messages) / double(state.iterations());
    state.SetBytesProcessed(int64_t(state.iterations()) * bundle.size());
}

} // namespace

BENCHMARK(OSCDecodeBundles)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
