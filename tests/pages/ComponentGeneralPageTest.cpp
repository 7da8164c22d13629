// The General page of a process component: what it shows and writes back,
// Validate through the real script engine (the lines of the user's script,
// errors found elsewhere, a script that tries to leave its wrapper), the
// Example Script window, the Assistant's commands, the page the sheet
// opens on, and Cancel.
#include <string>
#include <vector>

#include "ComponentPagesDoubles.h"
#include "MODEL/LinkError.h"
#include "pages/ComponentGeneralPage.h"
#include "pages/ComponentStylesPage.h"
#include "platform/Edit.h"
#include "platform/Help.h"
#include "platform/PopupMenu.h"
#include "platform/Prompt.h"
#include "platform/Resources.h"
#include "script/views/ScriptEdit.h"

namespace comppagestest {
namespace {

namespace t = pf::test;

class ComponentGeneralTest : public ComponentPagesFixture {
protected:
    // Types a script as a user does: Enter between the lines.
    static void TypeScript(pf::Window& page, std::string lines) {
        for (size_t at = lines.find("\r\n"); at != std::string::npos; at = lines.find("\r\n", at))
            lines.erase(at + 1, 1), ++at;
        t::SetText(Control(page, PCGeneralPP::kScript), lines);
    }
    // The caret's 0-based line in the script field.
    static int CaretLine(PCGeneralPP& page) {
        int start = 0, end = 0;
        page.GetScriptField()->GetSel(start, end);
        return page.GetScriptField()->LineFromChar(start);
    }
    static int CaretOffset(PCGeneralPP& page) {
        int start = 0, end = 0;
        page.GetScriptField()->GetSel(start, end);
        return start;
    }
    struct Snapshot {
        std::string name, shortName, script;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot Now() const {
        return {node->GetName().Str(), node->GetShortName().Str(), node->GetModelText().Str()};
    }
};

TEST_F(ComponentGeneralTest, ThePageShowsTheComponentAndOkWritesWhatWasTyped) {
    std::string caption;
    OpenSheet(0, [&](pf::PropertySheet& sheet) {
        caption = sheet.GetWindowText();
        auto& page = PageOf<PCGeneralPP>(sheet);
        EXPECT_EQ(page.GetDlgItemText(PCGeneralPP::kName), "Ledger One");
        EXPECT_EQ(page.GetDlgItemText(PCGeneralPP::kShortName), "Ldg1");
        EXPECT_EQ(page.GetDlgItemText(PCGeneralPP::kScript), "Dim n As Integer\r\nn = 1\r\n");
        Shot(sheet, "component-general.png");
        t::SetText(Control(page, PCGeneralPP::kName), "Ledger Two");
        t::SetText(Control(page, PCGeneralPP::kShortName), "Ldg2");
        TypeScript(page, "Dim m As Integer\r\nm = 2");
        EXPECT_TRUE(sheet.IsApplyEnabled());
        sheet.PressButton(pf::psbtn::kOk);
    });
    EXPECT_EQ(caption, "Ledger Properties");
    EXPECT_EQ(node->GetName().Str(), "Ledger Two");
    EXPECT_EQ(node->GetShortName().Str(), "Ldg2");
    EXPECT_EQ(node->GetModelText().Str(), "Dim m As Integer\r\nm = 2");
    EXPECT_EQ(process.IsModified(), 1);
}

TEST_F(ComponentGeneralTest, TheNameFieldsAreLimitedAndABadShortNameKeepsThePageOpen) {
    pf::PromptScript prompts;
    prompts.Answer(pf::IDOK);
    OpenSheet(0, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<PCGeneralPP>(sheet);
        t::SetText(Control(page, PCGeneralPP::kName), std::string(70, 'a'));
        EXPECT_EQ(page.GetDlgItemText(PCGeneralPP::kName).size(), 64u);
        t::SetText(Control(page, PCGeneralPP::kShortName), "2 bad");
        sheet.PressButton(pf::psbtn::kOk);
        EXPECT_FALSE(sheet.HasEnded()) << "the short name check keeps the sheet open";
        sheet.PressButton(pf::psbtn::kCancel);
    });
    EXPECT_EQ(prompts.Boxes().size(), 1u);
    EXPECT_EQ(node->GetShortName().Str(), "Ldg1");
}

// One Validate, with what the box says and where the caret goes.
struct ValidateCase {
    const char* what;
    const char* script;
    const char* caption;             // "" for the application's title
    std::vector<std::string> parts;  // in the box's text, in this order
    int caretLine;                   // 0-based; -1: the caret stays
};

TEST_F(ComponentGeneralTest, ValidateTellsTheLinesOfTheTypedScript) {
    const std::string appTitle = pf::LoadString(PCGeneralPP::kAppTitle);
    const ValidateCase cases[] = {
        {"clean", "Dim n As Integer\r\nn = 1", "", {"No errors found."}, -1},
        {"first line", "n = undeclared\r\nDim m As Integer", "Syntax Error", {"On Line 1, "}, 0},
        {"third line",
         "Dim n As Integer\r\nn = 1\r\nn = undeclared",
         "Syntax Error",
         {"On Line 3, "},
         2},
        {"two errors",
         "Dim n As Integer\r\nn = nothere\r\nn = 2\r\nn = notthere",
         "Syntax Error",
         {"On Line 2, ", "\r\nOn Line 4, "},
         1},
        // A call of a procedure nothing defines has no line: it is the
        // script's, told with its other errors.
        {"undeclared and undefined",
         "rc = 1\r\nNotHere",
         "Syntax Error",
         {"On Line 1, ", "Missing procedure: NotHere"},
         0},
        // The body may not close the wrapper: nothing of it is compiled.
        {"ends the wrapper",
         "Dim n As Integer\r\nEnd With\r\nEnd Sub\r\nSub Other()\r\nWith Ldg1",
         "Syntax Error",
         {"On Line 3, The script cannot end or begin a procedure."},
         2},
        {"after a colon",
         "Dim n As Integer : End Sub",
         "Syntax Error",
         {"On Line 1, The script cannot end or begin a procedure."},
         0},
    };
    for (const ValidateCase& c : cases) {
        SCOPED_TRACE(c.what);
        pf::PromptScript prompts;
        prompts.Answer(pf::IDOK);
        int caret = -1;
        OpenSheet(0, [&](pf::PropertySheet& sheet) {
            auto& page = PageOf<PCGeneralPP>(sheet);
            TypeScript(page, c.script);
            // The caret starts elsewhere, at the end.
            page.GetScriptField()->SetSel(-1, -1);
            const int end = CaretOffset(page);
            t::Click(Control(page, PCGeneralPP::kValidate));
            if (c.caretLine < 0) {
                EXPECT_EQ(CaretOffset(page), end);
            } else {
                EXPECT_EQ(t::Focus(), page.GetScriptField());
                caret = CaretLine(page);
                EXPECT_EQ(CaretOffset(page), page.GetScriptField()->LineIndex(c.caretLine));
            }
            sheet.PressButton(pf::psbtn::kCancel);
        });
        ASSERT_EQ(prompts.Boxes().size(), 1u);
        const pf::PromptScript::BoxRecord& box = prompts.Boxes().front();
        EXPECT_EQ(box.request.caption, *c.caption != 0 ? std::string(c.caption) : appTitle);
        size_t at = 0;
        for (const std::string& part : c.parts) {
            const size_t found = box.request.text.find(part, at);
            EXPECT_NE(found, std::string::npos) << part << " in " << box.request.text;
            if (found != std::string::npos) at = found + part.size();
        }
        EXPECT_EQ(box.request.text.find("jnk"), std::string::npos) << box.request.text;
        // The box says one thing: the rest of the process is clean here.
        EXPECT_EQ(box.request.text.find(pf::LoadString(PCGeneralPP::kErrorsElsewhere)),
                  std::string::npos)
            << box.request.text;
        if (c.caretLine >= 0) {
            EXPECT_EQ(caret, c.caretLine);
        }
        EXPECT_EQ(node->GetModelText().Str(), "Dim n As Integer\r\nn = 1\r\n")
            << "Cancel after Validate";
    }
}

TEST_F(ComponentGeneralTest, ErrorsOutsideTheScriptAreToldAsSuch) {
    process.GetDeclarations().Assign("Dim total As Integer\r\ntotal = \r\n");
    pf::PromptScript prompts;
    prompts.Answer(pf::IDOK);
    OpenSheet(0, [&](pf::PropertySheet& sheet) {
        t::Click(Control(PageOf<PCGeneralPP>(sheet), PCGeneralPP::kValidate));
        sheet.PressButton(pf::psbtn::kCancel);
    });
    ASSERT_EQ(prompts.Boxes().size(), 1u);
    const std::string& text = prompts.Boxes().front().request.text;
    EXPECT_EQ(prompts.Boxes().front().request.caption, "Syntax Error");
    // Not "No errors found." alone: the script is clean, the rest is not.
    EXPECT_EQ(text.find(pf::LoadString(PCGeneralPP::kErrorsElsewhere)), 0u) << text;
    // Named by where it was found, with its line there.
    EXPECT_NE(text.find(": On Line 2, "), std::string::npos) << text;
}

TEST_F(ComponentGeneralTest, ValidateUsesTheShortNameOnThePageAndKeepsTheStoredOne) {
    pf::PromptScript prompts;
    prompts.Answer(pf::IDOK);
    OpenSheet(0, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<PCGeneralPP>(sheet);
        t::SetText(Control(page, PCGeneralPP::kShortName), "Books");
        t::Click(Control(page, PCGeneralPP::kValidate));
        EXPECT_EQ(node->GetShortName().Str(), "Ldg1");
        sheet.PressButton(pf::psbtn::kCancel);
    });
    ASSERT_EQ(prompts.Boxes().size(), 1u);
    EXPECT_EQ(prompts.Boxes()[0].request.text, "No errors found.");
    EXPECT_EQ(node->GetShortName().Str(), "Ldg1");
}

TEST_F(ComponentGeneralTest, SampleShowsAndHidesOneWindowAtTheScreensBottomRight) {
    OpenSheet(0, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<PCGeneralPP>(sheet);
        t::Click(Control(page, PCGeneralPP::kSample));
        PCSampleDlg* first = page.GetSampleWindow();
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(first->IsWindowVisible());
        EXPECT_EQ(first->GetDlgItemText(PCSampleDlg::kText), kSample);
        const pf::Rect at = first->GetWindowRect();
        EXPECT_EQ(at.right, pf::GetSystemMetrics(pf::sm::kCxScreen) - 1);
        EXPECT_EQ(at.bottom, pf::GetSystemMetrics(pf::sm::kCyScreen) - 1);
        Shot(*first, "component-example-script.png");
        t::Click(Control(page, PCGeneralPP::kSample));
        EXPECT_EQ(page.GetSampleWindow(), first);
        EXPECT_FALSE(first->IsWindowVisible());
        t::Click(Control(page, PCGeneralPP::kSample));
        EXPECT_TRUE(first->IsWindowVisible());
        // Leaving the page takes the window away; back, it is made anew.
        ASSERT_TRUE(sheet.SetActivePage(1));
        EXPECT_EQ(page.GetSampleWindow(), nullptr);
        ASSERT_TRUE(sheet.SetActivePage(0));
        t::Click(Control(page, PCGeneralPP::kSample));
        ASSERT_NE(page.GetSampleWindow(), nullptr);
        EXPECT_TRUE(page.GetSampleWindow()->IsWindowVisible());
        EXPECT_EQ(page.GetSampleWindow()->GetWindowRect().right,
                  pf::GetSystemMetrics(pf::sm::kCxScreen) - 1);
        sheet.PressButton(pf::psbtn::kCancel);
    });
}

