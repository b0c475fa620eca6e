// Feeds arbitrary bytes to the expansion-link decoder in pieces of varying
// size and checks what it must always hold: the residue stays bounded, every
// acknowledgement key is AF 32 A1 and a serial, every reply is AD 21 B4 with a
// non-zero serial and no data. The first input byte chooses the piece size.

#include "core/expansion_decoder.h"
#include "quiet_logs.h"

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
    if (size == 0)
        return 0;

    const int pieceSize = 1 + data[0] % 32;
    const QByteArray stream(reinterpret_cast<const char*>(data + 1), int(size - 1));
    const QByteArray ackHeader("\xAF\x32\xA1", 3);
    const QByteArray replyHeader("\xAD\x21\xB4", 3);

    ExpansionDecoder decoder(QStringLiteral("SLAVE_A"));
    for (int at = 0; at < stream.size(); at += pieceSize) {
        const ExpansionDecoder::Output out = decoder.feed(stream.mid(at, pieceSize));
        require(decoder.residue().size() <= ExpansionDecoder::MaxResidue);
        for (const QByteArray& key : out.acknowledged)
            require(key.size() == 4 && key.startsWith(ackHeader));
        for (const QByteArray& reply : out.replies)
            require(reply.size() == 5 && reply.startsWith(replyHeader) && reply.at(3) != 0 && reply.at(4) == 0);
    }
    return 0;
}
