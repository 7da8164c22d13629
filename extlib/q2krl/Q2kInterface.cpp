/*
 * Rewrites script text with C-like operators, // comments and bracketed references into
 * Basic-style text. Translate walks the input once from left to right, building the result in a
 * local string, and passes what stands inside each pair of brackets to Reference. Reference
 * resolves it through the callback pointers, which must be set beforehand for scripts that hold
 * references, and uses ShortName for the workflow prefix. The first non-zero fault code ends the
 * run, and m_text receives the result only when the whole text went through.
 */
#include "q2krl/Q2kInterface.h"

#include <cstring>

namespace q2krl {

namespace {

// Longer texts are refused: an old script is a few lines.
constexpr size_t kMaxText = 1u << 20;
constexpr size_t kMaxName = 255;

bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

Q2kInterface::Q2kInterface() = default;
Q2kInterface::~Q2kInterface() = default;

// A missing callback or a zero answer gives an empty string, which Reference takes as "no prefix".
// The last byte is set to zero so that a name filling the buffer still ends.
std::string Q2kInterface::ShortName(void* object) {
    char buffer[kMaxName + 1] = {};
    if (copyShortName == nullptr || copyShortName(0, object, buffer, sizeof buffer) == 0) return {};
    buffer[kMaxName] = '\0';
    return buffer;
}

// A reference in brackets: [Item] a data item of the workflow, else of the
// process; [Workflow.Item] a data item of another top-level workflow named by
// its short name or its name.
int32_t Q2kInterface::Reference(const std::string& inside, std::string& out) {
    if (findDataItem == nullptr || dataItemType == nullptr) return kNoCallbacks;
    std::string owner;
    std::string item = inside;
    // The last dot splits, so "A.B.C" looks for item "C" in workflow "A.B".
    const size_t dot = inside.rfind('.');
    if (dot != std::string::npos) {
        owner = inside.substr(0, dot);
        item = inside.substr(dot + 1);
    }
    auto trim = [](std::string& s) {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.erase(s.begin());
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    };
    trim(owner);
    trim(item);
    if (item.empty()) return kUnknownDataItem;
    void* found = nullptr;
    std::string prefix;
    if (dot != std::string::npos) {
        void* other = findWorkflowByShortName != nullptr
                          ? findWorkflowByShortName(*this, owner.c_str())
                          : nullptr;
        // The short name wins; the full name is tried only when it finds nothing.
        if (other == nullptr && findWorkflowByName != nullptr)
            other = findWorkflowByName(*this, owner.c_str());
        if (other == nullptr) return kUnknownWorkflow;
        found = findDataItem(*this, other, item.c_str());
        prefix = ShortName(other);
    } else {
        // Without a dot the current workflow hides a process item of the same name. An item found
        // only through the null owner gets no prefix.
        if (workflow != nullptr) found = findDataItem(*this, workflow, item.c_str());
        if (found != nullptr)
            prefix = ShortName(workflow);
        else
            found = findDataItem(*this, nullptr, item.c_str());
    }
    if (found == nullptr) return kUnknownDataItem;
    const int32_t kind = dataItemType(0, found);
    if (kind < 1 || kind > 3) return kItemOfNoKind;
    // The item is written as the script spelled it, after trimming. Nothing is appended to out on
    // a fault.
    out += prefix.empty() ? item : prefix + "." + item;
    return 0;
}

// Answers 0 or a fault code. The old result is cleared first, so a fault leaves m_text empty, as
// does a null text.
int32_t Q2kInterface::Translate(const char* text) {
    m_text.clear();
    if (text == nullptr) return 0;
    // Reads at most one byte past the limit, enough to tell that a text is too long without
    // scanning all of it.
    const std::string in(text, strnlen(text, kMaxText + 1));
    if (in.size() > kMaxText) return kMoreThanOneLine;
    std::string out;
    size_t i = 0;
    // Whether the current line holds anything yet, for a trailing ";".
    while (i < in.size()) {
        const char c = in[i];
        if (c == '"') {
            // Strings are copied with their quotes, so operators and brackets inside stay as they
            // are. A line end before the closing quote is a fault.
            const size_t close = in.find_first_of("\"\r\n", i + 1);
            if (close == std::string::npos || in[close] != '"') return kUnclosedString;
            out.append(in, i, close - i + 1);
            i = close + 1;
        } else if (c == '\r' || c == '\n') {
            if (singleText != 0) {
                // A condition is one line; only line ends at its end pass.
                if (in.find_first_not_of("\r\n \t", i) != std::string::npos)
                    return kMoreThanOneLine;
                break;
            }
            while (!out.empty() && (out.back() == ' ' || out.back() == '\t')) out.pop_back();
            if (!out.empty() && out.back() == ';') out.pop_back();
            out += "\r\n";
            // CR LF counts as one line end; a lone CR or LF also becomes CR LF.
            i += (c == '\r' && i + 1 < in.size() && in[i + 1] == '\n') ? 2 : 1;
        } else if (c == '/' && i + 1 < in.size() && in[i + 1] == '/') {
            const size_t end = in.find_first_of("\r\n", i);
            // The rest of the line is copied untranslated: "// a == b" becomes "' a == b".
            out += "'";
            out.append(in, i + 2, (end == std::string::npos ? in.size() : end) - i - 2);
            i = end == std::string::npos ? in.size() : end;
        } else if (c == '[') {
            const size_t close = in.find_first_of("]\r\n", i + 1);
            if (close == std::string::npos || in[close] != ']') return kUnclosedReference;
            const int32_t fault = Reference(in.substr(i + 1, close - i - 1), out);
            if (fault != 0) return fault;
            i = close + 1;
        } else if (in.compare(i, 2, "==") == 0) {
            // Both two-character comparisons are tested before the lone "!" below; otherwise "a !=
            // b" would become "a Not = b".
            out += "=";
            i += 2;
        } else if (in.compare(i, 2, "!=") == 0) {
            out += "<>";
            i += 2;
        } else if (in.compare(i, 2, "&&") == 0 || in.compare(i, 2, "||") == 0) {
            // One blank either side of the word.
            while (!out.empty() && (out.back() == ' ' || out.back() == '\t')) out.pop_back();
            // Blanks before the operator were dropped from out and those after it are skipped, so
            // "a&&b" and "a  &&  b" both give "a And b".
            out += in[i] == '&' ? " And " : " Or ";
            i += 2;
            while (i < in.size() && (in[i] == ' ' || in[i] == '\t')) ++i;
        } else if (c == '!') {
            out += "Not ";
            ++i;
        } else if (IsNameChar(c)) {
            size_t end = i;
            while (end < in.size() && IsNameChar(in[end])) ++end;
            out.append(in, i, end - i);
            i = end;
        } else {
            out += c;
            ++i;
        }
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == '\t')) out.pop_back();
    // The last line may have no line end, so it loses its semicolon here: "x = 1;" becomes "x =
    // 1".
    if (!out.empty() && out.back() == ';') out.pop_back();
    // The text goes into a procedure whose end line follows on a line of its
    // own: one line end at its end is enough.
    while (out.size() >= 2 && out.compare(out.size() - 2, 2, "\r\n") == 0)
        out.resize(out.size() - 2);
    m_text = std::move(out);
    return 0;
}

}  // namespace q2krl
