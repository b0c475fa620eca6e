// The motor faders: the layer follows the selected channel, single faders
// follow level changes made elsewhere, and the fader demonstration.

#include "devices/core/controlcore.h"

#include "core/comcon.h"
#include "core/encoder_targets.h"
#include "core/image_field.h"
#include "devices/surface/comcon_fader_frames.h"
#include "core/comcon_led.h"
#include "core/comcon_surface.h"
#include "devices/core/core_log.h"

#include <QTimer>

namespace {

// The sub-page of the channel page that shows the sends.
constexpr int SendsSubPage = 4;
// A select message whose sub-page is the one the channel page shows now.
constexpr int SubPageShown = -1;
constexpr int LastEqBand = 30;
constexpr int LastDcaIndex = comCon::lastChannelIndex(CHANNEL_DCA);
constexpr int FirstDcaIndex = comCon::firstChannelIndex(CHANNEL_DCA);
// The key that starts and stops the demonstration: the only one it accepts.
constexpr int DemoKey = 1005;
constexpr int DemoSettleMs = 100;
constexpr int DemoRestoreMs = 500;
const QByteArray DemoOn = QByteArray::fromHex("a530f17f");
const QByteArray DemoOff = QByteArray::fromHex("a530f100");

// The talkback-type channel: its sends are never on the faders.
constexpr unionCH TalkbackChannel(CHANNEL_TALKBACK, 1);

bool isSurfaceType(unionCH ch, std::initializer_list<int> types)
{
    return comCon::typeIn(ch.type, types);
}

// The bank that shows an expansion unit's channels; -1 for the console's.
int bankOfType(unsigned char type)
{
    if (type == CHANNEL_SLAVE_A_INPUT || type == CHANNEL_SLAVE_A_AUX)
        return comCon::BANK_EXPANSION_A;
    if (type == CHANNEL_SLAVE_B_INPUT || type == CHANNEL_SLAVE_B_AUX)
        return comCon::BANK_EXPANSION_B;
    return -1;
}

// The page of the left bank that shows input number n (0-7 page 0, 8-31
// page 1); the page unchanged for any other number.
unsigned char pageOfInput(int n, unsigned char page)
{
    if (n <= 7)
        return 0;
    return n <= 31 ? 1 : page;
}

// The fader (0-16) that shows ch on the layer now shown, -1 when none. With
// sends on the faders the local layout holds whichever bank is shown, and
// beside a DCA or matrix layer the right bank carries no sends.
int faderShowing(unionCH ch, bool sendsLayout)
{
    using namespace comCon;
    const SurfaceLayer layer = shownLayer();
    const int index = checkedChannelIndex(ch);
    if (index < 0)
        return -1;
    // DCA groups never sit on the custom layer's faders.
    if (layer.custom() && index >= FirstDcaIndex && index <= LastDcaIndex)
        return -1;
    const bool rightBankCarriesSends =
        layer.custom() || layer.rightBankMode == RIGHT_FX_AUX || layer.rightBankMode == RIGHT_AUX;
    for (int position = 1; position <= SURFACE_POSITIONS; ++position) {
        if (sendsLayout && position >= 10 && !rightBankCarriesSends)
            break;
        const unionCH shown = sendsLayout ? localSurfaceChannel(position, layer) : surfaceChannel(position, layer);
        if (shown.type != CHANNEL_NONE && shown == ch)
            return position - 1;
    }
    return -1;
}

} // namespace

int ControlCore::faderPosition(unionCH ch)
{
    return faderShowing(ch, false);
}

void ControlCore::moveFader(int fader, int level)
{
    writeChecked(CorePort::Faders, comCon::FaderUpdate(fader, level, false), comCon::FaderUpdate(fader, level, true));
}

void ControlCore::markLayerChanged()
{
    m_fadersDue = true;
    m_layerChangeDue = true;
}

