// libFuzzer harness for the OSC receiver's decoding of one datagram. Any datagram decodes into
// messages and reports or nothing; no read past the datagram, no hang, and every delivered
// message has an address of non-empty elements without "/".
//
//   make fuzz
//   build/fuzz/fuzz_osc_packet -max_len=4200 -timeout=10 build/fuzz/osc_packet
#include "FuzzSupport.h"

#include "network/QVOSCInterface.h"
#include "network/QVOSCPacketDecoder.h"

#include <cstdlib>

namespace {

class CheckingDelegate : public QVOSCInterfaceDelegate
{
public:
    void oscMessageReceived(const QVOSCMessage &message) override
    {
        for (const QString &element : message.addressPattern())
            if (element.isEmpty() || element.contains(QLatin1Char('/')))
                std::abort();
        for (const QVOSCArgument &argument : message.arguments())
            if (argument.bv().size() > QVOSCPacketDecoder::BufferSize)
                std::abort();
    }
    void oscInterfaceError(const QString &text, int) override
    {
        if (text.isEmpty())
            std::abort();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::startInput();
    {
        CheckingDelegate delegate;
        QVOSCPacketDecoder decoder;
        decoder.setDelegate(&delegate);
        decoder.receiveDatagram(FuzzSupport::bytesOf(data, size));
    }
    FuzzSupport::endInput();
    return 0;
}
