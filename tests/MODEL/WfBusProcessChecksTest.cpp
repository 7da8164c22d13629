// The process's part of the consistency check: its own findings, name
// clashes, the error lists with their counts, duplicates and order, and the
// change of the input model.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MODEL/BoundData.h"
#include "MODEL/LinkError.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfExtFunction.h"
#include "MODEL/WfRendezvous.h"
#include "MODEL/WfSplitter.h"
#include "MODEL/WfWorkflow.h"

namespace {

LinkError* Error(int32_t code, int32_t severity, int32_t order, const char* argument = nullptr,
                 WfComponent* object = nullptr) {
    auto* error = new LinkError(code, object, severity, order);
    if (argument != nullptr) error->AddArgument(argument);
    return error;
}

std::vector<int32_t> Codes(const VOrdCollect* errors) {
    std::vector<int32_t> codes;
    if (errors == nullptr) return codes;
    for (int32_t i = 0; i < errors->GetCount(); ++i)
        codes.push_back(static_cast<const LinkError*>(errors->At(i))->GetCode());
    return codes;
}

std::vector<std::string> Arguments(const VOrdCollect* errors, int32_t code) {
    std::vector<std::string> arguments;
    if (errors == nullptr) return arguments;
    for (int32_t i = 0; i < errors->GetCount(); ++i) {
        const auto* error = static_cast<const LinkError*>(errors->At(i));
        if (error->GetCode() == code && error->GetArgumentCount() > 0)
            arguments.push_back(error->GetArgument(0)->Str());
    }
    return arguments;
}

// A process with its primary workflow and a name, ready to be checked.
struct CheckedProcess {
    WfBusProcess process;
    WfWorkflow* primary = nullptr;

    CheckedProcess() {
        process.SetName("Orders");
        primary = new WfWorkflow("Primary", &process);
        primary->SetPrimary(1);
        primary->SetShortName("PWf");
        process.AddNewComponent(primary);
        process.SetPrimaryWorkflowId(primary->GetId());
        process.GetLoadProcedure().Clear();
        process.GetUnloadProcedure().Clear();
    }
};

// What the walk over the map reports, for the tests that run the check.
std::vector<LinkError*>* g_walkFindings = nullptr;
int32_t g_walkAnswer = 0;
int32_t g_walkRuns = 0;

class RecordingWalk : public CheckWalk {
public:
    int32_t Walk(WfBusProcess& process, WfWorkflow&, int32_t) override {
        ++g_walkRuns;
        if (g_walkFindings != nullptr)
            for (LinkError* error : *g_walkFindings) process.AddError(error);
        g_walkFindings = nullptr;
        return g_walkAnswer;
    }
};

// A process to be checked whose walk is the recording one.
struct WalkedProcess : CheckedProcess {
    RecordingWalk walk;
    WalkedProcess() {
        ModelServices services;
        services.walk = &walk;
        process.SetServices(services);
    }
};

class WalkFixture : public ::testing::Test {
protected:
    void SetUp() override {
        g_walkFindings = nullptr;
        g_walkAnswer = 0;
        g_walkRuns = 0;
    }
};

BoundData* Item(const char* name, int32_t type, int32_t indexed, int32_t multiple = 0) {
    auto* item = new BoundData;
    item->SetName(name);
    item->SetType(type);
    item->SetIndexed(indexed);
    item->SetMultiple(multiple);
    return item;
}

}  // namespace

TEST(WfBusProcessErrors, WithoutAListNothingIsCountedOrBlocking) {
    WfBusProcess process;
    EXPECT_EQ(process.GetErrors(), nullptr);
    EXPECT_EQ(process.CountErrors(), 0);
    EXPECT_EQ(process.CountWarnings(), 0);
    EXPECT_EQ(process.CountScriptErrors(), 0);
    EXPECT_EQ(process.HasNoBlockingErrors(), 1);
    EXPECT_EQ(process.HasErrorFor(nullptr), 0);
    EXPECT_EQ(process.RemoveDuplicateErrors(), 0);
}

