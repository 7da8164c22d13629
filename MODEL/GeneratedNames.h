#pragma once
// The names of the procedures Generate makes that belong to no moment: the
// dependency procedures of a rendezvous and the path procedure of a
// splitter, and their Declare lines, which every context of the script
// library carries.

#include <cstdint>

#include "foundation/VString.h"

class WfAnchor;
class WfBusProcess;

// "IncRend_" and "DecRend_" with the rendezvous's short name.
VString IncRendName(const WfAnchor* rendezvous);
VString DecRendName(const WfAnchor* rendezvous);
// A splitter's procedure, "<short name>_TriggerAllPaths".
VString SplitterProcName(const WfAnchor* splitter);
// The Declare lines of the rendezvous' and splitters' procedures of the
// process's components, in its order; answers the number of lines.
int32_t GenDeclarations(WfBusProcess& process, VString& out);
