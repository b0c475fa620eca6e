// The motor faders: the layer follows the selected channel, single faders
// follow level changes made elsewhere, and the fader demonstration.

#include "devices/controlcore.h"

void ControlCore::switchCH(MessageCtl) {}

void ControlCore::faderCtlHandle(SendType, const MessageCtl&) {}

void ControlCore::onFaderDemo(bool) {}

void ControlCore::sendFaderDemo(bool) {}
