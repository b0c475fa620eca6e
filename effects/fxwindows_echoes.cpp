// Incoming changes: every change of the image, made here or anywhere else,
// comes back as an echo and is redrawn from the record of the return shown.
// Only a selection changes the return shown; a reset or a reload redraws it
// only when it names that return. Every other kind concerns the return when
// it is the message's channel or its second channel.

#include "effects/fxwindows.h"

#include "ui_fxwindows.h"

#include "effects/effects_log.h"

#include "core/comcon_convert.h"
#include "core/comcon_surface_state.h"
#include "core/comcon_tables.h"
#include "eq/comp_view.h"
#include "eq/ctouchviewpeq.h"
#include "widgets/channelnaming.h"
#include "widgets/uiroutes.h"

namespace {

using Route = UiRoute<FxWindows>;

constexpr int kHighPassBand = 100;   // the cut filters where a band number stands
constexpr int kLowPassBand = 200;

} // namespace

void FxWindows::onHandleUI(const MessageCtl& msg)
{
    logEcho(msg);
    constexpr UiScope any = UiScope::AnyChannel;
    constexpr UiScope shown = UiScope::CurrentChannel;
    static const Route routes[] = {
        {CTL_SELECT_CH, any, &FxWindows::onSelectChannel},
        {CTL_ALL_UPDATE, any, &FxWindows::onReload},
        {CTL_CLEAR_CH, any, &FxWindows::onReload},
        {CTL_SUB_PAGE, any, &FxWindows::onShowPage},
        {CTL_COLOR, shown, &FxWindows::onColour},
        {CTL_NAME, shown, &FxWindows::onName},
        {CTL_RTA_SW, shown, &FxWindows::onAnalyser},
        {CTL_EQ_SELECT, shown, &FxWindows::onEqSelect},
        {CTL_PAGE, shown, &FxWindows::onPage},
        {CTL_LANGUAGE, shown, &FxWindows::onLanguage},
        {CTL_MUTE, shown, &FxWindows::onMute},
        {CTL_PFL, shown, &FxWindows::onPfl},
        {CTL_FADER, shown, &FxWindows::onFader},
        {CTL_EQ, shown, &FxWindows::onEqBand},
        {CTL_EQ_GAIN, shown, &FxWindows::onEqBand},
        {CTL_EQ_FREQ, shown, &FxWindows::onEqBand},
        {CTL_EQ_Q, shown, &FxWindows::onEqBand},
        {CTL_EQ_SW, shown, &FxWindows::onEqSwitch},
        {CTL_EQ_RESET, shown, &FxWindows::onEqReload},
        {CTL_FX_UPDATE, shown, &FxWindows::onEqReload},
        {CTL_COMP, shown, &FxWindows::onComp},
        {CTL_COMP_SW, shown, &FxWindows::onComp},
        {CTL_COMP_SIDECHAIN, shown, &FxWindows::onSideChain},
        {CTL_EQ_H_FREQ, shown, &FxWindows::onHighPass},
        {CTL_EQ_L_FREQ, shown, &FxWindows::onLowPass},
        {CTL_EQ_H_TYPE, shown, &FxWindows::onHighPassType},
        {CTL_EQ_L_TYPE, shown, &FxWindows::onLowPassType},
        {CTL_EQ_SHELF, shown, &FxWindows::onShelf},
        {CTL_FOOT_SW, shown, &FxWindows::onFootSwitch},
        {CTL_TO_MAIN, shown, &FxWindows::onSend},
        {CTL_SEND_TO_CH, shown, &FxWindows::onSend},
        {CTL_SEND_SW, shown, &FxWindows::onSend},
        {CTL_TO_AUX_VOL, shown, &FxWindows::onSend},
        {CTL_TO_FX_VOL, shown, &FxWindows::onSend},
        {CTL_FX_DATA, shown, &FxWindows::onFxData},
        {CTL_FX_USER_MODE, shown, &FxWindows::onLibraryEntry},
        {CTL_FX_MODE, shown, &FxWindows::onFxMode},
        {CTL_FX_PARAM, shown, &FxWindows::onFxParam},
        {CTL_FX_SW, shown, &FxWindows::onFxSwitch},
        {CTL_DCA_ASSIGN, shown, &FxWindows::onDca},
        {CTL_DCA_CLEAR, shown, &FxWindows::onDca},
        {CTL_DCA_CLEAR_EXA, shown, &FxWindows::onDca},
        {CTL_DCA_CLEAR_EXB, shown, &FxWindows::onDca},
    };
    routeUiWhen(this, routes, msg, [this](const MessageCtl& m) { return concernsShownReturn(m); });
}

bool FxWindows::concernsShownReturn(const MessageCtl& msg) const
{
    if (!isReturn(CurrentCH))
        return false;
    // Both channels are checked before anything is read: a second channel
    // beyond its type makes the message name nothing.
    const bool channelKnown = comCon::checkedChannelIndex(msg.CH) >= 0;
    const bool secondKnown = msg.CH2.isNone() || comCon::checkedChannelIndex(msg.CH2) >= 0;
    if (!channelKnown || !secondKnown) {
        qCDebug(lcEffects) << "FxWindows: an echo naming no channel" << msg.CTL << int(msg.CH.type) << int(msg.CH.num)
                           << int(msg.CH2.type) << int(msg.CH2.num);
        return false;
    }
    return msg.CH == CurrentCH || msg.CH2 == CurrentCH;
}

