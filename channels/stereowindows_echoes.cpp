// Incoming changes: every change of the image, made here or anywhere else,
// comes back as an echo and is redrawn from the record. Only a selection
// changes the stereo input shown; a reload or a reset of the other one
// changes nothing here; every other kind concerns only the input shown.

#include "channels/stereowindows.h"

#include "ui_stereowindows.h"

#include "channels/channels_log.h"

#include "core/comcon_image_access.h"
#include "core/comcon_surface_state.h"
#include "eq/curves/gate_view.h"
#include "eq/panels/gateview.h"
#include "strips/stripitem.h"
#include "widgets/uiroutes.h"

void StereoWindows::onHandleUI(const MessageCtl& msg)
{
    logEcho(msg);
    using Route = UiRoute<StereoWindows>;
    constexpr UiScope any = UiScope::AnyChannel;
    constexpr UiScope shown = UiScope::CurrentChannel;
    static const Route routes[] = {
        {CTL_SELECT_CH, any, &StereoWindows::onSelectChannel},
        {CTL_ALL_UPDATE, any, &StereoWindows::onReload},
        {CTL_CLEAR_CH, any, &StereoWindows::onReload},
        {CTL_SUB_PAGE, any, &StereoWindows::onShowPage},
        {CTL_GAIN, shown, &StereoWindows::onGain},
        {CTL_PHASE, shown, &StereoWindows::onPhase},
        {CTL_PAN, shown, &StereoWindows::onPan},
        {CTL_TO_MAIN, shown, &StereoWindows::onMain},
        {CTL_SEND_TO_CH, shown, &StereoWindows::onSendLevel},
        {CTL_SEND_SW, shown, &StereoWindows::onPrePost},
        {CTL_TO_AUX_VOL, shown, &StereoWindows::onAuxLevels},
    };
    if (!routeUi(this, routes, msg, CurrentCH))
        routeFrameUi(msg);
}

// --- the channel -----------------------------------------------------------------------------

void StereoWindows::onSelectChannel(const MessageCtl& msg)
{
    if (!isStereo(msg.CH)) {
        qCDebug(lcChannels) << "StereoWindows: no stereo input at" << int(msg.CH.type) << int(msg.CH.num);
        return;
    }
    CurrentCH = msg.CH;
    reload(msg.value);
}

void StereoWindows::onReload(const MessageCtl& msg)
{
    if (msg.CH == CurrentCH && isStereo(CurrentCH))
        reload(msg.value);
}

void StereoWindows::reload(int code)
{
    SetText();
    initStrip(CurrentCH);
    SelectWidget(CurrentCH, code == -1 ? int(comCon::CurrentIterface) : code);
}

// --- what only a stereo input shows ---------------------------------------------------------

void StereoWindows::onGain(const MessageCtl&)
{
    const StrCH& rec = *PageEdit::channelRecord(CurrentCH);
    ui->widget_Item->setGain(rec.gain);
    showGain(rec);
}
