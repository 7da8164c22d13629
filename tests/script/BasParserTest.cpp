// The declaration scanner: its tokens, and the Declare statements it turns
// into function descriptions.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fsm/FuncDesc.h"
#include "script/BasParser.h"

namespace {

// Runs the scanner to the end of the text and renders each token as kind, colon, text, so one
// comparison checks both. The end token itself is not listed, so an empty result means the scan
// met kEndOfText at once.
std::vector<std::string> Tokens(const char* text) {
    BasParser parser(text);
    std::vector<std::string> tokens;
    for (int32_t kind = parser.NextToken(); kind != BasParser::kEndOfText;
         kind = parser.NextToken())
        tokens.push_back(std::to_string(kind) + ":" + parser.Current().text);
    return tokens;
}

TEST(BasParser, Tokens) {
    // A keyword comes out in its fixed spelling, "declare" as "Declare". The % behind a name is
    // split off: x1_y stays a name of kind 5 and the suffix becomes a type token "Integer" of kind
    // 3.
    EXPECT_EQ(Tokens("declare x1_y% = 1.5"),
              (std::vector<std::string>{"1:Declare", "5:x1_y", "3:Integer", "2:=", "7:1.5"}));
    // CR LF, a lone LF and a lone CR each give one token of kind 8 with an empty text. Two tokens
    // for CR LF would show up here as an extra "8:".
    EXPECT_EQ(Tokens("a\nb\r\nc\rd"),
              (std::vector<std::string>{"5:a", "8:", "5:b", "8:", "5:c", "8:", "5:d"}));
    // A continued line makes no tokens of its rest.
    EXPECT_EQ(Tokens("a _ rest\r\nb"), (std::vector<std::string>{"5:a", "5:b"}));
    // The literal's token carries neither its outer quotes nor the backslash: x\"y in the source
    // becomes x"y.
    EXPECT_EQ(Tokens("s = \"x\\\"y\""), (std::vector<std::string>{"5:s", "2:=", "6:x\"y"}));
    // A literal not closed on its line gives the tokens of the rest.
    EXPECT_EQ(Tokens("\"ab c\r\nd"), (std::vector<std::string>{"5:ab", "5:c", "8:", "5:d"}));
    // A backslash at the very end reads nothing beyond the text.
    EXPECT_EQ(Tokens("\"ab\\"), (std::vector<std::string>{"5:ab", "2:\\"}));
    // Written type names have kind 4, unlike the type that a suffix stands for, which has kind 3
    // in the first case.
    EXPECT_EQ(Tokens("String As Any"), (std::vector<std::string>{"4:String", "1:As", "4:Any"}));
}

// A copy of the fields of one FuncDesc in plain types, so that a test can look at them after the
// descriptions are deleted.
struct Described {
    std::string name, library, alias, returns;
    int32_t isSub, error;
    std::vector<std::string> params;
};

// Parses the text, checks that the returned count agrees with the collection, and copies the
// descriptions out. The line count is handed over only when lines is not null.
std::vector<Described> Declares(const char* text, int32_t* lines = nullptr) {
    BasParser parser(text);
    VOrdCollect found;
    const int32_t count = parser.ParseDeclares(found);
    EXPECT_EQ(count, found.GetCount());
    if (lines != nullptr) *lines = parser.GetLineCount();
    std::vector<Described> out;
    for (int32_t i = 0; i < found.GetCount(); ++i) {
        const auto* d = static_cast<FuncDesc*>(found.At(i));
        Described e{d->name.Str(),
                    d->library.Str(),
                    d->alias.Str(),
                    d->returnDesc.type.Str(),
                    d->isSub,
                    d->error,
                    {}};
        for (int32_t p = 0; p < d->GetParamCount(); ++p)
            e.params.push_back(d->GetParam(p)->name.Str() + " " + d->GetParam(p)->type.Str());
        out.push_back(e);
    }
    // Must come after the copying loop, since d points into this collection. The strings in out
    // are copies and stay valid.
    found.DeleteAll();
    return out;
}

TEST(BasParser, DeclareExamples) {
    auto one = Declares("Declare Function F Lib \"lib1\" (a As Integer, b)\r\n");
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].name, "F");
    EXPECT_EQ(one[0].library, "lib1");
    // An incomplete declaration is still delivered, with error 1 and what could be read: the name,
    // the library and the parameter a. The untyped b is not among the parameters.
    EXPECT_EQ(one[0].error, 1);
    EXPECT_EQ(one[0].params, std::vector<std::string>{"a Integer"});

    auto sub = Declares("Declare Sub S Lib \"lib2\" Alias \"S2\" (ByVal n%)\r\n");
    ASSERT_EQ(sub.size(), 1u);
    EXPECT_EQ(sub[0].isSub, 1);
    EXPECT_EQ(sub[0].error, 0);
    EXPECT_EQ(sub[0].alias, "S2");
    EXPECT_EQ(sub[0].params, std::vector<std::string>{"n Integer"});

    auto function = Declares("Declare Function G Lib \"k\" Alias 12 (s$, d As Double) As Long");
    ASSERT_EQ(function.size(), 1u);
    EXPECT_EQ(function[0].error, 0);
    // An alias may be a bare number instead of a literal. It is kept as text, here "12".
    EXPECT_EQ(function[0].alias, "12");
    EXPECT_EQ(function[0].returns, "Long");
    EXPECT_EQ(function[0].params, (std::vector<std::string>{"s String", "d Double"}));
}

