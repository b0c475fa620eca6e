#pragma once

// The System V shared-memory block that holds the parameter image. It outlives
// the process, so a quick start finds the previous run's state.

#include <QString>

namespace SharedImage {

// Attaches the block with `key`, creating it (zero-filled, mode 0600: only the
// console's own user may read or change the state) when absent. An existing
// block is taken only when it is exactly the image's size, was created by and
// belongs to this process's user and is closed to group and others: a block
// another local user made first would let them read and change the console.
// The key 0 (a private block no other run could find again) is refused.
// Returns the address, or null with the reason in *why; *created tells
// whether the block was new.
unsigned char* attach(int key, bool* created = nullptr, QString* why = nullptr);

// Attaches like attach(), but only as the block's one user: when another
// live process has it attached as well (a second console started with the
// same key would change the same state behind the first one's back), the
// block is detached again and null returned with the reason.
unsigned char* attachAlone(int key, bool* created = nullptr, QString* why = nullptr);

// Detaches a block attached with attach().
bool detach(unsigned char* address);

// Removes the block once the last process has detached it (tests only).
bool remove(int key);

} // namespace SharedImage