TEST(WfBusProcessErrors, CountsBySeverityAndBlockingByOrderValue) {
    WfBusProcess process;
    auto* workflow = new WfWorkflow(&process);
    process.AddNewComponent(workflow);
    process.AddError(Error(18, LinkError::kFatal, 0, "a"));
    process.AddError(Error(5, LinkError::kWarning, 1, "b"));
    process.AddError(Error(6, LinkError::kInformation, 1, "c", workflow));
    EXPECT_EQ(process.CountErrors(), 1);
    EXPECT_EQ(process.CountWarnings(), 2);
    // A fatal finding of order value 0 counts but does not block.
    EXPECT_EQ(process.HasNoBlockingErrors(), 1);
    EXPECT_EQ(process.HasErrorFor(workflow), 1);
    process.AddError(Error(7, LinkError::kFatal, 1, "d"));
    EXPECT_EQ(process.HasNoBlockingErrors(), 0);
    EXPECT_EQ(process.CountErrors(), 2);

    process.AddScriptError(Error(24, LinkError::kFatal, 1, "s"));
    process.AddScriptError(Error(24, LinkError::kWarning, 1, "t"));
    EXPECT_EQ(process.CountScriptErrors(), 1);
    EXPECT_EQ(process.CountScriptWarnings(), 1);
    process.ClearErrors();
    EXPECT_EQ(process.GetErrors(), nullptr);
    EXPECT_EQ(process.HasErrorFor(workflow), 0);
}

