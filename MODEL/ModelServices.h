#pragma once
// The services the model needs from the floors above it. Each is a small
// interface declared here and implemented above: the script bridge
// (script/), the consistency walk (check/) and the program's built-in
// bitmaps (the application). The application builds them at start and hands
// them to the application model, which hands them to every process it makes;
// a test hands in its own. A service that is absent answers as the model
// does without it: scripts switched off, a walk that fails, no built-in icon.

#include <cstdint>

class ScriptEngine;
class VBitMap;
class WfBusProcess;
class WfWorkflow;

// The walk over the map that the consistency check runs from the primary
// workflow.
class CheckWalk {
public:
    virtual ~CheckWalk() = default;
    // Non-zero when the walk failed or was cancelled.
    virtual int32_t Walk(WfBusProcess& process, WfWorkflow& primary, int32_t generate) = 0;
};

// The program's built-in workflow icons.
class BuiltInIcons {
public:
    virtual ~BuiltInIcons() = default;
    // The icon of the index 1..7, owned by the program; null for another
    // index.
    virtual VBitMap* GetBuiltInIcon(int32_t index) = 0;
};

struct ModelServices {
    ScriptEngine* scripts = nullptr;  // not owned
    CheckWalk* walk = nullptr;        // not owned
    BuiltInIcons* icons = nullptr;    // not owned
};
