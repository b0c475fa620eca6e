// Fader reports: the controller reports all 17 faders with the layer context
// the console last gave it, so a move is applied in the layer it was made in.
// Changed values are written to the image and announced as one level message
// and, when the faders carried sends, one send message.

#include "core/comcon.h"
#include "core/control_fields.h"
#include "core/image_field.h"
#include "core/ports.h"
#include "devices/hub/cmsghandle.h"
#include "core/comcon_surface.h"
#include "devices/hub/hub_log.h"

namespace {

// Offsets in the report body (the bytes after the length byte).
constexpr int BodyFaderMode = 1;
constexpr int BodyPage = 2;
constexpr int BodyRightBankMode = 3;
constexpr int BodySelected = 4;
constexpr int BodyFirstFader = 5;
constexpr int BodyLength = BodyFirstFader + comCon::SURFACE_POSITIONS;

// Where one fader byte goes.
struct FaderTarget {
    int record = -1;            // ChannelIndex whose record byte is written
    int recordByte = -1;        // the level's or the send's field
    unionCH listed;             // what the message lists
    bool send = false;          // send list (else level list)
    bool always = false;        // written and listed even when unchanged
};

int recordOf(unionCH ch)
{
    const int index = MsgDataToChData(ch);
    return index >= 0 && index < CHANNEL_RECORDS ? index : -1;
}

FaderTarget level(unionCH ch)
{
    return FaderTarget{recordOf(ch), comCon::controlFieldAt(CTL_FADER).offset, ch, false, false};
}

// The send of the channel of `record` into `bus`, listed as `listed`.
FaderTarget send(int record, unionCH bus, unionCH listed)
{
    return FaderTarget{record, comCon::sendLevelOffset(bus), listed, true, false};
}

unionCH busOf(unsigned char type, int number)
{
    return unionCH(type, static_cast<unsigned char>(number));
}

bool inRange(int value, int first, int last)
{
    return value >= first && value <= last;
}

// What the fader at a position addresses in the report's context; no record
// when it addresses nothing.
FaderTarget targetOf(int position, int faderMode, const comCon::SurfaceLayer& layer, int selected)
{
    using namespace comCon;
    if (faderMode == FADER_LEVELS) {
        const unionCH ch = surfaceChannel(position, layer);
        if (ch.type == CHANNEL_NONE)
            return FaderTarget();
        FaderTarget target = level(ch);
        target.always = !layer.custom() && ch.type == CHANNEL_MAIN;
        return target;
    }

    // With sends on the faders the local layout holds whichever bank is shown.
    if (!layer.custom() && position >= 10
        && (layer.rightBankMode == RIGHT_DCA || layer.rightBankMode == RIGHT_MATRIX))
        return FaderTarget();
    const unionCH ch = localSurfaceChannel(position, layer);
    if (ch.type == CHANNEL_NONE)
        return FaderTarget();

    FaderTarget target = level(ch);
    if (faderMode == FADER_AUX_SENDS && isIndexOf(selected, CHANNEL_AUX)) {
        // The sources' sends to the selected AUX bus.
        if (ch.type != CHANNEL_AUX && ch.type != CHANNEL_MAIN)
            target = send(recordOf(ch), busOf(CHANNEL_AUX, selected - firstChannelIndex(CHANNEL_AUX)), ch);
    } else if (faderMode == FADER_AUX_SENDS && inRange(selected, 0, lastChannelIndex(CHANNEL_FX))) {
        // The selected source's sends to the AUX buses on their strips.
        if (ch.type == CHANNEL_AUX)
            target = send(selected, ch, ch);
    } else if (faderMode == FADER_FX_SENDS && isIndexOf(selected, CHANNEL_FX)) {
        // The inputs' sends to the selected effect return.
        if (ch.type == CHANNEL_INPUT)
            target = send(recordOf(ch), busOf(CHANNEL_FX, selected - firstChannelIndex(CHANNEL_FX)), ch);
    } else if (faderMode == FADER_FX_SENDS && isIndexOf(selected, CHANNEL_INPUT)) {
        // The selected input's sends to the effect returns on their strips.
        if (ch.type == CHANNEL_FX)
            target = send(selected, ch, ch);
    } else {
        return FaderTarget();
    }
    // The custom layer of the effect sends lists every slot on every report,
    // which the control core relies on to refresh them all.
    target.always = layer.custom() ? (faderMode == FADER_FX_SENDS && position < SURFACE_POSITIONS)
                                   : ch.type == CHANNEL_MAIN;
    return target;
}

} // namespace

void CMsgHandle::FaderHandle(const QByteArray& report)
{
    qCDebug(lcHub) << "CMsgHandle::FaderHandle" << comCon::FaderVal.toHex() << report.size() << report.toHex(' ')
                       << (comCon::INITEND.load() ? "true" : "false") << (comCon::EN_FADER.load() ? "true" : "false");
    if (!comCon::INITEND.load() || !comCon::EN_FADER.load())
        return;
    if (report.size() < BodyLength) {
        qCDebug(lcHub) << "CMsgHandle::FaderHandle: report of" << report.size() << "bytes is short, dropped";
        return;
    }

    const auto at = [&report](int offset) { return static_cast<unsigned char>(report.at(offset)); };
    const int faderMode = at(BodyFaderMode);
    const int selected = at(BodySelected);

    // The selected channel's link partners, copied before the image lock is
    // taken so the two locks are never held together.
    QList<unionCH> linkPartners;
    const int group = selected < CHANNEL_RECORDS ? comCon::record(selected).linkGroup - 1 : -1;
    if (group >= 0)
        linkPartners = comCon::linkGroup(group);

    // getCurrentCH takes the read lock of the same lock itself.
    const unionCH current = comCon::getCurrentCH();
    QWriteLocker locker(&comCon::lockRW);
    const comCon::SurfaceLayer layer{comCon::loadField(&comCon::global().faderBank), at(BodyPage), at(BodyRightBankMode)};
    if (layer.page != 0 && layer.page != 1 && !layer.custom())
        return;

    QList<unionCH> levels;
    QList<unionCH> sends;
    for (int position = 1; position <= comCon::SURFACE_POSITIONS; ++position) {
        const FaderTarget target = targetOf(position, faderMode, layer, selected);
        if (target.record < 0)
            continue;
        // The pages read and write the same levels: one relaxed load and store each.
        unsigned char* stored = comCon::recordBytes(target.record) + target.recordByte;
        const unsigned char moved = at(BodyFirstFader + position - 1);
        if (!target.always && comCon::loadField(stored) == moved)
            continue;
        comCon::storeField(stored, moved);
        addObjCH(target.send ? sends : levels, target.listed.type, target.listed.num);
    }
    qCDebug(lcHub) << "=======changeVol.size()==========" << levels.size() << sends.size();

    const SendType origin(CorePort::FromFaders);
    if (!sends.isEmpty()) {
        const int kind = faderMode == comCon::FADER_AUX_SENDS ? CTL_TO_AUX_VOL : CTL_TO_FX_VOL;
        sendFaderSignal(origin, kind, current.type, current.num, sends);
        // The selected channel's link partners take the same sends.
        for (const unionCH& member : linkPartners) {
            if (member != current)
                sendFaderSignal(origin, kind, member.type, member.num, sends);
        }
    }
    if (!levels.isEmpty())
        sendFaderSignal(origin, CTL_FADER, current.type, current.num, levels);
}
