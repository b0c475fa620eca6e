// The overview's edits and live updates: mute, PFL, L/R and main-strip taps
// write the record and announce the change; applied messages, the fader
// controller's send changes and the meter tick reach the strips shown.
//
// The overview keeps no copy of a parameter: every update reads the record
// again. Channels come from messages of every origin, peers included, so each
// one goes through comCon::checkedChannelIndex before its record is read.

#include "strips/selectview.h"

#include "strips/stripitem.h"
#include "strips/strips_log.h"

#include "core/channel_layout.h"
#include "core/comcon_convert.h"
#include "core/comcon_records.h"
#include "core/comcon_image_access.h"
#include "core/comcon_meters.h"
#include "core/ports.h"
#include "eq/curves/comp_view.h"
#include "eq/curves/ctouchviewpeq.h"
#include "eq/curves/gate_view.h"
#include "strips/digitalitem.h"
#include "widgets/pageedits.h"
#include "widgets/uiroutes.h"

#include <algorithm>

namespace {

constexpr int kAllMuteValue = 100;   // CTL_MUTE with this value: every mute changed
// Routed in onHandleUI like the other CTL codes.
constexpr int kAllUpdate = CTL_ALL_UPDATE;
// The highest channel type; onPhantom refreshes for any type up to it.
constexpr unsigned char kLastChannelType = CHANNEL_SLAVE_B_AUX;
constexpr int kFirstSendingInputs = 7;   // AUX strips show the sends of CH1-CH7

// Log category and prefix for every announcement made by sendSignal_Type.
const PageEdit::EditLog kSendLog{"sendSignal", lcStrips};

// The record of a channel from a message, null (with a debug line) when it
// has none.
const StrCH* recordOf(unionCH ch)
{
    // Messages can come from peers, so the channel is checked before its record is read.
    const int index = comCon::checkedChannelIndex(ch);
    if (index < 0) {
        qCDebug(lcStrips) << "SelectView: no record for channel" << int(ch.type) << int(ch.num);
        return nullptr;
    }
    return &comCon::record(index);
}

// Byte view of a record, used to read send levels by offset instead of by field. Each level is one
// byte, 0-255.
const unsigned char* recordBytesOf(const StrCH* record)
{
    return reinterpret_cast<const unsigned char*>(record);
}

// The record byte of a send into a bus of `busType` (AUX 5 or effect return
// 4), -1 when `bus` is not a bus of that family.
int sendOffset(unionCH bus, unsigned char busType)
{
    // A bus is accepted only when both its type family and its channel index are valid, so a
    // mismatched bus gives -1 and the callers skip it. For example, an FX bus passed with busType
    // CHANNEL_AUX gives -1.
    if (bus.type != busType || comCon::checkedChannelIndex(bus) < 0)
        return -1;
    return comCon::sendLevelOffset(bus);
}

bool isInputPage(int page)
{
    // The pages drawn with the input form, matching the page table's FormInput rows.
    return page == 0 || page == 1 || page == 5 || page == 6 || page == 8 || page == 9;
}

// Strip kinds by what they show.
bool hasGateCurve(const StripItem* strip)
{
    // The effect return puts its lamp where the gate would be, so its strip has no gate curve.
    return strip->getGate() != nullptr;
}
bool isEffectReturn(const StripItem* strip)
{
    // Compared by address, since effectReturn() names one kind object.
    return &strip->kind() == &StripKind::effectReturn();
}
bool showsChannelPan(const StripItem* strip)
{
    return strip->kind().showsPan;
}

} // namespace

void SelectView::sendSignal_Type(int CTL, int type, int num, int value)
{
    // The caller has already written the record; the message carries only CTL, channel and value.
    PageEdit::announce(this, PageEdit::message(CTL, type, num, value), kSendLog);
}

// Writes the mute byte through Shift_SW, then announces CTL_MUTE with value -1, so the new state
// is found only in the record.
void SelectView::onMutetoolButton(TypeNumCH ch)
{
    const int index = comCon::checkedChannelIndex(ch);
    if (index < 0) {
        qCDebug(lcStrips) << "SelectView::onMutetoolButton: no record for" << int(ch.type) << int(ch.num);
        return;
    }
    // The record index was checked above, so this write stays inside the records.
    comCon::Shift_SW(&comCon::record(index).mute);
    sendSignal_Type(CTL_MUTE, ch.type, ch.num, -1);
}

