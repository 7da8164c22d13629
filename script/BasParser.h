#pragma once
// A small line-oriented tokenizer over a copy of a BASIC text, and the scan
// of its Declare statements into function descriptions. (The scan of the
// procedures a text defines is the model's, MODEL/ProcedureScan.h: one scan
// for every caller.)

#include <cstdint>
#include <string>

#include "foundation/VObject.h"
#include "foundation/VOrdCollect.h"

class BasParser : public VObject {
    QUARVIN_DECLARE_CLASS(BasParser)

public:
    enum Kind : int32_t {
        kNone = 0,
        kKeyword = 1,
        kCharacter = 2,
        kTypeCharacter = 3,
        kTypeName = 4,
        kIdentifier = 5,
        kString = 6,
        kNumber = 7,
        kEndOfLine = 8,
        kEndOfText = 9
    };
    // Keyword numbers (their string ids).
    static constexpr int32_t kDeclare = 22200, kSub = 22201, kFunction = 22202, kBasicLib = 22203,
                             kLib = 22204, kAlias = 22205, kAs = 22206, kByVal = 22207,
                             kEnd = 22215;

    struct Token {
        int32_t kind = kNone;
        int32_t number = 0;
        std::string text;
    };

    explicit BasParser(const char* text);

    // Reads the next token (the current one becomes the previous); its kind.
    int32_t NextToken();
    // Passes the rest of the logical line, its line end included.
    void SkipLine();
    // Appends one FuncDesc per Declare statement recognised; how many.
    int32_t ParseDeclares(VOrdCollect& descriptions);

    const Token& Current() const { return m_current; }
    const Token& Previous() const { return m_previous; }
    int32_t GetLineCount() const { return m_lineCount; }
    size_t GetLineStart() const { return m_lineStart; }

private:
    void Restart();
    // Passes one line end at the position (CR LF once); false when none.
    bool PassLineEnd();
    bool ParseDeclare(VOrdCollect& descriptions);

    std::string m_text;
    size_t m_position = 0;
    Token m_previous;
    Token m_current;
    size_t m_previousLineStart = 0;
    size_t m_lineStart = 0;
    int32_t m_lineCount = 0;
};
