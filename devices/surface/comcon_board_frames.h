#pragma once

// Frames to the preamp gain board ("GAIN_FD") and the effect processor
// ("GAIN_FX_FD"), both on the serial line of "GAIN_FX_FD", and the DSP's mode
// query. Each builder returns the acknowledgement key (the four header bytes)
// instead of the frame when its last argument is true; an empty result means
// nothing to send.
//
//   gain     D1 32 33 t, N, B3 A5 n t data s1, sum of the inner block
//   effect   D2 32 33 t, N, body, sum

#include "core/comcon_types.h"

#include <QByteArray>

namespace comCon {

// Preamp gain frame. Type 1: one gain (channel -1 the current channel, else
// the input source of the channel with this ChannelIndex); type 2: the gains
// and phantom power of all 16 inputs' sources; type 4 (sent as type 2, for a
// scene recall): gains zero and the inputs' own phantom power. Other types
// give nothing.
QByteArray ChartoByteArray_Gain(int type, int channel, bool key);

// Effect-processor frame. The processor has four units; unit u takes its
// parameters from channel record 19 + u and its reverb and modulation modes
// from comCon::CurrentMode. Type 1: one parameter kind of the unit of the
// channel (ChannelIndex 19-22); type 2: all four units; type 3: the unit of
// the channel; type 4: a foot switch (channel 0 or 1) with its function.
QByteArray FxToData(int type, int kind, int channel, bool key);

// The effect-processor kind of parameter p of effect block b (EffectBlock),
// or -1 when the processor has no kind for it: such a parameter is not sent.
// The switch of each block is its parameter 0.
int FxParamKind(int block, int parameter);

// Record byte of parameter 0 (the switch) of effect block b (EffectBlock) in
// an effect return's record (comCon::effectBlock); -1 for no block.
int fxBlockFirstByte(int block);

// Kinds of the reverb and modulation modes in a type-1 effect frame.
constexpr int FX_KIND_REVERB_MODE = 100;
constexpr int FX_KIND_MODULATION_MODE = 101;

// The DSP mode query n, waiting for the answer A1 D3 B5 ...
SendPack SendGetDspMode(int n);

// Header, N (the body's length with its sum), body, 8-bit sum of the body:
// how the gain board, the effect processor and the motor-fader controller
// (comcon_fader_frames.h) frame what they are sent.
QByteArray boardFrame(const QByteArray& header, const QByteArray& body);

// A1 board B5 n: mode query n to a board (D3 the DSP, D4 the motor-fader
// controller), waiting for the answer that starts with the same four bytes.
SendPack boardModeQuery(unsigned char board, int n);

} // namespace comCon