void SelectView::onPfltoolButton(TypeNumCH ch)
{
    const int index = comCon::checkedChannelIndex(ch);
    if (index < 0) {
        qCDebug(lcStrips) << "SelectView::onPfltoolButton: no record for" << int(ch.type) << int(ch.num);
        return;
    }
    comCon::Shift_SW(&comCon::record(index).pfl);
    sendSignal_Type(CTL_PFL, ch.type, ch.num, -1);
}

// Side 0 updates mainL and side 1 updates mainR. Expansion channel types skip the record write but
// are still announced, with the side as the value.
void SelectView::onLRtoolButton(TypeNumCH ch, int side)
{
    const int index = comCon::checkedChannelIndex(ch);
    if (index < 0 || (side != 0 && side != 1)) {
        qCDebug(lcStrips) << "SelectView::onLRtoolButton: no assignment" << int(ch.type) << int(ch.num) << side;
        return;
    }
    // The expansion units keep their main assignment themselves.
    if (ch.type <= CHANNEL_MAIN) {
        StrCH& record = comCon::record(index);
        comCon::Shift_SW_Main(side == 0 ? &record.mainL : &record.mainR);
    }
    sendSignal_Type(CTL_TO_MAIN, ch.type, ch.num, side);
}

void SelectView::onWindowUpdate(int type, int num)
{
    // Sent for a main-strip header tap when the main bus is not the current channel.
    sendSignal_Type(CTL_SELECT_CH, type, num, -1);
}

void SelectView::onHandleUI(SendType send, const MessageCtl& msg)
{
    qCDebug(lcStrips) << "SelectView::onHandleUI" << msg.CTL << int(msg.CH.type) << int(msg.CH.num) << msg.value;
    // The fader controller's send changes go straight to faderHandle and bypass the route table.
    if (send.name == CorePort::FromFaders) {
        faderHandle(msg);
        return;
    }
    constexpr UiScope any = UiScope::AnyChannel;
    constexpr UiScope shown = UiScope::CurrentChannel;
    // Built once, on the first call. Each applied CTL code is paired with its handler and scope.
    static const UiRoute<SelectView> routes[] = {
        // Every strip of the page, or every page.
        {CTL_AUTO_MIX_SW, any, &SelectView::onAutoMix},
        {CTL_AUTO_MIX_GROUP, any, &SelectView::onAutoMix},
        {CTL_AUTO_MIX, any, &SelectView::onAutoMix},
        {CTL_LANGUAGE, any, &SelectView::onLanguage},
        {kAllUpdate, any, &SelectView::onAllUpdate},
        {CTL_MUTE, any, &SelectView::onMute},
        {CTL_GAIN, any, &SelectView::onGain},
        {CTL_48V, any, &SelectView::onPhantom},
        {CTL_INPUT_SOURCE, any, &SelectView::onInputSource},
        {CTL_DCA_ASSIGN, any, &SelectView::onDca},
        {CTL_DCA_CLEAR, any, &SelectView::onDca},
        {CTL_DCA_CLEAR_EXA, any, &SelectView::onDca},
        {CTL_DCA_CLEAR_EXB, any, &SelectView::onDca},
        // The channel or the second channel is on the page shown.
        {CTL_NAME, shown, &SelectView::onName},
        {CTL_LINK, shown, &SelectView::onLink},
        {CTL_SEND_TO_CH, shown, &SelectView::onSend},
        {CTL_TO_AUX_VOL, shown, &SelectView::onSend},
        {CTL_TO_FX_VOL, shown, &SelectView::onSend},
        {CTL_PFL, shown, &SelectView::onStrip},
        {CTL_FADER, shown, &SelectView::onStrip},
        {CTL_EQ, shown, &SelectView::onStrip},
        {CTL_EQ_GAIN, shown, &SelectView::onStrip},
        {CTL_EQ_FREQ, shown, &SelectView::onStrip},
        {CTL_EQ_Q, shown, &SelectView::onStrip},
        {CTL_EQ_SW, shown, &SelectView::onStrip},
        {CTL_EQ_RESET, shown, &SelectView::onStrip},
        {CTL_GATE, shown, &SelectView::onStrip},
        {CTL_GATE_SW, shown, &SelectView::onStrip},
        {CTL_COMP, shown, &SelectView::onStrip},
        {CTL_COMP_SW, shown, &SelectView::onStrip},
        {CTL_EQ_H_FREQ, shown, &SelectView::onStrip},
        {CTL_EQ_L_FREQ, shown, &SelectView::onStrip},
        {CTL_EQ_H_TYPE, shown, &SelectView::onStrip},
        {CTL_EQ_L_TYPE, shown, &SelectView::onStrip},
        {CTL_PAN, shown, &SelectView::onStrip},
        {CTL_EQ_SHELF, shown, &SelectView::onStrip},
        {CTL_TO_MAIN, shown, &SelectView::onStrip},
    };
    // The predicate given here is showsOnPage, which tests whether the message's CH or CH2 is on
    // the page in front.
    routeUiWhen(this, routes, msg, [this](const MessageCtl& m) { return showsOnPage(m); });
}