TEST_F(ComponentGeneralTest, AssistAndTheRightClickMenuAskForTheAssistantsPages) {
    pf::test::ClearPopups();
    const int commands[] = {33015, 33016, 33017, 33018, 32873};
    const int32_t asked[] = {0, 1, 2, 3, 3};  // Cancel asks for nothing
    OpenSheet(0, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<PCGeneralPP>(sheet);
        t::Click(Control(page, PCGeneralPP::kAssist));
        EXPECT_EQ(page.GetAssistantRequest(), -1);
        // The Assistant shows on the script field, on its Objects page.
        ASSERT_NE(page.GetAssistant().GetFrame(), nullptr);
        EXPECT_TRUE(page.GetAssistant().IsVisible());
        EXPECT_EQ(page.GetAssistant().GetFrame()->GetActiveIndex(), AssistantFrame::kObjects);
        // The script field hands its right-button release on to the page
        // (given here as the field's message: the test driver's clicks do
        // not reach a multi-line field's window procedure).
        pf::test::AnswerPopup(33017);
        page.GetScriptField()->SendMessage(pf::wm::kRButtonUp, 0, pf::MakePointLParam(20, 10));
        EXPECT_EQ(page.GetAssistantRequest(), 2);
        for (size_t i = 0; i < std::size(commands); ++i) {
            SCOPED_TRACE(commands[i]);
            pf::test::AnswerPopup(commands[i]);
            // An empty spot of the page, right of the buttons.
            t::ClickAt(page,
                       pf::Point{page.GetClientRect().right - 10, page.GetClientRect().bottom - 10},
                       0, true);
            EXPECT_EQ(page.GetAssistantRequest(), asked[i]);
            ASSERT_NE(page.GetAssistant().GetFrame(), nullptr);
            EXPECT_EQ(page.GetAssistant().GetFrame()->GetActiveIndex(), asked[i]);
        }
        // The sheet closes with the Assistant open: it goes with the page.
        sheet.PressButton(pf::psbtn::kCancel);
    });
    ASSERT_EQ(pf::test::ShownPopups().size(), std::size(commands) + 1);
    const pf::MenuItem& popup = pf::test::ShownPopups().front();
    ASSERT_EQ(popup.items.size(), 6u);
    EXPECT_EQ(popup.items[0].text, "&Objects...");
    EXPECT_TRUE(popup.items[4].separator);
    EXPECT_EQ(popup.items[5].id, 32873);
}

