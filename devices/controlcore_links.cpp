// A change beyond its own channel: link-group members, channels sharing an
// input source, and the short path of the messages from fader reports.

#include "devices/controlcore.h"

#include "core/comcon.h"

namespace {

constexpr int LocalInputs = 16;

} // namespace

void ControlCore::LinkHandle(SendType, const MessageCtl&) {}

void ControlCore::inputSounrceLinkHandle(int kind, QList<int>& visited, int input)
{
    // Only the 16 local inputs have source groups.
    if (input < 0 || input >= LocalInputs)
        return;
    comCon::inputSounrceLinkHandle(kind, visited, input);
}

void ControlCore::faderHandle(SendType, MessageCtl) {}