void ControlCore::switchCH(MessageCtl msg)
{
    using namespace comCon;
    StrGlobal& g = global();
    const unionCH ch = msg.CH;
    qCDebug(lcControlCore) << "ControlCore::switchCH msg CH" << ch.type << ch.num << "Layer" << comCon::loadField(&g.faderPage) << "CurrentCH"
                      << getCurrentCH().type << getCurrentCH().num << comCon::loadField(&g.faderMode);
    auto layerChanged = [this] {
        Led_Layer();
        markLayerChanged();
    };
    const bool levelsOrAuxOnRight = comCon::loadField(&g.rightBankMode) == RIGHT_FX_AUX || comCon::loadField(&g.rightBankMode) == RIGHT_AUX;

    EQ_Band = 0;

    // The sends sub-page puts the channel's sends on the faders.
    if (levelsOrAuxOnRight) {
        const bool sendsShown = msg.value == SendsSubPage || (msg.value == SubPageShown && CurrentIterface == SendsSubPage);
        if (sendsShown) {
            if (comCon::loadField(&g.faderMode) == FADER_LEVELS) {
                if (ch.type >= CHANNEL_INPUT && ch.type <= CHANNEL_FX) {
                    comCon::storeField(&g.faderMode, FADER_AUX_SENDS);
                    comCon::storeField(&g.sendsBus, 0);
                } else if (ch.type == CHANNEL_AUX) {
                    comCon::storeField(&g.faderMode, FADER_AUX_SENDS);
                    comCon::storeField(&g.sendsBus, ch.num);
                }
                markLayerChanged();
            }
        } else if (comCon::loadField(&g.faderMode) != FADER_LEVELS) {
            comCon::storeField(&g.faderMode, FADER_LEVELS);
            comCon::storeField(&g.sendsBus, 0);
            markLayerChanged();
        }
    }

    // Leaving a bank for a channel it does not show.
    if (comCon::loadField(&g.faderPage) != CUSTOM_PAGE) {
        const int bank = bankOfType(ch.type);
        if (comCon::loadField(&g.faderBank) != BANK_LOCAL && ch.type <= CHANNEL_MAIN) {
            comCon::storeField(&g.faderBank, BANK_LOCAL);
            comCon::storeField(&g.faderPage, 0);
            layerChanged();
        } else if (comCon::loadField(&g.faderBank) == BANK_LOCAL && bank >= 0) {
            comCon::storeField(&g.faderBank, static_cast<unsigned char>(bank));
            comCon::storeField(&g.faderPage, 0);
            layerChanged();
        }
    }

    if (ch == getCurrentCH())
        return;
    setCurrentCH(ch);
    if (GEQ_Flag != 0) {
        GEQ_Flag = 0;
        layerChanged();
    }

    // The layer follows the new current channel.
    const unsigned char type = ch.type;
    const int n = ch.num;
    bool changed = false;
    auto set = [&changed](auto* field, int value) {
        if (comCon::loadField(field) != value) {
            comCon::storeField(field, value);
            changed = true;
        }
    };
    if (comCon::loadField(&g.faderPage) == CUSTOM_PAGE) {
        changed = type == CHANNEL_STEREO;
    } else if (isSurfaceType(ch, {CHANNEL_INPUT, CHANNEL_DIGIT, CHANNEL_STEREO, CHANNEL_FX, CHANNEL_AUX, CHANNEL_MAIN,
                           CHANNEL_DCA})) {
        if (type == CHANNEL_INPUT)
            set(&g.faderPage, pageOfInput(n, comCon::loadField(&g.faderPage)));
        else if (type == CHANNEL_STEREO)
            set(&g.faderPage, n == 0 ? 0 : 1);
        set(&g.faderBank, BANK_LOCAL);
        if (comCon::loadField(&g.rightBankMode) == RIGHT_DCA || comCon::loadField(&g.rightBankMode) == RIGHT_MATRIX) {
            if (isSurfaceType(ch, {CHANNEL_FX, CHANNEL_AUX, CHANNEL_MAIN}))
                set(&g.rightBankMode, RIGHT_FX_AUX);
        } else if (type == CHANNEL_AUX && n <= 4) {
            set(&g.rightBankMode, RIGHT_FX_AUX);
        } else if (type == CHANNEL_AUX && n <= 11) {
            set(&g.rightBankMode, RIGHT_AUX);
        } else if (type == CHANNEL_FX) {
            set(&g.rightBankMode, RIGHT_FX_AUX);
        }
    } else if (bankOfType(type) >= 0) {
        const int bank = bankOfType(type);
        if (comCon::loadField(&g.faderBank) != bank) {
            comCon::storeField(&g.faderPage, 0);
            comCon::storeField(&g.faderBank, static_cast<unsigned char>(bank));
            changed = true;
        }
        if (comCon::loadField(&g.rightBankMode) > RIGHT_AUX)
            set(&g.rightBankMode, RIGHT_FX_AUX);
        if (type == CHANNEL_SLAVE_A_INPUT || type == CHANNEL_SLAVE_B_INPUT)
            set(&g.faderPage, pageOfInput(n, comCon::loadField(&g.faderPage)));
    }
    if (changed)
        layerChanged();

    // The sends on the faders follow the new current channel.
    if (comCon::loadField(&g.rightBankMode) == RIGHT_FX_AUX || comCon::loadField(&g.rightBankMode) == RIGHT_AUX) {
        if (comCon::loadField(&g.faderMode) == FADER_AUX_SENDS || comCon::loadField(&g.faderMode) == FADER_FX_SENDS) {
            if (type > 9) {
                comCon::storeField(&g.faderMode, FADER_LEVELS);
                comCon::storeField(&g.sendsBus, 0);
            } else if (comCon::loadField(&g.faderMode) == FADER_FX_SENDS && isSurfaceType(ch, {CHANNEL_DIGIT, CHANNEL_STEREO, CHANNEL_AUX})) {
                comCon::storeField(&g.faderMode, FADER_AUX_SENDS);
                comCon::storeField(&g.sendsBus, 0);
            }
            markLayerChanged();
        }
    }

    setClickParam(ENCODER_NONE, -1);

    // The analyser and the compressor meter follow the selection.
    SendPack spectrum;
    spectrum.wait = true;
    setSpectrumCH(spectrum, ch);
    writePack(CorePort::DspAndEffects, spectrum);
    SendPack compressor;
    compressor.wait = true;
    setCompLevelCH(compressor, ch);
    writePack(CorePort::DspAndEffects, compressor);
}

