// What the user types or pastes into a field is what the map stores: texts
// in Windows-1252, so a character the code page lacks never turns into '?'
// in silence. The field keeps the composed form, leaves the rest out and
// says which characters it left out.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <string>
#include <vector>

#include "platform/ComboBox.h"
#include "platform/Edit.h"
#include "platform/Message.h"
#include "platform/TestDriver.h"
#include "platform/Window.h"
#include "platform/Window_qt.h"

namespace pf {
namespace {

struct TypedCase {
    const char* what;
    const char* typed;   // UTF-8, one key a character
    const char* stored;  // Windows-1252
    // The characters the notice names, as the notice writes them (UTF-8);
    // empty: no notice.
    std::vector<std::string> named;
};

const std::vector<TypedCase>& TypedCases() {
    static const std::vector<TypedCase> cases = {
        {"composed e acute", "Caf\u00E9", "Caf\xE9", {}},
        {"combining acute after e", "Cafe\u0301", "Caf\xE9", {}},
        {"no-break space",
         "a\u00A0b",
         "a\xA0"
         "b",
         {}},
        {"printer's quotes and euro", "\u201Cok\u201D \u20AC", "\x93ok\x94 \x80", {}},
        {"hebrew", "plan \u05E9\u05DC", "plan ", {"\u05E9 (U+05E9)", "\u05DC (U+05DC)"}},
        {"arabic", "\u0633\u0644\u0627\u0645", "", {"\u0633 (U+0633)", "\u0627 (U+0627)"}},
        {"right-to-left mark", "a\u200Fb", "ab", {"(U+200F)"}},
        {"left-to-right mark", "a\u200Eb", "ab", {"(U+200E)"}},
        {"emoji", "ok\U0001F600", "ok", {"\U0001F600 (U+1F600)"}},
        // No single letter of the code page: the mark alone is left out.
        {"combining acute after x", "x\u0301", "x", {"(U+0301)"}},
    };
    return cases;
}

class StorableText : public ::testing::Test {
protected:
    void SetUp() override {
        frame.CreateTopLevel("Frame", Rect{0, 0, 400, 200}, ws::kVisible);
        ASSERT_TRUE(single.Create(ws::kVisible | ws::kBorder | es::kAutoHScroll,
                                  Rect{10, 10, 300, 30}, &frame, 10));
        ASSERT_TRUE(multi.Create(ws::kVisible | ws::kBorder | es::kMultiLine | es::kWantReturn,
                                 Rect{10, 40, 300, 120}, &frame, 11));
        test::ClearRefusedCharacterNotices();
    }
    void TearDown() override { test::ClearRefusedCharacterNotices(); }

    Window frame;
    Edit single;
    Edit multi;
};

void ExpectNotice(const TypedCase& c, const std::string& label) {
    const auto& notices = test::RefusedCharacterNotices();
    if (c.named.empty()) {
        EXPECT_TRUE(notices.empty()) << label << ": " << (notices.empty() ? "" : notices.front());
        return;
    }
    ASSERT_FALSE(notices.empty()) << label;
    const std::string all = [&] {
        std::string s;
        for (const auto& n : notices) s += n + "\n";
        return s;
    }();
    EXPECT_NE(all.find("cannot keep"), std::string::npos) << label << ": " << all;
    for (const std::string& name : c.named)
        EXPECT_NE(all.find(name), std::string::npos) << label << ": " << name << " in " << all;
}

TEST_F(StorableText, TypedCharactersAreComposedAndTheUnstorableOnesRefusedWithANotice) {
    for (Edit* field : {&single, &multi}) {
        const std::string kind = field == &single ? "single-line" : "multi-line";
        for (const TypedCase& c : TypedCases()) {
            field->SetWindowText("");
            test::ClearRefusedCharacterNotices();
            ASSERT_TRUE(test::SetFocus(*field));
            ASSERT_TRUE(test::TypeUnicode(c.typed));
            EXPECT_EQ(field->GetWindowText(), c.stored) << kind << ": " << c.what;
            ExpectNotice(c, kind + ": " + c.what);
        }
    }
}

TEST_F(StorableText, APasteKeepsItsStorablePartAndNamesWhatWasLeftOut) {
    // Hebrew, a direction mark and a decomposed e acute in one pasted text.
    const char* pasted = "Plan \u05E9\u05DC Be\u0301ta \u200Eend";
    for (Edit* field : {&single, &multi}) {
        const std::string kind = field == &single ? "single-line" : "multi-line";
        field->SetWindowText("<>");
        test::ClearRefusedCharacterNotices();
        ASSERT_TRUE(test::SetFocus(*field));
        field->SetSel(1, 1);
        ASSERT_TRUE(test::PasteUnicode(pasted));
        EXPECT_EQ(field->GetWindowText(), "<Plan  B\xE9ta end>") << kind;
        ExpectNotice({"paste", "", "", {"\u05E9 (U+05E9)", "\u05DC (U+05DC)", "(U+200E)"}}, kind);
        // The caret stands after the pasted part, so typing goes on there.
        ASSERT_TRUE(test::Type("!"));
        EXPECT_EQ(field->GetWindowText(), "<Plan  B\xE9ta end!>") << kind;
    }
}

TEST_F(StorableText, WhatAnInputMethodCommitsIsKeptToWhatTheMapCanStore) {
    for (Edit* field : {&single, &multi}) {
        const std::string kind = field == &single ? "single-line" : "multi-line";
        field->SetWindowText("");
        test::ClearRefusedCharacterNotices();
        ASSERT_TRUE(test::SetFocus(*field));
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUtf8("Cafe\u0301 \u05E9"));
        QCoreApplication::sendEvent(WidgetOf(field), &commit);
        EXPECT_EQ(field->GetWindowText(), "Caf\xE9 ") << kind;
        ExpectNotice({"input method", "", "", {"\u05E9 (U+05E9)"}}, kind);
    }
}

TEST_F(StorableText, TextsTheProgramSetsComeBackByteForByte) {
    // Every byte, the undefined ones included, and a stretch that looks like
    // a name escape: the field shows and reads back the model's bytes.
    std::string all;
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n') all.push_back(static_cast<char>(b));
    all +=
        "\x81"
        "5E9;";
    single.SetWindowText(all);
    EXPECT_EQ(single.GetWindowText(), all);
    multi.SetWindowText(all);
    EXPECT_EQ(multi.GetWindowText(), all);
    EXPECT_TRUE(test::RefusedCharacterNotices().empty());
}

TEST_F(StorableText, AnEditableComboBoxRefusesAsAnEditDoes) {
    ComboBox combo;
    ASSERT_TRUE(combo.Create(ws::kVisible | cbs::kDropDown, Rect{10, 130, 200, 250}, &frame, 12));
    ASSERT_TRUE(test::SetFocus(combo));
    ASSERT_TRUE(test::TypeUnicode("Cle\u0301rk \u05E9"));
    EXPECT_EQ(combo.GetWindowText(), "Cl\xE9rk ");
    ExpectNotice({"combo", "", "", {"\u05E9 (U+05E9)"}}, "combo");
}

}  // namespace
}  // namespace pf
