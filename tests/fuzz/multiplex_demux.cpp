// Feeds arbitrary bytes to the demultiplexer of the multiplexed serial line
// in pieces of varying size and checks what must always hold: the buffer
// stays within its cap, no payload is longer than a length field can say,
// and how the stream was cut into reads changes nothing about the frames.
// The first input byte chooses the piece size.
//
// The frames then go on as the reader hands them on: by their port byte to
// the message hub, under the logical port's name (the PC or tablet link, the
// central controller, either expansion unit), whose residues stay bounded.

#include "core/comcon.h"
#include "core/expansion_decoder.h"
#include "devices/hub/cmsghandle.h"
#include "devices/ports/multiplex.h"
#include "quiet_logs.h"
#include "tests/fuzz/factory_world.h"

#include <QList>
#include <QPair>
#include <QtGlobal>
#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

using Frames = QList<QPair<int, QByteArray>>;

void handOn(const Frames& frames)
{
    if (frames.isEmpty())
        return;
    // The PC or tablet on the link has connected, as it does first thing.
    static FactoryWorld world;
    world.restore(SendType(QStringLiteral("PC_FD")));

    ReadQueue queue;
    CMsgHandle hub(queue);
    for (const auto& [port, payload] : frames) {
        const QString name = comCon::IntProtToString(port);
        if (name.isEmpty())
            continue;
        const SendType origin(name);
        hub.AllDataAnalysis(origin, payload, QTime());
        require(hub.peerResidue(origin).size() <= CMsgHandle::MaxBuffer);
        require(hub.expansionResidue(name).size() <= ExpansionDecoder::MaxResidue);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (quietConsoleLogs(), true);
    Q_UNUSED(quiet);
    if (size == 0)
        return 0;

    const int pieceSize = 1 + data[0] % 64;
    const QByteArray stream(reinterpret_cast<const char*>(data + 1), int(size - 1));

    Frames whole;
    MultiplexDemux once([&](int port, const QByteArray& payload) { whole.append({port, payload}); });
    once.feed(stream);

    Frames pieces;
    MultiplexDemux demux([&](int port, const QByteArray& payload) {
        require(port >= 0 && port <= 0xFF);
        require(payload.size() <= 0xFFFF);
        pieces.append({port, payload});
    });
    for (int at = 0; at < stream.size(); at += pieceSize) {
        demux.feed(stream.mid(at, pieceSize));
        require(demux.buffered() <= MultiplexDemux::BufferCap);
    }
    // Below the cap the cut into reads does not matter.
    if (stream.size() <= MultiplexDemux::BufferCap) {
        require(pieces == whole);
        require(demux.buffered() == once.buffered());
    }
    handOn(pieces);
    return 0;
}
