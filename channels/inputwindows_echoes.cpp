// Incoming changes: every change of the image, made here or anywhere else,
// comes back as an echo and is redrawn from the record. Only a selection
// changes the channel shown; the source, gain and phantom power of any input
// may be the ones the shown input uses, so they refresh it whatever their
// channel; every other kind concerns only the channel shown.

#include "channels/inputwindows.h"

#include "ui_inputwindows.h"

#include "channels/channels_log.h"

#include "core/comcon_convert.h"
#include "core/comcon_surface_state.h"
#include "core/comcon_tables.h"
#include "eq/comp_view.h"
#include "eq/ctouchviewpeq.h"
#include "eq/gate_view.h"
#include "widgets/button_styles.h"
#include "widgets/channelnaming.h"
#include "widgets/colourboxes.h"
#include "widgets/uiroutes.h"


namespace {

using Route = UiRoute<InputWindows>;

constexpr int kHighPassBand = 100;   // the cut filters where a band number stands
constexpr int kLowPassBand = 200;

} // namespace

void InputWindows::onHandleUI(const MessageCtl& msg)
{
    logEcho(msg);
    constexpr UiScope any = UiScope::AnyChannel;
    constexpr UiScope shown = UiScope::CurrentChannel;
    static const Route routes[] = {
        {CTL_SELECT_CH, any, &InputWindows::onSelectChannel},
        {CTL_COPY, any, &InputWindows::onReload},
        {CTL_ALL_UPDATE, any, &InputWindows::onReload},
        {CTL_CLEAR_CH, any, &InputWindows::onReload},
        {CTL_SUB_PAGE, any, &InputWindows::onShowPage},
        {CTL_INPUT_SOURCE, any, &InputWindows::onSourceChanged},
        {CTL_GAIN, any, &InputWindows::onGainChanged},
        {CTL_48V, any, &InputWindows::onPhantomChanged},
        {CTL_COLOR, shown, &InputWindows::onColour},
        {CTL_NAME, shown, &InputWindows::onName},
        {CTL_RTA_SW, shown, &InputWindows::onAnalyser},
        {CTL_AUTO_MIX_SW, shown, &InputWindows::onAutoMix},
        {CTL_AUTO_MIX_GROUP, shown, &InputWindows::onAutoMix},
        {CTL_AUTO_MIX_CH, shown, &InputWindows::onAutoMix},
        {CTL_EQ_SELECT, shown, &InputWindows::onEqSelect},
        {CTL_PAGE, shown, &InputWindows::onPage},
        {CTL_LANGUAGE, shown, &InputWindows::onLanguage},
        {CTL_LINK, shown, &InputWindows::onLink},
        {CTL_MUTE, shown, &InputWindows::onMute},
        {CTL_PFL, shown, &InputWindows::onPfl},
        {CTL_FADER, shown, &InputWindows::onFader},
        {CTL_EQ, shown, &InputWindows::onEqBand},
        {CTL_EQ_GAIN, shown, &InputWindows::onEqBand},
        {CTL_EQ_FREQ, shown, &InputWindows::onEqBand},
        {CTL_EQ_Q, shown, &InputWindows::onEqBand},
        {CTL_EQ_SW, shown, &InputWindows::onEqSwitch},
        {CTL_EQ_RESET, shown, &InputWindows::onEqReload},
        {CTL_FX_UPDATE, shown, &InputWindows::onEqReload},
        {CTL_GATE, shown, &InputWindows::onGate},
        {CTL_GATE_SW, shown, &InputWindows::onGate},
        {CTL_COMP, shown, &InputWindows::onComp},
        {CTL_COMP_SW, shown, &InputWindows::onComp},
        {CTL_COMP_SIDECHAIN, shown, &InputWindows::onSideChain},
        {CTL_EQ_H_FREQ, shown, &InputWindows::onHighPass},
        {CTL_EQ_L_FREQ, shown, &InputWindows::onLowPass},
        {CTL_EQ_H_TYPE, shown, &InputWindows::onHighPassType},
        {CTL_EQ_L_TYPE, shown, &InputWindows::onLowPassType},
        {CTL_DELAY, shown, &InputWindows::onDelay},
        {CTL_PHASE, shown, &InputWindows::onPhase},
        {CTL_PAN, shown, &InputWindows::onPan},
        {CTL_EQ_SHELF, shown, &InputWindows::onShelf},
        {CTL_TO_MAIN, shown, &InputWindows::onMain},
        {CTL_MF, shown, &InputWindows::onMf},
        {CTL_DCA_ASSIGN, shown, &InputWindows::onDca},
        {CTL_DCA_CLEAR, shown, &InputWindows::onDca},
        {CTL_DCA_CLEAR_EXA, shown, &InputWindows::onDca},
        {CTL_DCA_CLEAR_EXB, shown, &InputWindows::onDca},
        {CTL_SEND_TO_CH, shown, &InputWindows::onSendLevel},
        {CTL_SEND_SW, shown, &InputWindows::onPrePost},
        {CTL_TO_AUX_VOL, shown, &InputWindows::onAuxLevels},
        {CTL_TO_FX_VOL, shown, &InputWindows::onFxLevels},
    };
    routeUi(this, routes, msg, CurrentCH);
}

