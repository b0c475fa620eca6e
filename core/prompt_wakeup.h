#pragma once

// The threads that carry a board's answer on to the line's next frame (the
// reader, the message hub, the writer) sleep nearly all the time and then
// have a few tens of microseconds of work that a line stands idle for. The
// kernel's fair scheduler lets a running thread finish its time slice
// (about 3 ms on an 8-core machine) before a thread woken on the same
// processor may run: behind a busy GUI thread, such as one building a scene
// recall's frames, each answer waited up to that long before the reader even
// read it.
//
// A thread that asks for the shortest slice is let in as soon as it wakes,
// on kernels that keep a slice per thread (Linux 6.12 on); its share of the
// processor stays what it was, and it needs no privilege. Older kernels take
// the request and ignore it.

namespace PromptWakeup {

// Asks it for the calling thread, if that runs under the ordinary policy
// (a thread given a real-time or batch policy keeps it). False when the
// kernel refused; the refusal is logged.
bool requestForThisThread();

// The slice asked for: the shortest the kernel grants.
constexpr unsigned long long SliceNs = 100'000;

} // namespace PromptWakeup
