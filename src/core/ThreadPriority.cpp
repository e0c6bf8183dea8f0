#include "core/ThreadPriority.h"

#include <sys/resource.h>
#include <unistd.h>

namespace tarn {

void lowerThisThreadsPriority()
{
    // On Linux the nice value is the thread's own; raising it is always allowed.
    constexpr int kBackground = 10;
    const int current = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    if (current < kBackground)
        static_cast<void>(setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kBackground));
}

} // namespace tarn
