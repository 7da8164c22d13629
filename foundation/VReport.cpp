/*
 * Shows message boxes from a constructor: the static helpers choose caption, buttons and icon,
 * then build a temporary VReport that is gone when the statement ends.
 */
#include "foundation/VReport.h"

#include <string>

#include "platform/Prompt.h"
#include "platform/Resources.h"

QUARVIN_IMPLEMENT_CLASS(VReport, VObject)

VReport::VReport(unsigned boxType, const char* caption, pf::Window* owner, const char* text) {
    pf::MessageBox(owner, text ? text : "", caption ? caption : "", boxType);
}

// Only for an object made with new; the helpers' temporaries must not be freed this way.
int32_t VReport::Free() {
    delete this;
    return 1;
}

void VReport::ReportText(pf::Window* owner, const char* text) {
    VReport(pf::kMbOk, nullptr, owner, text);
}

void VReport::ReportTextWithCaption(const char* caption, pf::Window* owner, const char* text) {
    VReport(pf::kMbOk, caption, owner, text);
}

void VReport::ReportError(pf::Window* owner, int stringId) {
    // Both strings are held in locals so that the pointers passed on stay valid while the
    // constructor runs.
    std::string caption = pf::LoadString(7002);
    std::string text = pf::LoadString(stringId);
    VReport(pf::kMbOk | pf::kMbIconStop, caption.c_str(), owner, text.c_str());
}

void VReport::ReportWarning(pf::Window* owner, int stringId) {
    std::string caption = pf::LoadString(8020);
    std::string text = pf::LoadString(stringId);
    VReport(pf::kMbOk | pf::kMbIconExclamation, caption.c_str(), owner, text.c_str());
}