TEST(WfBusProcessErrors, DuplicatesGoAndTheRestKeepTheirOrder) {
    WfBusProcess process;
    process.AddError(Error(18, LinkError::kFatal, 0, "A"));
    process.AddError(Error(19, LinkError::kFatal, 0, "B"));
    process.AddError(Error(18, LinkError::kFatal, 0, "A"));
    process.AddError(Error(18, LinkError::kFatal, 0, "C"));
    process.AddError(Error(18, LinkError::kFatal, 0, "A"));
    EXPECT_EQ(process.RemoveDuplicateErrors(), 2);
    ASSERT_EQ(process.GetErrors()->GetCount(), 3);
    EXPECT_EQ(Arguments(process.GetErrors(), 18), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(Codes(process.GetErrors()), (std::vector<int32_t>{18, 19, 18}));
}

// The findings kept are those no earlier finding equals, in their order, as
// comparing each with every later one kept them: on lists that mix codes,
// objects, path flags and argument lists (none, one, several; texts that
// differ only in case, in length or across the split between two
// arguments), and on a long list of one repeated finding.
TEST(WfBusProcessErrors, DuplicateRemovalKeepsTheFirstOfEveryEqualFinding) {
    WfBusProcess process;
    auto* first = new WfWorkflow(&process);
    auto* second = new WfWorkflow(&process);
    process.AddNewComponent(first);
    process.AddNewComponent(second);
    WfComponent* objects[] = {nullptr, first, second};
    const std::vector<std::vector<const char*>> argumentLists = {
        {}, {"a"}, {"A"}, {"ab"}, {"a", "b"}, {"ab", ""}, {"", "ab"}, {"a", "b", "c"}, {""}};
    struct Case {
        int32_t count;
        uint32_t seed;
    };
    for (const Case& c :
         {Case{0, 1}, Case{1, 2}, Case{2, 3}, Case{40, 4}, Case{400, 5}, Case{3000, 6}}) {
        SCOPED_TRACE(c.count);
        process.ClearErrors();
        uint32_t state = c.seed;
        auto next = [&state](uint32_t range) {
            state = state * 1103515245u + 12345u;
            return (state >> 16) % range;
        };
        std::vector<LinkError*> made;
        for (int32_t i = 0; i < c.count; ++i) {
            auto* error = new LinkError(static_cast<int32_t>(5 + next(3)), objects[next(3)],
                                        LinkError::kWarning, static_cast<int32_t>(next(2)));
            for (const char* text : argumentLists[next(argumentLists.size())])
                error->AddArgument(text);
            made.push_back(error);
            process.AddError(error);
        }
        std::vector<LinkError*> expected;
        for (LinkError* error : made) {
            bool earlier = false;
            for (LinkError* kept : expected) earlier = earlier || kept->IsEqual(error);
            if (!earlier) expected.push_back(error);
        }
        const int32_t removed = process.RemoveDuplicateErrors();
        EXPECT_EQ(removed, c.count - static_cast<int32_t>(expected.size()));
        std::vector<LinkError*> left;
        for (int32_t i = 0; process.GetErrors() != nullptr && i < process.GetErrors()->GetCount();
             ++i)
            left.push_back(process.GetErrors()->At(i));
        EXPECT_EQ(left, expected);
    }

    process.ClearErrors();
    for (int32_t i = 0; i < 20000; ++i)
        process.AddError(Error(18, LinkError::kFatal, i % 2, "the same", first));
    // Without arguments the path flag is not compared.
    process.AddError(new LinkError(18, first, LinkError::kFatal, 0));
    process.AddError(new LinkError(18, first, LinkError::kFatal, 1));
    // Kept: the first of each path flag, and the first without arguments.
    EXPECT_EQ(process.RemoveDuplicateErrors(), 20002 - 3);
    ASSERT_EQ(process.GetErrors()->GetCount(), 3);
    EXPECT_EQ(process.GetErrors()->At(0)->GetPathFlag(), 0);
    EXPECT_EQ(process.GetErrors()->At(1)->GetPathFlag(), 1);
    EXPECT_EQ(process.GetErrors()->At(2)->GetArgumentCount(), 0);
}

TEST_F(WalkFixture, TheCheckClearsRunsTheWalkDropsDuplicatesAndSorts) {
    WalkedProcess checked;
    WfBusProcess& process = checked.process;
    process.AddError(Error(40, LinkError::kFatal, 1, "from an earlier check"));
    std::vector<LinkError*> findings = {
        Error(13, LinkError::kFatal, 1, "unreached"), Error(5, LinkError::kInformation, 1, "i"),
        Error(6, LinkError::kWarning, 1, "w"),        Error(7, LinkError::kFatal, 1, "f"),
        Error(6, LinkError::kWarning, 1, "w"),        Error(8, LinkError::kFatal, 0, "g")};
    g_walkFindings = &findings;
    EXPECT_EQ(process.CheckConsistency(0), 1);
    EXPECT_EQ(g_walkRuns, 1);
    EXPECT_EQ(process.NeedsCheck(), 0);
    // Fatal (order value 0 before 1), then warnings, then information; the
    // unreached link last whatever its severity; the earlier finding gone.
    EXPECT_EQ(Codes(process.GetErrors()), (std::vector<int32_t>{8, 7, 6, 5, 13}));

    // A clean map passes; a walk that failed fails the check on its own.
    EXPECT_EQ(process.CheckConsistency(0), 0);
    EXPECT_EQ(process.CountErrors() + process.CountWarnings(), 0);
    g_walkAnswer = 1;
    EXPECT_EQ(process.CheckConsistency(0), 1);
    EXPECT_TRUE(process.PrepareGenerate());
    g_walkAnswer = 0;
    EXPECT_FALSE(process.PrepareGenerate());
}

TEST(WfBusProcessCheck, WithoutTheWalkTheCheckDoesNotPass) {
    CheckedProcess checked;
    EXPECT_EQ(checked.process.CheckConsistency(0), 1);
    EXPECT_EQ(checked.process.CountErrors(), 0);
}

TEST_F(WalkFixture, AnEmptyProcessNameIsReportedWithItsSentence) {
    WalkedProcess checked;
    checked.process.SetName("");
    EXPECT_EQ(checked.process.CheckConsistency(0), 1);
    EXPECT_EQ(Arguments(checked.process.GetErrors(), 18),
              (std::vector<std::string>{"The name of the Business Process is not specified."}));
    // Order value 0: reported, but it does not block the input-model change.
    EXPECT_EQ(checked.process.HasNoBlockingErrors(), 1);
}

TEST_F(WalkFixture, IndexedItemsOfOneNameNeedOneType) {
    WalkedProcess checked;
    WfBusProcess& process = checked.process;
    process.GetDataItems()->Add(Item("Amount", BoundData::kNumeric, 1));
    // The same name twice in one list is not compared.
    process.GetDataItems()->Add(Item("Ref", BoundData::kNumeric, 1));
    process.GetDataItems()->Add(Item("REF", BoundData::kDate, 1));
    checked.primary->GetDataTable()->Add(Item("AMOUNT", BoundData::kDate, 1));
    auto* second = new WfWorkflow("Second", &process);
    process.AddNewComponent(second);
    second->GetDataTable()->Add(Item("amount", BoundData::kCharacter, 1));
    // Not indexed on one side: no clash.
    second->GetDataTable()->Add(Item("Ref", BoundData::kCharacter, 0));
    // Indexed, multi-valued identities are refused; others are not.
    second->GetDataTable()->Add(Item("Who", BoundData::kIdentity, 1, 1));
    second->GetDataTable()->Add(Item("Whom", BoundData::kIdentity, 0, 1));
    second->GetDataTable()->Add(Item("Count", BoundData::kNumeric, 1, 1));

    EXPECT_EQ(process.CheckConsistency(0), 1);
    // The process item clashes with both workflows' items: reported twice,
    // kept once; the primary's item clashes with the second's.
    std::vector<std::string> clashes = Arguments(process.GetErrors(), 59);
    std::sort(clashes.begin(), clashes.end());
    EXPECT_EQ(clashes, (std::vector<std::string>{"AMOUNT", "Amount"}));
    EXPECT_EQ(Arguments(process.GetErrors(), 60), (std::vector<std::string>{"Who"}));
}

TEST(WfBusProcessCheck, NameClashMessagesFollowTheKindOfTheComponentReported) {
    WfBusProcess process;
    auto add = [&](WfAnchor* anchor, const char* name, const char* shortName) {
        process.AddNewComponent(anchor);
        anchor->SetName(name);
        anchor->SetShortName(shortName);
        return anchor;
    };
    WfAnchor* order = add(new WfWorkflow(&process), "Order", "Ord");
    WfAnchor* component = add(new WfAnchor("ORDER", WfComponent::kEmbedded), "ORDER", "Comp");
    WfAnchor* splitter = add(new WfSplitter("Split"), "Split", "ord");
    WfAnchor* rendezvous = add(new WfRendezvous("Meet"), "Meet", "Comp");
    add(new WfWorkflow(&process), " ", " ");

    // The workflow clashes by name with the component and by short name
    // with the splitter: workflow messages, its own texts.
    EXPECT_EQ(process.CheckNameClashes(order), component);
    EXPECT_EQ(Codes(process.GetErrors()), (std::vector<int32_t>{27, 28}));
    EXPECT_EQ(Arguments(process.GetErrors(), 27), (std::vector<std::string>{"Order"}));
    EXPECT_EQ(Arguments(process.GetErrors(), 28), (std::vector<std::string>{"Ord"}));
    process.ClearErrors();

    // The component clashes with the workflow and, by short name, with the
    // rendezvous: component messages.
    EXPECT_EQ(process.CheckNameClashes(component), order);
    EXPECT_EQ(Codes(process.GetErrors()), (std::vector<int32_t>{55, 56}));
    process.ClearErrors();

    // A rendezvous reported gets the workflow messages, a splitter the
    // component messages.
    process.CheckNameClashes(rendezvous);
    EXPECT_EQ(Codes(process.GetErrors()), (std::vector<int32_t>{28}));
    process.ClearErrors();
    process.CheckNameClashes(splitter);
    EXPECT_EQ(Codes(process.GetErrors()), (std::vector<int32_t>{56}));
    process.ClearErrors();

    EXPECT_TRUE(process.CheckAllNameClashes());
    EXPECT_EQ(process.CountErrors(), 4);  // the workflow's two, the component's two
    process.ClearErrors();
    component->SetName("Unique");
    component->SetShortName("Uniq");
    splitter->SetShortName("Split");
    EXPECT_FALSE(process.CheckAllNameClashes());
    EXPECT_EQ(process.GetErrors(), nullptr);
}

// Every finding of the whole-map name check, in order: code, object and
// argument.
std::vector<std::string> Findings(const WfBusProcess& process) {
    std::vector<std::string> out;
    const auto* errors = process.GetErrors();
    for (int32_t i = 0; errors != nullptr && i < errors->GetCount(); ++i) {
        const LinkError* error = errors->At(i);
        const VString* argument = error->GetArgument(0);
        out.push_back(std::to_string(error->GetCode()) + " #" +
                      std::to_string(error->GetObject()->GetId()) + " " +
                      (argument != nullptr ? argument->Str() : std::string()));
    }
    return out;
}

TEST(WfBusProcessCheck, TheWholeMapCheckFindsWhatEachComponentsCheckFinds) {
    // Many components whose names and short names are drawn from a few
    // texts in either case, some blank: the indexed check of the whole map
    // must report exactly what the check of each workflow and process
    // component reports, in the same order.
    WfBusProcess process;
    const char* const texts[] = {"Order", "ORDER", "order ", "Stock", "",
                                 "Ship",  "ship",  "   ",    "Bill",  "Été"};
    constexpr int kTexts = sizeof texts / sizeof texts[0];
    uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % 1000;
    };
    for (int i = 0; i < 80; ++i) {
        WfAnchor* anchor = nullptr;
        switch (next() % 5) {
            case 0:
                anchor = new WfRendezvous();
                break;
            case 1:
                anchor = new WfSplitter();
                break;
            case 2:
                anchor = new WfExtFunction(&process, nullptr);
                break;
            default:
                anchor = new WfWorkflow(&process);
                break;
        }
        process.AddNewComponent(anchor);
        anchor->SetName(texts[next() % kTexts]);
        anchor->SetShortName(texts[next() % kTexts]);
    }
    process.ClearErrors();
    for (int32_t i = 0; i < process.GetComponentCount(); ++i) {
        WfComponent* component = process.GetComponentAt(i);
        const int32_t type = component->GetType();
        if (type == WfComponent::kWorkflow || type == WfComponent::kExtFunction)
            process.CheckNameClashes(component);
    }
    const std::vector<std::string> each = Findings(process);
    ASSERT_FALSE(each.empty());
    process.ClearErrors();
    EXPECT_TRUE(process.CheckAllNameClashes());
    EXPECT_EQ(Findings(process), each);
}