bool SelectView::showsOnPage(const MessageCtl& msg) const
{
    // Page -1 never matches. CH2 lets a send through whose bus is shown while its source is not: a
    // send from CH12 into AUX3 passes on page 2.
    return m_currentPage >= 0 && (CHtoPage(msg.CH) == m_currentPage || CHtoPage(msg.CH2) == m_currentPage);
}

// --- every strip, or every page ---------------------------------------------------

void SelectView::onAutoMix(const MessageCtl&)
{
    setAutoMixValue();
}

void SelectView::onLanguage(const MessageCtl&)
{
    // The captions are rewritten first, then the page is refilled so every strip rereads its
    // words.
    SetText();
    PageInit(m_currentPage);
}

void SelectView::onAllUpdate(const MessageCtl&)
{
    PageInit(m_currentPage);
}

void SelectView::onMute(const MessageCtl& msg)
{
    // With value 100 every strip of the page reloads its mute. A single mute reaches its strip
    // only when its page is in front, because otherwise the shared strip shows another channel.
    if (msg.value == kAllMuteValue) {
        onHandleMutePage();
        return;
    }
    const int index = comCon::checkedChannelIndex(msg.CH);
    if (CHtoPage(msg.CH) == m_currentPage && index >= 0) {
        if (StripItem* strip = stripOf(msg.CH))
            strip->setMute(comCon::record(index).mute);
    }
}

void SelectView::onGain(const MessageCtl&)
{
    onHandleGainVPage();
}

void SelectView::onPhantom(const MessageCtl& msg)
{
    // Any channel type up to the last one refreshes the whole page's phantom power, since local
    // inputs read their source's preamp.
    if (msg.CH.type <= kLastChannelType)
        onHandle48VPage();
}

void SelectView::onInputSource(const MessageCtl& msg)
{
    // A new source can point a local input at another input's preamp, so both phantom power and
    // gain are reread. For the digital channel, only setBlueTooch is called on its strip.
    if (msg.CH.type == CHANNEL_INPUT) {
        onHandle48VPage();
        onHandleGainVPage();
    } else if (msg.CH.type == CHANNEL_DIGIT) {
        static_cast<DigitalItem*>(stripOf(msg.CH))->setBlueTooch();
    }
}

void SelectView::onDca(const MessageCtl&)
{
    setDcaValue();
}

// --- a channel or second channel on the page shown --------------------------------

void SelectView::onName(const MessageCtl& msg)
{
    const int index = comCon::checkedChannelIndex(msg.CH);
    if (index >= 0)
        setChName(index);
}

void SelectView::onLink(const MessageCtl&)
{
    // Linking changes the labels and may change which preamp values the pair shows.
    onHandLink();
    onHandle48VPage();
    onHandleGainVPage();
}

// CH is the source and CH2 the bus, and the level is the source record's byte at the bus's offset.
// An FX volume always goes to the source strip. An AUX send, or an FX send by CTL_SEND_TO_CH, goes
// to the source strip when the source is shown. Otherwise an AUX send by CTL_SEND_TO_CH goes to
// the bus strip, indexed by the source. For example, CH3 into AUX2 on page 2 sets outputItem_2's
// bar for CH3.
void SelectView::onSend(const MessageCtl& msg)
{
    const StrCH* source = recordOf(msg.CH);
    const int busIndex = comCon::checkedChannelIndex(msg.CH2);
    if (!source || busIndex < 0)
        return;
    const bool sourceShown = CHtoPage(msg.CH) == m_currentPage;
    const int auxSend = sendOffset(msg.CH2, CHANNEL_AUX);
    const int fxSend = sendOffset(msg.CH2, CHANNEL_FX);
    if (msg.CTL == CTL_TO_FX_VOL) {
        if (fxSend >= 0)
            onHandleBar(msg.CH, recordBytesOf(source)[fxSend], busIndex);
    } else if (sourceShown && auxSend >= 0) {
        onHandleBar(msg.CH, recordBytesOf(source)[auxSend], busIndex);
    } else if (sourceShown && fxSend >= 0 && msg.CTL == CTL_SEND_TO_CH) {
        onHandleBar(msg.CH, recordBytesOf(source)[fxSend], busIndex);
    } else if (!sourceShown && auxSend >= 0 && msg.CTL == CTL_SEND_TO_CH) {
        onHandleBar(msg.CH2, recordBytesOf(source)[auxSend], comCon::checkedChannelIndex(msg.CH));
    }
}

