#include "core/prompt_wakeup.h"

#include "core/core_log.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The kernel's scheduling attributes in their first layout, which every
// kernel with sched_setattr takes (the C library has no wrapper here).
struct SchedulingAttributes {
    std::uint32_t size;
    std::uint32_t policy;
    std::uint64_t flags;
    std::int32_t nice;
    std::uint32_t priority;
    std::uint64_t runtime;      // for the ordinary policy: the slice asked for
    std::uint64_t deadline;
    std::uint64_t period;
};
static_assert(sizeof(SchedulingAttributes) == 48, "the kernel's first layout");

} // namespace

bool PromptWakeup::requestForThisThread()
{
    SchedulingAttributes attributes{};
    if (::syscall(SYS_sched_getattr, 0, &attributes, sizeof attributes, 0) != 0) {
        qCDebug(lcCore, "no scheduling attributes for this thread: %s", std::strerror(errno));
        return false;
    }
    if (attributes.policy != SCHED_OTHER)
        return true;
    // The nice value read back is passed on unchanged, so no privilege is asked for.
    attributes.size = sizeof attributes;
    attributes.flags = 0;
    attributes.runtime = SliceNs;
    attributes.deadline = 0;
    attributes.period = 0;
    if (::syscall(SYS_sched_setattr, 0, &attributes, 0) != 0) {
        qCDebug(lcCore, "short time slice refused for this thread: %s", std::strerror(errno));
        return false;
    }
    return true;
}
