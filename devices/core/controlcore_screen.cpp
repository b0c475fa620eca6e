// The small displays of the fader strips: the frames of each message, the
// paced fader-value and layer refreshes, and the frames held back while the
// display controller is busy.

#include "devices/core/controlcore.h"

#include "core/comcon.h"
#include "core/image_field.h"
#include "devices/surface/comcon_glyphs.h"
#include "devices/surface/comcon_screen.h"
#include "devices/core/core_log.h"

#include <QTimer>

#include <utility>

namespace {

// A DCA message with this value changed the memberships of many channels.
constexpr int DcaBulkChange = 1000;
// The custom layer's slot count: reloadCustomLayer walks slots 0 to 15 of CustomLayerCH.
constexpr int CustomLayerSlots = 16;
// Delay after a page change before the fader or GEQ values follow the layer frame, so the displays
// have settled on the new page first.
constexpr int PageRefreshDelayMs = 200;
// How long the busy overlay stays up after the display controller reports state 0, unless a ready
// report hides it first.
constexpr int ScreenBusyOverlayMs = 20000;
// A talkback-type channel: its sends are shown nowhere on the strips.
constexpr int TalkbackChannelIndex = comCon::flatIndex(CHANNEL_TALKBACK, 1);
// One flag raises the overlay in onScreenState and hides it again on the ready report; both calls
// must use the same text.
const QString ScreenBusyFlag = QStringLiteral("SCREEN_STATE");

// Every channel group a bulk DCA change may touch, in the order they go out.
constexpr int AllStripTypes[] = {CHANNEL_INPUT, CHANNEL_DIGIT,         CHANNEL_STEREO,        CHANNEL_FX,
                                 CHANNEL_AUX,   CHANNEL_MAIN,          CHANNEL_SLAVE_A_INPUT, CHANNEL_SLAVE_A_AUX,
                                 CHANNEL_SLAVE_B_INPUT, CHANNEL_SLAVE_B_AUX};

// Bundles a display frame with its check key and sets wait, for packets that go through writePack
// or are held behind a glyph upload.
SendPack waitingPack(const QByteArray& frame, const QByteArray& key)
{
    SendPack pack;
    pack.data = frame;
    pack.checkout = key;
    pack.wait = true;
    return pack;
}

// The time-out text and prompt of the busy overlay by language.
std::pair<QString, QString> screenBusyTexts()
{
    // Languages 1 and 2 have their own texts; any other value falls back to English.
    switch (comCon::SysData.language) {
    case 1: return {QStringLiteral("更新出错"), QStringLiteral("正在更新小屏")};
    case 2: return {QStringLiteral("更新出錯"), QStringLiteral("正在更新小屏")};
    default: return {QStringLiteral("update error"), QStringLiteral("Updating small screen")};
    }
}

} // namespace

// Each checked frame to the small displays goes through here, paired with the key built from the
// same serial.
void ControlCore::writeScreen(const QByteArray& frame, const QByteArray& key)
{
    writeChecked(CorePort::SmallScreens, frame, key);
}

void ControlCore::writeScreenAll(int type)
{
    // One serial for both calls, so the frame and its key match.
    const int s = comCon::getWriteSerial();
    writeScreen(comCon::smallScreenDataAll(s, type, false), comCon::smallScreenDataAll(s, type, true));
}

void ControlCore::writeScreenChannel(int type, int number)
{
    const int s = comCon::getWriteSerial();
    writeScreen(comCon::smallScreenDataCH(s, type, number, false), comCon::smallScreenDataCH(s, type, number, true));
}

void ControlCore::writeScreenNameClear(int type, int number)
{
    const int s = comCon::getWriteSerial();
    // The key is built for type 0, number 0, as the name frames' keys are in writeScreenName.
    writeScreen(comCon::smallScreenNameClear(s, type, number, false), comCon::smallScreenNameClear(s, 0, 0, true));
}

void ControlCore::holdBehindGlyphs(const QString& text, const SendPack& packet)
{
    // The displays draw a name only with its glyphs stored: the packet waits
    // for the ready report that follows the upload.
    const SendPack glyphs = comCon::smallScreenFontHandle(text);
    // No glyph upload is needed, so nothing will report ready for this packet: it goes out at
    // once.
    if (glyphs.data.isEmpty()) {
        writePack(CorePort::SmallScreens, packet);
        return;
    }
    writePack(CorePort::SmallScreens, glyphs);
    // Held packets are released by onScreenState when a nonzero state arrives.
    comCon::holdScreenPacket(packet, 0);
}

