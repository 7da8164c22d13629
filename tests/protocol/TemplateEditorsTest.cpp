// The Style page and the New Workflow Template dialog, driven through their
// controls.
#include <gtest/gtest.h>

#include <string>

#include "app/common/IconListBox.h"
#include "platform/Button.h"
#include "platform/Prompt.h"
#include "platform/PropertySheet.h"
#include "protocol/TemplateEditors.h"
#include "tests/protocol/ProtocolFixture.h"

namespace {

// Runs the template editors as real modal windows and checks what they leave in the template. Each
// style test goes through RunStylePage, which queues a callback for the next modal, opens a sheet
// and lets the callback click controls and then press OK. The page writes into the template while
// it is still open, so tests read values both inside the callback and after it. The name dialog is
// driven the same way, with a prompt script that answers its message box. A failure raised in a
// callback leaves just that callback, so the code after DoModal still runs.
void Fail(const std::string& message) {
    ADD_FAILURE() << message;
}

}  // namespace

class TemplateEditorsTest : public ProtocolFixture {
protected:
    void SetUp() override {
        ProtocolFixture::SetUp();
        frame = std::make_unique<pf::Window>();
        ASSERT_TRUE(frame->CreateTopLevel("Map", pf::Rect{0, 0, 600, 400}, pf::ws::kVisible));
        // Based on the built-in request template and handed to the process's list; the test keeps
        // a plain pointer and does not delete it.
        fresh = new WfTemplate(process.get());
        fresh->SetName(VString("Fresh"));
        fresh->SetBaseTemplate(&model->GetRequestTemplate());
        process->GetTemplates().Add(fresh);
    }

    // The Style page on the template in a sheet; the actions run on it, then
    // OK.
    void RunStylePage(WfTemplate* pattern, const std::function<void(TemplateStylePage&)>& act,
                      const char* picture = nullptr) {
        pf::PropertySheet sheet(266, frame.get());
        TemplateStylePage page(frame.get(), process.get(), pattern);
        sheet.AddPage(&page);
        // Has to be queued before DoModal, which returns only once the sheet has ended. The
        // callback's last act is therefore to press OK, after the actions and the optional
        // picture.
        pf::test::OnNextModal([&](pf::Dialog& dialog) {
            act(page);
            if (picture != nullptr) {
                EXPECT_TRUE(pf::test::SaveImage(dialog, picture));
            }
            dynamic_cast<pf::PropertySheet&>(dialog).PressButton(pf::psbtn::kOk);
        });
        sheet.DoModal();
    }

    static void Click(pf::Window& page, int id) {
        pf::Window* control = pf::test::FindControl(page, id);
        ASSERT_NE(control, nullptr) << id;
        ASSERT_TRUE(pf::test::Click(*control)) << id;
    }
    // Returns a value, so the ASSERT macros, which need a void function, cannot stand here; the id
    // must belong to a control of the page.
    static bool Enabled(pf::Window& page, int id) {
        return pf::test::FindControl(page, id)->IsWindowEnabled();
    }

    WfTemplate* fresh = nullptr;
};

TEST_F(TemplateEditorsTest, ANewTemplateOpensUnforcedAndTheCheckWritesZeroOrOne) {
    // A new template starts at 2, neither off nor on, and the check box shows that as clear. The
    // first click turns 2 into 1, and later clicks switch between 0 and 1, so 2 does not come
    // back.
    ASSERT_EQ(fresh->GetForceStyle(), 2);
    std::vector<int32_t> written;
    RunStylePage(fresh, [&](TemplateStylePage& page) {
        EXPECT_EQ(page.IsDlgButtonChecked(TemplateStylePage::kForce), 0);
        EXPECT_EQ(page.IsDlgButtonChecked(TemplateStylePage::kPhased), 1);
        EXPECT_FALSE(Enabled(page, TemplateStylePage::kPhased));
        EXPECT_FALSE(Enabled(page, TemplateStylePage::kIconic));
        EXPECT_FALSE(Enabled(page, TemplateStylePage::kIcons));
        Click(page, TemplateStylePage::kForce);
        written.push_back(fresh->GetForceStyle());
        EXPECT_TRUE(Enabled(page, TemplateStylePage::kIconic));
        // Forcing the style frees the style choice, but the icon list stays disabled as long as
        // Phased is the chosen style.
        EXPECT_FALSE(Enabled(page, TemplateStylePage::kIcons));
        Click(page, TemplateStylePage::kForce);
        written.push_back(fresh->GetForceStyle());
        Click(page, TemplateStylePage::kForce);
        written.push_back(fresh->GetForceStyle());
    });
    EXPECT_EQ(written, (std::vector<int32_t>{1, 0, 1}));
}

