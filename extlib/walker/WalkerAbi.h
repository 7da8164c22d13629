/* The C interface between the program and the protocol walker library
 * ("<program folder>/WALKER.DLL", a shared object loaded by full path).
 *
 * The library exports one entry with C linkage:
 *
 *     int32_t WalkFSM(void* window, WorkflowRef* workflow, WalkerCallback* callback);
 *
 * `window` is the program's window that asked for the walk (opaque to the
 * library, possibly null); `workflow` the workflow walked, or null; the
 * callback moves the walk. The program holds one reference on each object
 * for the call; a library that keeps one beyond the call adds its own. The
 * objects themselves are those of platform/InterfaceAbi.h.
 */
#ifndef QUARVIN_WALKER_WALKERABI_H
#define QUARVIN_WALKER_WALKERABI_H

#include "platform/InterfaceAbi.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t (*WalkFSMFn)(void* window, WorkflowRef* workflow, WalkerCallback* callback);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* QUARVIN_WALKER_WALKERABI_H */
