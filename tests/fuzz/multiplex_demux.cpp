// Feeds arbitrary bytes to the demultiplexer of the multiplexed serial line
// in pieces of varying size and checks what must always hold: the buffer
// stays within its cap, no payload is longer than a length field can say,
// and how the stream was cut into reads changes nothing about the frames.
// The first input byte chooses the piece size.

#include "devices/multiplex.h"
#include "quiet_logs.h"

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
    return 0;
}
