#pragma once

// One-byte wire codes of the message kinds. Each link has its own map: PC and
// tablet peers (also the full-state dump), the DSP board and the expansion
// units. Several kinds share one code (every send level travels as 33), so the
// way back gives one representative kind for such a code.
//
// Forward functions take a CONTROL value and give the code, or -1 when the
// link has none. Backward functions take a received code and give the
// CONTROL value, or -1. Pure look-ups, callable from any thread.

namespace comCon {

int ControlToData(int ctl);
int dataToControl(unsigned int code);

int DspCtlToData(int ctl);
int dataToDspCtl(unsigned int code);

int ExCtlToData(int ctl);
int dataToExCtl(unsigned int code);

} // namespace comCon
