// Incoming changes: every change of the image, made here or anywhere else,
// comes back as an echo and is redrawn from the record. Only a selection
// changes the channel shown, and a copy reloads it like an update (the
// frame's rows); the source, gain and phantom power of any input may be the
// ones the shown input uses, so they refresh it whatever their channel; every
// other kind concerns only the channel shown.

#include "channels/inputwindows.h"

#include "ui_inputwindows.h"

#include "channels/channels_log.h"

#include "core/comcon_convert.h"
#include "core/comcon_tables.h"
#include "eq/curves/comp_view.h"
#include "eq/curves/ctouchviewpeq.h"
#include "eq/curves/gate_view.h"
#include "widgets/button_styles.h"
#include "widgets/channelnaming.h"
#include "widgets/colourboxes.h"
#include "widgets/uiroutes.h"

namespace {

using InputRoute = UiRoute<InputWindows>;

} // namespace

void InputWindows::onHandleUI(const MessageCtl& msg)
{
    logEcho(msg);
    constexpr UiScope any = UiScope::AnyChannel;
    constexpr UiScope shown = UiScope::CurrentChannel;
    static const InputRoute routes[] = {
        {CTL_COPY, any, &InputWindows::onReload},
        {CTL_INPUT_SOURCE, any, &InputWindows::onSourceChanged},
        {CTL_GAIN, any, &InputWindows::onGainChanged},
        {CTL_48V, any, &InputWindows::onPhantomChanged},
        {CTL_AUTO_MIX_SW, shown, &InputWindows::onAutoMix},
        {CTL_AUTO_MIX_GROUP, shown, &InputWindows::onAutoMix},
        {CTL_AUTO_MIX_CH, shown, &InputWindows::onAutoMix},
        {CTL_LINK, shown, &InputWindows::onLink},
        {CTL_DELAY, shown, &InputWindows::onDelay},
        {CTL_MF, shown, &InputWindows::onMf},
        {CTL_TO_FX_VOL, shown, &InputWindows::onFxLevels},
    };
    if (!routeUi(this, routes, msg, CurrentCH))
        routeFrameUi(msg);
}

// --- source, gain and phantom power ---------------------------------------------------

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

// --- strip lamps and set-up values -----------------------------------------------------

void InputWindows::onAutoMix(const MessageCtl&)
{
    setAutoMixValue();
}

void InputWindows::onLink(const MessageCtl&)
{
    const int group = record()->linkGroup;
    qCDebug(lcChannels) << "联调：：：" << group;
    ui->widget_LinkSW->setChecked(group != 0);
}

void InputWindows::onDelay(const MessageCtl& msg)
{
    // An input has one delay; another index names nothing here.
    if (msg.value != 0) {
        qCDebug(lcChannels) << "InputWindows: no delay" << msg.value;
        return;
    }
    showDelay(record()->delayL);
}

void InputWindows::onMf(const MessageCtl&)
{
    ui->toolButton_MF->setText(setFebk(record()->mf));
}

// --- gate and effect sends ---------------------------------------------------------------

// The editor checks the parameter index itself; the strip's curve follows
// the whole block.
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