// --- the channel and the sub-page ---------------------------------------------------

void InputWindows::onSelectChannel(const MessageCtl& msg)
{
    if (!isInput(msg.CH)) {
        qCDebug(lcChannels) << "InputWindows: no input to show at" << int(msg.CH.type) << int(msg.CH.num);
        return;
    }
    CurrentCH = msg.CH;
    reload(msg.value);
}

void InputWindows::onReload(const MessageCtl& msg)
{
    if (msg.CH == CurrentCH && isInput(CurrentCH))
        reload(msg.value);
}

void InputWindows::reload(int code)
{
    SetText();
    initStrip(CurrentCH);
    SelectWidget(CurrentCH, code == -1 ? int(comCon::CurrentIterface) : code);
}

void InputWindows::onShowPage(const MessageCtl& msg)
{
    if (msg.CH != CurrentCH || !isInput(CurrentCH))
        return;
    if (msg.value == -1)
        SelectWidget(CurrentCH, comCon::CurrentIterface);
    else if (msg.value != comCon::CurrentIterface)
        SelectWidget(CurrentCH, msg.value);
}

void InputWindows::onPage(const MessageCtl& msg)
{
    SelectWidget(CurrentCH, msg.value);
}

void InputWindows::onSourceChanged(const MessageCtl&)
{
    setSourceValue();
    setGainValue();
    set48vValue();
}

void InputWindows::onGainChanged(const MessageCtl&)
{
    setGainValue();
}

void InputWindows::onPhantomChanged(const MessageCtl&)
{
    set48vValue();
}

// --- name, colour, language, strip lamps ------------------------------------------------

void InputWindows::onColour(const MessageCtl&)
{
    Transform(comCon::channelColour(comCon::checkedChannelIndex(CurrentCH)));
}

void InputWindows::onName(const MessageCtl&)
{
    const QString name = ChannelNaming::shownName(CurrentCH);
    ui->widget_Item->setName(name);
    ui->toolButton_Key->setText(name);
}

void InputWindows::onLanguage(const MessageCtl&)
{
    SetText();
}

void InputWindows::onAutoMix(const MessageCtl&)
{
    setAutoMixValue();
}

void InputWindows::onDca(const MessageCtl&)
{
    setDcaValue();
}

void InputWindows::onLink(const MessageCtl&)
{
    const int group = record()->linkGroup;
    qCDebug(lcChannels) << "联调：：：" << group;
    ui->widget_LinkSW->setChecked(group != 0);
}

void InputWindows::onMute(const MessageCtl&)
{
    ui->widget_Item->setMute(record()->mute);
}

