// The sample library's description component ("Notify") in the running
// program, on the build's program folder where the program finds it: a new
// one with the library's own script passes Check Consistency and Generate,
// its General page's Validate passes the library's default and example
// scripts, and a fault in its script is told with the component's
// procedure and the line of the script, never the check's own wrapper.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "AppFixture.h"
#include "MODEL/LinkError.h"
#include "MODEL/WfAppModel.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfExtFunction.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfWorkflow.h"
#include "app/MainFrame.h"
#include "app/QuarvinApp.h"
#include "app/QuarvinDoc.h"
#include "app/QuarvinView.h"
#include "fsm/MolInterface.h"
#include "mapview/MapView.h"
#include "pages/ComponentGeneralPage.h"
#include "platform/FileSystem.h"
#include "platform/Prompt.h"
#include "platform/PropertySheet.h"
#include "platform/Resources.h"
#include "platform/TestDriver.h"
#include "platform/View.h"
#include "shapes/MapShape.h"

namespace {

// The fixture runs the program against the real component library, and the tests share two
// helpers: PlaceNotify builds the process a test works on, and Findings turns the process's error
// list into text that can be compared and printed. A command's findings are read from the process
// after the command returns, while dialogs and boxes are answered by hooks and prompt scripts set
// up before it.
class SampleComponentTest : public apptest::AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        // Must come before Start, so that the program already has this folder when it looks for
        // its library.
        pf::SetProgramFolder(QUARVIN_PROGRAM_FOLDER);
        Start();
    }
    void TearDown() override {
        // The hooks capture locals of the test body by reference, and those are gone by now. A
        // hook that never fired must not stay behind for a later dialog.
        pf::test::ClearModalHooks();
        AppFixture::TearDown();
    }
    // A new Notify on the new map, started by the primary workflow as a
    // link drawn from the workflow's request to the component does.
    WfExtFunction* PlaceNotify() {
        WfBusProcess& process = Process();
        process.SetName("Orders");
        // With both procedures empty, the process's own load and unload scripts add nothing to
        // what the checks find.
        process.GetLoadProcedure().Clear();
        process.GetUnloadProcedure().Clear();
        auto* primary =
            dynamic_cast<WfWorkflow*>(process.FindComponent(process.GetPrimaryWorkflowId()));
        EXPECT_NE(primary, nullptr);
        MolInterface* notify = m_app->GetModel()->FindMoleculeByName("Notify");
        EXPECT_NE(notify, nullptr);
        // The ASSERT macros need a function returning void, so a failed lookup is recorded by
        // EXPECT and handed on as null. Callers must assert on the result before using it.
        if (primary == nullptr || notify == nullptr) return nullptr;
        auto* node = new WfExtFunction(&process, notify);
        process.AddNewComponent(node);
        auto* link = new WfLink(&process);
        process.AddNewComponent(link);
        link->SetFromId(primary->GetId());
        link->SetToId(node->GetId());
        link->SetFromEndName("ACT_REQ_C_REQUEST");
        link->SetToEndName("Init");
        Tabs().GetMapPage()->CreateShapesFor({node, link});
        return node;
    }
    // One line per finding, its code and then its text. A missing list and an empty one both give
    // "", so comparing with "" covers either case.
    std::string Findings() {
        std::string text;
        const VOwnedCollect<LinkError>* errors = Process().GetErrors();
        for (int32_t i = 0; errors != nullptr && i < errors->GetCount(); ++i)
            text += std::to_string(errors->At(i)->GetCode()) + " " +
                    errors->At(i)->GetText().Str() + "\n";
        return text;
    }
};

TEST_F(SampleComponentTest, ANewComponentPassesCheckAndGenerate) {
    WfExtFunction* node = PlaceNotify();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetModelText().Str(), ".Init");
    {
        // Each command gets a prompt script in its own scope, so the boxes counted here are those
        // of the check alone.
        pf::PromptScript script;
        script.Answer(pf::IDOK);
        EXPECT_TRUE(Main().ExecuteCommand(CQuarvinView::kCheckConsistency));
        EXPECT_EQ(Findings(), "");
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_EQ(script.Boxes()[0].request.text, "The business process map is consistent.");
    }
    const std::string target = m_dir + "/orders.zto";
    {
        pf::PromptScript script;
        script.AnswerFile(target);
        EXPECT_TRUE(Main().ExecuteCommand(CQuarvinView::kGenerate));
        EXPECT_EQ(Findings(), "");
        // Generating should ask for the file name and show no box. Any box that does appear fails
        // the test with its own text, which tells why.
        for (const auto& box : script.Boxes()) ADD_FAILURE() << box.request.text;
    }
    EXPECT_TRUE(std::filesystem::exists(target));
    // The component's block went into its procedure.
    VString* block = node->GetSysScript(0, 40);
    ASSERT_NE(block, nullptr);
    EXPECT_NE(block->Str().find("sub " + node->GetProcedureName().Str() + "()"), std::string::npos)
        << block->Str();
}

