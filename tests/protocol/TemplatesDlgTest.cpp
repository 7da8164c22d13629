// The Workflow Templates dialog driven through its buttons: New, Edit,
// Delete, Export and Import, and the list it hands to the process.
#include <gtest/gtest.h>

#include <string>

#include "platform/ListBox.h"
#include "platform/Prompt.h"
#include "platform/PropertySheet.h"
#include "protocol/TemplateEditors.h"
#include "protocol/TemplatesDlg.h"
#include "tests/protocol/ProtocolFixture.h"
#include "tests/protocol/TemplateDoubles.h"

namespace {

// Opens the templates dialog on the fixture's process and works its buttons, with a recording map
// in place of a real one. Run queues the actions for the next modal, and windows opened by a
// button are served by further callbacks queued before the click. The dialog edits a working list,
// which reaches the process only when the test calls CommitTo after DoModal. Changes to an
// existing template or to a workflow take effect earlier, while the dialog is open. The tests
// therefore look at the list box, the process, the workflow and the map's records separately.
void Fail(const std::string& message) {
    ADD_FAILURE() << message;
}

std::vector<std::string> Names(pf::ListBox& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.GetCount(); ++i) names.push_back(list.GetText(i));
    return names;
}

}  // namespace

class TemplatesDlgTest : public ProtocolFixture {
protected:
    void SetUp() override {
        ProtocolFixture::SetUp();
        frame = std::make_unique<pf::Window>();
        ASSERT_TRUE(frame->CreateTopLevel("Map", pf::Rect{0, 0, 600, 400}, pf::ws::kVisible));
    }

    // Opens the dialog, runs the actions, ends it with OK or Cancel.
    int Run(TemplatesDlg& dialog, const std::function<void(pf::Dialog&)>& act, bool ok = true) {
        // The actions run first, and the closing click comes last because it ends the dialog. Both
        // happen inside DoModal, so the callback must be queued before it.
        pf::test::OnNextModal([&, ok](pf::Dialog& shown) {
            act(shown);
            Click(shown, ok ? pf::IDOK : pf::IDCANCEL);
        });
        return dialog.DoModal();
    }
    static void Click(pf::Window& window, int id) {
        pf::Window* control = pf::test::FindControl(window, id);
        ASSERT_NE(control, nullptr) << id;
        ASSERT_TRUE(pf::test::Click(*control)) << id;
    }
    static void Select(pf::ListBox& list, std::vector<int> rows) {
        // Row -1 stands for all rows, as in a Windows multiple-selection list box. Without this,
        // rows selected earlier would stay in the selection.
        list.SetSel(-1, false);
        for (int row : rows) list.SetSel(row, true);
    }

    TemplateMapDouble map;
};

TEST_F(TemplatesDlgTest, NewAddsTheTemplateOnlyWhenItsEditorEndsWithOk) {
    // Cancel goes first: it must leave two templates and the name Rush Order free for the OK
    // round, which then commits a third.
    for (bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "OK" : "Cancel");
        TemplatesDlg dialog(frame.get(), model.get(), process.get(), &map);
        std::vector<std::string> names;
        Run(dialog, [&](pf::Dialog& shown) {
            // Two windows follow one click on New, so two callbacks are queued, and they are used
            // up in order: this one for the name dialog, the next for the editor sheet.
            pf::test::OnNextModal([&](pf::Dialog& ask) {
                ASSERT_TRUE(pf::test::SetText(*pf::test::FindControl(ask, NewTemplateDlg::kName),
                                              "Rush Order"));
                Click(ask, NewTemplateDlg::kOffer);
                Click(ask, pf::IDOK);
            });
            pf::test::OnNextModal([&](pf::Dialog& sheet) {
                EXPECT_EQ(sheet.GetWindowText(), "Workflow Template Editor");
                dynamic_cast<pf::PropertySheet&>(sheet).PressButton(confirm ? pf::psbtn::kOk
                                                                            : pf::psbtn::kCancel);
            });
            // Returns only after both queued callbacks have run, so the list box can be read right
            // after it.
            Click(shown, TemplatesDlg::kNew);
            names = Names(*dialog.GetList());
            if (confirm) {
                EXPECT_TRUE(pf::test::SaveImage(shown, "workflow_templates.png"));
            }
        });
        if (confirm) {
            EXPECT_EQ(names,
                      (std::vector<std::string>{"Quick Offer", "Quick Request", "Rush Order"}));
            // The new template is in the working list before anything is committed.
            ASSERT_EQ(dialog.GetWorkingList().size(), 3u);
            WfTemplate* made = dialog.GetWorkingList()[2];
            EXPECT_EQ(made->GetType(), WfTemplate::kOffer);
            EXPECT_EQ(made->GetBaseTemplate(), &model->GetOfferTemplate());
            dialog.CommitTo(*process);
            EXPECT_EQ(process->GetTemplates().GetCount(), 3);
            // The commit hands over the very object from the working list, not a copy.
            EXPECT_EQ(process->GetTemplates().At(2), made);
        } else {
            EXPECT_EQ(names, (std::vector<std::string>{"Quick Offer", "Quick Request"}));
        }
    }
}