void ControlCore::faderCtlHandle(SendType origin, const MessageCtl& msg)
{
    using namespace comCon;
    // A fader report never moves the faders back.
    if (origin.name == CorePort::FromFaders)
        return;
    const StrGlobal& g = global();
    qCDebug(lcControlCore) << "ControlCore::faderCtlHandle CH" << msg.CH.type << msg.CH.num << "sigType" << msg.CTL
                       << "Layer" << comCon::loadField(&g.faderBank) << comCon::loadField(&g.faderPage) << comCon::loadField(&g.rightBankMode) << comCon::loadField(&g.faderMode);
    const int i = checkedChannelIndex(msg.CH);
    const unionCH current = getCurrentCH();

    switch (msg.CTL) {
    case CTL_SELECT_CH:
        if (comCon::loadField(&g.faderMode) != FADER_LEVELS)
            m_fadersDue = true;
        break;
    case CTL_PAGE:
    case CTL_CUSTOM_CH_CHANGE:
    case CTL_LAYER:
    case CTL_CLEAR_CH:
    case CTL_FADER_REFRESH:
        m_fadersDue = true;
        break;
    case CTL_EQ_RESET:
        if (GEQ_Flag != 0)
            m_fadersDue = true;
        break;
    case CTL_LINK: {
        if (msg.value == LinkValueUnlinked || i < 0)
            break;
        const int link = record(i).linkGroup != 0 ? 127 : 0;
        writeChecked(CorePort::Faders, FaderCtl(i, link, false), FaderCtl(i, link, true));
        break;
    }
    case CTL_FADER: {
        if (i < 0)
            break;
        // With sends on the faders a level of the other side is not shown.
        const bool input = msg.CH.type == CHANNEL_INPUT;
        const bool fxReturn = msg.CH.type == CHANNEL_FX;
        if (comCon::loadField(&g.faderMode) == FADER_FX_SENDS
            && ((current.type == CHANNEL_INPUT && fxReturn) || (current.type == CHANNEL_FX && input)))
            break;
        const bool source = msg.CH.type >= CHANNEL_INPUT && msg.CH.type <= CHANNEL_FX;
        const bool currentSource = current.type >= CHANNEL_INPUT && current.type <= CHANNEL_FX;
        if (comCon::loadField(&g.faderMode) == FADER_AUX_SENDS && ((current.type == CHANNEL_AUX && source)
                                               || (currentSource && msg.CH.type == CHANNEL_AUX)))
            break;
        const int fader = faderPosition(msg.CH);
        if (fader >= 0)
            moveFader(fader, record(i).fader);
        break;
    }
    case CTL_EQ:
    case CTL_EQ_GAIN: {
        // The graphic EQ's bands lie on the faders.
        const bool geqShown = GEQ_Flag != 0 && current.type >= CHANNEL_AUX && current.type <= CHANNEL_MAIN;
        if (!geqShown || i < 0 || msg.value < 0 || msg.value > LastEqBand)
            break;
        moveFader(msg.value, record(i).eq.gain[msg.value]);
        break;
    }
    case CTL_TO_AUX_VOL:
        qCDebug(lcControlCore) << "ControlCore::faderCtlHandle CTL_TO_AUX_VOL: FaderSendType" << comCon::loadField(&g.faderMode) << "CH"
                           << current.type << current.num << "msg.CH" << msg.CH.type << msg.CH.num << "msg.CH2"
                           << msg.CH2.type << msg.CH2.num;
        sendOnFaders(msg, CHANNEL_AUX, FADER_AUX_SENDS);
        break;
    case CTL_TO_FX_VOL:
        sendOnFaders(msg, CHANNEL_FX, FADER_FX_SENDS);
        break;
    case CTL_SEND_TO_CH:
        if (msg.CH2.type == CHANNEL_AUX)
            sendOnFaders(msg, CHANNEL_AUX, FADER_AUX_SENDS);
        else if (msg.CH2.type == CHANNEL_FX)
            sendOnFaders(msg, CHANNEL_FX, FADER_FX_SENDS);
        break;
    default:
        break;
    }
}

