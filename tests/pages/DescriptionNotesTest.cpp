// The conditional's Description page in the conditional's sheet (written by
// its own OK, or after the sheet when it was only shown; untouched without
// an edit; limited to 2048 characters) and the workflow's notes dialog (its
// caption and help by kind, OK and Cancel, line breaks kept); both are
// rendered to PNGs.
#include <gtest/gtest.h>

#include <string>

#include "MODEL/WfBusProcess.h"
#include "MODEL/WfConditional.h"
#include "TextPagesDoubles.h"
#include "pages/CndDescriptDlg.h"
#include "pages/CndGeneralDlg.h"
#include "pages/ConditionalSheet.h"
#include "pages/WfNotesDlg.h"
#include "platform/Help.h"

namespace textpagestest {
namespace {

namespace t = pf::test;

// Each test edits the Description page inside a running sheet and compares what the conditional
// holds during the sheet with what it holds afterwards.
class DescriptionTest : public ::testing::Test {
protected:
    void SetUp() override {
        conditional = new WfConditional("Approved?");
        process.AddNewComponent(conditional);
        conditional->SetPosition(200, 150);
        conditional->SetDescription("Approved by the buyer");
    }
    void TearDown() override {
        // Anything recorded as unexpected fails the test; the record and the hooks are then
        // cleared so that they do not carry over into the next test.
        EXPECT_TRUE(t::Unexpected().empty());
        t::ClearUnexpected();
        t::ClearModalHooks();
    }
    // Sets the hook, then runs the sheet until the callback ends it. The result is true for OK and
    // false for Cancel. The start page counts from zero, so 1 is Description and 0 is General.
    bool Run(int32_t start, std::function<void(pf::PropertySheet&)> act) {
        OnSheet(std::move(act));
        const bool ok = sheets.RunConditionalSheet(&view, conditional, start);
        EXPECT_EQ(t::PendingModalHooks(), 0u);
        return ok;
    }
    static pf::Window& Field(pf::PropertySheet& sheet) {
        return Control(PageOf<CndDescriptDlg>(sheet), CndDescriptDlg::kDescription);
    }

