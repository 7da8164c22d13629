// The business process record: the items of absent tags and of older
// files, procedures, creation dates, the repairs after loading, the current
// template, collapsed groups and the dependency table of object files.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MODEL/BDFieldAttrib.h"
#include "MODEL/BoundData.h"
#include "MODEL/WfAppModel.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfConditional.h"
#include "MODEL/WfGroup.h"
#include "MODEL/WfLabel.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfFreeText.h"
#include "MODEL/WfRendezvous.h"
#include "MODEL/WfSplitter.h"
#include "MODEL/WfTemplate.h"
#include "MODEL/WfWorkflow.h"
#include "SettingsFixture.h"
#include "foundation/SeqItem.h"
#include "foundation/StorageSeq.h"
#include "foundation/VOrdCollect.h"
#include "fsm/MolInterface.h"
#include "platform/Prompt.h"
#include "tests/support/StoreHelpers.h"

namespace {

// Checks what a WfBusProcess takes from a tagged StorageSeq record and what it writes back. A test
// either fills a record by tag number and loads it, or sets up a process, stores it and loads the
// result; the getters then show what loading made of absent, damaged or older items. Loading
// depends on the format version in force, so Read sets one around the load, and the test that
// needs a model sets it itself. Where loading asks the user something, a prompt script has to be
// in place first. The last test needs no record and compares two ways of telling component types.
constexpr int16_t kOld = 0x2FF;
constexpr int16_t kCurrent = 0x310;

// A process read from the record at the format version.
std::unique_ptr<WfBusProcess> Read(StorageSeq& record, int16_t version = kCurrent) {
    // The version is not an argument of Load but is set by this guard, which has to stand before
    // the load and lasts until the function returns.
    LoadVersionScope guard(version);
    auto process = std::make_unique<WfBusProcess>(nullptr, nullptr);
    process->Load(&record);
    return process;
}

StorageSeq* Nested(StorageSeq& seq, int32_t tag) {
    // The sequence is attached while still empty and the callers fill it afterwards. That works
    // because the record holds this very sequence, so later items show up in it.
    StorageSeq* nested = seq.NewSequence();
    seq.PutSeq(nested, tag);
    return nested;
}

std::vector<std::string> Procedures(StorageSeq& record) {
    std::vector<std::string> texts;
    StorageSeq* list = record.GetSeq(5625);
    if (list == nullptr) return texts;
    for (int32_t i = 0; i < list->GetCount(); ++i) texts.emplace_back(list->ItemAt(i)->GetString());
    return texts;
}

// An anchor at which the dependency walk of an object file stops, as a
// process component does.
class StopNode : public WfRendezvous {
public:
    explicit StopNode(const char* name) : WfRendezvous(name) {}
    int32_t StopsDependencyWalk() override { return 1; }
};

TEST(WfBusProcessRecord, AbsentItemsAndOlderTags) {
    // The display's cycle times from the two older flags.
    const struct {
        // The flag of item 3145 counts 1 and that of item 3150 counts 2, and they add up: both on
        // give 3, both off give 0.
        int16_t a, b;
        uint16_t expected;
    } cycles[] = {{1, 0, 1}, {0, 1, 2}, {1, 1, 3}, {0, 0, 0}};
    for (const auto& c : cycles) {
        StorageSeq record;
        record.PutShort(c.a, 3145);
        record.PutShort(c.b, 3150);
        EXPECT_EQ(Read(record)->GetDisplayOptions().CycleTimes, c.expected) << c.a << c.b;
    }

    // Version-1.0 protocols follow the file's format unless stored.
    StorageSeq empty;
    // The same empty record answers 1 under the old format and 0 under the current one, so the
    // default comes from the version in force. A stored 0 still wins over the old default of 1.
    EXPECT_EQ(Read(empty, kOld)->GetVersion1Protocols(), 1);
    EXPECT_EQ(Read(empty, kCurrent)->GetVersion1Protocols(), 0);
    StorageSeq stored;
    stored.PutShort(0, 3170);
    EXPECT_EQ(Read(stored, kOld)->GetVersion1Protocols(), 0);

    // Display options take their values of absent items; the values of
    // 32-bit fields come back zero-extended.
    StorageSeq record;
    record.PutShort(0, 3140);
    // As 16 bits -1 is 0xFFFF. Widened without its sign it becomes the 65535 expected of
    // ShowNormalLinks below, while the -2 of item 3155 keeps its sign.
    record.PutShort(-1, 3053);
    record.PutShort(14, 3100);  // a size without its face is not read
    record.PutShort(-2, 3155);  // read signed
    auto process = Read(record);
    EXPECT_EQ(process->GetDisplayOptions().ShowCOS, 1);
    EXPECT_EQ(process->GetDisplayOptions().ShowTitle, 2);
    EXPECT_EQ(process->GetDisplayOptions().ShowNormalLinks, 65535);
    EXPECT_EQ(process->GetGeneralSettingsPresent(), 1);
    EXPECT_EQ(process->GetGeneralSettings().ShowCustomer, 1);
    EXPECT_EQ(process->GetWorkflowValueDisplay(), 1);
    EXPECT_EQ(process->GetInputCompletion(), -2);
    WfBusProcess fresh(nullptr, nullptr);
    EXPECT_EQ(process->GetDefaultFontRecord(kDefaultFont).size,
              fresh.GetDefaultFontRecord(kDefaultFont).size);
    EXPECT_EQ(process->GetUseCurrency(), fresh.GetUseCurrency());
    EXPECT_EQ(process->GetValue3135(), fresh.GetValue3135());
    // "Anyone" is there even without a role table in the record.
    ASSERT_EQ(process->GetRoleTable()->GetCount(), 1);
}

TEST(WfBusProcessRecord, EveryProcedureIsKeptInItsOrder) {
    StorageSeq record;
    StorageSeq* list = Nested(record, 5625);
    // Thirty texts overfill the 25 fixed slots by five: P1 to P25 go to indexes 0 to 24, P26 to
    // P30 to the extra procedures, where index 4 holds P30.
    for (int i = 1; i <= 30; ++i) list->PutText(("Sub P" + std::to_string(i) + "()").c_str(), 5626);
    auto process = Read(record);
    EXPECT_EQ(process->GetProcedures()[0].Str(), "Sub P1()");
    EXPECT_EQ(process->GetProcedures()[24].Str(), "Sub P25()");
    ASSERT_EQ(process->GetExtraProcedures().size(), 5u);
    EXPECT_EQ(process->GetExtraProcedures()[4].Str(), "Sub P30()");
    StorageSeq again;
    // Storing has to write the slots first and the extra procedures after them into one list, or
    // loading and saving would reorder the scripts.
    process->Store(&again);
    const std::vector<std::string> written = Procedures(again);
    ASSERT_EQ(written.size(), 30u);
    EXPECT_EQ(written[29], "Sub P30()");

    // Empty slots between full ones are not written; reading them back
    // fills the first slots in the same order.
    WfBusProcess gaps(nullptr, nullptr);
    // The slot index is not part of the record: C from index 2 and H from index 7 come back at 0
    // and 1. Nothing may rely on a procedure keeping its index through a save.
    gaps.GetProcedures()[2].Assign("Sub C()");
    gaps.GetProcedures()[7].Assign("Sub H()");
    StorageSeq compact;
    gaps.Store(&compact);
    EXPECT_EQ(Procedures(compact), (std::vector<std::string>{"Sub C()", "Sub H()"}));
    auto back = Read(compact);
    EXPECT_EQ(back->GetProcedures()[0].Str(), "Sub C()");
    EXPECT_EQ(back->GetProcedures()[1].Str(), "Sub H()");
    EXPECT_TRUE(back->GetProcedures()[2].IsEmpty());
    EXPECT_TRUE(back->GetExtraProcedures().empty());
}

TEST(WfBusProcessRecord, CreationDates) {
    // A text of eight digits that names a real day becomes the seconds from 1970 to that day's
    // midnight in UTC. 29 February passes in 2024 and fails in 2023; month 13, day 0, year 0,
    // seven or nine digits and dashes give 0, the same answer as no date.
    const struct {
        const char* text;
        int64_t expected;
    } cases[] = {
        {"20231115", 1700006400},
        {"20240229", 1709164800},
        {"20230229", 0},
        {"20231301", 0},
        {"20231100", 0},
        {"2023111", 0},
        {"202311150", 0},
        {"abc", 0},
        {"", 0},
        {"00000101", 0},
        {"2023-11-15", 0},
    };
    for (const auto& c : cases) {
        StorageSeq record;
        record.PutText(c.text, 3030);
        EXPECT_EQ(Read(record)->GetCreationDate(), c.expected) << c.text;
    }
    StorageSeq none;
    EXPECT_EQ(Read(none)->GetCreationDate(), 0);

    WfBusProcess process(nullptr, nullptr);
    // One in the afternoon of 29 February 2024. The text has no place for the time, so the 13
    // hours are lost in the record.
    process.SetCreationDate(1709164800 + 3600 * 13);
    StorageSeq record;
    process.Store(&record);
    std::string text;
    record.GetCString(text, 3030);
    EXPECT_EQ(text, "20240229");
    // No date is written as no date, and reads back as none.
    process.SetCreationDate(0);
    StorageSeq noDate;
    process.Store(&noDate);
    noDate.GetCString(text, 3030);
    EXPECT_EQ(text, "");
}

TEST(WfBusProcessRecord, LoadingRepairsIdentifiersNamesAndDropsOrphanLabels) {
    WfBusProcess process(nullptr, nullptr);
    // The second 4 is a duplicate. Loading leaves the first 4 and the 9 alone and gives the later
    // item the highest identifier plus one, 10, which also becomes the last identifier in use.
    for (int16_t id : {4, 9, 4}) {
        auto* item = new BoundData;
        item->SetName(("Item" + std::to_string(id)).c_str());
        item->SetId(id);
        process.GetDataItems()->Add(item);
    }
    auto* unnamed = new WfWorkflow(&process);
    process.AddNewComponent(unnamed);
    // A short name of blanks counts as missing. Loading names the workflow from the next number of
    // the counter, so 6 leads to Wf7 and a counter of 7.
    unnamed->SetShortName("  ");
    // No owner is set for this label, so loading drops it. The other label carries the identifier
    // of a component in the same record and stays, with the blanks in its name.
    auto* orphan = new WfLabel(" lost ", WfComponent::kLinkLabel);
    process.AddNewComponent(orphan);
    auto* owned = new WfLabel(" kept ", WfComponent::kLinkLabel);
    process.AddNewComponent(owned);
    owned->SetOwnerId(unnamed->GetId());
    process.SetWorkflowNameCounter(6);

    StorageSeq record;
    process.Store(&record);
    auto back = Read(*ThroughBytes(record));
    const BoundDataTable& items = *back->GetDataItems();
    ASSERT_EQ(items.GetCount(), 3);
    EXPECT_EQ(items.GetAt(0)->GetId(), 4);
    EXPECT_EQ(items.GetAt(1)->GetId(), 9);
    EXPECT_EQ(items.GetAt(2)->GetId(), 10);
    EXPECT_EQ(back->GetLastDataItemId(), 10);

    // The kept label now stands before the workflow although it was added after it, so a
    // component's position before saving does not tell where it is after loading.
    ASSERT_EQ(back->GetComponentCount(), 2);
    EXPECT_EQ(back->GetComponentAt(0)->GetName().Str(), " kept ");
    auto* workflow = dynamic_cast<WfWorkflow*>(back->GetComponentAt(1));
    ASSERT_NE(workflow, nullptr);
    EXPECT_EQ(workflow->GetShortName().Str(), "Wf7");
    EXPECT_EQ(back->GetWorkflowNameCounter(), 7);
}

TEST(WfBusProcessRecord, CurrentTemplateByNumberOrByNameOfOlderFiles) {
    WfBusProcess process(nullptr, nullptr);
    auto* quick = new WfTemplate(&process);
    quick->SetName(VString("Quick"));
    process.GetTemplates().Add(quick);
    auto* slow = new WfTemplate(&process);
    slow->SetName(VString("Slow"));
    process.GetTemplates().Add(slow);
    process.SetCurrentTemplate(slow);
    const uint16_t counter = process.GetTemplateCounter();
    StorageSeq record;
    process.Store(&record);

    auto back = Read(*ThroughBytes(record));
    ASSERT_NE(back->GetCurrentTemplate(), nullptr);
    EXPECT_EQ(back->GetCurrentTemplate()->GetName().Str(), "Slow");
    EXPECT_EQ(back->GetCurrentTemplate()->GetProcess(), back.get());
    // Opening takes no new template numbers for good.
    EXPECT_EQ(back->GetTemplateCounter(), counter);

    // Older files name the template.
    record.RemoveItem(record.FindItem(4140));
    Nested(record, 4140)->PutText("Quick", 4900);
    auto byName = Read(record);
    ASSERT_NE(byName->GetCurrentTemplate(), nullptr);
    EXPECT_EQ(byName->GetCurrentTemplate()->GetName().Str(), "Quick");
    // A number nobody has leaves the current template as it was.
    record.RemoveItem(record.FindItem(4140));
    record.PutShort(77, 4140);
    EXPECT_EQ(Read(record)->GetCurrentTemplate(), nullptr);
}

class WfBusProcessRecordModel : public SettingsFixture {};

TEST_F(WfBusProcessRecordModel, NumbersZeroAndOneAreTheModelsTemplates) {
    AppOptions options;
    WfAppModel model(options);
    StorageSeq record;
    Nested(record, 4140)->PutText("OFFER", 4900);
    LoadVersionScope guard(kCurrent);
    // Read builds its process without a model, so these two are made by hand. Neither record holds
    // a template: the name OFFER and the number 0 have to be resolved in the model, which is
    // declared earlier and so outlives both processes.
    WfBusProcess offer(nullptr, &model);
    offer.Load(&record);
    EXPECT_EQ(offer.GetCurrentTemplate(), &model.GetOfferTemplate());
    StorageSeq request;
    request.PutShort(0, 4140);
    WfBusProcess second(nullptr, &model);
    second.Load(&request);
    EXPECT_EQ(second.GetCurrentTemplate(), &model.GetRequestTemplate());
}

TEST(WfBusProcessRecord, GroupShownInAWindowComesBackCollapsed) {
    WfBusProcess process(nullptr, nullptr);
    auto* member = new WfConditional("c");
    process.AddNewComponent(member);
    auto* group = new WfGroup("g");
    process.AddNewComponent(group);
    VOrdCollect members;
    members.Add(member);
    group->SetMembers(members);
    // Loading turns this state into collapsed, and the change has to reach the members as well:
    // without the hidden depth of 1 the conditional would show beside its collapsed group.
    group->SetState(LinkGroup::kInOwnWindow);
    StorageSeq record;
    process.Store(&record);

    auto back = Read(record);
    auto* loaded = dynamic_cast<WfGroup*>(back->FindComponent(group->GetId()));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetState(), LinkGroup::kCollapsed);
    EXPECT_EQ(back->FindComponent(member->GetId())->GetHiddenDepth(), 1);
}