void ControlCore::sendOnFaders(const MessageCtl& msg, unsigned char busType, int faderMode)
{
    using namespace comCon;
    const StrGlobal& g = global();
    if (comCon::loadField(&g.faderBank) != BANK_LOCAL || comCon::loadField(&g.faderMode) != faderMode || msg.CH2.type != busType || msg.CH == TalkbackChannel)
        return;
    if (checkedChannelIndex(msg.CH) < 0 || checkedChannelIndex(msg.CH2) < 0)
        return;
    // Either the faders carry every source's send into the current bus, or
    // the current source's sends into every bus.
    const unionCH current = getCurrentCH();
    int fader = -1;
    if (current == msg.CH2)
        fader = faderShowing(msg.CH, true);
    else if (current == msg.CH)
        fader = faderShowing(msg.CH2, true);
    if (fader < 0)
        return;
    const unionCH shown = localSurfaceChannel(fader + 1);
    moveFader(fader, faderValue(shown, faderMode, current));
}

void ControlCore::onFaderDemo(bool on)
{
    using namespace comCon;
    // A stop that comes while the start waits below ends the start there.
    const int demo = ++m_demoGeneration;
    if (on) {
        writePack(CorePort::DspAndEffects, sendAllMuteData(127));
        writePack(CorePort::DspAndEffects, sendAllPFLData(127));
        comCon::sleep(DemoSettleMs);
        if (demo != m_demoGeneration)
            return;
        sendFaderDemo(true);
        EN_ENABlED = false;
        EN_FADER = false;
        timeControl = 0;
        TimerOption = 1;
        return;
    }
    sendFaderDemo(false);
    TimerOption = 0;
    writeChecked(CorePort::Faders, FaderUpdate(false), FaderUpdate(true));
    writeLedImage();
    // The stored mutes and PFLs and the panel's input return once the faders
    // have settled; a demonstration started meanwhile keeps them forced.
    QTimer::singleShot(DemoRestoreMs, this, [this, demo] {
        if (demo != m_demoGeneration)
            return;
        writePack(CorePort::DspAndEffects, sendAllMuteData(0));
        writePack(CorePort::DspAndEffects, sendAllPFLData(0));
        EN_ENABlED = true;
        EN_FADER = true;
    });
}

void ControlCore::sendFaderDemo(bool on)
{
    if (on) {
        comCon::appendKeyFilter(DemoKey);
        writeOnce(CorePort::Faders, DemoOn);
    } else {
        comCon::clearKeyFilter();
        writeOnce(CorePort::Faders, DemoOff);
    }
}