// What one strip shows of its channel's record.
void SelectView::onStrip(const MessageCtl& msg)
{
    const StrCH* record = recordOf(msg.CH);
    StripItem* strip = stripOf(msg.CH);
    // The strip and the record are both needed, because every case reads the record and draws on
    // the strip.
    if (!record || !strip)
        return;
    const StrPEQ& eq = record->eq;
    // The strip kind limits the band numbers an EQ message may name: value 4 on a strip with four
    // bands is rejected.
    const int bands = strip->kind().eqBands;
    switch (msg.CTL) {
    case CTL_PFL:
        strip->setPfl(record->pfl);
        break;
    case CTL_FADER:
        strip->setFaderVol(record->fader);
        break;
    case CTL_EQ:
    case CTL_EQ_GAIN:
    case CTL_EQ_FREQ:
    case CTL_EQ_Q: {
        const int band = msg.value;
        if (band < 0 || band >= bands) {
            qCDebug(lcStrips) << "SelectView: EQ band" << band << "beyond the strip's" << bands;
            break;
        }
        strip->getPeq()->setGQF(band, eq.freq[band], eq.q[band], eq.gain[band]);
        break;
    }
    case CTL_EQ_SW:
        strip->getPeq()->setBypass(eq.sw);
        break;
    case CTL_EQ_RESET: {
        // A copy is passed, leaving the record's EQ block as it is.
        StrPEQ block = eq;
        strip->getPeq()->setParam(block, bands);
        break;
    }
    case CTL_GATE:
    case CTL_GATE_SW:
        if (hasGateCurve(strip))
            strip->getGate()->setParam(record->gate.threshold, 100, record->gate.sw);
        break;
    case CTL_COMP:
    case CTL_COMP_SW:
        // Effect-return strips are skipped for compressor messages.
        if (!isEffectReturn(strip))
            strip->getComp()->setParam(record->comp.threshold, record->comp.ratio, record->comp.sw,
                                       comCon::CompGainType(record->comp.knee),
                                       comCon::StringToIntGain(record->comp.gain));
        break;
    case CTL_EQ_H_FREQ:
        strip->getPeq()->setGQF(CTouchViewPEQ::kHighPassKey, eq.hpfFreq, 0, 0);
        break;
    case CTL_EQ_L_FREQ:
        strip->getPeq()->setGQF(CTouchViewPEQ::kLowPassKey, eq.lpfFreq, 0, 0);
        break;
    case CTL_EQ_H_TYPE:
        strip->getPeq()->setHLCutType(0, eq.hpfType);
        break;
    case CTL_EQ_L_TYPE:
        strip->getPeq()->setHLCutType(1, eq.lpfType);
        break;
    case CTL_PAN:
        // The main strip and the kinds that show a pan take it, and strips such as the AUX bus,
        // which hides its pan, are skipped.
        if (msg.CH.type == CHANNEL_MAIN || showsChannelPan(strip))
            strip->setPan(record->pan);
        break;
    case CTL_EQ_SHELF: {
        const int band = msg.value;
        // Only bands 0 and 4 take a shelf shape.
        if (band != 0 && band != 4) {
            qCDebug(lcStrips) << "SelectView: shelf band" << band << "is neither 0 nor 4";
            break;
        }
        strip->getPeq()->setShelfHL(band, eq.shape[band]);
        break;
    }
    case CTL_TO_MAIN:
        // The expansion-B AUX buses are left as they are.
        if (msg.CH.type <= CHANNEL_SLAVE_B_INPUT) {
            strip->setLRSW(record->mainL, 0);
            strip->setLRSW(record->mainR, 1);
        }
        break;
    default:
        break;
    }
}

void SelectView::onHandleBar(unionCH ch, int value, int index)
{
    // index names the bar: the ChannelIndex of the other end of the send.
    if (StripItem* strip = stripOf(ch))
        strip->setprogressBarValue(index, value);
}

