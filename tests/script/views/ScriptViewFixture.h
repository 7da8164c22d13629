#pragma once
// A Scripts tab on a process with a workflow "Orders", shown in a window of
// its own, with the real script bridge, and the user's ways of acting on it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MODEL/ScriptList.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfWorkflow.h"
#include "extlib/rdx/RdxGrid.h"
#include "fsm/FSM.h"
#include "platform/Application.h"
#include "platform/Edit.h"
#include "platform/Message.h"
#include "platform/Prompt.h"
#include "platform/TestDriver.h"
#include "script/BasicInterface.h"
#include "script/views/Assistant.h"
#include "script/views/ScriptView.h"

namespace scripttest {

// The sheets of the page, answered as a test sets them up.
class Host : public ScriptViewHost {
public:
    bool answerNew = false;
    NewScriptChoice choice;
    bool answerProcedure = false;
    std::string procedureName;
    std::string procedureText;
    std::vector<WfAnchor*> properties;
    int newSheets = 0;

    bool ChooseNewScript(WfBusProcess&, NewScriptChoice& out) override {
        ++newSheets;
        if (answerNew) out = choice;
        return answerNew;
    }
    bool ChooseNewProcedure(WfBusProcess&, std::string& name, std::string& text) override {
        name = procedureName;
        text = procedureText;
        return answerProcedure;
    }
    void ShowProperties(WfAnchor* object) override { properties.push_back(object); }
    const AssistantFrame* GetAssistantFrame() const override { return assistant.GetFrame(); }
    // The Script Assistant the host keeps for the view's editor.
    AssistantOpener assistant;
};

struct Fixture {
    BasicScriptEngine engine;
    WfBusProcess process;
    WfWorkflow* orders = nullptr;
    Host host;
    pf::Window frame;
    ScriptView view;
    uint8_t firstAct = 0;
    uint8_t secondAct = 0;

    // With `scripts` the workflow has an act script and the process a
    // procedure before the view opens.
    explicit Fixture(bool scripts = true) {
        // The error list's control, as the program registers it at start.
        rdx::InitializeRDX();
        ModelServices services;
        services.scripts = &engine;
        process.SetServices(services);
        orders = new WfWorkflow("Orders", &process);
        orders->SetShortName("Orders");
        process.AddNewComponent(orders);
        FSM* machine = orders->GetMachine();
        firstAct = machine->FirstAct();
        secondAct = machine->NextAct();
        if (scripts) {
            orders->SetProcScript(0, firstAct, ActScript().c_str());
            process.GetProcedures()[0].Assign("Sub Calc()\r\n  Dim n As Integer\r\nEnd Sub\r\n");
        }
        frame.CreateTopLevel("Scripts", pf::Rect{0, 0, 760, 420}, pf::ws::kVisible);
        view.Create(&frame, 1, pf::Rect{0, 0, 760, 420}, pf::ws::kChild | pf::ws::kVisible);
        view.SetBusinessProcess(&process);
        view.SetHost(&host);
        view.OnInitialUpdate();
        view.OnActivateView(true, &view, nullptr);
    }
    ~Fixture() {
        view.DestroyWindow();
        frame.DestroyWindow();
    }
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    std::string ActName(uint8_t code, int textKind = 3) {
        return orders->GetMachine()->GetActText(code, textKind);
    }
    ScriptTreeItem* Node(int kind, const WfAnchor* owner = nullptr, int key = -1) {
        return view.FindNode(kind, owner, key);
    }
    void Click(ScriptTreeItem* node) {
        ASSERT_NE(node, nullptr);
        ASSERT_NE(node->item, 0u);
        pf::test::ClickItem(view.Tree(), node->item);
    }
    // The editor's text replaced as the user does: all selected, then typed.
    // The editor's text replaced as a paste does (typing Enter on a Sub
    // line would store the text on the way).
    void Type(const std::string& text) {
        pf::test::SetFocus(view.Editor());
        view.Editor().SetSel(0, -1);
        view.Editor().ReplaceSel(text, true);
    }
    // The act script's text as the workflow keeps it.
    std::string ActScript() {
        return "Sub Orders_" + ActName(firstAct, 2) +
               "()\r\n  Dim x As Integer\r\n  x = 1\r\nEnd Sub\r\n";
    }
    std::string EditorText() { return view.Editor().GetWindowText(); }
    // The texts of the tree's items in preorder, children indented.
    std::vector<std::string> TreeTexts() {
        std::vector<std::string> texts;
        for (pf::TreeItem item = GetTreeRoot(view.Tree()); item != 0;
             item = GetTreeNextPreorder(view.Tree(), item)) {
            int depth = 0;
            for (pf::TreeItem up = view.Tree().GetParentItem(item); up != 0;
                 up = view.Tree().GetParentItem(up))
                ++depth;
            texts.push_back(std::string(static_cast<size_t>(depth) * 2, ' ') +
                            view.Tree().GetItemText(item));
        }
        return texts;
    }
    int Command(int id) {
        pf::CmdUI ui(id);
        view.OnCmdMsg(id, &ui);
        if (!ui.IsEnabled()) return 0;
        view.OnCmdMsg(id, nullptr);
        return 1;
    }
};

}  // namespace scripttest