TEST(WfBusProcessRecord, ObjectFilesCarryTheDependencyTable) {
    WfBusProcess process(nullptr, nullptr);
    auto* start = new StopNode("start");
    process.AddNewComponent(start);
    auto* through = new WfConditional("through");
    process.AddNewComponent(through);
    auto* end = new StopNode("end");
    process.AddNewComponent(end);
    // The links run from start to through to end. No link joins the two stopping nodes directly,
    // so an entry that pairs them shows that the walk goes on through the conditional.
    for (auto [from, to] : {std::pair<WfAnchor*, WfAnchor*>{start, through}, {through, end}}) {
        auto* link = new WfLink(&process);
        process.AddNewComponent(link);
        link->SetFromId(from->GetId());
        link->SetToId(to->GetId());
    }

    // The same process is stored twice, and the operation set beforehand decides about the table:
    // a map file gets no entry, an object file gets one, with start under 8321 and end under 8322.
    for (int32_t kind : {WfBusProcess::kOperationMapFile, WfBusProcess::kOperationObjectFile}) {
        process.SetCurrentOperation(kind);
        StorageSeq record;
        process.Store(&record);
        VOrdCollect entries;
        record.GetAll(entries, 8320);
        if (kind == WfBusProcess::kOperationMapFile) {
            EXPECT_EQ(entries.GetCount(), 0);
            continue;
        }
        ASSERT_EQ(entries.GetCount(), 1);
        auto* entry = static_cast<StorageSeq*>(entries.At(0));
        int16_t stop = 0;
        int16_t on = 0;
        entry->GetShort(stop, 8321);
        entry->GetShort(on, 8322);
        EXPECT_EQ(stop, start->GetId());
        EXPECT_EQ(on, end->GetId());
        // The role identity items live only while the record is written.
        EXPECT_EQ(process.GetRoleIdentityItems(), nullptr);
        ASSERT_NE(record.GetSeq(4131), nullptr);
        EXPECT_EQ(record.GetSeq(4131)->GetCount(), process.GetRoleTable()->GetCount());
    }
    process.EndLoadSave();
}

