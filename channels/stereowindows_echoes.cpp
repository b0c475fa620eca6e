// Incoming changes: every change of the image, made here or anywhere else,
// comes back as an echo and is redrawn from the record. Only a selection
// changes the stereo input shown; a reload or a reset of the other one
// changes nothing here; every other kind concerns only the input shown.

#include "channels/stereowindows.h"

#include "ui_stereowindows.h"

#include "channels/channels_log.h"

#include "core/comcon_image_access.h"
#include "eq/curves/gate_view.h"
#include "eq/panels/gateview.h"
#include "strips/stripitem.h"
#include "widgets/uiroutes.h"

void StereoWindows::onHandleUI(const MessageCtl& msg)
{
    logEcho(msg);
    using Route = UiRoute<StereoWindows>;
    constexpr UiScope shown = UiScope::CurrentChannel;
    static const Route routes[] = {
        {CTL_GAIN, shown, &StereoWindows::onGain},
    };
    if (!routeUi(this, routes, msg, CurrentCH))
        routeFrameUi(msg);
}

// --- what only a stereo input shows ---------------------------------------------------------

void StereoWindows::onGain(const MessageCtl&)
{
    const StrCH& rec = *PageEdit::channelRecord(CurrentCH);
    ui->widget_Item->setGain(rec.gain);
    showGain(rec);
}
