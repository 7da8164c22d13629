#pragma once
// The last link of the map pages' chain of sheets: the dialogs of the
// protocol floor, which the pages' own links cannot open (the Protocol
// Changes dialog of a loop whose protocol is changing).
#include <cstdint>

#include "shapes/ShapeHost.h"

namespace pf {
class Window;
}

class ProtocolSheets : public ChainedSheets {
public:
    // next: further sheets (not owned; may be null); parent: the dialogs'
    // parent window.
    explicit ProtocolSheets(ShapeSheets* next, pf::Window* parent = nullptr)
        : ChainedSheets(next), m_parent(parent) {}

    // The Protocol Changes dialog (319) for the loop's workflow: true for OK.
    bool RunProtocolChanges(ShapeView* view, MapLoop* loop, int32_t type, uint8_t protocol,
                            int32_t translated, int32_t removed) override;

private:
    pf::Window* m_parent;  // not owned; may be null
};
