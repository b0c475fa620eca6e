// What the remote controllers are told of a change: parameter records to the
// connected PC and tablet peers, levels, mutes and the play list to the
// central-control subscribers, preamp settings of expansion channels to
// expansion unit A.

#include "devices/controlcore.h"

void ControlCore::snedData(SendType, const MessageCtl&) {}

void ControlCore::sendDataHandle_CTL(SendType, const MessageCtl&) {}

void ControlCore::snedExData(SendType, MessageCtl) {}