    shapetest::FakeView view;
    WfBusProcess process;
    WfConditional* conditional = nullptr;
    ConditionalSheets sheets{nullptr};
};

TEST_F(DescriptionTest, AnEditStoredFromTheGeneralPageIsWrittenAfterTheSheet) {
    // Filled inside the callback, after OK but before the sheet's run returns; this tells a write
    // by the page's own OK from one made after the sheet.
    std::string duringSheet;
    EXPECT_TRUE(Run(1, [&](pf::PropertySheet& sheet) {
        EXPECT_EQ(sheet.GetWindowText(), "Conditional Link Definition");
        ASSERT_EQ(sheet.GetPageCount(), 2);
        EXPECT_EQ(Field(sheet).GetWindowText(), "Approved by the buyer");
        ASSERT_TRUE(t::SetText(Field(sheet), "Approved by the buyer and the clerk"));
        Shot(sheet, "conditional-description.png");
        // Leaving the page before OK means that its own OK does not run, so the edited text has to
        // be kept until the sheet is over.
        ASSERT_TRUE(sheet.SetActivePage(0));
        sheet.PressButton(pf::psbtn::kOk);
        duringSheet = conditional->GetDescription().Str();
    }));
    EXPECT_EQ(duringSheet, "Approved by the buyer") << "the page was not active at OK";
    EXPECT_EQ(conditional->GetDescription().Str(), "Approved by the buyer and the clerk");
}

TEST_F(DescriptionTest, OkOnTheActivePageWritesItAtOnce) {
    std::string duringSheet;
    EXPECT_TRUE(Run(1, [&](pf::PropertySheet& sheet) {
        // The emptied field counts as an edit and is stored as an empty description.
        ASSERT_TRUE(t::SetText(Field(sheet), ""));
        sheet.PressButton(pf::psbtn::kOk);
        duringSheet = conditional->GetDescription().Str();
    }));
    EXPECT_EQ(duringSheet, "");
    EXPECT_EQ(conditional->GetDescription().Str(), "");
}

TEST_F(DescriptionTest, ShownWithoutAnEditOrCancelledItStaysAsStored) {
    // The conditional's text changes behind the page: an untouched page
    // must not put its copy back.
    EXPECT_TRUE(Run(1, [&](pf::PropertySheet& sheet) {
        // The page already holds "Approved by the buyer" at this point. If it wrote without an
        // edit, that older text would replace this one.
        conditional->SetDescription("Changed elsewhere");
        ASSERT_TRUE(sheet.SetActivePage(0));
        sheet.PressButton(pf::psbtn::kOk);
    }));
    EXPECT_EQ(conditional->GetDescription().Str(), "Changed elsewhere");
    EXPECT_FALSE(Run(1, [&](pf::PropertySheet& sheet) {
        // This time there is a real edit, so Cancel is the reason that nothing is stored.
        ASSERT_TRUE(t::SetText(Field(sheet), "Typed"));
        sheet.PressButton(pf::psbtn::kCancel);
    }));
    EXPECT_EQ(conditional->GetDescription().Str(), "Changed elsewhere");
}

TEST_F(DescriptionTest, TypingPastTwoThousandAndFortyEightCharactersIsRefused) {
    // Emptied first, so that the limit is measured on the typed characters alone.
    conditional->SetDescription("");
    EXPECT_TRUE(Run(1, [&](pf::PropertySheet& sheet) {
        // Typing goes to the control that has the focus, so the field needs it first.
        ASSERT_TRUE(t::SetFocus(Field(sheet)));
        // Of the 2050 characters typed, the first 2048 are kept and the last two refused.
        ASSERT_TRUE(t::Type(std::string(2050, 'x')));
        sheet.PressButton(pf::psbtn::kOk);
    }));
    EXPECT_EQ(conditional->GetDescription().Str(), std::string(2048, 'x'));
}

// ------------------------------------------------------------ notes

struct NotesCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores; the
    // caption with its spaces is a separate field.
    const char* name;
    int32_t kind;
    const char* caption;
    // A resource number, turned into a help context before it is compared with the recorded
    // request.
    uint32_t help;
};

class NotesKind : public ::testing::TestWithParam<NotesCase> {
protected:
    void TearDown() override {
        EXPECT_TRUE(t::Unexpected().empty());
        t::ClearUnexpected();
        t::ClearModalHooks();
    }
};

TEST_P(NotesKind, CaptionHelpAndTextFollowTheKind) {
    // The line break inside the text has to come through to the control unchanged.
    VString text("Goods received\r\nand checked");
    std::string caption, shown;
    // Has to exist before the Help button is clicked, so that the request is recorded here.
    pf::HelpRecorder help;
    t::OnNextModal([&](pf::Dialog& dialog) {
        caption = dialog.GetWindowText();
        shown = Control(dialog, WfNotesDlg::kText).GetWindowText();
        // Help leaves the dialog open, so the text can still be edited and confirmed afterwards.
        ASSERT_TRUE(t::Click(Control(dialog, WfNotesDlg::kHelp)));
        // Limited to one kind, so that the two cases do not write the same image file.
        if (GetParam().kind == 1) Shot(dialog, "workflow-notes.png");
        ASSERT_TRUE(t::SetText(Control(dialog, WfNotesDlg::kText), "Signed"));
        ASSERT_TRUE(t::Click(Control(dialog, pf::dlgid::kOk)));
    });
    EXPECT_TRUE(RunNotesDialog(nullptr, GetParam().kind, text));
    EXPECT_EQ(caption, GetParam().caption);
    EXPECT_EQ(shown, "Goods received\r\nand checked");
    // Stops the test if there is no request, because the next line reads the first one.
    ASSERT_EQ(help.Requests().size(), 1u);
    EXPECT_EQ(help.Requests()[0].data, pf::HelpContextOfResource(GetParam().help));
    EXPECT_EQ(text.Str(), "Signed");
}

INSTANTIATE_TEST_SUITE_P(Cases, NotesKind,
                         ::testing::Values(NotesCase{"ConditionsOfSatisfaction", 0,
                                                     "Conditions of Satisfaction", 228},
                                           NotesCase{"Notes", 1, "Notes", 395}),
                         [](const auto& info) { return std::string(info.param.name); });

// Takes over the teardown under a name of its own, because a suite cannot mix TEST_F and TEST_P.
// These tests have no parameter, so GetParam must not be called in them.
class NotesTest : public NotesKind {};

TEST_F(NotesTest, CancelAfterEditingKeepsTheText) {
    VString text("Keep me");
    t::OnNextModal([&](pf::Dialog& dialog) {
        // The edit is made before Cancel, so the text survives because it was dropped and not
        // because nothing had changed.
        ASSERT_TRUE(t::SetText(Control(dialog, WfNotesDlg::kText), "Lost"));
        ASSERT_TRUE(t::Click(Control(dialog, pf::dlgid::kCancel)));
    });
    EXPECT_FALSE(RunNotesDialog(nullptr, 1, text));
    EXPECT_EQ(text.Str(), "Keep me");
}

TEST_F(NotesTest, AnEmptyTextEmptiesAndReturnStartsANewLine) {
    VString text("Old");
    t::OnNextModal([&](pf::Dialog& dialog) {
        // With OK an empty field replaces "Old"; it is not taken as a missing answer.
        ASSERT_TRUE(t::SetText(Control(dialog, WfNotesDlg::kText), ""));
        ASSERT_TRUE(t::Click(Control(dialog, pf::dlgid::kOk)));
    });
    EXPECT_TRUE(RunNotesDialog(nullptr, 0, text));
    EXPECT_EQ(text.Str(), "");
    // A hook serves one dialog, so the second run needs its own. The text is empty by now, and the
    // result holds just what is typed here.
    t::OnNextModal([&](pf::Dialog& dialog) {
        ASSERT_TRUE(t::SetFocus(Control(dialog, WfNotesDlg::kText)));
        ASSERT_TRUE(t::Type("first"));
        // Return has to reach the text field as a line break, stored as "\r\n", instead of
        // pressing the default button and closing the dialog.
        ASSERT_TRUE(t::PressKey(pf::vk::kReturn));
        ASSERT_TRUE(t::Type("second"));
        dialog.OnOK();
    });
    EXPECT_TRUE(RunNotesDialog(nullptr, 0, text));
    EXPECT_EQ(text.Str(), "first\r\nsecond");
}

}  // namespace
}  // namespace textpagestest
