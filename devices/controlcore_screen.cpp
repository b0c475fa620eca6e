// The small displays of the fader strips: the frames of each message, the
// paced fader-value and layer refreshes, and the frames held back while the
// display controller is busy.

#include "devices/controlcore.h"

void ControlCore::ScreenHandle(SendType, const MessageCtl&) {}

void ControlCore::onFaderScreenUpdate() {}

void ControlCore::onTimerScreenFader() {}

void ControlCore::onLayerChange() {}

void ControlCore::onLayerTimerout() {}

void ControlCore::onScreenState(int) {}