TEST_F(SampleComponentTest, AFaultInTheScriptNamesTheComponentsProcedureAndTheScriptsLine) {
    WfExtFunction* node = PlaceNotify();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetProcedureName().Str(), node->GetShortName().Str() + "_Sys_Init");
    node->SetModelText(".Init\r\nrc = Notify(Role, Text)");
    pf::PromptScript script;
    bool listed = false;
    // Set before the command because the dialog is modal: the hook has to end it from inside, or
    // ExecuteCommand would not return.
    pf::test::OnNextModal([&](pf::Dialog& d) {
        listed = true;
        d.EndDialog(pf::IDCANCEL);
    });
    EXPECT_TRUE(Main().ExecuteCommand(CQuarvinView::kCheckConsistency));
    EXPECT_TRUE(listed);
    const VOwnedCollect<LinkError>* errors = Process().GetErrors();
    ASSERT_NE(errors, nullptr);
    int32_t found = 0;
    for (int32_t i = 0; i < errors->GetCount(); ++i) {
        const LinkError* error = errors->At(i);
        const std::string text = error->GetText().Str();
        // Stands before the filter on the node, so it holds for every finding, including those
        // that belong to other objects.
        EXPECT_EQ(text.find("jnk"), std::string::npos) << text;
        if (error->GetObject() != node) continue;
        ++found;
        EXPECT_EQ(error->GetLine(), 2) << text;
        EXPECT_EQ(error->GetScriptName().Str(), node->GetProcedureName().Str());
        EXPECT_NE(text.find("On Line 2, "), std::string::npos) << text;
        EXPECT_NE(text.find(node->GetProcedureName().Str() + ":"), std::string::npos) << text;
    }
    // Without this count the loop would also pass when no finding belonged to the component.
    EXPECT_GE(found, 1) << Findings();
}

TEST_F(SampleComponentTest, ValidatePassesTheLibrarysDefaultAndExampleScripts) {
    WfExtFunction* node = PlaceNotify();
    ASSERT_NE(node, nullptr);
    MapView* map = Tabs().GetMapPage();
    MapShape* shape = map->FindShapeForObject(node, false);
    ASSERT_NE(shape, nullptr);
    const std::string sample = node->GetInterface()->GetSample().Str();
    // An empty sample would make the second round below prove nothing about the library's example.
    ASSERT_FALSE(sample.empty());
    // The first round validates the new node's own text, ".Init", and the second the library's
    // sample. Both go through the page's script box, as typed text would.
    for (const std::string& script : {node->GetModelText().Str(), sample}) {
        SCOPED_TRACE(script);
        pf::PromptScript prompts;
        prompts.Answer(pf::IDOK);
        pf::test::OnNextModal([&](pf::Dialog& d) {
            auto* sheet = dynamic_cast<pf::PropertySheet*>(&d);
            ASSERT_NE(sheet, nullptr);
            auto* page = dynamic_cast<PCGeneralPP*>(sheet->GetActivePage());
            ASSERT_NE(page, nullptr);
            pf::test::SetText(*page->GetDlgItem(PCGeneralPP::kScript), script);
            pf::test::Click(*page->GetDlgItem(PCGeneralPP::kValidate));
            // Validate has shown its box by now; Cancel closes the sheet so that ShowProperties
            // can return.
            sheet->PressButton(pf::psbtn::kCancel);
        });
        shape->ShowProperties(0);
        // The prompt script is new in each round, so exactly one box is expected both times.
        ASSERT_EQ(prompts.Boxes().size(), 1u);
        EXPECT_EQ(prompts.Boxes()[0].request.text, "No errors found.");
        EXPECT_EQ(prompts.Boxes()[0].request.caption, pf::LoadString(PCGeneralPP::kAppTitle));
    }
}

}  // namespace