TEST(WfBusProcessCheck, AccentedNamesClashInEitherCase) {
    WfBusProcess process;
    auto add = [&](const char* name, const char* shortName) {
        auto* workflow = new WfWorkflow(&process);
        process.AddNewComponent(workflow);
        workflow->SetName(name);
        workflow->SetShortName(shortName);
        return workflow;
    };
    WfWorkflow* first = add("\xC9t\xE9 \x8Cuvre", "Summer");
    WfWorkflow* second = add("\xE9T\xC9 \x9CUVRE", "Winter");
    add("\xC9t\xE9 \x9Cuvre \xD7", "Spring");
    add("\xC9t\xE9 \x9Cuvre \xF7", "Autumn");
    EXPECT_EQ(process.CheckNameClashes(first), second);
    EXPECT_EQ(Codes(process.GetErrors()), (std::vector<int32_t>{27}));
    process.ClearErrors();
    EXPECT_TRUE(process.CheckAllNameClashes());
    EXPECT_EQ(process.CountErrors(), 2);  // the first two only: × and ÷ differ
}

TEST_F(WalkFixture, TheInputModelChangesOnlyWhileNothingBlocks) {
    WalkedProcess checked;
    WfBusProcess& process = checked.process;
    ASSERT_EQ(process.GetInputCompletion(), 1);

    // The same value: no check runs.
    process.AddError(Error(7, LinkError::kFatal, 0, "kept"));
    EXPECT_EQ(process.SetInputModel(1), 1);
    EXPECT_EQ(g_walkRuns, 0);
    EXPECT_EQ(process.CountErrors(), 1);

    // A blocking finding refuses the change.
    process.AddError(Error(9, LinkError::kFatal, 1, "blocks"));
    EXPECT_EQ(process.SetInputModel(0), 0);
    EXPECT_EQ(process.GetInputCompletion(), 1);
    EXPECT_EQ(g_walkRuns, 0);

    process.ClearErrors();
    EXPECT_EQ(process.SetInputModel(0), 1);
    EXPECT_EQ(process.GetInputCompletion(), 0);
    EXPECT_EQ(g_walkRuns, 1);
}

