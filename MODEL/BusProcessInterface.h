#pragma once
// The interface objects over the open business processes that outside
// libraries (the forms generator, component libraries) receive, of
// platform/InterfaceAbi.h: `IBusProcess` over one process, which answers
// its data items, its roles and its top-level workflows (`WorkflowEnum`,
// elements `WorkflowRef`); `BusProcessEnum` over the open processes; and
// `IQuarvin`, the program. Every object counts its references (0 at
// construction; whoever hands it out adds the first; the last Release
// deletes it) and reads the model without owning or changing it.

#include <cstdint>

#include "MODEL/InterfaceText.h"

class VOrdCollect;
class WfAppModel;
class WfBusProcess;

// A new object over the process with no reference yet; the caller adds the
// first. Null for a null process or when memory cannot be had.
IBusProcess* NewBusProcessInterface(WfBusProcess* process);

// A new enumerator (no reference yet) over the processes open in the model
// now; null when memory cannot be had.
IEnumBusProcess* NewBusProcessEnum(WfAppModel* model);

// A new program object (no reference yet); null when memory cannot be had.
IQuarvin* NewMainInterface(WfAppModel* model);