// Send changes the fader controller made: CH is the bus and the list its
// sources, or CH is the source and the list its buses.
void SelectView::faderHandle(const MessageCtl& msg)
{
    // Only AUX and FX volume messages are handled here. For example, with AUX2 as CH and list
    // {CH1, CH9}, page 2 sets CH1's bar on outputItem_2, since only inputs below num 7 have a bar
    // there. Page 1 sets CH9's strip bar at AUX2's index.
    unsigned char busType;
    if (msg.CTL == CTL_TO_AUX_VOL)
        busType = CHANNEL_AUX;
    else if (msg.CTL == CTL_TO_FX_VOL)
        busType = CHANNEL_FX;
    else
        return;

    if (msg.CH.type == busType) {
        const int bus = comCon::checkedChannelIndex(msg.CH);
        if (bus < 0) {
            qCDebug(lcStrips) << "SelectView::faderHandle: no bus" << int(msg.CH.type) << int(msg.CH.num);
            return;
        }
        // Valid here, since the bus type and index were checked just above.
        const int offset = sendOffset(msg.CH, busType);
        const bool busShown = CHtoPage(msg.CH) == m_currentPage;
        for (const unionCH source : msg.list) {
            const StrCH* record = recordOf(source);
            if (!record)
                continue;
            const int level = recordBytesOf(record)[offset];
            if (CHtoPage(source) == m_currentPage)
                onHandleBar(source, level, bus);
            if (busShown && source.type == CHANNEL_INPUT && source.num < kFirstSendingInputs)
                onHandleBar(msg.CH, level, comCon::checkedChannelIndex(source));
        }
        return;
    }

    // Second shape: CH is the source and each list entry is a bus, and the source's record gives
    // every level.
    const StrCH* record = recordOf(msg.CH);
    if (!record)
        return;
    const int source = comCon::checkedChannelIndex(msg.CH);
    const bool sourceShown = CHtoPage(msg.CH) == m_currentPage;
    for (const unionCH bus : msg.list) {
        const int offset = sendOffset(bus, busType);
        // A list entry outside the bus family is skipped while the rest are still drawn.
        if (offset < 0) {
            qCDebug(lcStrips) << "SelectView::faderHandle: no bus" << int(bus.type) << int(bus.num);
            continue;
        }
        const int level = recordBytesOf(record)[offset];
        if (sourceShown)
            onHandleBar(msg.CH, level, comCon::checkedChannelIndex(bus));
        if (CHtoPage(bus) == m_currentPage)
            onHandleBar(bus, level, source);
    }
}

void SelectView::onHandleMutePage()
{
    // Each strip reloads the mute of the channel it shows on this page.
    for (const PageSlot& slot : pageSlots(m_currentPage))
        slot.strip->setMute(comCon::record(comCon::checkedChannelIndex(slot.ch)).mute);
}

// A local input's preamp is that of its physical input (source (1, 0..15));
// without a usable source, and for every other channel, its own record's.
static const StrCH& preampRecord(int index)
{
    // For example, CH5 whose source is input 2 shows the phantom power and gain of record 2.
    const StrCH& own = comCon::record(index);
    // Indices past the last local input are expansion and bus records, which keep their own
    // preamp.
    if (index > comCon::lastChannelIndex(CHANNEL_INPUT))
        return own;
    const unionCH source = own.inputSource;
    const int sourceIndex = comCon::checkedChannelIndex(source);
    if (source.type != CHANNEL_INPUT || sourceIndex < 0)
        return own;
    return comCon::record(sourceIndex);
}

int SelectView::get48VValue(int index) const
{
    return preampRecord(index).phantom;
}

int SelectView::getGainValue(int index) const
{
    return preampRecord(index).gain;
}

void SelectView::onHandle48VPage()
{
    // Only input pages show phantom power.
    if (!isInputPage(m_currentPage))
        return;
    for (const PageSlot& slot : pageSlots(m_currentPage))
        slot.strip->set48V(get48VValue(comCon::checkedChannelIndex(slot.ch)));
}

void SelectView::onHandleGainVPage()
{
    if (isInputPage(m_currentPage)) {
        for (const PageSlot& slot : pageSlots(m_currentPage))
            slot.strip->setGain(getGainValue(comCon::checkedChannelIndex(slot.ch)));
    } else if (m_currentPage == 3) {
        for (const PageSlot& slot : pageSlots(m_currentPage))
            if (slot.ch.type == CHANNEL_STEREO)
                slot.strip->setGain(comCon::record(comCon::checkedChannelIndex(slot.ch)).gain);
    }
}

// Runs on the meter tick. For example, with left 40 and right 55, page 2 shows 55 while an input
// page shows 40.
void SelectView::onHandleLevel()
{
    // The expansion units' AUX buses and every input are metered on one side.
    const bool leftOnly = isInputPage(m_currentPage) || m_currentPage == 7 || m_currentPage == 10;
    for (const PageSlot& slot : pageSlots(m_currentPage)) {
        const LevelPair& level = comCon::AllLevel[comCon::checkedChannelIndex(slot.ch)];
        const int left = level.left;
        slot.strip->setLevel(leftOnly ? left : std::max<int>(left, level.right));
    }
}