TEST_F(WalkFixture, AChangedInputModelGivesEveryWorkflowItsPhaseTimesForIt) {
    WalkedProcess checked;
    WfBusProcess& process = checked.process;
    ASSERT_EQ(process.GetInputCompletion(), 1);
    // Negotiation 2 hours; the third value 5 hours: under completion it is
    // negotiation and performance together, so performance takes 3.
    CycleTime none, two, five;
    two.Set(0, 2, 0);
    five.Set(0, 5, 0);
    checked.primary->GetSpecifiedTimes().Set(none, two, five, none);
    checked.primary->RefreshLoopPhaseTimes();
    EXPECT_EQ(checked.primary->GetPhaseDuration(2)->GetHours(), 3);

    ASSERT_EQ(process.SetInputModel(0), 1);
    // Minimum performance: the third value is the performance alone.
    EXPECT_EQ(checked.primary->GetPhaseDuration(2)->GetHours(), 5);
    ASSERT_EQ(process.SetInputModel(1), 1);
    EXPECT_EQ(checked.primary->GetPhaseDuration(2)->GetHours(), 3);
}

TEST(WfBusProcessCheck, Version1ProtocolsAreFoundAndConverted) {
    WfBusProcess process;
    auto* workflow = new WfWorkflow(&process);
    process.AddNewComponent(workflow);
    ASSERT_NE(workflow->GetWorkflowMachine(), nullptr);
    EXPECT_FALSE(process.HasVersion1Protocols(0));
    workflow->GetWorkflowMachine()->SetProtocol(WfTemplate::kOldProtocol);
    EXPECT_TRUE(process.HasVersion1Protocols(0));
    EXPECT_EQ(workflow->GetWorkflowMachine()->GetProtocol(), WfTemplate::kOldProtocol);
    EXPECT_TRUE(process.HasVersion1Protocols(1));
    EXPECT_EQ(workflow->GetWorkflowMachine()->GetProtocol(), WfTemplate::kCurrentProtocol);
    EXPECT_FALSE(process.HasVersion1Protocols(0));
}
