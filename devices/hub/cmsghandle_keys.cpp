// Front-panel keys: each 32-bit key code of the panel, the key server or the
// foot switches becomes a change of the layer state, of the current channel
// or of a strip's channel, announced with the origin "SEND_KEY"; keys that
// open something on the screen are handed to the main window as signals.
//
// Every change is written into the parameter image before its message is
// offered to the pending-message gate, so a refused message (an equal one is
// still on its way) leaves the change in place.

#include "core/comcon.h"
#include "core/control_fields.h"
#include "core/image_field.h"
#include "core/ports.h"
#include "devices/hub/cmsghandle.h"
#include "devices/hub/cmsghandle_panel.h"
#include "core/comcon_led.h"
#include "core/comcon_surface.h"
#include "devices/hub/hub_log.h"
#include "storage/comcon_storage.h"
#include "storage/settings_files.h"
#include "storage/usb_disk.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <iterator>

using namespace PanelRules;

namespace {

const SendType& keyOrigin()
{
    static const SendType origin(CorePort::FromKeys);
    return origin;
}

// The message value of the reverb's delay, which taps set.
constexpr int TapDelayParameter = comCon::effectParameterValue(FX_REV, comCon::REVERB_DELAY_PARAMETER);

constexpr int LastPflIndex = comCon::firstChannelIndex(CHANNEL_DCA) - 1;   // DCAs have no PFL
// The pseudo channels the sound-present and talkback messages name.
constexpr unionCH SoundPresentChannel(CHANNEL_TALKBACK, 2);
constexpr unionCH FaderDemoChannel(CHANNEL_PSEUDO_PAGE50, 0);

// CTL_PAGE values: the page of the channel, or its sends with the sends on the faders.
constexpr int PageOfChannel = 2;
constexpr int PageOfSends = 4;
// CTL_SELECT_CH value of the selection that returns from a bus layer.
constexpr int ReturnSelection = 2;

constexpr int RightBankLed = 342;           // lit for a moment when the right bank is toggled
constexpr int RightBankLedMs = 300;
constexpr int PromptMs = 2000;

// Taps 18 to 1200 ms apart span the delay parameter's 0..127.
constexpr int ShortestTapMs = 18;
constexpr int TapSpanMs = 1182;

// The EQ band keys, in the order of their bands, and the band groups each key
// steps through: one band each on a 5-band EQ, three on the 15-band EQ of the
// AUX buses, six or seven on the main bus's 31-band EQ.
constexpr int EqBandKeys[] = {9, 8, 3, 6, 2};
struct BandGroup {
    int first;
    int last;
};
constexpr BandGroup FiveBandGroups[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}};
constexpr BandGroup FifteenBandGroups[] = {{0, 2}, {3, 5}, {6, 8}, {9, 11}, {12, 14}};
constexpr BandGroup ThirtyOneBandGroups[] = {{0, 6}, {7, 12}, {13, 18}, {19, 24}, {25, 30}};

const BandGroup* bandGroups(int type)
{
    if (type == CHANNEL_AUX || type == CHANNEL_SLAVE_A_AUX || type == CHANNEL_SLAVE_B_AUX)
        return FifteenBandGroups;
    if (type == CHANNEL_MAIN)
        return ThirtyOneBandGroups;
    return FiveBandGroups;
}

QString exportPrompt(bool written)
{
    static const char* const texts[2][3] = {
        {"Record Data export failed !", "频谱数据导出失败!", "頻譜數據導出失敗!"},
        {"Record Data export is complete !", "频谱数据导出完成!", "頻譜數據導出完成!"},
    };
    const int language = comCon::SysData.language;
    return QString::fromUtf8(texts[written ? 1 : 0][language >= 0 && language <= 2 ? language : 0]);
}

// The byte a key sets: the field of the kind it announces, in the record of index.
unsigned char* keyField(int index, int kind)
{
    return comCon::recordBytes(index) + comCon::controlFieldAt(kind).offset;
}

} // namespace