// Deleting two, of which only one is used by a workflow: one question, the
// workflow falls back to the built-in template, and the deleted template is
// freed when the list is committed.
TEST_F(TemplatesDlgTest, DeleteAsksOnceForTheUsedTemplate) {
    pf::PromptScript prompts(Fail);
    // A single Yes is scripted although two templates are deleted, because only the one in use is
    // asked about.
    prompts.Answer(pf::IDYES);
    // Appended as row 2, it stays in the list while its base, row 0, is deleted.
    auto* derived = new WfTemplate(process.get());
    derived->SetName(VString("Derived Offer"));
    derived->SetType(WfTemplate::kOffer);
    derived->SetBaseTemplate(quickOffer);
    process->GetTemplates().Add(derived);
    TemplatesDlg dialog(frame.get(), model.get(), process.get(), &map);
    Run(dialog, [&](pf::Dialog& shown) {
        Select(*dialog.GetList(), {0, 1});
        Click(shown, TemplatesDlg::kDelete);
        EXPECT_EQ(Names(*dialog.GetList()), (std::vector<std::string>{"Derived Offer"}));
    });
    ASSERT_EQ(prompts.Boxes().size(), 1u);
    EXPECT_NE(prompts.Boxes()[0].request.text.find("Deleting this template"), std::string::npos);
    // The workflow has moved to the built-in offer template already, before the commit below.
    EXPECT_EQ(quote->GetTemplate().GetBaseTemplate(), &model->GetOfferTemplate());
    // The map is told once, for the workflow whose template went away; deleting the unused
    // template does not reach it.
    ASSERT_EQ(map.applied.size(), 1u);
    EXPECT_EQ(map.applied[0].workflow, quote);
    EXPECT_EQ(map.applied[0].flag, 1);
    // The template based on the deleted one reads through that one's base.
    EXPECT_EQ(derived->GetBaseTemplate(), &model->GetOfferTemplate());
    dialog.CommitTo(*process);
    // Of three templates two were deleted, so the commit leaves one.
    ASSERT_EQ(process->GetTemplates().GetCount(), 1);
    EXPECT_EQ(process->GetTemplates().At(0), derived);
}

TEST_F(TemplatesDlgTest, ExportToTheDefaultFileWarnsFirst) {
    for (int answer : {pf::IDCANCEL, pf::IDOK}) {
        SCOPED_TRACE(answer == pf::IDOK ? "OK" : "Cancel");
        // The file name in capitals is enough to bring up the warning; the export to both.ztt in
        // the next test shows none.
        const std::string path = m_dir + "/DEFAULT.ZTT";
        // The file must not exist beforehand, since its presence at the end is what tells OK from
        // Cancel.
        std::remove(path.c_str());
        pf::PromptScript prompts(Fail);
        // The path answers the file dialog and the second answer the warning box.
        prompts.AnswerFile(path).Answer(answer);
        TemplatesDlg dialog(frame.get(), model.get(), process.get(), &map);
        Run(
            dialog, [&](pf::Dialog& shown) { Click(shown, TemplatesDlg::kExport); }, false);
        ASSERT_EQ(prompts.Boxes().size(), 1u);
        EXPECT_EQ(prompts.Boxes()[0].request.text,
                  "Changes to the default template will only take effect on new processes.");
        ASSERT_EQ(prompts.FileDialogs().size(), 1u);
        EXPECT_EQ(prompts.FileDialogs()[0].request.title, "Export Templates As:");
        // Cancelling the warning must keep the file from being written at all.
        EXPECT_EQ(std::filesystem::exists(path), answer == pf::IDOK);
    }
}

