#pragma once

// What the front-panel encoder adjusts after a touch: the ClickType a page
// hands comCon::setClickParam, with the ClickControl that picks the element
// named beside it. The pages set them; the message hub's encoder decoder
// steps the field they name.

namespace comCon {

enum EncoderTarget : int {
    ENCODER_NONE = -1,
    ENCODER_PLAYER_LEVEL = 0,       // player levels 0..9, recorder levels 10..19, master 100
    ENCODER_COMP = 3,               // compressor parameter
    ENCODER_EQ_GAIN = 4,            // band; the Q and the frequency follow
    ENCODER_EQ_Q = 5,
    ENCODER_EQ_FREQ = 6,
    ENCODER_CUT_FREQ = 7,           // 0 high-pass, 1 low-pass
    ENCODER_GATE = 9,               // gate parameter
    ENCODER_FX_BLOCK = 10,          // + EffectBlock: byte of that block
    ENCODER_AUX_FEEDBACK = 15,      // an AUX bus's feedback suppression
    ENCODER_GENERATOR = 19,         // 0 frequency, 1 level
    ENCODER_SOUND_CARD_LEVEL = 21,  // a level of the sound-card view; the encoder moves none
    ENCODER_AUTO_MIX_GAIN = 24,     // AUTO_MIX_GAIN_CONTROL_X or _Y below
    // Sends: comCon::setClickCH names the sender and the bus.
    ENCODER_FX_SEND = 26,
    ENCODER_AUX_SEND = 27,          // into a local or expansion AUX bus
    ENCODER_MAIN_SEND = 28,
    ENCODER_MATRIX_SEND = 29,
    ENCODER_DELAY = 30,             // 0 left, 1 right
    ENCODER_BALANCE = 31,           // the main bus's balance; with a delay chosen, that too
    ENCODER_PAN = 32,
    ENCODER_INPUT_FEEDBACK = 33,    // an input's feedback suppression
    ENCODER_TALKBACK_LEVEL = 34,
};

// The gain of auto-mix group X or Y: the ClickControl of
// ENCODER_AUTO_MIX_GAIN and the value of a CTL_AUTO_MIX message.
constexpr int AUTO_MIX_GAIN_CONTROL_X = 30;
constexpr int AUTO_MIX_GAIN_CONTROL_Y = 130;

} // namespace comCon