void CMsgHandle::KeyHandle(int code, int interval)
{
    qCDebug(lcHub) << "CMsgHandle::KeyHandle" << code << interval << (comCon::INITEND.load() ? "true" : "false")
                       << (comCon::EN_KEY.load() ? "true" : "false") << comCon::keyFilter().size();
    if (!comCon::INITEND.load() || !comCon::EN_KEY.load() || !comCon::keyFilterAllows(code))
        return;

    const unionCH current = comCon::getCurrentCH();
    const int t = current.type;
    const int index = comCon::checkedChannelIndex(current);     // -1: no record to act on
    const SendType& origin = keyOrigin();
    StrGlobal& layer = comCon::global();

    switch (code) {
    case 2: case 3: case 6: case 8: case 9:
        stepEqBand(code, current);
        break;
    case 4:
        if (index < 0 || !hasGate(t))
            return;
        comCon::Shift_SW(keyField(index, CTL_GATE_SW));
        sendSignal(origin, CTL_GATE_SW, index, -1);
        sendSubPage(origin, current, index, SubPageGate);
        break;
    case 5:
        if (index < 0 || !hasCutFilters(t))
            return;
        comCon::Shift_SW(keyField(index, CTL_EQ_SW));
        sendSignal(origin, CTL_EQ_SW, index, -1);
        sendSubPage(origin, current, index, SubPageEq);
        break;
    case 7:
    case 10: {
        // A cut filter is switched off by its type, and on again with the
        // type it had before.
        if (index < 0 || !hasCutFilters(t))
            return;
        const bool high = code == 7;
        unsigned char& type = *keyField(index, high ? CTL_EQ_H_TYPE : CTL_EQ_L_TYPE);
        const unsigned char lastType = high ? comCon::OldHLType[index].high : comCon::OldHLType[index].low;
        type = type != 0 ? 0 : lastType;
        sendSignal_Type(origin, high ? CTL_EQ_H_TYPE : CTL_EQ_L_TYPE, t, current.num, -1);
        sendSubPage(origin, current, index, SubPageEq);
        break;
    }
    case 11:
        if (index < 0 || !hasEqAndCompressor(t))
            return;
        comCon::Shift_SW(keyField(index, CTL_COMP_SW));
        sendSignal(origin, CTL_COMP_SW, index, -1);
        sendSubPage(origin, current, index, SubPageComp);
        break;
    case 12:
        toggleSendsOnFaders(comCon::FADER_AUX_SENDS, current);
        break;
    case 13:
        toggleSendsOnFaders(comCon::FADER_FX_SENDS, current);
        break;
    case 14:
        emit sigToDcaMessageBox();
        break;
    case 15: case 16: case 17: case 18: case 19: case 20: case 21: case 22:
    case 1015: case 1016: case 1017: case 1018: case 1019: case 1020: case 1021: case 1022:
        emit sigCustomKey(code);
        break;
    case 23:
        emit sigTalsw();
        break;
    case 24:
        // The stereo section's select key alternates between the two stereo
        // inputs once one of them is selected.
        comCon::Led_Sele_Key(code);
        if (t == CHANNEL_STEREO)
            comCon::ST_CH = static_cast<unsigned char>(comCon::ST_CH == 0 ? 1 : 0);
        SwitchCH(CHANNEL_STEREO, comCon::ST_CH);
        break;
    case 25:
    case 26: {
        const int stereo = comCon::ST_CH;
        if (stereo != 0 && stereo != 1)
            return;
        if (code == 25)
            MuteHandle(FirstStereoIndex + stereo);
        else
            SoloHandle(FirstStereoIndex + stereo);
        break;
    }
    case 27:
        comCon::Led_Sele_Key(code);
        SwitchCH(CHANNEL_DIGIT, 0);
        break;
    case 28:
        MuteHandle(DigitalInputIndex);
        break;
    case 29:
        SoloHandle(DigitalInputIndex);
        break;
    case 107:
        if (comCon::loadField(&layer.faderPage) != comCon::CUSTOM_PAGE)
            emit sigSwitchSlave();
        break;
    case 108:
    case 109:
        if (comCon::loadField(&layer.faderPage) == 3 || comCon::loadField(&layer.faderPage) == comCon::CUSTOM_PAGE)
            return;
        comCon::storeField(&layer.faderPage, static_cast<unsigned char>(code - 108));
        comCon::GEQ_Flag = 0;
        sendSignal_Type(origin, CTL_LAYER, t, current.num, -1);
        break;
    case 110:
        if (comCon::loadField(&layer.faderPage) == comCon::CUSTOM_PAGE || comCon::loadField(&layer.faderBank) != comCon::BANK_LOCAL)
            return;
        comCon::updateField(&layer.rightBankMode, [](unsigned char mode) {
            return mode == comCon::RIGHT_FX_AUX ? comCon::RIGHT_AUX : comCon::RIGHT_FX_AUX;
        });
        comCon::ControlLed(RightBankLed, 127);
        sendSignal_Type(origin, CTL_LAYER, t, current.num, -1);
        // The timer runs in the thread that owns the hub, which has an event loop.
        QMetaObject::invokeMethod(this, [this] {
            QTimer::singleShot(RightBankLedMs, this, [] { comCon::ControlLed(RightBankLed, 0); });
        }, Qt::QueuedConnection);
        break;
    case 111: case 112: case 113:
        emit sigLoadUser(code - 110);
        break;
    case 114:
        toggleBusLayer(comCon::RIGHT_MATRIX, unionCH(CHANNEL_MATRIX, 0), current);
        break;
    case 115:
        toggleBusLayer(comCon::RIGHT_DCA, unionCH(CHANNEL_DCA, 0), current);
        break;
    case 116:
        tapTempo(interval, current, index);
        break;
    case 444:
        if (comCon::loadField(&layer.faderBank) == comCon::BANK_LOCAL && comCon::loadField(&layer.rightBankMode) != comCon::RIGHT_DCA)
            emit sigCustomLayer();
        break;
    case 888:
        emit sigTslib();
        break;
    case 1001:
        togglePhantomPower(current, index);
        break;
    case 1005:
        if (comCon::TimerOption == 0) {
            sendSignal_Type(origin, CTL_SELECT_CH, FaderDemoChannel.type, FaderDemoChannel.num, -1);
            emit sigFaderDemo(true);
        } else if (comCon::TimerOption == 1) {
            emit sigFaderDemo(false);
        }
        break;
    case 1012:
        toggleSpectrumExport();
        break;
    case 1107:
        emit sigSyncView();
        break;
    case 1110:
        togglePanelLock(current);
        break;
    case 1111: case 1112: case 1113:
        emit sigModeDataSave(origin, code - 1110);
        break;
    case 1116:
        emit sigScreenInit();
        break;
    case 10001:
        toggleFootSwitch(comCon::FootSW, 0, current);
        break;
    case 10002:
        toggleFootSwitch(comCon::FootSW2, 1, current);
        break;
    case 50000:
    case 51000:
        comCon::HaveSound = code == 50000;
        sendSignal_Type(origin, CTL_HAVE_SOUND, SoundPresentChannel.type, SoundPresentChannel.num, -1);
        break;
    default:
        if ((code >= 50 && code <= 66) || (code >= 69 && code <= 85) || (code >= 88 && code <= 104))
            positionKey(code);
        break;
    }
}

