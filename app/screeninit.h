#pragma once

// The small displays' first-start set-up. The display controller keeps tables
// of its own: the channel on each position of each display layer, a colour
// per layer and every channel's default English and Chinese name. They are
// written once, on the first normal start with a set of displays (no
// "/ScreenInit.init" yet), and the user channel names follow with the glyphs
// of their characters.
//
// Every frame carries a fresh serial (comCon::getWriteSerial) and goes to
// "SCREEN_FD" with its acknowledgement key; the writer paces them.

#include "core/comcon_types.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace ScreenInit {

struct Frame {
    QByteArray frame;
    QByteArray key;
};

// The frames of the controller's tables, in the order the controller takes
// them: clear everything, the channel of every position layer by layer, the
// layer colours, the default names (English, then Chinese, of each channel)
// and the custom layer emptied. Always FrameCount frames.
QList<Frame> tableFrames();
constexpr int FrameCount = 326;

// The characters of the Chinese default names: their glyphs go up with the
// user names'.
QString defaultNameCharacters();

// The user names of the display channels (comCon::channelNames), one name
// frame each; a channel the displays do not show is skipped. glyphText gets
// the default-name characters followed by every name sent.
QList<Frame> userNameFrames(QString* glyphText);

} // namespace ScreenInit
