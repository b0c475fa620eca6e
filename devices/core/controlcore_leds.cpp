// Which LEDs a message changes (the image is written once at its end), the
// DCA popup's direct LED requests and the tap-tempo LED of the reverb.

#include "devices/core/controlcore.h"

#include "core/comcon.h"
#include "core/image_field.h"
#include "devices/surface/comcon_board_frames.h"
#include "core/comcon_led.h"
#include "core/comcon_surface.h"
#include "core/control_fields.h"
#include "devices/core/core_log.h"

#include <cstddef>
#include <initializer_list>

namespace {

// The sigTapInit period that stops the tap LED.
constexpr int TapOff = -1;

// Local and expansion inputs: the channels a link group holds.
bool isLinkableIndex(int index)
{
    return comCon::isIndexOf(index, CHANNEL_INPUT) || comCon::isIndexOf(index, CHANNEL_SLAVE_A_INPUT)
        || comCon::isIndexOf(index, CHANNEL_SLAVE_B_INPUT);
}

// A lit LED is set to 127 and an unlit one to 0.
void setLeds(std::initializer_list<int> leds, bool lit)
{
    for (int led : leds)
        comCon::ControlLed(led, lit ? 127 : 0);
}

} // namespace

void ControlCore::LedHandleCurrentCH(const MessageCtl& msg)
{
    using namespace comCon;
    const int i = checkedChannelIndex(msg.CH);
    // The cases that read the record skip their LEDs when the channel has none.
    const StrCH* rec = i >= 0 ? &record(i) : nullptr;
    switch (msg.CTL) {
    case CTL_SELECT_CH:
    case CTL_ALL_UPDATE:
    case CTL_CLEAR_CH:
        // Selection, full update and clear refresh the user keys, the selection LEDs and the tap
        // LED together.
        Led_UserKey();
        Led_Sele_CH(msg.CH.type, msg.CH.num);
        Tapinit();
        break;
    case CTL_EQ_SELECT:
        Led_EQ_Band();
        break;
    case CTL_FX_DATA:
    case CTL_FX_USER_MODE:
    case CTL_FX_MODE:
    case CTL_FX_PARAM:
    case CTL_FX_SW:
        Tapinit();
        break;
    // The pages switch these while the LEDs follow: each read whole.
    case CTL_EQ_SW:
        if (rec)
            setLeds({LED_EQ_ON_D, LED_EQ_ON_B, LED_EQ_ON_A, LED_EQ_ON_C}, comCon::loadField(&rec->eq.sw) != 0);
        break;
    case CTL_GATE_SW:
        if (rec && typeIn(msg.CH.type, {CHANNEL_INPUT, CHANNEL_STEREO, CHANNEL_SLAVE_A_INPUT, CHANNEL_SLAVE_B_INPUT}))
            setLeds({LED_GATE_ON_B, LED_GATE_ON_A}, comCon::loadField(&rec->gate.sw) != 0);
        break;
    case CTL_COMP_SW:
        if (rec)
            setLeds({LED_COMP_ON_B, LED_COMP_ON_A}, comCon::loadField(&rec->comp.sw) != 0);
        break;
    case CTL_EQ_H_TYPE:
        if (rec)
            setLeds({LED_HIGH_CUT_A, LED_HIGH_CUT_B}, comCon::loadField(&rec->eq.hpfType) != 0);
        break;
    case CTL_EQ_L_TYPE:
        if (rec)
            setLeds({LED_LOW_CUT_A, LED_LOW_CUT_B}, comCon::loadField(&rec->eq.lpfType) != 0);
        break;
    case CTL_48V:
    case CTL_INPUT_SOURCE:
        // An input shows the phantom power of the input it takes its signal from.
        if (rec && msg.CH.type == CHANNEL_INPUT)
            ControlLed(LED_PHANTOM, record(inputSourceIndex(i)).phantom);
        else if (rec && typeIn(msg.CH.type, {CHANNEL_STEREO, CHANNEL_SLAVE_A_INPUT, CHANNEL_SLAVE_B_INPUT}))
            ControlLed(LED_PHANTOM, comCon::loadField(&rec->phantom));
        break;
    default:
        // Returning skips the due flag, so a message with no LED change writes no LED image.
        return;
    }
    m_ledImageDue = true;
}

void ControlCore::LedHandle(const MessageCtl& msg)
{
    using namespace comCon;
    switch (msg.CTL) {
    case CTL_TALKBACK_SW:
        setLeds({LED_TALKBACK_B, LED_TALKBACK_A}, loadField(&tail().talkbackOn) != 0);
        break;
    case CTL_PAGE:
        Led_Sele_CH(msg.CH.type, msg.CH.num);
        break;
    case CTL_CUSTOM_CH_CHANGE:
    case CTL_LAYER:
    case CTL_CLEAR_CH:
        Led_Layer();
        break;
    case CTL_LINK: {
        // The partners' mute and solo LEDs follow the parameters the link
        // copied to them.
        const int i = checkedChannelIndex(msg.CH);
        // This is also false for a negative index, so a channel without a record changes no LEDs.
        if (!isLinkableIndex(i))
            break;
        const int group = record(i).linkGroup;
        if (group < 1 || group > LINK_GROUPS)
            break;
        const QList<unionCH> members = linkGroup(group - 1);
        for (const unionCH& member : members) {
            // Only the partners are refreshed; the changed channel's own LEDs follow its own
            // messages.
            if (member == msg.CH)
                continue;
            LED_SoloCH(member.type, member.num);
            Led_Mute_CH(member.type, member.num);
        }
        break;
    }
    case CTL_MUTE:
        Led_UserKey();
        Led_Mute_CH(msg.CH.type, msg.CH.num);
        break;
    case CTL_PFL:
    case CTL_PFL_LED_REFRESH:
        LED_SoloCH(msg.CH.type, msg.CH.num);
        break;
    default:
        return;
    }
    m_ledImageDue = true;
}

// A direct request arrives outside messageHandle, so no message end will write the image; it is
// written here at once.
void ControlCore::onLedHandle(int led, int value)
{
    comCon::ControlLed(led, value);
    writeLedImage();
}

// The reverb delay becomes the tap period only when the selected channel is an FX channel with a
// record, its reverb switch is on and the reverb's mode supports tap. Every other case emits -1. A
// signal is emitted on every call, even when the period is unchanged.
void ControlCore::Tapinit()
{
    using namespace comCon;
    const unionCH current = getCurrentCH();
    const int i = checkedChannelIndex(current);
    if (current.type == CHANNEL_FX && i >= 0) {
        const unsigned char* rec = recordBytes(i);
        const int reverb = fxBlockFirstByte(FX_REV);
        // The effects page edits the block and its mode meanwhile.
        const unsigned char mode = loadField(&CurrentMode[fxModeIndex(current.num, FX_REV)]);
        if (loadField(&rec[reverb]) != 0 && reverbModeHasTap(mode)) {
            // TimeDel_int converts the reverb's delay parameter into the period in ms that
            // sigTapInit takes.
            emit sigTapInit(TimeDel_int(loadField(&rec[reverb + REVERB_DELAY_PARAMETER])));
            return;
        }
    }
    emit sigTapInit(TapOff);
}
