#include "platform/ThreadPlace.h"

#include <sched.h>

namespace pf {

int CurrentProcessor() {
    return sched_getcpu();
}

void LeaveProcessor(int processor) {
    if (processor < 0 || processor >= CPU_SETSIZE) return;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
    if (!CPU_ISSET(processor, &allowed) || CPU_COUNT(&allowed) < 2) return;
    CPU_CLR(processor, &allowed);
    // Where the system refuses, the thread stays where it is.
    (void)sched_setaffinity(0, sizeof allowed, &allowed);
}

}  // namespace pf
