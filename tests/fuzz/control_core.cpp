// Drives the control core on the factory state with what the hub and the pages
// hand it (device_inputs.h; the first byte picks which):
//  - a run of control messages as peers, keys, encoders and fader reports
//    can send them: any kind, any channel and second channel, any value and
//    list, from any origin;
//  - one data upload of a connected peer: a full state, the EQ, fader,
//    effect or send tables, or a channel clear, each with its records;
//  - a run of batch pieces that assemble into such an upload.
// Nothing may be read or written outside the image and the tables
// (AddressSanitizer watches), and the tables the handlers change keep only
// real channels.

#include "core/comcon.h"
#include "devices/core/controlcore.h"
#include "quiet_logs.h"
#include "tests/fuzz/device_inputs.h"
#include "tests/fuzz/factory_world.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

void runMessages(ControlCore& core, const uint8_t* data, size_t size)
{
    size_t at = 0;
    while (at + FuzzInput::MessageBytes <= size) {
        SendType origin;
        MessageCtl msg;
        at += FuzzInput::readMessage(data + at, size - at, origin, msg);
        core.onMessageHandle(origin, msg);
        core.timeout();
    }
}

void runBatch(ControlCore& core, const uint8_t* data, size_t size)
{
    size_t at = 0;
    while (at < size) {
        const size_t length = qMin<size_t>(data[at], size - at - 1);
        core.onBatchDataHandle(FuzzInput::connectedPeer(),
                               QByteArray(reinterpret_cast<const char*>(data + at + 1), int(length)));
        at += 1 + length;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (quietConsoleLogs(), true);
    Q_UNUSED(quiet);
    static FactoryWorld world;
    world.restore(FuzzInput::connectedPeer());
    if (size == 0)
        return 0;

    ControlCore core;
    const uint8_t* rest = data + 1;
    const size_t restSize = size - 1;
    switch (FuzzInput::coreInput(data[0])) {
    case FuzzInput::Messages:
        runMessages(core, rest, restSize);
        break;
    case FuzzInput::Upload:
        core.onDataUpdata(FuzzInput::connectedPeer(), QByteArray(reinterpret_cast<const char*>(rest), int(restSize)));
        break;
    case FuzzInput::Batch:
    case FuzzInput::CoreInputKinds:
        runBatch(core, rest, restSize);
        break;
    }

    for (const QList<unionCH>& group : comCon::inputSourceGroups()) {
        for (unionCH member : group)
            require(comCon::checkedChannelIndex(member) >= 0);
    }
    for (const QList<unionCH>& group : comCon::linkGroups()) {
        for (unionCH member : group)
            require(comCon::checkedChannelIndex(member) >= 0);
    }
    require((core.pendingSaveMask() & ~0xFFF) == 0);
    return 0;
}
