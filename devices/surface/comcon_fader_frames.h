#pragma once

// Frames to the motor-fader controller on "FADER_FD". Faders are numbered
// 0-16, fader n standing at surface position n + 1. Each builder returns the
// acknowledgement key (the frame's three header bytes) instead of the frame
// when its last argument is true; an empty result means nothing to send.
//
//   A5 30 F0 L body sum   the faders of the layer shown (body: layer code,
//                         fader mode, page, right-bank mode, current channel,
//                         levels)
//   A5 30 FB 03 n level sum   one fader
//   A5 30 FA L body sum   a channel's link state with its level
//   A1 D4 B5 n            asks the controller for its mode

#include "core/comcon_types.h"

#include <QByteArray>

namespace comCon {

// The layer frame. Records what the faders were told in comCon::FaderVal
// (the body without its sum), under the write lock of comCon::lockRW. Empty,
// with FaderVal unchanged, for the custom layer of the local bank while the
// right bank shows DCAs or matrices with levels on the faders.
QByteArray FaderUpdate(bool key);

// One fader: n is the fader number (or the EQ band in the graphic-EQ mode).
QByteArray FaderUpdate(int n, int level, bool key);

// The link state of the channel with this ChannelIndex: link 127 linked,
// 0 not linked, 240 all links cleared (sent with index 0).
QByteArray FaderCtl(int index, int link, bool key);

// The mode query, waiting for the controller's answer A1 D4 B5 ...
SendPack SendGetFaderMode(int n);

} // namespace comCon