TEST_F(ComponentGeneralTest, F1AnswersWithTheHighlightedMenuCommandElseThePagesTopic) {
    OpenSheet(0, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<PCGeneralPP>(sheet);
        struct Step {
            const char* name;
            int highlighted;  // 0: F1 in the name field
            uint32_t context;
        };
        const Step steps[] = {
            {"the page's topic", 0, pf::HelpContextOfResource(348)},
            {"Methods... highlighted", 33016, pf::HelpContextOfCommand(33016)},
            {"the menu closed again", 0, pf::HelpContextOfResource(348)},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            pf::HelpRecorder help;
            if (step.highlighted != 0) {
                // F1 while the item is highlighted in the right-click menu.
                pf::test::HelpOnPopupItem(step.highlighted);
                t::ClickAt(
                    page,
                    pf::Point{page.GetClientRect().right - 10, page.GetClientRect().bottom - 10}, 0,
                    true);
            } else {
                ASSERT_TRUE(t::SetFocus(Control(page, PCGeneralPP::kName)));
                ASSERT_TRUE(t::PressKey(pf::vk::kF1));
            }
            ASSERT_EQ(help.Requests().size(), 1u);
            EXPECT_EQ(help.Requests()[0].command, pf::help::kContext);
            EXPECT_EQ(help.Requests()[0].data, step.context);
        }
        EXPECT_FALSE(sheet.HasEnded());
        sheet.PressButton(pf::psbtn::kCancel);
    });
}

