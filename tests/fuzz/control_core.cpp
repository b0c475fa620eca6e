// Drives the control core's message sequence with arbitrary messages on a
// factory image, as peers and fader reports can send them: any kind, any
// channel and second channel, any value and list, from any origin. Nothing
// may be read or written outside the image and the tables (AddressSanitizer
// watches), and the tables the handlers change keep only real channels.
//
// Input: a run of 10-byte messages: origin, kind, CH type and number, CH2
// type and number, value (16 bits, signed), list length (0-3), then that many
// list pairs taken from the following bytes.

#include "core/comcon.h"
#include "core/runtime_defaults.h"
#include "devices/controlcore.h"
#include "testenvironment.h"
#include "quiet_logs.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// Half of the type bytes land on a type the console knows, so most messages
// reach the handlers' real work; the other half stay raw.
const unsigned char KnownTypes[] = {0, 1, 2, 3, 4, 5, 6, 10, 11, 12, 13, 14, 16, 17, 18, 160, 161, 162, 163, 176};

unsigned char channelType(unsigned char raw)
{
    if (raw & 0x80)
        return raw;
    return KnownTypes[raw % sizeof KnownTypes];
}

unsigned char channelNumber(unsigned char raw)
{
    return raw & 0x80 ? raw : raw % 20;
}

const QString Origins[] = {QStringLiteral("SEND_UI"), QStringLiteral("SEND_KEY"), QStringLiteral("SEND_ENCODER"),
                           QStringLiteral("NET_UDP_FD"), QStringLiteral("PC_FD"), QStringLiteral("SEND_FADER")};

struct World {
    TestEnvironment env;
    QByteArray factoryImage;
    QList<QList<unionCH>> factorySources;

    World()
    {
        env.makeDir("/Data/START");
        comCon::applyRuntimeDefaults();
        factoryImage = QByteArray(reinterpret_cast<const char*>(comCon::UserData), comCon::IMAGE_SIZE);
        factorySources = comCon::inputSourceGroups();
    }

    void restore()
    {
        std::memcpy(comCon::UserData, factoryImage.constData(), size_t(factoryImage.size()));
        for (int source = 0; source < comCon::INPUT_SOURCES; ++source)
            comCon::setInputSourceGroup(source, factorySources.at(source));
        comCon::clearLinkGroups();
        comCon::setLinkGroup(0, {unionCH(CHANNEL_INPUT, 0), unionCH(CHANNEL_INPUT, 1)});
        comCon::record(0).linkGroup = 1;
        comCon::record(1).linkGroup = 1;
        comCon::clearMsgUI();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (quietConsoleLogs(), true);
    Q_UNUSED(quiet);
    static World world;
    world.restore();

    ControlCore core;
    size_t at = 0;
    while (at + 10 <= size) {
        const uint8_t* m = data + at;
        at += 10;
        MessageCtl msg;
        const SendType origin(Origins[m[0] % (sizeof Origins / sizeof Origins[0])]);
        msg.CTL = qint16(m[1]);
        msg.CH = unionCH(channelType(m[2]), channelNumber(m[3]));
        msg.CH2 = unionCH(channelType(m[4]), channelNumber(m[5]));
        msg.value = qint16(quint16(m[6] << 8 | m[7]));
        msg.refer = m[8];
        for (int n = 0; n < (m[9] & 3) && at + 2 <= size; ++n, at += 2)
            msg.list.append(unionCH(channelType(data[at]), channelNumber(data[at + 1])));

        core.onMessageHandle(origin, msg);
        core.timeout();
    }

    for (const QList<unionCH>& group : comCon::inputSourceGroups()) {
        for (unionCH member : group)
            require(comCon::checkedChannelIndex(member) >= 0);
    }
    require((core.pendingSaveMask() & ~0xFFF) == 0);
    return 0;
}
