// Feeds arbitrary chunks to the message hub on every port it splits and
// checks what must always hold: nothing crashes or reads past a chunk, and
// every buffer stays bounded. Each chunk is a port byte, a length byte and
// that many bytes (device_inputs.h): one run can mix keys, encoder steps,
// fader reports, the control boards' answers, peer and central-control
// frames, expansion-unit frames and hot-plug events.

#include "core/comcon.h"
#include "core/expansion_decoder.h"
#include "devices/hub/cmsghandle.h"
#include "quiet_logs.h"
#include "tests/fuzz/device_inputs.h"
#include "tests/fuzz/factory_world.h"

#include <QtGlobal>
#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (quietConsoleLogs(), true);
    Q_UNUSED(quiet);
    // Keys save settings and export files: all of it stays in a private
    // root. Every input starts from the factory state with the UDP peer
    // connected, so its requests are decoded as well.
    static FactoryWorld world;
    world.restore(FuzzInput::connectedPeer());

    ReadQueue queue;
    CMsgHandle hub(queue);
    size_t at = 0;
    while (at + 2 <= size) {
        const SendType& port = FuzzInput::hubPort(data[at]);
        const size_t length = qMin<size_t>(data[at + 1], size - at - 2);
        // A copy of exactly the chunk's bytes, so a read past it is caught.
        const QByteArray chunk(reinterpret_cast<const char*>(data + at + 2), int(length));
        at += 2 + length;
        hub.AllDataAnalysis(port, chunk, QTime());

        require(hub.faderBuffer().size() <= CMsgHandle::MaxBuffer);
        require(hub.controlBoardBuffer().size() <= CMsgHandle::MaxBuffer);
        require(hub.peerResidue(port).size() <= CMsgHandle::MaxBuffer);
        require(hub.peerCount() <= 3);
        require(hub.expansionResidue(QStringLiteral("SLAVE_A")).size() <= ExpansionDecoder::MaxResidue);
        require(hub.expansionResidue(QStringLiteral("SLAVE_B")).size() <= ExpansionDecoder::MaxResidue);
    }
    return 0;
}
