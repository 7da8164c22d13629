#pragma once
// Where a thread that works ahead of the main thread runs.

namespace pf {

// The processor the calling thread runs on at the moment, or -1 where the
// system does not tell.
int CurrentProcessor();

// Moves the calling thread off `processor` for the rest of its run, onto
// the others it may run on; does nothing when there are none or the
// processor is unknown (-1). A thread made by the main thread is often
// started on the main thread's processor, beside its maker, where the two
// share that one for a tick of the system's clock or more while the others
// idle: a thread that only works ahead of the main thread calls this first
// with the main thread's processor at its making.
void LeaveProcessor(int processor);

}  // namespace pf
