#pragma once
// The font common dialog: the designer picks a face, a size, the weight,
// italic, underline and strike-out. On screen it is the toolkit's font
// dialog. Under test a FontDialogScript answers it in order from a queue the
// test fills and records every request, as the prompt service's script does
// for message boxes; a request without a queued answer is reported and
// answered with Cancel.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/Font.h"

namespace pf {

class Window;

struct FontDialogRequest {
    Window* owner = nullptr;
    // The dialog starts from this font when set.
    bool hasInitial = false;
    LogFont initial;
    // Both non-zero: only sizes from minPoints to maxPoints are accepted.
    int32_t minPoints = 0;
    int32_t maxPoints = 0;
    // Placed in the size field before the dialog opens; 0: none.
    int32_t pointSize = 0;
    // Scalable (outline) screen faces only.
    bool trueTypeOnly = true;
};

struct FontDialogResult {
    bool ok = false;  // false: cancelled
    LogFont font;     // face, weight, italic, underline, strike-out, character set
    // The chosen size in tenths of a point (10.5 points: 105).
    int32_t pointSizeTenths = 0;
};

FontDialogResult ShowFontDialog(const FontDialogRequest& request);

// Switches the font dialog to scripted answers for its lifetime; scripts
// nest (the innermost answers).
class FontDialogScript {
public:
    using FailureReporter = void (*)(const std::string& message);

    // Without a reporter a problem is written to stderr and the process
    // aborts at the script's end, so that no test passes over it.
    explicit FontDialogScript(FailureReporter reporter = nullptr);
    ~FontDialogScript();
    FontDialogScript(const FontDialogScript&) = delete;
    FontDialogScript& operator=(const FontDialogScript&) = delete;

    // Queues OK with the face, the size in tenths of a point, the weight and
    // the flags of `font` (its height is not read).
    FontDialogScript& Answer(const LogFont& font, int32_t pointSizeTenths);
    // Queues OK with a face, a size and a weight, the other fields plain.
    FontDialogScript& Answer(const std::string& face, int32_t pointSizeTenths, int32_t weight = 400,
                             bool italic = false);
    FontDialogScript& Cancel();

    struct Record {
        FontDialogRequest request;
        FontDialogResult result;
        bool answered = true;
    };
    const std::vector<Record>& Requests() const { return m_records; }
    size_t PendingAnswers() const { return m_answers.size(); }
    std::string Problems() const;

    static FontDialogScript* Current();
    FontDialogResult OnRequest(const FontDialogRequest& request);

private:
    void Report(const std::string& problem);

    FailureReporter m_reporter;
    FontDialogScript* m_outer;
    std::deque<FontDialogResult> m_answers;
    std::vector<Record> m_records;
    std::vector<std::string> m_problems;
};

}  // namespace pf