// --- the return and the sub-page ---------------------------------------------------------

void FxWindows::onSelectChannel(const MessageCtl& msg)
{
    if (!isReturn(msg.CH)) {
        qCDebug(lcEffects) << "FxWindows: no effect return to show at" << int(msg.CH.type) << int(msg.CH.num);
        return;
    }
    CurrentCH = msg.CH;
    reload(msg.value);
}

void FxWindows::onReload(const MessageCtl& msg)
{
    // A reset or reload of the other return leaves the one shown alone.
    if (msg.CH == CurrentCH && isReturn(CurrentCH))
        reload(msg.value);
}

void FxWindows::reload(int code)
{
    SetText();
    initStrip(CurrentCH);
    SelectWidget(CurrentCH, code == -1 ? int(comCon::CurrentIterface) : code);
}

void FxWindows::onShowPage(const MessageCtl& msg)
{
    if (msg.CH != CurrentCH || !isReturn(CurrentCH))
        return;
    if (msg.value == -1)
        SelectWidget(CurrentCH, comCon::CurrentIterface);
    else if (msg.value != comCon::CurrentIterface)
        SelectWidget(CurrentCH, msg.value);
}

void FxWindows::onPage(const MessageCtl& msg)
{
    SelectWidget(CurrentCH, msg.value);
}

// --- name, colour, language, strip lamps ------------------------------------------------

void FxWindows::onColour(const MessageCtl&)
{
    Transform(comCon::channelColour(comCon::checkedChannelIndex(CurrentCH)));
}

void FxWindows::onName(const MessageCtl&)
{
    const QString name = ChannelNaming::shownName(CurrentCH);
    ui->widget_Item->setName(name);
    ui->toolButton_Key->setText(name);
}

void FxWindows::onLanguage(const MessageCtl&)
{
    SetText();
}

void FxWindows::onDca(const MessageCtl&)
{
    ui->widget_Item->setDCA();
}

void FxWindows::onMute(const MessageCtl&)
{
    ui->widget_Item->setMute(record()->mute);
}

void FxWindows::onPfl(const MessageCtl&)
{
    ui->widget_Item->setPfl(record()->pfl);
}

void FxWindows::onFader(const MessageCtl&)
{
    ui->widget_Item->setFaderVol(record()->fader);
}

void FxWindows::onFootSwitch(const MessageCtl&)
{
    showFootSwitch(comCon::FootSW_Mode);
}

// --- sources and sends ------------------------------------------------------------------

// The send column a message names is redrawn from the image: a send of the
// return shown (its second channel, or the main bus), a source sending into
// it, or in the faders' report form every channel of the list.
void FxWindows::onSend(const MessageCtl& msg)
{
    if (!msg.list.isEmpty()) {
        if (msg.CH != CurrentCH)
            return;
        for (const unionCH other : msg.list)
            showSendColumn(comCon::checkedChannelIndex(other));
        return;
    }
    if (msg.CH == CurrentCH)
        showSendColumn(msg.CTL == CTL_TO_MAIN ? MsgDataToChData(CHANNEL_MAIN, 0) : comCon::checkedChannelIndex(msg.CH2));
    else
        showSendColumn(comCon::checkedChannelIndex(msg.CH));
}

void FxWindows::showSendColumn(int id)
{
    if (id < 0)
        return;
    refreshSendColumn(id);
    // The strip's bars show the return's own sends.
    const SendEnds ends = sendEnds(id);
    if (ends.from != CurrentCH)
        return;
    if (const unsigned char* level = sendByte(ends.from, ends.to, false))
        ui->widget_Item->setprogressBarValue(id, *level);
}

// --- effect blocks ------------------------------------------------------------------------

// The engine's echoes name the return as their channel; one that reaches the
// page through its second channel concerns another channel's bytes.
bool FxWindows::namesShownEngine(const MessageCtl& msg) const
{
    if (msg.CH == CurrentCH)
        return true;
    qCDebug(lcEffects) << "FxWindows: an effect echo for" << int(msg.CH.type) << int(msg.CH.num);
    return false;
}

void FxWindows::onFxData(const MessageCtl& msg)
{
    // 1-5: one block (its number + 1) changed; 0: the whole engine.
    if (!namesShownEngine(msg) || msg.value < 0 || msg.value > Blocks) {
        qCDebug(lcEffects) << "FxWindows: no effect data" << msg.value;
        return;
    }
    if (msg.value == 0) {
        qCDebug(lcEffects) << "FxWindows: effect data of the whole engine" << record()->eff.lastPreset;
        showWholeEngine(record()->eff.lastPreset);
        return;
    }
    const int block = msg.value - 1;
    Init_FxSet(comCon::checkedChannelIndex(CurrentCH), block);
    showBlockSwitches();
    FxMode(block, comCon::CurrentMode[CurrentCH.num * Blocks + block]);
}

