/*
 * Asks a yes/no question and turns the button pressed into an answer code. The static asking
 * operations differ only in icon and caption: each collects its variable arguments and passes them
 * to AskWith, which formats the text and builds a temporary object. The constructor of that object
 * shows the box, and one integer carries the default answer in and the user's answer out.
 */
#include "foundation/VYesNo.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Prompt.h"

QUARVIN_IMPLEMENT_CLASS(VYesNo, VObject)

namespace {

// The whole formatted text, however long: questions carry paths.
std::string FormatText(const char* format, va_list args) {
    if (format == nullptr) return {};
    va_list copy;
    va_copy(copy, args);
    // The first pass only measures: with no buffer it answers the length without the terminator.
    // For "Save?" that is 5, so the buffer gets 6 bytes. It works on a copy because a va_list
    // cannot be read twice, and the second pass still needs args.
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // A formatting error and an empty result both end as the empty text.
    if (n <= 0) return {};
    std::vector<char> buffer(static_cast<size_t>(n) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    return std::string(buffer.data(), static_cast<size_t>(n));
}

int32_t AskWith(unsigned icon, bool withCancel, int32_t defaultAnswer, const char* caption,
                pf::Window* owner, const char* format, va_list args) {
    std::string text = FormatText(format, args);
    int32_t answer = defaultAnswer;
    // The object is needed only for its constructor, which has overwritten answer by the time the
    // next line runs.
    VYesNo box(icon, withCancel, &answer, text.c_str(), caption, owner);
    return answer;
}

}  // namespace

VYesNo::VYesNo(unsigned iconType, bool withCancel, int32_t* answer, const char* text,
               const char* caption, pf::Window* owner) {
    if (answer == nullptr) return;
    // Buttons, icon and default button are separate bits of one value. Without Cancel and with
    // *answer 0, the result is kMbYesNo, the icon bits and kMbDefButton2.
    unsigned type = (withCancel ? pf::kMbYesNoCancel : pf::kMbYesNo) | iconType;
    // A default of 0 means Cancel; without a Cancel button the closest
    // button is No, not a third button that is not there.
    if (*answer == 0)
        type |= withCancel ? pf::kMbDefButton3 : pf::kMbDefButton2;
    else if (*answer == 2)
        type |= pf::kMbDefButton2;
    else
        type |= pf::kMbDefButton1;
    // A result other than IDYES or IDNO becomes 0, even when the box was built without a Cancel
    // button.
    int result = pf::MessageBox(owner, text ? text : "", caption ? caption : "", type);
    *answer = result == pf::IDYES ? 1 : (result == pf::IDNO ? 2 : 0);
}

int32_t VYesNo::Free() {
    delete this;
    return 1;
}

int32_t VYesNo::Ask(pf::Window* owner, bool withCancel, int32_t defaultAnswer, const char* format,
                    ...) {
    va_list args;
    va_start(args, format);
    int32_t answer = AskWith(0, withCancel, defaultAnswer, nullptr, owner, format, args);
    va_end(args);
    return answer;
}

int32_t VYesNo::AskWarning(bool withCancel, int32_t defaultAnswer, const char* caption,
                           pf::Window* owner, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int32_t answer =
        AskWith(pf::kMbIconExclamation, withCancel, defaultAnswer, caption, owner, format, args);
    va_end(args);
    return answer;
}

int32_t VYesNo::AskError(bool withCancel, int32_t defaultAnswer, const char* caption,
                         pf::Window* owner, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int32_t answer =
        AskWith(pf::kMbIconStop, withCancel, defaultAnswer, caption, owner, format, args);
    va_end(args);
    return answer;
}

int32_t VYesNo::AskQuestion(bool withCancel, int32_t defaultAnswer, const char* caption,
                            pf::Window* owner, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int32_t answer =
        AskWith(pf::kMbIconQuestion, withCancel, defaultAnswer, caption, owner, format, args);
    va_end(args);
    return answer;
}