void InputWindows::onPfl(const MessageCtl&)
{
    ui->widget_Item->setPfl(record()->pfl);
}

void InputWindows::onFader(const MessageCtl&)
{
    ui->widget_Item->setFaderVol(record()->fader);
}

void InputWindows::onMain(const MessageCtl&)
{
    showMain(*record());
}

void InputWindows::showMain(const StrCH& rec)
{
    comCon::TButtonSW_2(ui->toolButton_Send_L, rec.mainL);
    ui->widget_Item->setLRSW(rec.mainL, 0);
    comCon::TButtonSW_2(ui->toolButton_Send_R, rec.mainR);
    ui->widget_Item->setLRSW(rec.mainR, 1);
}

// --- set-up values ------------------------------------------------------------------------

void InputWindows::onDelay(const MessageCtl& msg)
{
    // An input has one delay; another index names nothing here.
    if (msg.value != 0) {
        qCDebug(lcChannels) << "InputWindows: no delay" << msg.value;
        return;
    }
    showDelay(record()->delayL);
}

void InputWindows::onPhase(const MessageCtl&)
{
    comCon::Update_Phaser(ui->toolButton_Phase, record()->phase);
}

void InputWindows::onPan(const MessageCtl& msg)
{
    if (msg.CH2.type == CHANNEL_MAIN)
        showPan(record()->pan);
}

void InputWindows::onMf(const MessageCtl&)
{
    ui->toolButton_MF->setText(setFebk(record()->mf));
}

// --- EQ -------------------------------------------------------------------------------------

void InputWindows::onEqBand(const MessageCtl& msg)
{
    const int band = msg.value;
    if (band < 0 || band >= PeqView5::BANDS) {
        qCDebug(lcChannels) << "InputWindows: no EQ band" << band;
        return;
    }
    const StrPEQ& eq = record()->eq;
    ui->page_PEQ->setGQF(band, eq.freq[band], eq.gain[band], eq.q[band]);
    ui->widget_Item->getPeq()->setGQF(band, eq.freq[band], eq.q[band], eq.gain[band]);
}

void InputWindows::onShelf(const MessageCtl& msg)
{
    const int band = msg.value;
    if (band != 0 && band != PeqView5::BANDS - 1) {
        qCDebug(lcChannels) << "InputWindows: no shelf band" << band;
        return;
    }
    const int shape = record()->eq.shape[band];
    ui->page_PEQ->setShelfHL(band, shape);
    ui->widget_Item->getPeq()->setShelfHL(band, shape);
}

void InputWindows::onEqSwitch(const MessageCtl&)
{
    const int sw = record()->eq.sw;
    ui->page_PEQ->setSw(sw);
    ui->widget_Item->getPeq()->setBypass(sw);
}

void InputWindows::onEqReload(const MessageCtl&)
{
    ui->page_PEQ->init(CurrentCH);
    ui->widget_Item->getPeq()->setParam(record()->eq, PeqView5::BANDS);
}

void InputWindows::onHighPass(const MessageCtl&)
{
    const qint32 frequency = record()->eq.hpfFreq;
    ui->page_PEQ->setGQF(kHighPassBand, frequency, 0, 0);
    ui->widget_Item->getPeq()->setGQF(kHighPassBand, frequency, 0, 0);
}

void InputWindows::onLowPass(const MessageCtl&)
{
    const qint32 frequency = record()->eq.lpfFreq;
    ui->page_PEQ->setGQF(kLowPassBand, frequency, 0, 0);
    ui->widget_Item->getPeq()->setGQF(kLowPassBand, frequency, 0, 0);
}

void InputWindows::onHighPassType(const MessageCtl&)
{
    const int type = record()->eq.hpfType;
    ui->page_PEQ->setTyleHL(kHighPassBand, type);
    ui->widget_Item->getPeq()->setHLCutType(0, type);
}