// Export two, then import them into the same process: both names are
// taken, both refused; after renaming one in the process, that one comes in.
TEST_F(TemplatesDlgTest, ImportRefusesTakenNamesAndAddsTheRest) {
    const std::string path = m_dir + "/both.ztt";
    {
        // A script of its own for the export, which ends with this block before the import's
        // script is made.
        pf::PromptScript prompts(Fail);
        prompts.AnswerFile(path);
        TemplatesDlg dialog(frame.get(), model.get(), process.get(), &map);
        Run(
            dialog,
            [&](pf::Dialog& shown) {
                Select(*dialog.GetList(), {0, 1});
                Click(shown, TemplatesDlg::kExport);
            },
            false);
    }
    // The file still says Quick Offer and Quick Request, while the process now has Old Offer and
    // Quick Request. So one name is refused, with one box, and Quick Offer is added behind the two
    // rows.
    quickOffer->SetName(VString("Old Offer"));
    pf::PromptScript prompts(Fail);
    prompts.AnswerFile(path).Answer(pf::IDOK);
    TemplatesDlg dialog(frame.get(), model.get(), process.get(), &map);
    std::vector<std::string> names;
    Run(dialog, [&](pf::Dialog& shown) {
        Click(shown, TemplatesDlg::kImport);
        names = Names(*dialog.GetList());
    });
    ASSERT_EQ(prompts.Boxes().size(), 1u);
    EXPECT_EQ(prompts.Boxes()[0].request.text, "Duplicate Template Name!");
    EXPECT_EQ(names, (std::vector<std::string>{"Old Offer", "Quick Request", "Quick Offer"}));
    dialog.CommitTo(*process);
    // Two templates from before and the one accepted make three.
    EXPECT_EQ(process->GetTemplates().GetCount(), 3);
}

// A cancelled editor leaves the template as it was.
TEST_F(TemplatesDlgTest, EditCancelledLeavesTheTemplate) {
    pf::PromptScript prompts(Fail);
    prompts.Answer(pf::IDYES);
    const int32_t force = quickOffer->GetForceStyle();
    TemplatesDlg dialog(frame.get(), model.get(), process.get(), &map);
    Run(dialog, [&](pf::Dialog& shown) {
        Select(*dialog.GetList(), {0});
        pf::test::OnNextModal([&](pf::Dialog& sheet) {
            auto& editor = dynamic_cast<pf::PropertySheet&>(sheet);
            // Page 1 is the Style page; it is made the active page before its check box is
            // clicked.
            ASSERT_TRUE(editor.SetActivePage(1));
            Click(*editor.GetPage(1), TemplateStylePage::kForce);
            // The click has already changed the template while the sheet is open, so Cancel has to
            // put the old value back and cannot just drop the input.
            EXPECT_NE(quickOffer->GetForceStyle(), force);
            editor.PressButton(pf::psbtn::kCancel);
        });
        Click(shown, TemplatesDlg::kEdit);
    });
    EXPECT_EQ(quickOffer->GetForceStyle(), force);
    EXPECT_EQ(quickOffer->GetName().Str(), "Quick Offer");
    EXPECT_EQ(quickOffer->GetBaseTemplate(), &model->GetOfferTemplate());
    // A cancelled edit must not reach the workflows either, so the map has nothing recorded.
    EXPECT_TRUE(map.applied.empty());
}

