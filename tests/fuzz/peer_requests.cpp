// Feeds arbitrary peer traffic to the message hub: request and reply frames
// (with good sums, so the fuzzer reaches the decoders), central-control
// frames and raw bytes, from connected and unknown peers. Checks what must
// always hold: nothing reads past a chunk or writes outside the image (the
// image is exactly its size, so the sanitizer sees any stray write), every
// residue stays bounded, and no control message names a channel without a
// record.
//
// Each chunk is a selector byte, a length byte and that many bytes
// (device_inputs.h). The selector's low two bits pick the sender (PC link, a
// connected UDP peer, the central controller's line, an unknown UDP peer),
// the next two the wrapping (raw, request frame, central-control frame,
// reply frame) and the high four the serial.

#include "core/comcon.h"
#include "core/platform.h"
#include "devices/hub/cmsghandle.h"
#include "quiet_logs.h"
#include "testenvironment.h"
#include "tests/fuzz/device_inputs.h"

#include <QTemporaryDir>
#include <QtGlobal>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

QByteArray wrapped(uint8_t selector, QByteArray bytes)
{
    const unsigned char serial = FuzzInput::peerSerial(selector);
    switch (FuzzInput::peerWrapping(selector)) {
    case FuzzInput::RequestFrame: {
        QByteArray frame;
        comCon::DataToProtocol(frame, serial, bytes);
        return frame;
    }
    case FuzzInput::CentralFrame:
        return QByteArray::fromHex("C56636") + char(bytes.size()) + bytes;
    case FuzzInput::ReplyFrame: {
        QByteArray frame;
        comCon::DataToProtocol(frame, serial, bytes);
        return frame.isEmpty() ? frame : QByteArray::fromHex("FD32E2") + frame.mid(3);
    }
    case FuzzInput::Raw:
        break;
    }
    return bytes;
}

// A message may name a channel with a record, no channel, the player or a
// cell of the routing grid; nothing else.
bool announceable(unionCH ch)
{
    return comCon::checkedChannelIndex(ch) >= 0 || ch.isNone() || ch == unionCH(CHANNEL_PLAYER, 0)
        || (ch.type == CHANNEL_DANTE && ch.num < comCon::GRID_CHANNELS);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (quietConsoleLogs(), true);
    Q_UNUSED(quiet);
    // A crashed run leaves its root behind: the next one removes it.
    static const bool cleaned = (TestEnvironment::removeLeftoversOfEndedRuns(), true);
    Q_UNUSED(cleaned);
    static QTemporaryDir root(TestEnvironment::privateRootTemplate());
    Platform::setRoot(root.path());
    static std::vector<unsigned char> image(sizeof(ParameterImage));
    comCon::UserData = image.data();
    comCon::EN_CTL.store(true);
    comCon::INITEND.store(true);
    static const bool registered = [] {
        comCon::appendConnectObj(FuzzInput::peerSender(FuzzInput::PcLink));
        comCon::appendConnectObj(FuzzInput::peerSender(FuzzInput::ConnectedPeer));
        return true;
    }();
    Q_UNUSED(registered);
    // The current channel is the console's own choice, always a real one.
    comCon::setCurrentCH(unionCH(CHANNEL_INPUT, 0));

    ReadQueue queue;
    CMsgHandle hub(queue);
    QObject::connect(&hub, &CMsgHandle::sigDataChange, [](const SendType&, const MessageCtl& msg) {
        require(announceable(msg.CH));
        require(announceable(msg.CH2));
        comCon::removeMsg(msg);
    });
    size_t at = 0;
    while (at + 2 <= size) {
        const uint8_t selector = data[at];
        const size_t length = qMin<size_t>(data[at + 1], size - at - 2);
        const QByteArray bytes(reinterpret_cast<const char*>(data + at + 2), int(length));
        at += 2 + length;
        const SendType& sender = FuzzInput::peerSender(selector);
        hub.AllDataAnalysis(sender, wrapped(selector, bytes), QTime());
        require(hub.peerResidue(sender).size() <= CMsgHandle::MaxBuffer);
        require(hub.peerCount() <= 4);
    }
    comCon::resetMessageGates();
    return 0;
}
