#pragma once
// The record behind one item of a protocol tree: what the item stands for.
#include <cstdint>

#include "platform/TreeView.h"

class WfWorkflow;

struct ProtocolTreeNode {
    enum Kind { kRoot = 0, kWorkflow = 1, kStates = 2, kActs = 4, kExceptionState = 6 };

    int kind = kRoot;
    WfWorkflow* workflow = nullptr;  // null for the root; not owned
    uint8_t stateCode = 0;           // the exception state's code
    pf::TreeItem item = 0;
};