TEST(BasParser, DeclaresInError) {
    struct Case {
        const char* name;
        const char* text;
        // Zero means that the statement yields no description at all, which differs from a
        // description with error 1. The error value of such a row is not looked at.
        int32_t count;
        int32_t error;
    };
    const Case cases[] = {
        {"no Lib", "Declare Sub S (n As Integer)", 1, 1},
        {"no library name", "Declare Sub S Lib (n As Integer)", 1, 1},
        {"function without its type", "Declare Function F Lib \"k\" ()", 1, 1},
        {"As without a type", "Declare Sub S Lib \"k\" (n As Thing)", 1, 1},
        {"no name", "Declare Sub (n As Integer)", 0, 0},
        {"neither Sub nor Function", "Declare Const X = 1", 0, 0},
        {"not first on the line", "Dim x: Declare Sub S Lib \"k\"", 0, 0},
    };
    for (const Case& c : cases) {
        auto found = Declares(c.text);
        // Has to be an ASSERT: found[0] below would read past the end of an empty vector.
        ASSERT_EQ(static_cast<int32_t>(found.size()), c.count) << c.name;
        if (c.count > 0) {
            EXPECT_EQ(found[0].error, c.error) << c.name;
        }
    }
    // The line after a faulty one is scanned as usual.
    auto two = Declares("Declare Sub S (n As Integer)\r\nDeclare Sub T Lib \"k\"\r\n");
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[1].name, "T");
    EXPECT_EQ(two[1].error, 0);
}

TEST(BasParser, LineEndsOfEitherKindCountTheSame) {
    int32_t crlf = 0;
    int32_t lf = 0;
    auto a =
        Declares("' x\r\nDeclare Sub A Lib \"k\" _\r\n (n%)\r\nDeclare Sub B Lib \"k\"\r\n", &crlf);
    auto b = Declares("' x\nDeclare Sub A Lib \"k\" _\n (n%)\nDeclare Sub B Lib \"k\"\n", &lf);
    EXPECT_EQ(crlf, lf);
    // The four lines are the remark, the two halves of the continued declaration of A, and the
    // declaration of B. The line end after B does not open a fifth.
    EXPECT_EQ(crlf, 4);
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(a[0].params, b[0].params);
    EXPECT_EQ(a[0].params, std::vector<std::string>{"n Integer"});
}

}  // namespace