TEST(WfBusProcessRecord, RolesLostToNameClashesAreReportedOnce) {
    // An older workflow names its customer by a text that clashes with a
    // role's short name: the customer becomes "Anyone", and the user hears
    // of it once for the whole map.
    WfBusProcess source(nullptr, nullptr);
    source.GetRoleTable()->AddRole("Buyer", source.GetRoleTable()->NextId(), "BUY", "");
    StorageSeq record;
    source.Store(&record);
    for (int i = 0; i < 2; ++i) {
        StorageSeq* workflow = Nested(record, 1005);
        workflow->PutShort(i + 1, 3200);
        // Names clash without regard to case: this text meets the short name BUY of the role
        // already in the table.
        workflow->PutText("buy", 3702);
    }
    // The script and its answer have to be ready before the load, because the box opens while the
    // record is read. One answer is queued for two clashing workflows, and a problem the script
    // reports fails the test.
    pf::PromptScript prompts([](const std::string& problem) { ADD_FAILURE() << problem; });
    prompts.Answer(pf::IDOK);
    auto process = Read(*ThroughBytes(record), kOld);
    ASSERT_EQ(prompts.Boxes().size(), 1u);
    EXPECT_EQ(prompts.Boxes()[0].request.text,
              "Some of the participant roles could not be added due to name clashes. Anyone role "
              "will be added instead.");
    EXPECT_EQ(prompts.Boxes()[0].request.caption, "Warning");
    EXPECT_EQ(prompts.Boxes()[0].request.buttons, pf::BoxButtons::Ok);
    EXPECT_EQ(process->GetComponentCount(), 2);
}