void CMsgHandle::stepEqBand(int code, unionCH current)
{
    if (!hasEqAndCompressor(current.type) || comCon::checkedChannelIndex(current) < 0)
        return;
    const int key = int(std::find(std::begin(EqBandKeys), std::end(EqBandKeys), code) - std::begin(EqBandKeys));
    const BandGroup group = bandGroups(current.type)[key];
    // Compared without sign, so "no band" (negative) starts the group.
    const unsigned band = unsigned(int(comCon::EQ_Band));
    const int next = band >= unsigned(group.first) && band < unsigned(group.last) ? int(band) + 1 : group.first;
    comCon::EQ_Band = next;
    sendSignal_Type(keyOrigin(), CTL_EQ_SELECT, current.type, current.num, next);
    sendSubPage(keyOrigin(), current, comCon::checkedChannelIndex(current), SubPageEq);
}

// Sends on the faders: the AUX key (mode 2) puts the sends of a source to the
// AUX buses, or of the sources to a selected AUX bus, on the faders; the
// effect key (mode 1) does the same for the effect returns. Pressed again in
// the same mode, the faders carry levels again.
void CMsgHandle::toggleSendsOnFaders(int faderMode, unionCH current)
{
    StrGlobal& layer = comCon::global();
    if (comCon::loadField(&layer.faderPage) == 3 || comCon::loadField(&layer.rightBankMode) > comCon::RIGHT_AUX || comCon::loadField(&layer.faderBank) != comCon::BANK_LOCAL
        || comCon::GEQ_Flag != 0)
        return;
    const int t = current.type;
    if (comCon::loadField(&layer.faderMode) == faderMode) {
        comCon::storeField(&layer.faderMode, comCon::FADER_LEVELS);
        sendSignal_Type(keyOrigin(), CTL_PAGE, t, current.num, PageOfChannel);
        return;
    }

    int bus;
    if (faderMode == comCon::FADER_AUX_SENDS && t < CHANNEL_AUX)
        bus = 0;
    else if (faderMode == comCon::FADER_AUX_SENDS && t == CHANNEL_AUX)
        bus = current.num;
    else if (faderMode == comCon::FADER_FX_SENDS && t == CHANNEL_INPUT)
        bus = 0;
    else if (faderMode == comCon::FADER_FX_SENDS && t == CHANNEL_FX)
        bus = current.num;
    else
        return;
    comCon::storeField(&layer.faderMode, faderMode);
    comCon::storeField(&layer.sendsBus, bus);
    sendSignal_Type(keyOrigin(), CTL_PAGE, t, current.num, PageOfSends);
}