void ControlCore::writeScreenName(unionCH ch, bool withGlyphs)
{
    const int i = comCon::checkedChannelIndex(ch);
    // A channel without a record or without a name gets a clear frame, so an old name does not
    // stay on the strip.
    if (i < 0 || !comCon::hasChannelName(i)) {
        writeScreenNameClear(ch.type, ch.num);
        return;
    }
    const QString name = comCon::channelName(i);
    const int s = comCon::getWriteSerial();
    const SendPack packet = waitingPack(comCon::smallScreenNameCH_V2(s, ch.type, ch.num, name, false),
                                        comCon::smallScreenNameCH_V2(s, 0, 0, QString(), true));
    // CTL_NAME passes true; a channel clear passes false and writes the frame without a glyph
    // upload.
    if (withGlyphs)
        holdBehindGlyphs(name, packet);
    else
        writePack(CorePort::SmallScreens, packet);
}

void ControlCore::ScreenHandle(SendType origin, const MessageCtl& msg)
{
    using namespace comCon;
    qCDebug(lcControlCore) << "ControlCore::ScreenHandle" << origin.name << msg.CTL << msg.CH.type << msg.CH.num;
    const int i = checkedChannelIndex(msg.CH);
    const unionCH current = getCurrentCH();
    // Relies on the channel-type order: AUX through MAIN are the buses, which show a GEQ while
    // GEQ_Flag is set.
    const bool geqOnBus = GEQ_Flag != 0 && current.type >= CHANNEL_AUX && current.type <= CHANNEL_MAIN;

    // The steps of the send, EQ, link and fader kinds; each may end the
    // handling.
    auto sendStep = [&] {
        // A talkback-type channel ends the chain, so none of the later steps or the final refresh
        // run.
        if (MsgDataToChData(msg.CH.type, msg.CH.num) == TalkbackChannelIndex)
            return false;
        if (comCon::loadField(&global().faderMode) > 0 || msg.CH.type == CHANNEL_STEREO)
            onFaderScreenUpdate();
        return true;
    };
    auto eqStep = [&] {
        // Without a GEQ on a bus this step ends the chain: for a send on an input with no GEQ
        // showing, only sendStep's refresh can happen.
        if (!geqOnBus)
            return false;
        onFaderScreenUpdate();
        return true;
    };
    auto linkStep = [&] {
        if (msg.value == LinkValueUnlinked)
            return false;
        if (!typeIn(msg.CH.type, {CHANNEL_INPUT, CHANNEL_SLAVE_A_INPUT, CHANNEL_SLAVE_B_INPUT}))
            return false;
        // A channel without a record counts as group 0, which rewrites nothing.
        const int group = i < 0 ? 0 : record(i).linkGroup;
        // Rewrites all input strips when a linked input changes, since a change spreads across the
        // group; the step returns true even outside 1..32, so the caller's refresh still runs.
        if (group >= 1 && group <= 32)
            writeScreenAll(CHANNEL_INPUT);
        return true;
    };

    switch (msg.CTL) {
    case CTL_COLOR:
    case CTL_EQ_SW:
    case CTL_48V:
    case CTL_MF:
    case CTL_INPUT_SOURCE:
    case CTL_DCA_ASSIGN:
        // A bulk DCA change (value 1000) rewrites every strip type in AllStripTypes, one
        // all-channel frame each.
        if (msg.CH.type == CHANNEL_DCA && msg.value == DcaBulkChange) {
            for (int type : AllStripTypes)
                writeScreenAll(type);
        } else if (msg.CH.type == CHANNEL_DCA) {
            // Only channel types up to the expansion B AUX buses have strips, by the enum order.
            if (msg.CH2.type <= CHANNEL_SLAVE_B_AUX)
                writeScreenChannel(msg.CH2.type, msg.CH2.num);
        } else if ((msg.CTL == CTL_48V || msg.CTL == CTL_INPUT_SOURCE) && msg.CH.type == CHANNEL_INPUT) {
            // Phantom power and source belong to the physical input, which
            // several inputs may share.
            writeScreenAll(CHANNEL_INPUT);
        } else {
            writeScreenChannel(msg.CH.type, msg.CH.num);
        }
        break;
    case CTL_NAME:
        if (smallScreenisChannel(msg.CH.type))
            writeScreenName(msg.CH, true);
        break;
    case CTL_SELECT_CH:
        // Only with a nonzero fader mode do the strips follow the selected channel.
        if (comCon::loadField(&global().faderMode) != 0) {
            const int s = getWriteSerial();
            writeScreen(smallScreenLayer(s, false), smallScreenLayer(s, true));
            onFaderScreenUpdate();
        }
        break;
    case CTL_PAGE: {
        // The GEQ frame goes out once, without a serial or check key.
        if (GEQ_Flag != 0)
            writeOnce(CorePort::SmallScreens, smallScreenGeqFreq(0, current.type, current.num, 0, false));
        const int s = getWriteSerial();
        writeScreen(smallScreenLayer(s, false), smallScreenLayer(s, true));
        // The displays settle on the new page before the values follow.
        QTimer::singleShot(PageRefreshDelayMs, this, [this] {
            const int s = comCon::getWriteSerial();
            if (comCon::GEQ_Flag != 0)
                writeGeqFrequencies(s);
            else
                writeScreen(comCon::smallScreenFader(s, 127, false), comCon::smallScreenFader(s, 127, true));
        });
        break;
    }
    case CTL_CUSTOM_CH_CHANGE:
        reloadCustomLayer();
        break;
    case CTL_LANGUAGE: {
        const int s = getWriteSerial();
        writeScreen(smallScreenLanguage(s, false), smallScreenLanguage(s, true));
        break;
    }
    case CTL_LAYER:
        onLayerChange();
        break;
    // A cleared input may share its physical input with others, so all input strips are rewritten;
    // any other type rewrites only its own strip.
    case CTL_CLEAR_CH:
        onFaderScreenUpdate();
        if (msg.CH.type == CHANNEL_INPUT)
            writeScreenAll(CHANNEL_INPUT);
        else
            writeScreenChannel(msg.CH.type, msg.CH.num);
        writeScreenName(msg.CH, false);
        break;
    case CTL_SEND_TO_CH:
    case CTL_TO_AUX_VOL:
    case CTL_TO_FX_VOL:
        if (sendStep() && eqStep() && linkStep())
            onFaderScreenUpdate();
        break;
    case CTL_EQ:
    case CTL_EQ_RESET:
        if (eqStep() && linkStep())
            onFaderScreenUpdate();
        break;
    case CTL_LINK:
        if (linkStep())
            onFaderScreenUpdate();
        break;
    case CTL_FADER:
        onFaderScreenUpdate();
        break;
    // Each DCA clear kind rewrites only its own unit's strip types: the console's own, expansion
    // A's or expansion B's.
    case CTL_DCA_CLEAR:
        for (int type : {CHANNEL_INPUT, CHANNEL_DIGIT, CHANNEL_STEREO, CHANNEL_FX, CHANNEL_AUX, CHANNEL_MAIN})
            writeScreenAll(type);
        break;
    case CTL_DCA_CLEAR_EXA:
        for (int type : {CHANNEL_SLAVE_A_INPUT, CHANNEL_SLAVE_A_AUX})
            writeScreenAll(type);
        break;
    case CTL_DCA_CLEAR_EXB:
        for (int type : {CHANNEL_SLAVE_B_INPUT, CHANNEL_SLAVE_B_AUX})
            writeScreenAll(type);
        break;
    default:
        break;
    }
}

