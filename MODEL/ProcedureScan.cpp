/*
 * Reads a script text token by token, just far enough to find where its procedures begin and end.
 * FindProcedures runs one scanner over the text: Scan looks at the first token of a logical line,
 * a Sub or Function header appends a record, and the next End Sub or End Function completes the
 * record kept in the open pointer. The token and line helpers share a position, a line start and a
 * line number that only move forward, so a scanner serves for one pass. IsProcedureNamed runs the
 * same scan without a process.
 */
#include "MODEL/ProcedureScan.h"

#include <cctype>
#include <string>
#include <string_view>

#include "foundation/TextCase.h"

namespace {

// The line-oriented scan of the procedures of a text: only the first token
// of a logical line counts, and only Sub, Function and End open or close.
class ProcedureScanner {
public:
    explicit ProcedureScanner(std::string_view text) : m_text(text) {}

    // Appends one record per procedure; answers how many.
    int32_t Scan(BasicProcess* process, VOrdCollect& records) {
        int32_t added = 0;
        SubInfo* open = nullptr;
        while (true) {
            // Taken before the token is read, because a continuation passed on the way moves
            // m_lineStart. With a blank and underscore on one line and Sub A on the next, the
            // offset is that of the first line.
            const size_t lineStart = m_lineStart;
            std::string first;
            const Token kind = NextToken(first);
            if (kind == Token::kEnd) break;
            if (kind == Token::kLineEnd) continue;
            if (kind == Token::kWord && (EqualNoCase(first, "Sub", CaseRule::kAscii) ||
                                         EqualNoCase(first, "Function", CaseRule::kAscii))) {
                std::string name;
                const Token next = NextToken(name);
                if (next == Token::kWord) {
                    auto* record = new SubInfo;
                    record->name = name;
                    record->offset = static_cast<int32_t>(lineStart);
                    record->firstLine = m_line;
                    // Provisional: the record reaches to the end of the text until an End line
                    // shortens it. It stays so when another header comes first, since open then
                    // moves on to the new record.
                    record->totalLength = static_cast<int32_t>(m_text.size() - lineStart);
                    if (process != nullptr)
                        process->ResolveProcedureOwner(record->name, record->owner,
                                                       record->ownerObject, record->list,
                                                       record->code);
                    // Has to run before headerLength is taken, as it moves m_lineStart past the
                    // header and its continuations. For the line Sub A() and one newline
                    // character, headerLength is 8.
                    SkipLine();
                    record->headerLength = static_cast<int32_t>(m_lineStart - lineStart);
                    records.Add(record);
                    ++added;
                    open = record;
                    continue;
                }
                // A line end token has already passed the line, so a second skip would swallow the
                // next one.
                if (next != Token::kLineEnd && next != Token::kEnd) SkipLine();
                continue;
            }
            if (kind == Token::kWord && EqualNoCase(first, "End", CaseRule::kAscii)) {
                std::string what;
                const Token next = NextToken(what);
                if (next == Token::kWord && (EqualNoCase(what, "Sub", CaseRule::kAscii) ||
                                             EqualNoCase(what, "Function", CaseRule::kAscii))) {
                    // Read before SkipLine, which raises m_line. Either End Sub or End Function
                    // closes the open record, whichever word opened it.
                    if (open != nullptr) open->lastLine = m_line;
                    SkipLine();
                    // With Sub A() and End Sub each ended by one newline character, the next line
                    // starts at 16, so totalLength becomes 16 - 0.
                    if (open != nullptr)
                        open->totalLength = static_cast<int32_t>(m_lineStart) - open->offset;
                    open = nullptr;
                    continue;
                }
                if (next != Token::kLineEnd && next != Token::kEnd) SkipLine();
                continue;
            }
            // A line with any other first token is dropped whole, so Exit Sub or Private Sub opens
            // nothing.
            SkipLine();
        }
        return added;
    }

private:
    enum class Token { kEnd, kLineEnd, kWord, kOther };

