#pragma once
// A message to the user in a message box: a plain report, an error or a
// warning. Constructing one shows it at once; the button pressed is not kept.
#include <cstdint>

#include "foundation/VObject.h"

namespace pf {
class Window;
}

class VReport : public VObject {
    QUARVIN_DECLARE_CLASS(VReport)

public:
    // Shows the box (platform box type bits: buttons and icon) owned by the
    // owner window (none: no owner). A null caption shows the default one.
    VReport(unsigned boxType, const char* caption, pf::Window* owner, const char* text);

    int32_t Free() override;

    // An OK box with the default caption.
    static void ReportText(pf::Window* owner, const char* text);
    static void ReportTextWithCaption(const char* caption, pf::Window* owner, const char* text);
    // Caption string 7002, the string-table text of the id, stop icon, OK.
    static void ReportError(pf::Window* owner, int stringId);
    // Caption string 8020, the string-table text of the id, exclamation, OK.
    static void ReportWarning(pf::Window* owner, int stringId);
};
