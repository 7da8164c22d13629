#pragma once
// A question in a message box with Yes and No, and optionally Cancel. The
// answer codes: 1 Yes, 2 No, 0 Cancel (or any other way of closing the box).
// The asking operations format the question printf-style, at any length.
#include <cstdint>

#include "foundation/VObject.h"

namespace pf {
class Window;
}

class VYesNo : public VObject {
    QUARVIN_DECLARE_CLASS(VYesNo)

public:
    // Shows nothing.
    VYesNo() = default;
    // Shows the box with the icon type bits, unless answer is null. The value
    // in *answer on entry picks the default button: 2 No, 0 Cancel (No when
    // there is no Cancel), anything else Yes. *answer receives the code.
    VYesNo(unsigned iconType, bool withCancel, int32_t* answer, const char* text,
           const char* caption, pf::Window* owner);

    int32_t Free() override;

    // No icon, the default caption.
    static int32_t Ask(pf::Window* owner, bool withCancel, int32_t defaultAnswer,
                       const char* format, ...) __attribute__((format(printf, 4, 5)));
    static int32_t AskWarning(bool withCancel, int32_t defaultAnswer, const char* caption,
                              pf::Window* owner, const char* format, ...)
        __attribute__((format(printf, 5, 6)));
    static int32_t AskError(bool withCancel, int32_t defaultAnswer, const char* caption,
                            pf::Window* owner, const char* format, ...)
        __attribute__((format(printf, 5, 6)));
    static int32_t AskQuestion(bool withCancel, int32_t defaultAnswer, const char* caption,
                               pf::Window* owner, const char* format, ...)
        __attribute__((format(printf, 5, 6)));
};