// The matrix and DCA layers take the right bank; leaving one returns the
// bank to effect returns and AUX buses and, when a channel of the layer is
// selected, selects again what was selected before.
void CMsgHandle::toggleBusLayer(unsigned char rightBankMode, unionCH layerChannel, unionCH current)
{
    StrGlobal& layer = comCon::global();
    if (comCon::loadField(&layer.faderPage) == comCon::CUSTOM_PAGE)
        return;
    const int t = current.type;
    if (comCon::loadField(&layer.rightBankMode) != rightBankMode) {
        comCon::storeField(&layer.faderBank, comCon::BANK_LOCAL);
        comCon::storeField(&layer.rightBankMode, rightBankMode);
        comCon::storeField(&layer.faderMode, comCon::FADER_LEVELS);
        comCon::storeField(&layer.sendsBus, 0);
        const bool ownPage = t != CHANNEL_NONE && (t <= CHANNEL_AUX || t == CHANNEL_MAIN);
        m_layerReturn = ownPage ? current : unionCH(CHANNEL_INPUT, 0);
        sendSignal_Type(keyOrigin(), CTL_LAYER, t, current.num, -1);
        SwitchCH(layerChannel.type, layerChannel.num);
    } else {
        comCon::storeField(&layer.rightBankMode, comCon::RIGHT_FX_AUX);
        sendSignal_Type(keyOrigin(), CTL_LAYER, t, current.num, -1);
        if (t == layerChannel.type)
            sendSignal_Type(keyOrigin(), CTL_SELECT_CH, m_layerReturn.type, m_layerReturn.num, ReturnSelection);
    }
}

// Select, mute and solo keys of the strips act on the channel the strip
// shows in the layer now on the faders.
void CMsgHandle::positionKey(int code)
{
    enum { Select, Mute, Solo } kind;
    int position;
    if (code <= 66) {
        kind = Select;
        position = code - 49;
    } else if (code <= 85) {
        kind = Mute;
        position = code - 68;
    } else {
        kind = Solo;
        position = code - 87;
    }

    const comCon::SurfaceLayer layer = comCon::shownLayer();
    // On the custom layer the strips show its slots whichever bank is chosen.
    const unionCH ch = layer.custom() ? comCon::localSurfaceChannel(position, layer)
                                      : comCon::surfaceChannel(position, layer);
    const int index = comCon::checkedChannelIndex(ch);
    if (ch.type == CHANNEL_NONE || index < 0)
        return;

    switch (kind) {
    case Select:
        if (position <= 9) {
            comCon::Led_Sele_Key(code);
            if (layer.custom() && ch.type == CHANNEL_STEREO)
                comCon::ST_CH = ch.num;
        }
        SwitchCH(ch.type, ch.num);
        break;
    case Mute:
        if (position >= 10)
            qCDebug(lcHub) << "静音" << index << code << layer.page << layer.bank << layer.rightBankMode;
        MuteHandle(index);
        break;
    case Solo:
        SoloHandle(index);
        break;
    }
}

// The second tap of a pair sets the delay of a tap-tempo reverb mode.
void CMsgHandle::tapTempo(int interval, unionCH current, int index)
{
    if (interval == -1 || current.type != CHANNEL_FX || index < 0)
        return;
    const int reverbMode = comCon::loadField(&comCon::CurrentMode[comCon::fxModeIndex(current.num, FX_REV)]);
    if (!comCon::reverbModeHasTap(reverbMode))
        return;
    // Intervals outside 18..1200 ms would leave the parameter's range.
    const int delay = qBound(0, (interval - ShortestTapMs) * 127 / TapSpanMs, 127);
    comCon::recordBytes(index)[comCon::effectBlock(FX_REV).offset + comCon::REVERB_DELAY_PARAMETER] =
        static_cast<unsigned char>(delay);
    sendSignal(keyOrigin(), CTL_FX_PARAM, index, TapDelayParameter);
}

// Phantom power belongs to the physical input: a local input switches the
// one it takes its signal from, and the message names the selected input.
void CMsgHandle::togglePhantomPower(unionCH current, int index)
{
    if (index < 0)
        return;
    int powered;
    if (current.type == CHANNEL_INPUT) {
        const unionCH source = comCon::record(index).inputSource;
        if (source.type != CHANNEL_INPUT || comCon::checkedChannelIndex(source) < 0)
            return;
        powered = comCon::checkedChannelIndex(source);
    } else if (current.type == CHANNEL_SLAVE_A_INPUT || current.type == CHANNEL_SLAVE_B_INPUT) {
        powered = index;
    } else {
        return;
    }
    comCon::Shift_SW(keyField(powered, CTL_48V));
    sendSignal(keyOrigin(), CTL_48V, index, -1);
}