TEST(WfBusProcessRecord, ComponentLibrariesAreTheProcesssOwn) {
    StorageSeq record;
    MolInterface stored;
    record.PutObject(&stored, 5050);
    record.PutObject(&stored, 5050);
    auto process = Read(record);
    EXPECT_EQ(process->GetLibraries().GetCount(), 2);
    EXPECT_EQ(process->GetComponentCount(), 0);
    // A paste adds to them; reading a map replaces them.
    VOrdCollect pasted;
    // The collection passed in decides. One that is not the process's own adds the record's two
    // libraries to the two already there, which makes 4; the process's own components mean a fresh
    // load and leave 2.
    process->LoadComponents(pasted, &record);
    EXPECT_EQ(process->GetLibraries().GetCount(), 4);
    EXPECT_EQ(pasted.GetCount(), 0);
    process->LoadComponents(process->GetComponents(), &record);
    EXPECT_EQ(process->GetLibraries().GetCount(), 2);
}

TEST(WfBusProcessRecord, OlderFileGetsItsInitialFormFromTheRoles) {
    StorageSeq record;
    StorageSeq* roles = Nested(record, 4168);
    roles->PutLong(5, 4169);
    StorageSeq* items = Nested(record, 4130);
    StorageSeq* item = Nested(*items, 2035);
    item->PutText("Amount", 4150);
    auto process = Read(*ThroughBytes(record), kOld);
    ASSERT_EQ(process->GetDataItems()->GetCount(), 1);
    EXPECT_EQ(process->GetDataItems()->GetAt(0)->GetIndexed(), 1);
    // One editable specification per role ("Anyone" here).
    FieldAttrTable& initial = process->GetInitialForm();
    ASSERT_EQ(initial.GetCount(), process->GetRoleTable()->GetCount());
    EXPECT_EQ(initial.GetSpec(0)->GetRole(), process->GetRoleTable()->GetAt(0));
    EXPECT_EQ(fieldcell::Value(initial.GetSpec(0)->GetCell(0)), BDFieldAttrib::kEditable);
}

}  // namespace