TEST_F(ComponentGeneralTest, AnErrorOfTheComponentOpensTheSheetWithTheCaretOnItsLine) {
    node->SetModelText("Dim n As Integer\r\nn = 1\r\nn = 2\r\nn = 3\r\nn = bad\r\nn = 6\r\n");
    LinkError error(24, node, LinkError::kFatal, 1);
    error.SetLine(5);
    // The sheet told of the error, and the sheets of the map asked while the
    // error navigation holds the error at the node.
    for (const bool throughTheNode : {false, true}) {
        SCOPED_TRACE(throughTheNode);
        icon->SetSheetPage(1);  // the sheet was left on Styles last time
        int active = -1, caret = -1;
        bool focused = false;
        t::OnNextModal([&](pf::Dialog& dialog) {
            auto& shown = dynamic_cast<pf::PropertySheet&>(dialog);
            active = shown.GetActiveIndex();
            auto& page = PageOf<PCGeneralPP>(shown);
            focused = t::Focus() == page.GetScriptField();
            caret = CaretLine(page);
            EXPECT_EQ(CaretOffset(page), page.GetScriptField()->LineIndex(4));
            shown.PressButton(pf::psbtn::kCancel);
        });
        if (throughTheNode) {
            ComponentSheets sheets(nullptr);
            node->SetShownError(&error);
            EXPECT_FALSE(sheets.RunComponentSheet(&view, icon.get(), VString("Ledger Properties"),
                                                  icon->GetSheetPage()));
            node->SetShownError(nullptr);
        } else {
            ComponentSheet sheet(&view, icon.get(), VString("Ledger Properties"));
            sheet.SetShownError(&error);
            EXPECT_FALSE(sheet.Run(nullptr, icon->GetSheetPage()));
        }
        EXPECT_EQ(active, 0);
        EXPECT_TRUE(focused);
        EXPECT_EQ(caret, 4);
    }
}