void CMsgHandle::toggleFootSwitch(std::atomic<unsigned char>& state, int which, unionCH current)
{
    const unsigned char now = state.load() == 0 ? 127 : 0;
    state.store(now);
    qCDebug(lcHub) << (which == 0 ? "footSW1" : "footSW2") << now;
    sendSignal_Type(keyOrigin(), CTL_FOOT_SW_STATE, current.type, current.num, which);
}

void CMsgHandle::togglePanelLock(unionCH current)
{
    const bool locked = !comCon::Adjust_Lock.load();
    comCon::Adjust_Lock.store(locked);
    comCon::Save_Other();
    if (locked) {
        // A locked panel shows plain levels.
        StrGlobal& layer = comCon::global();
        if (comCon::GEQ_Flag != 0) {
            comCon::GEQ_Flag = 0;
            sendSignal_Type(keyOrigin(), CTL_LAYER, current.type, current.num, -1);
        }
        if (comCon::loadField(&layer.faderMode) != comCon::FADER_LEVELS) {
            comCon::storeField(&layer.faderMode, comCon::FADER_LEVELS);
            comCon::storeField(&layer.sendsBus, 0);
            sendSignal_Type(keyOrigin(), CTL_LAYER, current.type, current.num, -1);
        }
    }
    // The main window sets or clears the key filter and the lock overlay.
    emit sigLock();
}

// Spectrum export: the first press starts collecting the spectrum lines, the
// second writes them to the USB disk.
void CMsgHandle::toggleSpectrumExport()
{
    const bool on = !m_exportOn.load();
    m_exportOn.store(on);
    if (on) {
        takeSpectrumExportText();
    } else {
        const bool written = writeSpectrumExport();
        emit sigPromptbox(exportPrompt(written), PromptMs);
    }
    emit sigWriteRecData(on);
}

// Writes the collected text to "temp/<date>_<time>.txt" on the USB disk (its
// first mount point: "/udisk" when the disk is mounted there), or
// "<date>_<time>_1.txt", "_2"... when an earlier export has the name (two in one
// second, or a board whose clock starts at the same time after every start);
// false when no disk is mounted or any step of the write fails.
bool CMsgHandle::writeSpectrumExport()
{
    const QByteArray text = takeSpectrumExportText();
    const QStringList mounts = comCon::usbDiskMounts();
    if (mounts.isEmpty()) {
        qCWarning(lcHub) << "spectrum export: no USB disk is mounted";
        return false;
    }
    // The folder is made on the disk, never followed elsewhere through a link.
    const QString folder = mounts.first() + QStringLiteral("/temp");
    if (QFileInfo(folder).isSymLink() || !comCon::onUsbDisk(folder) || !QDir().mkpath(folder)
        || !QFileInfo(folder).isDir()) {
        qCWarning(lcHub) << "spectrum export: cannot make" << folder;
        return false;
    }
    const QString stem = m_wallClock().toString(QStringLiteral("yyyyMMdd_hh-mm-ss"));
    // Written beside, synced and renamed into a name nothing takes.
    const QString path = comCon::ExportNewFile(folder, stem, QStringLiteral(".txt"), text);
    if (path.isEmpty()) {
        qCWarning(lcHub) << "spectrum export: writing" << stem << "into" << folder << "failed";
        return false;
    }
    return true;
}

void CMsgHandle::SoloHandle(int index)
{
    if (index < 0 || index > LastPflIndex)
        return;
    comCon::Shift_SW(keyField(index, CTL_PFL));
    sendSignal(keyOrigin(), CTL_PFL, index, -1);
}

void CMsgHandle::MuteHandle(int index)
{
    if (index < 0 || index >= comCon::CHANNELS_IN_USE)
        return;
    comCon::Shift_SW(keyField(index, CTL_MUTE));
    sendSignal(keyOrigin(), CTL_MUTE, index, -1);
}

int CMsgHandle::SwitchCH(int type, int num)
{
    sendSignal_Type(keyOrigin(), CTL_SELECT_CH, type, num, -1);
    return 1;
}

int CMsgHandle::SwitchCH(int type, const QString& text)
{
    qCDebug(lcHub) << "SwitchCH" << type << text << "NULL";
    return 1;
}

void CMsgHandle::SwitchCH_Layer(int page)
{
    qCDebug(lcHub) << "SwitchCH" << page << "NULL";
}