// Rebuild order: displays off, every slot written (an empty slot as type 0, number 255), default
// names, channel frames and names for each occupied slot, and finally displays on.
void ControlCore::reloadCustomLayer()
{
    using namespace comCon;
    qCDebug(lcControlCore) << "case CTL_CUSTOM_CH_CHANGE:";
    QList<std::pair<int, unionCH>> occupied;
    for (int slot = 0; slot < CustomLayerSlots; ++slot) {
        // Occupied slots are collected once, so the later passes skip the empty ones.
        if (unionCH(CustomLayerCH[slot]).type != CHANNEL_NONE)
            occupied.append({slot, CustomLayerCH[slot]});
    }

    // The displays stay dark while the layer is rebuilt.
    int s = getWriteSerial();
    writeScreen(smallScreenEnable(s, 0, false), smallScreenEnable(s, 0, true));
    for (int slot = 0; slot < CustomLayerSlots; ++slot) {
        const unionCH ch = CustomLayerCH[slot];
        const bool empty = ch.type == CHANNEL_NONE;
        const int type = empty ? 0 : ch.type;
        const int number = empty ? 255 : ch.num;
        s = getWriteSerial();
        writeScreen(smallScreenCustomCH(s, slot, 12, type, number, false),
                    smallScreenCustomCH(s, slot, 12, type, number, true));
    }
    for (const auto& [slot, ch] : occupied) {
        s = getWriteSerial();
        writeScreen(smallScreenNameDefault_E(s, ch.type, ch.num, false), smallScreenNameDefault_E(s, ch.type, ch.num, true));
        s = getWriteSerial();
        writeScreen(smallScreenNameDefault_C(s, ch.type, ch.num, false), smallScreenNameDefault_C(s, ch.type, ch.num, true));
    }
    for (const auto& [slot, ch] : occupied)
        writeScreenChannel(ch.type, ch.num);
    QString names;
    for (const auto& [slot, ch] : occupied) {
        const int i = checkedChannelIndex(ch);
        // A slot whose channel lacks a record or a name gets a clear frame and adds nothing to the
        // glyph text.
        if (i < 0 || !hasChannelName(i)) {
            writeScreenNameClear(ch.type, ch.num);
            continue;
        }
        const QString name = channelName(i);
        names += name;
        s = getWriteSerial();
        writeScreen(smallScreenNameCH_V2(s, ch.type, ch.num, name, false), smallScreenNameCH_V2(s, 0, 0, QString(), true));
    }
    s = getWriteSerial();
    // All names' glyphs upload as one text, and only the enable frame waits for their ready
    // report; the name frames already went out.
    holdBehindGlyphs(names, waitingPack(smallScreenEnable(s, 1, false), smallScreenEnable(s, 1, true)));
}