// The templates are stored with the map: what the dialog changes marks the
// map modified, so Close asks; a list confirmed as it was, or changes
// cancelled before they were made, do not. An edited template and the
// workflows moved off a deleted one change at once, so Cancel keeps them
// and the mark.
TEST_F(TemplatesDlgTest, WhatTheDialogChangesMarksTheMapModified) {
    using Act = std::function<void(TemplatesDlg&, pf::Dialog&)>;
    const Act none = [](TemplatesDlg&, pf::Dialog&) {};
    // Counts across the cases: the first name, Rush Order 1, is committed and thus taken, so the
    // cancelled case after it uses Rush Order 2.
    int made = 0;
    const Act addNew = [&made](TemplatesDlg&, pf::Dialog& shown) {
        // A name of its own each time: one taken is refused.
        const std::string name = "Rush Order " + std::to_string(++made);
        pf::test::OnNextModal([&](pf::Dialog& ask) {
            ASSERT_TRUE(pf::test::SetText(*pf::test::FindControl(ask, NewTemplateDlg::kName),
                                          name.c_str()));
            Click(ask, pf::IDOK);
        });
        pf::test::OnNextModal([](pf::Dialog& sheet) {
            dynamic_cast<pf::PropertySheet&>(sheet).PressButton(pf::psbtn::kOk);
        });
        Click(shown, TemplatesDlg::kNew);
    };
    const Act deleteUnused = [](TemplatesDlg& dialog, pf::Dialog& shown) {
        Select(*dialog.GetList(), {1});
        Click(shown, TemplatesDlg::kDelete);
    };
    const Act deleteUsed = [](TemplatesDlg& dialog, pf::Dialog& shown) {
        Select(*dialog.GetList(), {0});
        Click(shown, TemplatesDlg::kDelete);
    };
    // Makes an action for either ending of the sheet. The flag is captured by value in both
    // lambdas, since the action is stored in the table and runs long after this call has returned.
    auto edit = [](bool confirm) {
        return Act([confirm](TemplatesDlg& dialog, pf::Dialog& shown) {
            Select(*dialog.GetList(), {0});
            pf::test::OnNextModal([confirm](pf::Dialog& sheet) {
                dynamic_cast<pf::PropertySheet&>(sheet).PressButton(confirm ? pf::psbtn::kOk
                                                                            : pf::psbtn::kCancel);
            });
            Click(shown, TemplatesDlg::kEdit);
        });
    };
    // The cases share one process, so their order counts. The second one commits Rush Order 1 as
    // row 2, and the fourth removes Quick Request from row 1, which moves Rush Order 1 up to be
    // the unused row 1 of the fifth. Quick Offer stays row 0 throughout, as its deletion is
    // cancelled.
    const struct Case {
        const char* what;
        Act act;
        bool ok;
        int questions;  // answered Yes
        int32_t modified;
    } cases[] = {
        {"OK, nothing changed", none, true, 0, 0},
        {"a new template, OK", addNew, true, 0, 1},
        {"a new template, Cancel", addNew, false, 0, 0},
        {"an unused template deleted, OK", deleteUnused, true, 0, 1},
        {"an unused template deleted, Cancel", deleteUnused, false, 0, 0},
        {"a used template deleted, Cancel", deleteUsed, false, 1, 1},
        {"a template edited, Cancel", edit(true), false, 1, 1},
        {"an edit cancelled, OK", edit(false), true, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pf::PromptScript prompts(Fail);
        for (int i = 0; i < c.questions; ++i) prompts.Answer(pf::IDYES);
        // Clears the mark left by the case before, so that the value checked at the end comes from
        // this case alone.
        process->SetModified(0, 0);
        TemplatesDlg dialog(frame.get(), model.get(), process.get(), &map);
        const int answer = Run(
            dialog, [&](pf::Dialog& shown) { c.act(dialog, shown); }, c.ok);
        // As the opener does: the list is the process's only after OK.
        if (answer == pf::IDOK) dialog.CommitTo(*process);
        // Read after the commit, so the first case also shows that committing an unchanged list
        // sets no mark.
        EXPECT_EQ(process->IsModified(), c.modified);
    }
}
