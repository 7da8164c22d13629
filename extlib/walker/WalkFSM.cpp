// The library's one entry. The program hands over the window that asked,
// the workflow interface (or none) and the callback; the answer is the
// dialog's result.

#include "extlib/walker/WalkerAbi.h"
#include "extlib/walker/WalkerDialog.h"

extern "C" __attribute__((visibility("default"))) int32_t WalkFSM(void* window,
                                                                  WorkflowRef* workflow,
                                                                  WalkerCallback* callback) {
    return walker::RunWalk(static_cast<pf::Window*>(window), workflow, callback);
}