void ControlCore::onFaderScreenUpdate()
{
    // An immediate unchecked refresh, then the pace timer; restarting a running timer pushes its
    // timeout back, so a burst of calls ends in one checked refresh.
    writeOnce(CorePort::SmallScreens, comCon::smallScreenFader(0, 127, false));
    m_screenFaderTimer->start(ScreenFaderPaceMs);
}

void ControlCore::onTimerScreenFader()
{
    const int s = comCon::getWriteSerial();
    writeScreen(comCon::smallScreenFader(s, 127, false), comCon::smallScreenFader(s, 127, true));
}

void ControlCore::writeGeqFrequencies(int serial)
{
    const unionCH current = comCon::getCurrentCH();
    writeScreen(comCon::smallScreenGeqFreq(serial, current.type, current.num, 0, false),
                comCon::smallScreenGeqFreq(serial, 0, 0, 127, true));
}

// Same pattern as onFaderScreenUpdate with value 0 and the layer timer: unchecked frames now,
// checked ones when m_layerTimer times out.
void ControlCore::onLayerChange()
{
    using namespace comCon;
    const unionCH current = getCurrentCH();
    if (GEQ_Flag != 0)
        writeOnce(CorePort::SmallScreens, smallScreenGeqFreq(0, current.type, current.num, 0, false));
    writeOnce(CorePort::SmallScreens, smallScreenFader(0, 0, false));
    writeOnce(CorePort::SmallScreens, smallScreenLayer(0, false));
    m_layerTimer->start(LayerPaceMs);
}

void ControlCore::onLayerTimerout()
{
    int s = comCon::getWriteSerial();
    if (comCon::GEQ_Flag != 0)
        writeGeqFrequencies(s);
    writeScreen(comCon::smallScreenFader(s, 0, false), comCon::smallScreenFader(s, 0, true));
    s = comCon::getWriteSerial();
    writeScreen(comCon::smallScreenLayer(s, false), comCon::smallScreenLayer(s, true));
}

void ControlCore::onScreenState(int state)
{
    using namespace comCon;
    qCDebug(lcControlCore) << "================ControlCore::onScreenState======================" << state;
    // State 0 means busy: level sending stops, INITEND closes input, and the overlay shows until a
    // ready report or its 20 s time-out.
    if (state == 0) {
        IS_SCREEN_LEVEL_SEND = false;
        INITEND = false;
        const auto [timeoutText, prompt] = screenBusyTexts();
        emit sigLoadind(ScreenBusyFlag, ScreenBusyOverlayMs, timeoutText, prompt);
        return;
    }
    // The ready report releases what waited for it. The wait below handles
    // the thread's events, so a message may upload new glyphs meanwhile: the
    // packets held behind those wait for the ready report that follows them.
    int delayMs = 0;
    const QList<SendPack> held = takeHeldScreenPackets(delayMs);
    // The held packets go out only after the delay returned by takeHeldScreenPackets.
    if (delayMs != 0)
        comCon::sleep(unsigned(delayMs));
    for (const SendPack& packet : held)
        writePack(CorePort::SmallScreens, packet);
    // Level sending and input reopen only after all held packets have been written.
    IS_SCREEN_LEVEL_SEND = true;
    INITEND = true;
    emit sigHideLoadind(ScreenBusyFlag);
}

void ControlCore::onGlyphsLost(QList<int> units)
{
    // The lost characters are passed to comCon::forgetGlyphs; the count is only logged.
    qCInfo(lcControlCore) << "glyph upload lost:" << units.size() << "characters";
    comCon::forgetGlyphs(units);
}