TEST_F(ComponentGeneralTest, TheSheetOpensOnThePageLastLeftWithOk) {
    OpenSheet(0, [&](pf::PropertySheet& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(1));
        sheet.PressButton(pf::psbtn::kOk);
    });
    EXPECT_EQ(icon->GetSheetPage(), 1);
    int opened = -1;
    OpenSheet(0, [&](pf::PropertySheet& sheet) {
        opened = sheet.GetActiveIndex();
        ASSERT_TRUE(sheet.SetActivePage(2));
        sheet.PressButton(pf::psbtn::kCancel);
    });
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(icon->GetSheetPage(), 0) << "after Cancel";
    OpenSheet(0, [&](pf::PropertySheet& sheet) {
        opened = sheet.GetActiveIndex();
        sheet.PressButton(pf::psbtn::kCancel);
    });
    EXPECT_EQ(opened, 0);
}

TEST_F(ComponentGeneralTest, CancelLeavesTheComponentAsItWas) {
    const Snapshot before = Now();
    pf::PromptScript prompts;
    prompts.Answer(pf::IDOK);
    OpenSheet(0, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<PCGeneralPP>(sheet);
        t::SetText(Control(page, PCGeneralPP::kName), "Other");
        t::SetText(Control(page, PCGeneralPP::kShortName), "Oth");
        TypeScript(page, "n = 5");
        t::Click(Control(page, PCGeneralPP::kValidate));
        sheet.PressButton(pf::psbtn::kCancel);
    });
    EXPECT_EQ(Now(), before);
    EXPECT_EQ(process.IsModified(), 0);
}

// ------------------------------------------------- the body's boundaries

TEST(ProcedureBoundary, OnlyStatementsThatEndOrBeginAProcedureCount) {
    struct Case {
        const char* body;
        int32_t line;
    };
    const Case cases[] = {
        {"", 0},
        {"Dim n As Integer\r\nn = 1", 0},
        {"End Sub", 1},
        {"n = 1\r\n  end function", 2},
        {"n = 1\nSub Other()", 2},
        {"Private Sub Other()", 1},
        {"Static Function F()", 1},
        {"n = 1 : End Sub", 1},
        {"Label: Sub X", 1},
        {"End With\r\nEnd If", 0},  // other blocks: the engine's business
        {"End\r\nExit Sub", 0},     // statements, not boundaries
        {"' End Sub", 0},           // a comment
        {"Rem End Sub", 0},
        {"n = 1 ' : End Sub", 0},
        {"s = \"x : End Sub\"", 0},         // inside a string
        {"s = \"open\r\nEnd Sub", 2},       // a string ends with its line
        {"n = 1 + _\r\n  Sub", 0},          // a continued line is one statement
        {"n = 1 +_\r\nEnd Sub", 2},         // "_" without a blank before: no continuation
        {"Subtotal = 1\r\nEndSub = 2", 0},  // words that only begin alike
        {"n = 1\r\r\nEnd Sub", 3},
    };
    for (const Case& c : cases) EXPECT_EQ(FindProcedureBoundary(c.body), c.line) << c.body;
}

}  // namespace
}  // namespace comppagestest