void FxWindows::onLibraryEntry(const MessageCtl& msg)
{
    if (namesShownEngine(msg))
        showWholeEngine(msg.value);
}

void FxWindows::showWholeEngine(int entry)
{
    showLibraryEntry(entry);
    FxInit();
    ui->widget_Item->setFxUserName(entry);
}

void FxWindows::onFxMode(const MessageCtl& msg)
{
    const int block = msg.value;
    if (!namesShownEngine(msg) || (block != 3 && block != 4))
        return;
    Init_FxSet(comCon::checkedChannelIndex(CurrentCH), block);
    FxMode(block, comCon::CurrentMode[CurrentCH.num * Blocks + block]);
}

void FxWindows::onFxParam(const MessageCtl& msg)
{
    if (!namesShownEngine(msg))
        return;
    qCDebug(lcEffects) << "CTL_FX_PARAM" << comCon::checkedChannelIndex(CurrentCH) << msg.value;
    // Init_FxSet takes no block outside the engine.
    Init_FxSet(comCon::checkedChannelIndex(CurrentCH), msg.value / 100 - 1);
}

void FxWindows::onFxSwitch(const MessageCtl& msg)
{
    if (namesShownEngine(msg))
        showBlockSwitches();
}

// --- EQ -------------------------------------------------------------------------------------

void FxWindows::onEqBand(const MessageCtl& msg)
{
    const int band = msg.value;
    if (band < 0 || band >= PeqView5::BANDS) {
        qCDebug(lcEffects) << "FxWindows: no EQ band" << band;
        return;
    }
    const StrPEQ& eq = record()->eq;
    ui->page_PEQ->setGQF(band, eq.freq[band], eq.gain[band], eq.q[band]);
    ui->widget_Item->getPeq()->setGQF(band, eq.freq[band], eq.q[band], eq.gain[band]);
}

void FxWindows::onShelf(const MessageCtl& msg)
{
    const int band = msg.value;
    if (band != 0 && band != PeqView5::BANDS - 1) {
        qCDebug(lcEffects) << "FxWindows: no shelf band" << band;
        return;
    }
    const int shape = record()->eq.shape[band];
    ui->page_PEQ->setShelfHL(band, shape);
    ui->widget_Item->getPeq()->setShelfHL(band, shape);
}

void FxWindows::onEqSwitch(const MessageCtl&)
{
    const int sw = record()->eq.sw;
    ui->page_PEQ->setSw(sw);
    ui->widget_Item->getPeq()->setBypass(sw);
}

void FxWindows::onEqReload(const MessageCtl&)
{
    ui->page_PEQ->init(CurrentCH);
    ui->widget_Item->getPeq()->setParam(record()->eq, PeqView5::BANDS);
}

void FxWindows::onHighPass(const MessageCtl&)
{
    const qint32 frequency = record()->eq.hpfFreq;
    ui->page_PEQ->setGQF(kHighPassBand, frequency, 0, 0);
    ui->widget_Item->getPeq()->setGQF(kHighPassBand, frequency, 0, 0);
}

void FxWindows::onLowPass(const MessageCtl&)
{
    const qint32 frequency = record()->eq.lpfFreq;
    ui->page_PEQ->setGQF(kLowPassBand, frequency, 0, 0);
    ui->widget_Item->getPeq()->setGQF(kLowPassBand, frequency, 0, 0);
}

void FxWindows::onHighPassType(const MessageCtl&)
{
    const int type = record()->eq.hpfType;
    ui->page_PEQ->setTyleHL(kHighPassBand, type);
    ui->widget_Item->getPeq()->setHLCutType(0, type);
}

void FxWindows::onLowPassType(const MessageCtl&)
{
    const int type = record()->eq.lpfType;
    ui->page_PEQ->setTyleHL(kLowPassBand, type);
    ui->widget_Item->getPeq()->setHLCutType(1, type);
}

void FxWindows::onEqSelect(const MessageCtl&)
{
    ui->page_PEQ->setSelectBand(comCon::EQ_Band);
}

void FxWindows::onAnalyser(const MessageCtl&)
{
    ui->page_PEQ->setSpectrumSW(comCon::isSpectrumSw);
    ui->page_PEQ->setSpectrumHighlight(comCon::isSpectrumHighlight);
}

// --- compressor --------------------------------------------------------------------------------

// The editor checks the parameter index itself and takes the return shown
// also when the message names it as its second channel; the strip's curve
// follows the whole block.
void FxWindows::onComp(const MessageCtl& msg)
{
    onSideChain(msg);
    showCompCurve(record()->comp);
}

void FxWindows::onSideChain(const MessageCtl& msg)
{
    MessageCtl ownReturn = msg;
    ownReturn.CH = CurrentCH;
    ui->page_COMP->onHandleUI(ownReturn);
}

void FxWindows::showCompCurve(const StrCOMP& comp)
{
    ui->widget_Item->getComp()->setParam(comp.threshold, comp.ratio, comp.sw, comCon::CompGainType(comp.knee),
                                         comCon::StringToIntGain(comp.gain));
}