// Reading a map tells the workflows among its components by their class
// record rather than by a dynamic_cast: both must answer alike for every
// kind of component a map holds.
TEST(WfBusProcessRecord, ClassRecordsTellWorkflowsAsTheLanguageDoes) {
    WfBusProcess process(nullptr, "Kinds", nullptr);
    std::vector<std::unique_ptr<WfComponent>> kinds;
    kinds.emplace_back(new WfWorkflow(&process));
    kinds.emplace_back(new WfLink(&process));
    kinds.emplace_back(new WfLabel);
    kinds.emplace_back(new WfConditional);
    kinds.emplace_back(new WfRendezvous);
    kinds.emplace_back(new WfGroup);
    kinds.emplace_back(new WfSplitter);
    kinds.emplace_back(new WfFreeText);
    for (const auto& component : kinds) {
        // A kind of component that is new to maps belongs in the list above too: a class record
        // with a wrong base would make loading miss a workflow or mistake another component for
        // one.
        EXPECT_EQ(component->IsKindOf(QUARVIN_CLASS(WfWorkflow)),
                  dynamic_cast<WfWorkflow*>(component.get()) != nullptr)
            << component->GetRuntimeClass()->ClassName();
    }
    // The loop would also pass if both ways denied every component, so one positive answer is
    // pinned down.
    EXPECT_TRUE(kinds[0]->IsKindOf(QUARVIN_CLASS(WfWorkflow)));
}
