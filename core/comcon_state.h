#pragma once

// Shared state of the console: everything more than one part of the program
// touches lives in namespace comCon, split by area into the headers below.
// Each area says which thread writes what and which lock guards it, and has a
// reset beside it; resetSharedState() runs them all. Nothing here is ever
// instantiated. New state belongs to the object that owns it, not here.

#include "core/comcon_gate.h"
#include "core/comcon_image_access.h"
#include "core/comcon_meters.h"
#include "core/comcon_peers.h"
#include "core/comcon_surface_state.h"
#include "core/comcon_tables.h"

namespace comCon {

// Returns every area to the state the process has at start: no image
// attached, tables empty, no peers, gates open, meters at zero, surface dark.
// Tests run it before each private world; never called while other threads
// run.
void resetSharedState();

// Waits ms milliseconds on a monotonic clock while the thread's events keep
// being handled (the caller's event loop does not freeze). GUI thread only.
void sleep(unsigned ms);

// Reads the MAC address of the network interface (Platform::macAddress) into
// SysData.mac; 0 on success, -1 (and six zeros) when it cannot be had.
int get_mac();

} // namespace comCon

// Factory values of the channel records.
class DataHandle {
public:
    static void defaultData();
};
