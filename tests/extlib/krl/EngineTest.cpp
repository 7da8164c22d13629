// The dialect's grammar and the engine's own interface: registration, the
// host's files and the message contract.
#include <gtest/gtest.h>

#include <string>

#include "ScriptHost.h"
#include "krl/Krl.h"

namespace {

using krltest::HostMessage;
using krltest::ScriptHost;

std::string Dump(const ScriptHost& h) {
    std::string s;
    for (const HostMessage& m : h.messages)
        s += std::to_string(m.line) + " [" + std::to_string(m.code) + "] " + m.text + "\n";
    for (const std::string& m : h.missing) s += "missing " + m + "\n";
    return s;
}

TEST(KrlGrammar, StatementsAndDeclarationsThatCompile) {
    // Edge cases among these: the source with lone LF ends has no line end after End Sub; B (1),
    // "x" has a bracketed first argument and not an argument list; A calls B and F ahead of their
    // definitions, which works only if calls are resolved after the whole text is known.
    const char* sources[] = {
        // Case, continuation, type characters, remarks.
        "SUB a()\r\n  DIM n%, s$, d#, l&, f!, c@\r\n  n% = 1: s$ = \"say \"\"hi\"\"\" _\r\n"
        "    & \"!\"\r\n  d# = 1.5E3 + &H1F + &O17 + .5\r\n  ' a remark\r\n  Rem another \"one\r\n"
        "END sub\n",
        // Lone CR and lone LF line ends.
        "Sub A()\rDim x As Long\rx = 1\rEnd Sub\r",
        "Sub A()\nDim x As Long\nx = 1\nEnd Sub",
        // Declarations at module level.
        "Option Explicit\r\nGlobal Const A = 1, B = \"x\"\r\nConst C As Double = A * 2\r\n"
        "Private Counter As Integer\r\nDim Names(1 To 10) As String, Flags(5)\r\n"
        "Type Pair\r\n  Key As String\r\n  Values(3) As Integer\r\nEnd Type\r\n"
        "Global P As Pair\r\nDeclare Function Ext Lib \"ext.dll\" Alias \"x\" (ByVal n%, s As Any) "
        "As Long\r\n"
        "Declare Sub Ord BasicLib \"lib.bx\" Alias 12 ()\r\n",
        // Blocks.
        "Sub A(n As Integer, Optional s As String, ParamArray rest())\r\n"
        "Dim i As Integer, t As Integer\r\nStatic k As Long\r\n"
        "If n > 1 Then\r\n t = 1\r\nElseIf n < 0 Then\r\n t = 2\r\nElse\r\n t = 3\r\nEnd If\r\n"
        "If n Then t = 1 Else t = 2: k = 3\r\n"
        "For i = 1 To 10 Step 2\r\n  If i = 5 Then Exit For\r\nNext i\r\n"
        "Do\r\n  t = t + 1\r\nLoop Until t > 10\r\nDo While t > 0: t = t - 1: Loop\r\n"
        "While t < 3\r\n t = t + 1\r\nWend\r\n"
        "Select Case s\r\nCase \"a\", \"b\"\r\n t = 1\r\nCase \"c\" To \"f\"\r\nCase Is > \"x\"\r\n"
        "Case Else\r\n t = 0\r\nEnd Select\r\n"
        "On Error GoTo Fail\r\nGoTo Done\r\nFail:\r\nResume Next\r\nDone:\r\n"
        "ReDim Preserve buf(10)\r\nEnd Sub\r\n",
        // Procedures calling each other before their definition, with and without parentheses.
        "Sub A()\r\nB 1, \"x\"\r\nB (1), \"x\"\r\nCall B(2, \"y\")\r\nB(3, \"z\")\r\n"
        "Dim r As Double\r\nr = F(2) * F(F(1)) + Len(\"abc\") + Abs(-2)\r\nEnd Sub\r\n"
        "Sub B(n As Integer, s As String)\r\nIf n > 0 Then Exit Sub\r\nEnd Sub\r\n"
        "Function F(x As Double) As Double\r\nF = x * 2\r\nEnd Function\r\n",
        // With and user types.
        "Type T\r\nA As Integer\r\nEnd Type\r\nSub A()\r\nDim v As T\r\nWith v\r\n.A = 3\r\n"
        "End With\r\nv.A = v.A + 1\r\nEnd Sub\r\n",
        // Operators and precedence.
        "Sub A()\r\nDim b As Integer\r\nb = Not 1 = 2 And 3 < 4 Or 5 >= 6 Xor 7 <= 8 Eqv 1 Imp "
        "0\r\n"
        "b = 2 ^ -1 * 3 \\ 2 Mod 3 + 4 - 5\r\nIf \"a\" Like \"a*\" Then b = 1\r\nEnd Sub\r\n",
    };
    // One host compiles all sources. Several define a Sub A, so procedures must not survive from
    // one compile to the next.
    ScriptHost h(false);
    for (const char* s : sources) EXPECT_EQ(h.CompileBare(s), 0) << s << "\n" << Dump(h);
}

TEST(KrlGrammar, FaultsGiveTheirCodeAndLine) {
    struct Case {
        const char* source;
        int code;
        int line;
    } cases[] = {
        {"Sub A()\r\nDim x As Integer\r\nx = \"abc\r\nEnd Sub\r\n", krl::kCodeUnterminatedString,
         3},
        {"Sub A()\r\nIf 1 Then\r\nEnd Sub\r\n", krl::kCodeBlock, 2},
        {"Sub A()\r\nFor\r\nEnd Sub\r\n", krl::kCodeSyntax, 2},
        {"Sub A()\r\n\r\nNext\r\nEnd Sub\r\n", krl::kCodeBlock, 3},
        {"Sub A()\r\nDim x As Integer\r\nWhile 1\r\nx = 1\r\nEnd Sub\r\n", krl::kCodeBlock, 3},
        {"Sub A()\r\nDim x As Integer\r\n", krl::kCodeBlock, 1},
        {"Dim x As Integer\r\nx = 1\r\n", krl::kCodeOutsideProcedure, 2},
        {"Sub A()\r\nDim if As Integer\r\nEnd Sub\r\n", krl::kCodeReservedWord, 2},
        {"Sub A()\r\nDim n As Integer, n As Long\r\nEnd Sub\r\n", krl::kCodeDuplicate, 2},
        {"Sub A()\r\nEnd Sub\r\nSub a()\r\nEnd Sub\r\n", krl::kCodeDuplicate, 3},
        {"Sub A()\r\nDim x As Widget\r\nEnd Sub\r\n", krl::kCodeUnknownType, 2},
        {"Sub A()\r\nGoTo nowhere\r\nEnd Sub\r\n", krl::kCodeLabel, 2},
        {"Sub A()\r\nB\r\nEnd Sub\r\nSub B(n As Integer)\r\nEnd Sub\r\n", krl::kCodeArgumentCount,
         2},
        {"Sub A()\r\nDim x As Integer\r\nx = B\r\nEnd Sub\r\nSub B()\r\nEnd Sub\r\n",
         krl::kCodeNoValue, 3},
        {"Sub A()\r\nDim x As Integer\r\nx = 1 _\r\n  + \"a\"\r\nEnd Sub\r\n",
         krl::kCodeTypeMismatch, 4},
        {"Sub A()\r\nExit Function\r\nEnd Sub\r\n", krl::kCodeBlock, 2},
        {"Function F()\r\nEnd Sub\r\n", krl::kCodeBlock, 2},
        {"Declare Sub S(n As Integer)\r\nSub S()\r\nEnd Sub\r\n", krl::kCodeDeclaration, 2},
        {"Sub A()\r\nDim x As Integer\r\nx = 1 \x01 2\r\nEnd Sub\r\n", krl::kCodeInvalidCharacter,
         3},
        {"Sub A()\r\nOpen \"f\" For Input As 1\r\nEnd Sub\r\n", krl::kCodeNotSupported, 2},
        {"Sub A()\r\nConst K = 1\r\nK = 2\r\nEnd Sub\r\n", krl::kCodeVariable, 3},
        {"Sub A()\r\nbuf(1) = 2\r\nEnd Sub\r\n", krl::kCodeVariable, 2},
        {"Sub A()\r\nDim n As Integer\r\nn = 1\r\nn\r\nEnd Sub\r\n", krl::kCodeSyntax, 4},
    };
    ScriptHost h(false);
    for (const Case& c : cases) {
        h.CompileBare(c.source);
        // Guards the reads of messages[0]. Just the first message is compared, so a fault may
        // bring others after it.
        ASSERT_FALSE(h.messages.empty()) << c.source;
        EXPECT_EQ(h.messages[0].code, c.code) << c.source << Dump(h);
        EXPECT_EQ(h.messages[0].line, c.line) << c.source << Dump(h);
        EXPECT_EQ(h.messages[0].kind, krl::kKindFatal);
        // The host's count of fatal messages must equal the length of the list, which means that
        // none of these faults is a mere warning.
        EXPECT_EQ(h.fatal, static_cast<int>(h.messages.size()));
    }
}

TEST(KrlGrammar, OneFaultDoesNotHideTheNextOnes) {
    ScriptHost h(false);
    h.CompileBare(
        "Sub A()\r\nDim x As Integer\r\nx = \"a\"\r\nIf x Then\r\nx = y\r\nEnd If\r\n"
        "x = 2\r\nNext\r\nEnd Sub\r\nSub B()\r\nx = 1\r\nEnd Sub\r\n");
    ASSERT_EQ(h.messages.size(), 4u) << Dump(h);
    EXPECT_EQ(h.messages[0].line, 3);
    EXPECT_EQ(h.messages[1].line, 5);
    EXPECT_EQ(h.messages[1].code, krl::kCodeVariable);
    EXPECT_EQ(h.messages[2].line, 8);
    EXPECT_EQ(h.messages[3].line, 11);  // locals of A are not seen in B
    // A faulty condition still opens its block.
    EXPECT_EQ(
        h.CompileBare("Sub A()\r\nIf q > 1 And _\r\n  r Then\r\nStop\r\nEnd If\r\nEnd Sub\r\n"), 1)
        << Dump(h);
}

TEST(KrlGrammar, HostileInputIsBounded) {
    ScriptHost h(false);
    // Five thousand nested brackets are valid in form, so the refusal has to come from a limit on
    // depth and not from a syntax fault.
    std::string deep = "Sub A()\r\nDim x As Integer\r\nx = " + std::string(5000, '(') + "1" +
                       std::string(5000, ')') + "\r\nEnd Sub\r\n";
    h.CompileBare(deep);
    ASSERT_FALSE(h.messages.empty());
    EXPECT_EQ(h.messages[0].code, krl::kCodeTooComplex);

    // None of the 3000 blocks is closed. The test asks for a message of some kind and for the
    // compile to return, not for a certain code.
    std::string blocks = "Sub A()\r\n";
    for (int i = 0; i < 3000; ++i) blocks += "If 1 Then\r\n";
    h.CompileBare(blocks + "End Sub\r\n");
    ASSERT_FALSE(h.messages.empty());

    // Chains that nest without brackets: powers (the right side of ^ is
    // parsed again), one-line Ifs holding Ifs, and one-line Else If chains.
    // Each is far deeper than a stack would bear unbounded.
    struct Row {
        // Names the row in the trace of a failure, since the bodies are far too long to print.
        const char* name;
        std::string body;
    };
    std::string powers = "x = 2";
    for (int i = 0; i < 50000; ++i) powers += "^2";
    std::string ifs;
    for (int i = 0; i < 20000; ++i) ifs += "If 1 Then ";
    // The innermost If needs a statement, otherwise the chain could be refused for its form before
    // its depth matters.
    ifs += "x = 1";
    std::string elses = "If 1 Then x = 1";
    for (int i = 0; i < 20000; ++i) elses += " Else If 1 Then x = 1";
    const Row rows[] = {{"powers", powers}, {"one-line Ifs", ifs}, {"Else If chain", elses}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        h.CompileBare("Sub Main()\r\nDim x As Integer\r\n" + row.body + "\r\nEnd Sub\r\n");
        ASSERT_FALSE(h.messages.empty());
        EXPECT_EQ(h.messages[0].code, krl::kCodeTooComplex);
    }
    // Within the bound such chains still compile cleanly.
    h.CompileBare(
        "Sub Main()\r\nDim x As Integer\r\nx = 2^2^2\r\nIf 1 Then If 1 Then x = 1 "
        "Else If 1 Then x = 2\r\nEnd Sub\r\n");
    EXPECT_TRUE(h.messages.empty()) << Dump(h);

    // Thousands of faults stop at a bound with a last message saying so.
    std::string noise;
    for (int i = 0; i < 5000; ++i) noise += "x y z\r\n";
    h.CompileBare(noise);
    // Five thousand faulty lines may leave at most 202 messages, and the closing one tells a list
    // that was cut short from a complete one.
    EXPECT_LE(h.messages.size(), 202u);
    EXPECT_EQ(h.messages.back().code, krl::kCodeTooManyErrors);
}

TEST(KrlEngine, ReservedWords) {
    const auto& words = krl::ReservedWords();
    // Adding or dropping a reserved word means changing this number; the list must also stay
    // sorted.
    EXPECT_EQ(words.size(), 208u);
    EXPECT_TRUE(std::is_sorted(words.begin(), words.end()));
    EXPECT_TRUE(krl::IsReservedWord("BasicLib"));
    EXPECT_TRUE(krl::IsReservedWord("XOR"));
    EXPECT_FALSE(krl::IsReservedWord("Workflow"));
    // Rem opens a remark in the grammar but is not in this list, so code that asks for reserved
    // words does not learn of it here.
    EXPECT_FALSE(krl::IsReservedWord("Rem"));
}

TEST(KrlEngine, TypeRegistrationRefusals) {
    krl::Context c;
    c.PrepareTypes(1);
    uint16_t status = 0;
    // The handle carries two things: a low half equal to kFailedHandleLow means refusal, and the
    // high half then holds the reason. In this test 1 is a name already taken, 2 a bad name and 3
    // an unknown parent.
    uint32_t a = c.RegisterType("Thing", false, nullptr, 0, nullptr, &status);
    ASSERT_NE(a & 0xFFFF, krl::kFailedHandleLow);
    EXPECT_EQ(status, 0);
    // A second type of the same name, ignoring case.
    uint32_t dup = c.RegisterType("THING", false, nullptr, 0, nullptr, &status);
    EXPECT_EQ(dup & 0xFFFF, krl::kFailedHandleLow);
    EXPECT_EQ(dup >> 16, 1u);
    // A bad name and an unknown parent.
    EXPECT_EQ(c.RegisterType("two words", false, nullptr, 0, nullptr, &status) >> 16, 2u);
    EXPECT_EQ(c.RegisterType("Dim", false, nullptr, 0, nullptr, &status) >> 16, 2u);
    // Built by hand to name type 40 while just one type is registered, so it has the form of an
    // object handle but leads nowhere.
    uint32_t bogus = (40u << 16) | krl::kObjectLow;
    EXPECT_EQ(c.RegisterType("Child", true, &bogus, 0, nullptr, &status) >> 16, 3u);
    // A member whose type names no registered type fails through the status.
    uint32_t args[] = {(40u << 16) | (krl::kObjectLow + 256)};
    krl::MemberDescriptor m{"Use", args, 1, 1, krl::kMethod, 0, krl::kNone};
    uint32_t h = c.RegisterType("User", false, nullptr, 1, &m, &status);
    // A refusal because of a member does not show in the handle, which looks valid here. A caller
    // has to test the status as well as the handle.
    EXPECT_NE(h & 0xFFFF, krl::kFailedHandleLow);
    EXPECT_EQ(status, 1);
    // Thing is still the sole type: the refused ones, User included, left nothing behind.
    EXPECT_EQ(c.TypeCount(), 1u);
    EXPECT_EQ(c.DeclareGlobalObject("Ghost", h, 2), 1);  // the refused type's handle names nothing
    // Global objects need a registered type and a free name.
    EXPECT_EQ(c.DeclareGlobalObject("One", a, 2), 0);
    EXPECT_EQ(c.DeclareGlobalObject("one", a, 2), 1);
    EXPECT_EQ(c.DeclareGlobalObject("Two", bogus, 2), 1);
    // A default object has to be declared first: Three was not, while ONE finds One whatever its
    // case.
    EXPECT_EQ(c.SetDefaultObject("Three"), 1);
    EXPECT_EQ(c.SetDefaultObject("ONE"), 0);
}

TEST(KrlEngine, TypeNamesClashIgnoringCaseAmongThousandsAndAreFreeAgainAfterAFreshStart) {
    krl::Context c;
    c.PrepareTypes(1);
    uint16_t status = 0;
    // Looks at the low half alone, as the high half holds the reason for a refusal.
    const auto failed = [](uint32_t h) { return (h & 0xFFFF) == krl::kFailedHandleLow; };
    // A map's context holds a type per component.
    constexpr int kTypes = 3000;
    for (int i = 0; i < kTypes; ++i) {
        const std::string name = "Wf" + std::to_string(i) + "_TYPE";
        ASSERT_FALSE(failed(c.RegisterType(name.c_str(), false, nullptr, 0, nullptr, &status)))
            << name;
    }
    EXPECT_EQ(c.TypeCount(), static_cast<size_t>(kTypes));
    struct Case {
        const char* name;
        bool clashes;
    };
    // The clashing names hit the first, a middle and the last of the 3000 types. The free ones are
    // near misses: Wf3000 is one past the end, Wf12_TYPES is one letter longer than a taken name
    // and Wf1_TYP one shorter, so the whole name has to be compared.
    for (const Case& t :
         {Case{"WF0_type", true}, Case{"wf1234_TYPE", true}, Case{"wF2999_Type", true},
          Case{"Wf3000_TYPE", false}, Case{"Wf12_TYPES", false}, Case{"Wf1_TYP", false}}) {
        const uint32_t h = c.RegisterType(t.name, false, nullptr, 0, nullptr, &status);
        EXPECT_EQ(failed(h), t.clashes) << t.name;
        if (t.clashes) EXPECT_EQ(h >> 16, 1u) << t.name;
    }
    // A type refused for its member takes no name.
    uint32_t args[] = {(40000u << 16) | (krl::kObjectLow + 256)};
    krl::MemberDescriptor m{"Use", args, 1, 1, krl::kMethod, 0, krl::kNone};
    c.RegisterType("Refused", false, nullptr, 1, &m, &status);
    EXPECT_EQ(status, 1);
    // The same name in other letters registers, so the failed attempt did not reserve it.
    EXPECT_FALSE(failed(c.RegisterType("REFUSED", false, nullptr, 0, nullptr, &status)));
    // A fresh set of types forgets the names.
    c.PrepareTypes(1);
    EXPECT_EQ(c.TypeCount(), 0u);
    EXPECT_FALSE(failed(c.RegisterType("wf0_type", false, nullptr, 0, nullptr, &status)));
    EXPECT_TRUE(failed(c.RegisterType("WF0_TYPE", false, nullptr, 0, nullptr, &status)));
}

TEST(KrlEngine, SourceThroughTheHostFiles) {
    ScriptHost h(false);
    // No such file: one fatal message without a line.
    int16_t fatal = h.context.Compile(
        "absent.krl", nullptr,
        [](krl::CallContext& call, int16_t kind, int16_t code, int16_t line, int32_t,
           const char* text) -> int16_t {
            // The engine can be reached in two ways during a callback, through the call and
            // through Current, and both must give the same context.
            krl::Context* c = nullptr;
            EXPECT_EQ(call.GetEngine(&c), 0);
            krl::Context* current = nullptr;
            EXPECT_EQ(krl::Context::Current(&current), 0);
            EXPECT_EQ(current, c);
            EXPECT_EQ(kind, krl::kKindFatal);
            EXPECT_EQ(code, krl::kCodeSource);
            EXPECT_EQ(line, 0);
            EXPECT_NE(std::string(text).find("absent.krl"), std::string::npos);
            return 0;
        },
        nullptr, "-ZA -w1", 0, 1);
    // The result is the number of fatal messages, here the one for the absent file.
    EXPECT_EQ(fatal, 1);

    // A source longer than one read of the engine's buffer.
    std::string big;
    for (int i = 0; i < 3000; ++i) big += "Sub P" + std::to_string(i) + "()\r\nEnd Sub\r\n";
    EXPECT_EQ(h.CompileBare(big), 0) << Dump(h);
    EXPECT_EQ(h.context.Procedures().size(), 3000u);
    EXPECT_EQ(h.context.Procedures()[2999].line, 5999);
    EXPECT_TRUE(h.open.empty());  // the engine closed what it opened

    // While a compile runs the engine answers itself as the current context.
    krl::Context* current = nullptr;
    // No compile is running at this point, so the call is refused with 1; inside the callback
    // above it gave 0.
    EXPECT_EQ(krl::Context::Current(&current), 1);
}

}  // namespace
