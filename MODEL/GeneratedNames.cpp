/*
 * Builds procedure names from resource texts and anchors' short names, and gathers the matching
 * Declare lines for a process. GenDeclarations uses the same name functions that callers do, so a
 * declared name and a separately requested one agree.
 */
#include "MODEL/GeneratedNames.h"

#include <string>

#include "MODEL/WfAnchor.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfRendezvous.h"
#include "MODEL/WfSplitter.h"

namespace {

constexpr int32_t kTriggerAllPaths = 22301;
constexpr int32_t kDeclareSplitter = 22320;
constexpr int32_t kDeclareIncRend = 22321;
constexpr int32_t kDeclareDecRend = 22322;
constexpr int32_t kIncRendPrefix = 22343;
constexpr int32_t kDecRendPrefix = 22344;

// A null anchor counts as an empty name, so IncRendName then gives the prefix alone.
std::string Short(const WfAnchor* anchor) {
    return anchor != nullptr ? anchor->GetShortName().Str() : std::string();
}

// The form's one %s replaced by the name (the form is a resource text and
// never a printf format).
std::string WithName(int32_t form, const std::string& name) {
    std::string text = LoadedString(form).Str();
    // Only the first %s is replaced, and a form without one comes back unchanged.
    const size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, name);
    return text;
}

}  // namespace

VString IncRendName(const WfAnchor* rendezvous) {
    return VString(LoadedString(kIncRendPrefix).Str() + Short(rendezvous));
}

VString DecRendName(const WfAnchor* rendezvous) {
    return VString(LoadedString(kDecRendPrefix).Str() + Short(rendezvous));
}

VString SplitterProcName(const WfAnchor* splitter) {
    return VString(Short(splitter) + "_" + LoadedString(kTriggerAllPaths).Str());
}

// Replaces whatever out held. Two splitters and one rendezvous answer 1 + 1 + 2 = 4.
int32_t GenDeclarations(WfBusProcess& process, VString& out) {
    int32_t lines = 0;
    std::string text;
    VOwnedCollect<WfComponent>& components = process.GetComponents();
    for (int32_t i = 0; i < components.GetCount(); ++i) {
        WfComponent* component = components.At(i);
        // Other component types, and null entries, fail both casts and add nothing.
        if (auto* splitter = dynamic_cast<WfSplitter*>(component)) {
            text += WithName(kDeclareSplitter, SplitterProcName(splitter).Str());
            lines += 1;
        } else if (auto* rendezvous = dynamic_cast<WfRendezvous*>(component)) {
            text += WithName(kDeclareIncRend, IncRendName(rendezvous).Str());
            text += WithName(kDeclareDecRend, DecRendName(rendezvous).Str());
            lines += 2;
        }
    }
    // No separator was put between the forms, so any line break comes from the resource texts.
    out = VString(text);
    return lines;
}
