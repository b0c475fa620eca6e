#pragma once

// Conversions between raw parameter encodings and the numbers and texts shown
// or stored. All are pure; only FxUserModeName reads the UI language.

#include <QString>

#include <array>

// Fader step (0..250, 190 = 0 dB) as text: "-120.0dB", "0dB", "+0.2dB".
QString QString_Vol(int step);
// The same law without the unit, where a caption carries it (the signal
// generator's and the auto-mixer's gain): "-120.0", "0", "+0.2".
QString SignalString_Vol(int step);
// Pan or balance 0..200 (100 = centre): "L  40%", "L = R ", "R  100%".
QString QString_Pan(int pan);
// Preamp gain step in dB: step 48 is 0.0, step 0 is -32.0.
float Int_Gain(int step);
// Compressor threshold (raw - 50 dB): "-50.0dB", "0dB", "+10.0dB".
QString CompTH(int threshold);

namespace comCon {

// The fader law as whole dB, truncated toward zero (step 214 -> 4).
int StringToIntGain(int step);

// EQ band gain (120 = 0 dB, tenths of a dB) and Q (ten times the Q) as shown.
double GainToShowValue(unsigned char gain);
double QToShowValue(unsigned char q);

// Compressor ratio for raw 0..99; 0 for 100 and above or below 0, which the
// pages show as infinite.
float CompRatio(int ratio);
// Knee width the compressor curve draws: 1 -> 20, 2 -> 50, otherwise 0.
int CompGainType(int knee);

// Meter dB to a bar step 0..127 (peer meter payload, small displays).
int dbToLevel(int db);

// Switch toggles: 0 becomes on (127, or 190 = 0 dB for a send to main), any
// other value becomes 0.
void Shift_SW(unsigned char* value);
void Shift_SW(int* value);
void Shift_SW_Main(unsigned char* value);

// v in lower-case hexadecimal, at least two digits ("05", "7f", "12c"): the
// unit of every number in the stored text files.
QString ToHex_Char(int v);

// The builders of the stored texts append their numbers in place, two digits
// per byte from a table, without a string per byte: a whole-console save
// writes tens of thousands of them.
// Appends the low byte of `value` as two lower-case hex digits.
void appendHexByte(QString& text, int value);
// Appends `value`, clamped to 0..65535, as four hex digits, high byte first.
void appendHexWord(QString& text, int value);

// Effect parameter texts for a raw step 0..127; a step outside that range
// gives the fixed text noted.
QString Percent_QString(int step);     // "0 %"
QString Tone_QString(int step);        // -12..12 for 52..76, "0" otherwise
QString Filter_QString(int step);      // "0 Hz"
QString DelTime_QString(int step);     // "0 ms"
QString PreHP_QString(int step);       // "0 Hz"
QString Delay_QString(int step);       // "0 ms"
QString TimeRev_QString(int step);     // "0 %"
QString PreLP_QString(int step);       // "1500 Hz"
QString TimeDel_QString(int step);     // "18 ms"
QString Rate_list(int step);           // "0 Hz"
QString Tone_list(int step);           // "-12 dB"
// Delay time in ms (18 outside 0..127); also the tap-tempo time.
int TimeDel_int(int step);

// Tone in dB and modulation rate in Hz by raw step.
extern const std::array<float, 128> P_Tone;
extern const std::array<float, 128> P_Mode_Rate;

// Name of factory effect preset 1..20 in the current UI language; empty for
// any other number or language.
QString FxUserModeName(int preset);

} // namespace comCon
