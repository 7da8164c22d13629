// The checker: a recursive-descent parser over the token array that checks
// names, types, members and calls as it goes. Two passes: the first declares
// everything at module level (so that procedures may be called before their
// definition), the second checks the procedure bodies.
//
// Here: the entry, tokens and messages. Types and symbols, declarations,
// statements and expressions are in the other Compiler*.cpp files.
#include <string>

#include "krl/Checker.h"

namespace krl {

// ---------------------------------------------------------------------------

std::string Checker::StringValue(const Token& t) const {
    std::string v;
    std::string_view raw = m_src.substr(t.pos, t.len);
    v.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        v.push_back(raw[i]);
        if (raw[i] == '"' && i + 1 < raw.size() && raw[i + 1] == '"') ++i;
    }
    return v;
}

void Checker::Error(int16_t code, const Token& at, std::string text) {
    m_bail = true;
    if (m_abort) return;
    if (m_out.messages.size() >= kMaxMessages) {
        m_out.messages.push_back({kKindFatal, kCodeTooManyErrors, static_cast<int32_t>(at.line), 0,
                                  "Too many errors, compile stopped"});
        m_abort = true;
        return;
    }
    uint32_t start = at.line - 1 < m_lex.lineStarts.size() ? m_lex.lineStarts[at.line - 1] : 0;
    int32_t col = at.pos >= start ? static_cast<int32_t>(at.pos - start) + 1 : 0;
    if (at.kind == tString && col > 1) --col;  // the opening quote
    m_out.messages.push_back(
        {kKindFatal, code, static_cast<int32_t>(at.line), col, std::move(text)});
}

bool Checker::Expect(uint16_t op, const char* what) {
    if (AtOp(op)) {
        ++m_p;
        return true;
    }
    if (!m_bail) Error(kCodeSyntax, Cur(), std::string("Expecting '") + what + "'");
    return false;
}

bool Checker::ExpectWord(uint32_t w) {
    if (AtWord(w)) {
        ++m_p;
        return true;
    }
    if (!m_bail) {
        std::string word(WordText(w));
        word[0] = static_cast<char>(word[0] - 32);
        Error(kCodeSyntax, Cur(), "Expecting '" + word + "'");
    }
    return false;
}

void Checker::EndStatement() {
    if (!m_bail && !AtStatementEnd()) Error(kCodeSyntax, Cur(), "Expecting end of statement");
    if (m_bail) {
        SkipLine();
        m_bail = false;
    }
}

void CompileSource(Context& context, std::string_view text, CallContext& call,
                   CompileResult& result) {
    Checker checker(context, text, call, result);
    checker.Run();
}

}  // namespace krl
