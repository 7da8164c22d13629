#pragma once
// The designer's moment scripts of an anchor carry their moment in the name
// of their first procedure ("<short name>_<moment>"): after the short name
// changed, after loading and after a paste, the first procedure of every
// such script is renamed to match.

#include <cstdint>

class BasicProcess;
class WfAnchor;

// Renames the first procedure of every non-empty script of the anchor's
// user lists "Sub <prefix>_<moment>()" (the prefix is the short name when
// none is given), keeping what stands before the header (comment lines) and
// after it. The process's procedure scan is used when no host is given.
// Answers 1, or 0 when a script without any procedure was met (it stays as
// it is).
int32_t NormaliseScriptNames(WfAnchor& anchor, const char* prefix, BasicProcess* host);