TEST_F(TemplateEditorsTest, IconicWithoutAnIconResetsTheIcon) {
    fresh->SetForceStyle(1);
    fresh->SetStyle(0);
    fresh->SetIconIndex(0);
    fresh->SetIconFile(VString("missing.bmp"));
    RunStylePage(fresh, [&](TemplateStylePage& page) {
        // Clears the selection, so the click on Iconic finds no icon to take over.
        page.GetIconList()->SetCurSel(-1);
        Click(page, TemplateStylePage::kIconic);
        EXPECT_TRUE(Enabled(page, TemplateStylePage::kIcons));
        EXPECT_FALSE(Enabled(page, TemplateStylePage::kPreview));
    });
    EXPECT_EQ(fresh->GetStyle(), 1);
    // Neither the old index 0 nor the old file name survives: the switch to iconic falls back to
    // icon 2 without a file.
    EXPECT_EQ(fresh->GetIconIndex(), 2);
    EXPECT_TRUE(fresh->GetIconFile().IsEmpty());
}

TEST_F(TemplateEditorsTest, ABuiltInIconIsNamedByItsNumber) {
    fresh->SetForceStyle(1);
    fresh->SetStyle(1);
    fresh->SetIconIndex(3);
    std::string label;
    RunStylePage(
        fresh,
        [&](TemplateStylePage& page) {
            label = page.GetDlgItemText(TemplateStylePage::kFileName);
            EXPECT_EQ(page.IsDlgButtonChecked(TemplateStylePage::kIconic), 1);
            EXPECT_TRUE(Enabled(page, TemplateStylePage::kIcons));
            EXPECT_EQ(page.GetDlgItemText(TemplateStylePage::kTemplateName), "Fresh");
        },
        "template_style_page.png");
    EXPECT_EQ(label, "Internal Bitmap # 3");
    EXPECT_EQ(fresh->GetIconIndex(), 3);
}

TEST_F(TemplateEditorsTest, NewTemplateRefusesANameTakenInAnyLetterCase) {
    // Given to the dialog's list alone and not added to the process, so the second case shows that
    // both places are searched for the name.
    WfTemplate listed(process.get());
    listed.SetName(VString("Not Yet Added"));
    struct Case {
        const char* question;
        const char* name;
        bool refused;
    };
    const Case cases[] = {
        {"a process template in other letters", "quick OFFER", true},
        {"a template of the dialog's list", "not yet added", true},
        {"a new name", "Rush Order", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        pf::PromptScript prompts(Fail);
        // One answer for the one message box of a refusal; the accepted name is expected to bring
        // up none.
        if (c.refused) prompts.Answer(pf::IDOK);
        NewTemplateDlg dialog(frame.get(), model.get(), process.get(), {&listed});
        bool stayedOpen = false;
        pf::test::OnNextModal([&](pf::Dialog& shown) {
            pf::Window* ok = pf::test::FindControl(shown, pf::IDOK);
            EXPECT_FALSE(ok->IsWindowEnabled());
            ASSERT_TRUE(
                pf::test::SetText(*pf::test::FindControl(shown, NewTemplateDlg::kName), c.name));
            EXPECT_TRUE(ok->IsWindowEnabled());
            Click(shown, NewTemplateDlg::kOffer);
            EXPECT_EQ(shown.IsDlgButtonChecked(NewTemplateDlg::kOffer), 1);
            if (!c.refused) {
                EXPECT_TRUE(pf::test::SaveImage(shown, "new_workflow_template.png"));
            }
            ASSERT_TRUE(pf::test::Click(*ok));
            // A refused name leaves the dialog open, so it must be cancelled here or DoModal would
            // not return. That is why a refusal ends in IDCANCEL below.
            stayedOpen = !shown.HasEnded();
            if (stayedOpen) Click(shown, pf::IDCANCEL);
        });
        const int result = dialog.DoModal();
        EXPECT_EQ(stayedOpen, c.refused);
        EXPECT_EQ(result, c.refused ? pf::IDCANCEL : pf::IDOK);
        ASSERT_EQ(prompts.Boxes().size(), c.refused ? 1u : 0u);
        if (c.refused) {
            EXPECT_EQ(prompts.Boxes()[0].request.text, "Duplicate Template Name!");
        }
        if (!c.refused) {
            EXPECT_EQ(dialog.GetName(), c.name);
            EXPECT_EQ(dialog.GetBaseTemplate(), &model->GetOfferTemplate());
        }
    }
}