    // The blank or tab before it tells a continuation from an underscore inside a word such as
    // my_name. The test at > 0 guards the look back from the first character.
    bool Continues(size_t at) const {
        return m_text[at] == '_' && at > 0 && (m_text[at - 1] == ' ' || m_text[at - 1] == '\t');
    }

    // Passes one line end at the position; true when there was one.
    bool PassLineEnd() {
        if (m_pos >= m_text.size()) return false;
        if (m_text[m_pos] == '\r') {
            ++m_pos;
            if (m_pos < m_text.size() && m_text[m_pos] == '\n') ++m_pos;
        } else if (m_text[m_pos] == '\n') {
            ++m_pos;
        } else {
            return false;
        }
        ++m_line;
        m_lineStart = m_pos;
        return true;
    }

    void PassRestOfLine() {
        while (m_pos < m_text.size() && m_text[m_pos] != '\r' && m_text[m_pos] != '\n') ++m_pos;
        PassLineEnd();
    }

    Token NextToken(std::string& text) {
        text.clear();
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if (c == ' ' || c == '\t') {
                ++m_pos;
                continue;
            }
            if (c == '\r' || c == '\n') {
                PassLineEnd();
                return Token::kLineEnd;
            }
            if (Continues(m_pos)) {
                PassRestOfLine();
                continue;
            }
            // The cast keeps bytes above 127 from reaching isalpha as negative values, which is
            // undefined.
            if (std::isalpha(static_cast<unsigned char>(c))) {
                const size_t start = m_pos;
                while (m_pos < m_text.size() &&
                       (std::isalnum(static_cast<unsigned char>(m_text[m_pos])) ||
                        m_text[m_pos] == '_'))
                    ++m_pos;
                text.assign(m_text.substr(start, m_pos - start));
                return Token::kWord;
            }
            if (c == '"') {
                // A literal closed on its line is one token; an open one is
                // no token, and the scan goes on after the quote.
                size_t at = m_pos + 1;
                while (at < m_text.size() && m_text[at] != '"' && m_text[at] != '\r' &&
                       m_text[at] != '\n') {
                    if (m_text[at] == '\\' && at + 1 < m_text.size()) ++at;
                    ++at;
                }
                if (at < m_text.size() && m_text[at] == '"') {
                    m_pos = at + 1;
                    return Token::kOther;
                }
                ++m_pos;
                continue;
            }
            ++m_pos;
            text.assign(1, c);
            return Token::kOther;
        }
        return Token::kEnd;
    }

    // The rest of the logical line, its line end and its continuations.
    void SkipLine() {
        // Goes by single characters, without regard to quotes or comments: a blank and an
        // underscore anywhere in the line join the next line to it.
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if (c == '\r' || c == '\n') {
                PassLineEnd();
                return;
            }
            if (Continues(m_pos)) {
                PassRestOfLine();
                continue;
            }
            ++m_pos;
        }
    }

    // Only a view: the text must outlive the scanner.
    std::string_view m_text;
    size_t m_pos = 0;
    // Start of the current physical line; only PassLineEnd moves it, together with m_line.
    size_t m_lineStart = 0;
    int32_t m_line = 0;
};

}  // namespace

int32_t FindProcedures(BasicProcess* process, const char* text, VOrdCollect& records) {
    if (text == nullptr) return 0;
    ProcedureScanner scanner(text);
    return scanner.Scan(process, records);
}

int32_t IsProcedureNamed(const char* text, const char* name) {
    if (text == nullptr || name == nullptr) return 0;
    VOrdCollect found;
    // Only the first procedure counts, but the scan finds them all.
    FindProcedures(nullptr, text, found);
    const bool named =
        found.GetCount() > 0 &&
        EqualNoCase(static_cast<SubInfo*>(found.At(0))->name.Str(), name, CaseRule::kAscii);
    found.DeleteAll();
    return named ? 1 : 0;
}
