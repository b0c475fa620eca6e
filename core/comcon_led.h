#pragma once

// The LED logic of the front panel: which LEDs of the LED image
// (comCon::LED_Data) are lit, decided from the parameter image, the layer
// shown and a few shared flags. These functions only change bits; their
// callers write the image to "LED_DEV_FD" (charToByteArray_LED gives the
// bytes). Safe to call from any thread: every bit change is atomic.

#include <QByteArray>

namespace comCon {

// LEDs with a meaning of their own besides the strips' select, mute and solo
// LEDs (see ledSelect/ledMute/ledSolo).
enum PanelLed {
    LED_EQ_BAND_1 = 1, LED_EQ_BAND_2 = 0, LED_EQ_BAND_3 = 83, LED_EQ_BAND_4 = 19, LED_EQ_BAND_5 = 84,
    LED_LOW_CUT_A = 2, LED_LOW_CUT_B = 4,
    LED_HIGH_CUT_A = 3, LED_HIGH_CUT_B = 20,
    LED_EQ_ON_A = 17, LED_EQ_ON_B = 35, LED_EQ_ON_C = 36, LED_EQ_ON_D = 81,
    LED_DCA_ASSIGN = 18,
    LED_COMP_ON_A = 33, LED_COMP_ON_B = 50,
    LED_GATE_ON_A = 49, LED_GATE_ON_B = 80,
    LED_PHANTOM = 51,
    LED_HAS_GATE = 52,
    LED_AUX_SENDS_ON_FADERS = 34,
    LED_FX_SENDS_ON_FADERS = 82,
    LED_USER_KEY_1 = 113, LED_USER_KEY_2 = 129, LED_USER_KEY_3 = 145, LED_USER_KEY_4 = 161,
    LED_USER_KEY_5 = 114, LED_USER_KEY_6 = 130, LED_USER_KEY_7 = 146, LED_USER_KEY_8 = 162,
    LED_TALKBACK_A = 117, LED_TALKBACK_B = 181,
    LED_SELECTION_A = 128, LED_SELECTION_B = 144,
    LED_STEREO_SELECT = 133, LED_STEREO_MUTE = 134, LED_STEREO_SOLO = 118,
    LED_DIGITAL_SELECT = 149, LED_DIGITAL_MUTE = 150, LED_DIGITAL_SOLO = 198,
    LED_MATRIX_LAYER = 338,
    LED_SCENE_MODE_3 = 339, LED_SCENE_MODE_2 = 340, LED_SCENE_MODE_1 = 345,
    LED_TAP = 341,
    LED_PANEL_LOCK = 342,
    LED_DCA_LAYER = 343,
    LED_PAGE_1 = 358, LED_PAGE_0 = 360,
    LED_EXPANSION = 361,
};

// The select, mute and solo LEDs of a surface position 1-17; -1 outside.
int ledSelect(int position);
int ledMute(int position);
int ledSolo(int position);

// Lights the LED when value is non-zero, darkens it when zero.
void ControlLed(int led, int value);

// 1 when the LED's bit is set in a 56-byte image, else 0 (also for a short
// image or a number outside it).
int BytToint_Led(const QByteArray& image, int led);

// The 56 bytes of the LED image for the LED device (type 1; any other type
// gives nothing to write).
QByteArray charToByteArray_LED(int type);

// The 62-byte demonstration image, all 00 and all FF on alternate calls,
// starting with 00.
QByteArray LED_Demo();

// One blink step of the sends-on-faders keys, the panel lock, the DCA layer
// and the expansion key; the control core calls it every 250 ms.
void LED_Flash();

// Lights the select LED of a pressed select key (24 stereo, 27 digital,
// 50-66 positions 1-17); nothing is cleared.
void Led_Sele_Key(int key);

// The selection refresh: select LEDs, section LEDs of the channel, the
// sends-on-faders keys and the EQ band keys.
void Led_Sele_CH(int type, int num);

// The sends-on-faders keys and the strips that carry sends, for the selected
// channel's ChannelIndex and the fader mode.
void Led_Post_Value(int index, int mode);

// The EQ band keys from comCon::EQ_Band and the current channel.
void Led_EQ_Band();

// A channel's mute LEDs (lit while not muted) and solo LEDs (lit while its
// PFL is on), on its strips and its dedicated keys.
void Led_Mute_CH(int type, int num);
void LED_SoloCH(int type, int num);

// The layer keys and every strip's mute and solo LEDs, after a selection
// refresh of the current channel.
void Led_Layer();

// Scene-load mode LEDs from comCon::LoadMode.
void Led_UserMode();

// User-key LEDs from comCon::CustomKey.
void Led_UserKey();

// The whole image from the state: Led_Layer, Led_UserMode, Led_UserKey.
void Led_init();

} // namespace comCon
