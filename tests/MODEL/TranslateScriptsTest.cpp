// The scripts of maps below format 0x300: moment scripts and conditions in
// the older form are translated when the map is read, translated moment
// scripts become their moments' procedures, and what cannot be translated
// keeps its text and is announced.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MODEL/BoundData.h"
#include "MODEL/ScriptList.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfConditional.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfProtocolChanges.h"
#include "MODEL/WfWorkflow.h"
#include "foundation/StorageSeq.h"
#include "fsm/FSM.h"
#include "platform/Prompt.h"
#include "tests/support/StoreHelpers.h"

namespace {

// The highest version still below the 0x300 boundary, paired with one above it, so the same record
// can be read on either side.
constexpr int16_t kOld = 0x2FF;
constexpr int16_t kCurrent = 0x310;

BoundData* Item(const char* name) {
    auto* item = new BoundData;
    item->SetName(name);
    item->SetType(BoundData::kNumeric);
    return item;
}

// One workflow with an item of its own (Amount) and one item at process level (Total). The short
// name matters to the expected texts: a workflow item is translated with it as prefix,
// Order.Amount, while a process item stays plain Total. The two codes are the machine's first
// acts, and FirstAct has to run before NextAct because it starts the iteration.
struct Map {
    WfBusProcess process{nullptr, nullptr};
    WfWorkflow* workflow = nullptr;
    uint8_t first = 0, second = 0;
    Map() {
        workflow = new WfWorkflow(&process);
        process.AddNewComponent(workflow);
        workflow->SetShortName("Order");
        workflow->GetDataTable()->Add(Item("Amount"));
        process.GetDataItems()->Add(Item("Total"));
        FSM* machine = workflow->GetMachine();
        first = machine->FirstAct();
        second = machine->NextAct();
    }
};

// The version comes from the guard, not from the record, and the guard must stay alive while Load
// runs.
std::unique_ptr<WfBusProcess> Read(StorageSeq& record, int16_t version) {
    LoadVersionScope guard(version);
    auto process = std::make_unique<WfBusProcess>(nullptr, nullptr);
    process->Load(&record);
    return process;
}

WfWorkflow* FirstWorkflow(WfBusProcess& process) {
    return static_cast<WfWorkflow*>(process.GetWorkflows()->At(0));
}

TEST(TranslateScripts, AnOlderMapOpensWithItsScriptsAsProcedures) {
    Map map;
    map.workflow->GetProcList(0)->SetScript(map.first, "[Total] = [Amount] + 1;");
    // Neither the workflow nor the process has an item called Nothing, which is what makes this
    // script untranslatable.
    map.workflow->GetProcList(0)->SetScript(map.second, "x = [Nothing]");
    StorageSeq record;
    map.process.Store(&record);

    pf::PromptScript prompts([](const std::string& problem) { ADD_FAILURE() << problem; });
    // The answer is queued before the read because the warning box comes up while the map is
    // loading.
    prompts.Answer(pf::IDOK);
    auto old = Read(*ThroughBytes(record), kOld);
    WfWorkflow* workflow = FirstWorkflow(*old);
    VString name;
    MakeSysProcName(*workflow, 0, 0, map.first, name);
    ASSERT_FALSE(name.IsEmpty());
    ASSERT_NE(workflow->GetProcList(0)->GetScript(map.first), nullptr);
    // The brackets and the semicolon go, Amount gains its workflow prefix, and the statement is
    // wrapped in a sub named by MakeSysProcName for this act.
    EXPECT_EQ(workflow->GetProcList(0)->GetScript(map.first)->Str(),
              "sub " + name.Str() + "()\r\nTotal = Order.Amount + 1\r\nend sub\r\n");
    // The one that could not be translated is kept and announced.
    EXPECT_EQ(workflow->GetProcList(0)->GetScript(map.second)->Str(), "x = [Nothing]");
    ASSERT_EQ(prompts.Boxes().size(), 1u);
    EXPECT_EQ(prompts.Boxes()[0].request.text,
              "1 script(s) of this older map could not be translated and were kept as they "
              "were, the first in workflow '" +
                  workflow->GetName().Str() + "'. Please verify.");
    EXPECT_EQ(prompts.Boxes()[0].request.caption, "Warning");

    // A current map is not translated.
    auto current = Read(*ThroughBytes(record), kCurrent);
    EXPECT_EQ(FirstWorkflow(*current)->GetProcList(0)->GetScript(map.first)->Str(),
              "[Total] = [Amount] + 1;");
}

TEST(TranslateScripts, AWorkflowWithoutScriptsTranslatesNothing) {
    Map map;
    EXPECT_EQ(map.workflow->TranslateScripts(), 0);
    // An empty script is not a failure and stays empty; it is not wrapped into an empty procedure.
    map.workflow->GetProcList(1)->SetScript(map.first, "");
    EXPECT_EQ(map.workflow->TranslateScripts(), 0);
    EXPECT_EQ(map.workflow->GetProcList(1)->GetScript(map.first)->Str(), "");
}

TEST(TranslateScripts, OneText) {
    Map map;
    // Starts with old content so that the empty result proves the output is overwritten.
    // TranslateText answers 1 for success, which includes empty and null input, and 0 for failure.
    VString out("stale");
    EXPECT_EQ(map.workflow->TranslateText("", out), 1);
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_EQ(map.workflow->TranslateText(nullptr, out), 1);
    EXPECT_EQ(map.workflow->TranslateText("[Amount] == 2 && [Total] != 1", out), 1);
    EXPECT_EQ(out.Str(), "Order.Amount = 2 And Total <> 1");
    // The string is never closed, so translation fails and the output receives the source text
    // unchanged.
    EXPECT_EQ(map.workflow->TranslateText("[Amount] == \"open", out), 0);
    EXPECT_EQ(out.Str(), "[Amount] == \"open");
}

TEST(TranslateScripts, ConditionsAfterAConditionalAreTranslatedByItsWorkflow) {
    Map map;
    auto* conditional = new WfConditional("");
    map.process.AddNewComponent(conditional);
    auto* target = new WfWorkflow(&map.process);
    map.process.AddNewComponent(target);
    auto link = [&](WfAnchor* from, WfAnchor* to, const char* condition) {
        auto* l = new WfLink();
        // Links name their ends by identifier, so both anchors are added to the process before
        // this runs.
        map.process.AddNewComponent(l);
        l->SetFromId(from->GetId());
        l->SetToId(to->GetId());
        l->SetCondition(condition);
        return l;
    };
    link(map.workflow, conditional, "");
    WfLink* good = link(conditional, target, "  [Amount] == 1");
    WfLink* bad = link(conditional, target, "[Nothing] == 1");
    WfLink* blank = link(conditional, target, " \r\n");

    pf::PromptScript prompts([](const std::string& problem) { ADD_FAILURE() << problem; });
    prompts.Answer(pf::IDOK);
    WfWorkflow* failed = nullptr;
    WfWorkflow* failedCondition = nullptr;
    // Only the bad condition counts. No moment script failed, so the first output stays null; the
    // second names the workflow before the conditional, not the target.
    EXPECT_EQ(map.process.TranslateScripts(&failed, &failedCondition), 1);
    EXPECT_EQ(failed, nullptr);
    EXPECT_EQ(failedCondition, map.workflow);
    EXPECT_EQ(good->GetCondition().Str(), "Order.Amount = 1");
    EXPECT_EQ(bad->GetCondition().Str(), "[Nothing] == 1");
    // A condition of nothing but white space is left exactly as it was and not counted, whereas
    // the good one lost its leading spaces in translation.
    EXPECT_EQ(blank->GetCondition().Str(), " \r\n");
    ASSERT_EQ(prompts.Boxes().size(), 1u);
    EXPECT_EQ(prompts.Boxes()[0].request.text,
              "The script in the conditional could not be translated. Please verify.");
}

}  // namespace