void InputWindows::onLowPassType(const MessageCtl&)
{
    const int type = record()->eq.lpfType;
    ui->page_PEQ->setTyleHL(kLowPassBand, type);
    ui->widget_Item->getPeq()->setHLCutType(1, type);
}

void InputWindows::onEqSelect(const MessageCtl&)
{
    ui->page_PEQ->setSelectBand(comCon::EQ_Band);
}

void InputWindows::onAnalyser(const MessageCtl&)
{
    ui->page_PEQ->setSpectrumSW(comCon::isSpectrumSw);
    ui->page_PEQ->setSpectrumHighlight(comCon::isSpectrumHighlight);
}

// --- dynamics --------------------------------------------------------------------------------

// The editors check the parameter index themselves; the strip's curves
// follow the whole block.
void InputWindows::onGate(const MessageCtl& msg)
{
    ui->page_GATE->onHandleUI(msg);
    const StrGATE& gate = record()->gate;
    ui->widget_Item->getGate()->setParam(gate.threshold, GateView::kDrop, gate.sw);
}

void InputWindows::onComp(const MessageCtl& msg)
{
    ui->page_COMP->onHandleUI(msg);
    const StrCOMP& comp = record()->comp;
    ui->widget_Item->getComp()->setParam(comp.threshold, comp.ratio, comp.sw, comCon::CompGainType(comp.knee),
                                         comCon::StringToIntGain(comp.gain));
}

void InputWindows::onSideChain(const MessageCtl& msg)
{
    ui->page_COMP->onHandleUI(msg);
}

// --- sends -------------------------------------------------------------------------------------

// A destination beyond its family or without a record has no byte here
// (sendByte), so a stray bus number from a peer reads nothing.
void InputWindows::showSend(unionCH to)
{
    const unsigned char* level = sendByte(to);
    if (!level)
        return;
    const int id = MsgDataToChData(to);
    ui->widget_Item->setprogressBarValue(id, *level);
    setSliderValue(id, *level);
}

void InputWindows::onSendLevel(const MessageCtl& msg)
{
    const unionCH to = msg.CH2;
    switch (to.type) {
    case CHANNEL_FX:
    case CHANNEL_AUX:
    case CHANNEL_SLAVE_A_AUX:
    case CHANNEL_SLAVE_B_AUX: showSend(to); break;
    case CHANNEL_MAIN: showMain(*record()); break;
    case CHANNEL_MATRIX:
        if (const unsigned char* level = sendByte(to))
            setMatrixVol(MsgDataToChData(to), *level);
        break;
    default: break;
    }
}

void InputWindows::onPrePost(const MessageCtl& msg)
{
    const unionCH to = msg.CH2;
    const bool aux = to.type == CHANNEL_AUX || to.type == CHANNEL_SLAVE_A_AUX || to.type == CHANNEL_SLAVE_B_AUX;
    if (const unsigned char* prePost = aux ? sendByte(to, true) : nullptr)
        setPostText(MsgDataToChData(to), *prePost);
}

void InputWindows::onAuxLevels(const MessageCtl& msg)
{
    if (!msg.list.isEmpty()) {
        // The faders' list names local AUX buses only.
        for (const unionCH& to : msg.list) {
            if (to.type == CHANNEL_AUX)
                showSend(to);
        }
        return;
    }
    const unionCH to = msg.CH2;
    if (to.type == CHANNEL_AUX || to.type == CHANNEL_SLAVE_A_AUX || to.type == CHANNEL_SLAVE_B_AUX)
        showSend(to);
}

void InputWindows::onFxLevels(const MessageCtl& msg)
{
    if (!msg.list.isEmpty()) {
        for (const unionCH& to : msg.list) {
            if (to.type == CHANNEL_FX)
                showSend(to);
        }
        return;
    }
    // Only an effect return: another bus's fader never shows an effect level.
    if (msg.CH2.type == CHANNEL_FX)
        showSend(msg.CH2);
}
