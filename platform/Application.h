#pragma once
// The one application object of the process. Everything that shows a window,
// draws text or runs a timer needs it; the program and the test main create it
// first thing.

#include <string_view>

namespace pf {

// Creates the application object once; later calls do nothing. Under test the
// caller sets QT_QPA_PLATFORM=offscreen so no display is needed.
void InitApplication(int& argc, char** argv);

// Maps the program's library of that file name (in the program's folder) on
// a thread of its own, for a library the program loads later and keeps
// loaded until it ends (pf::LibraryLifetime::kProgram): its load then finds
// it mapped. Does nothing before InitApplication or where no thread can be
// started; the load where it is needed stays as it is.
void MapProgramLibraryAside(std::string_view fileName);

// Maps the printing system's library on a thread of its own, which the
// printer look-ups load (WaitForPrintingLibrary). One library loads at a
// time, so call it once the program's own libraries are loaded. Does
// nothing before InitApplication or where no thread can be started; the
// look-up then loads it itself.
void MapPrintingLibraryAside();

// Waits until the printing system's library mapped aside is loaded: the
// printer look-ups call it first, rather than share the time of that load.
// The rest of the start's work on the side goes on. Returns at once when
// there is none.
void WaitForPrintingLibrary();

// Waits until all the work InitApplication started on the side is over.
// Returns at once when there is none.
void FinishStartWork();

// True once InitApplication has run.
bool ApplicationExists();

// Runs the event loop until the application quits; answers its exit code.
int RunEventLoop();

// Dispatches the events waiting now (and timers that are due), then returns.
void PumpEvents();

// Deletes now the windows that were closed and are waiting for the event
// loop to go. A library that showed windows calls it before it returns, so
// that none of its code is left to run once it is unloaded.
void DeleteClosedWindows();

}  // namespace pf
