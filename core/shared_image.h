#pragma once

// The System V shared-memory block that holds the parameter image. It outlives
// the process, so a quick start finds the previous run's state.

namespace SharedImage {

// Attaches the block with `key`, creating it (zero-filled, mode 0600: only the
// console's own user may change the state) when absent. Returns the address or
// null on failure; *created tells whether the block was new.
unsigned char* attach(int key, bool* created = nullptr);

// Detaches a block attached with attach().
bool detach(unsigned char* address);

// Removes the block once the last process has detached it (tests only).
bool remove(int key);

} // namespace SharedImage
