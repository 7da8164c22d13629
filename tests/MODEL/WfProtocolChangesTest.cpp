// The protocol changes of a workflow of a real process: computing the list
// against a new machine, counting it, the callers' link half and applying it.

#include <gtest/gtest.h>

#include <string>

#include "MODEL/AppOptions.h"
#include "MODEL/BDFieldAttrib.h"
#include "MODEL/FieldAttrTable.h"
#include "MODEL/TemplateObject.h"
#include "MODEL/WfAppModel.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfPosition.h"
#include "MODEL/WfProtocolChanges.h"
#include "MODEL/WfTranslation.h"
#include "MODEL/WfWorkflow.h"
#include "SettingsFixture.h"
#include "fsm/WfFSM.h"
#include "MODEL/ScriptList.h"

namespace {

namespace pc = protocolchange;

// Request and offer codes of the process-definition library.
constexpr uint8_t kReqRequest = 0x03, kOffOffer = 0x43;  // C_REQUEST / P_OFFER
constexpr uint8_t kReqAgree = 0x04, kOffAgree = 0x44;    // P_AGREE / C_AGREE_TO_OFFER
constexpr uint8_t kReqNegotiation = 0x22, kOffNegotiation = 0x62;
constexpr uint8_t kReqPerformance = 0x23, kOffPerformance = 0x63;
// In the pairs above, offer codes lie 0x40 higher (0x23 and 0x63), but this act group turns into
// 0xA4, only 0x20 higher. A translation therefore has to look codes up by their qualifier and
// can't add one fixed offset.
constexpr uint8_t kReqAgreeGroup = 0x84;

// Builds a process with two workflows of protocol type 1. Tests change the protocol of m_workflow,
// while m_other plays the partner: it holds the far end of the links and participants whose steps
// may refer to m_workflow.
class ProtocolChangesTest : public SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        m_model = std::make_unique<WfAppModel>(m_options);
        m_process = std::make_unique<WfBusProcess>(nullptr, "P", m_model.get());
        // The new process already has a workflow as component 0. The assertion after the cast ends
        // SetUp at once if that component is of another class, before the pointer is used.
        m_workflow = dynamic_cast<WfWorkflow*>(m_process->GetComponentAt(0));
        ASSERT_NE(m_workflow, nullptr);
        m_workflow->SetProtocolType(1);
        // The mask -1 has every bit set, so the machine starts with all options on. The removal
        // test relies on this: it clears 0x1000 in a copy and expects the two machines to differ.
        m_workflow->GetWorkflowMachine()->SetOption(-1, 1);
        m_other = new WfWorkflow(m_process.get());
        m_process->AddNewComponent(m_other);
        m_other->SetProtocolType(1);
        m_other->GetWorkflowMachine()->SetOption(-1, 1);
    }
    void TearDown() override {
        // The process was built with a raw pointer to the model, so it has to go first. From here
        // on m_workflow and m_other dangle and must not be used.
        m_process.reset();
        m_model.reset();
        SettingsFixture::TearDown();
    }

    // A link between the two workflows with those moments.
    WfLink* AddLink(WfWorkflow* from, const char* fromName, WfWorkflow* to, const char* toName) {
        auto* link = new WfLink(m_process.get());
        m_process->AddNewComponent(link);
        // The link joins the process before it is connected. The new from position carries the
        // connection index that is later compared with the status of the act, so a test that cares
        // about the origin status sets that index itself.
        link->Connect(from, new WfPosition(0, 1, 0), to, new WfPosition(0, 0, 0), 0, 1);
        link->SetFromEndName(fromName);
        link->SetToEndName(toName);
        return link;
    }

    // The workflow's machine as an offer.
    WfFSM OfferMachine() {
        // Works on a copy, so the workflow's own machine stays a request machine until the changes
        // are applied. The copy keeps the options and differs only in its type, which makes each
        // resulting entry a consequence of the request to offer switch.
        WfFSM machine(*m_workflow->GetWorkflowMachine());
        machine.SetType(2);
        return machine;
    }

    WfTranslation* Change(int32_t i) { return GetProtocolChange(*m_workflow, i); }

    // Declared before the model, which is built from it, so that it is destroyed after the model.
    AppOptions m_options;
    std::unique_ptr<WfAppModel> m_model;
    std::unique_ptr<WfBusProcess> m_process;
    WfWorkflow* m_workflow = nullptr;
    WfWorkflow* m_other = nullptr;
};

// Plants a link end, a script, a template entry and a participant step before computing against an
// equal machine. The empty list then shows that their codes were kept, not that there was nothing
// to look at.
TEST_F(ProtocolChangesTest, TheSameProtocolChangesNothing) {
    WfLink* out = AddLink(m_workflow, "ACT_REQ_P_AGREE", m_other, "ACT_REQ_C_INITIATE");
    out->GetFromPosition()->SetConnectionIndex(
        m_workflow->GetMachine()->FindStatusOfAct(kReqAgree));
    m_workflow->GetProcList(0)->SetScript(kReqAgree, "sub PWf_P_AGREE()\r\nend sub\r\n");
    m_workflow->GetTemplate().SetEntryText("Doing", kReqPerformance, TemplateObject::kStateEntry,
                                           0);
    m_other->GetCustomer().SetMode(Participant::kFromSources);
    m_other->GetCustomer().SetAvailableOn(m_workflow->GetId());
    m_other->GetCustomer().SetAvailableStep("ACT_REQ_P_AGREE");

    WfFSM same(*m_workflow->GetWorkflowMachine());
    // The first flag forces the computation even for equal machines; without it the answer is 0.
    // The other five switch on, in this order, link ends, scripts, template entries, field specs
    // and participant steps. The tests below turn on just the group they examine.
    EXPECT_EQ(ComputeProtocolChanges(*m_workflow, same, 0, 1, 1, 1, 1, 1), 0);
    EXPECT_EQ(m_workflow->GetProtocolChanges().GetCount(), 0);
    // Forced, every code is kept: still no entry.
    EXPECT_EQ(ComputeProtocolChanges(*m_workflow, same, 1, 1, 1, 1, 1, 1), 1);
    // Starting at -1 shows that the count writes both outputs even when the list is empty.
    int32_t translated = -1, removed = -1;
    EXPECT_EQ(CountProtocolChanges(*m_workflow, translated, removed), 0);
    EXPECT_EQ(translated, 0);
    EXPECT_EQ(removed, 0);
    EXPECT_FALSE(HasOnlyTemplateChanges(*m_workflow));
    // The first flag tells whether to carry out the changes; 0 would only drop the list. With no
    // entries the call still succeeds and leaves scripts and steps as they were.
    EXPECT_EQ(ApplyProtocolChanges(*m_workflow, same, 1, 0), 1);
    EXPECT_TRUE(m_workflow->GetWorkflowMachine()->Equals(same));
    EXPECT_NE(m_workflow->GetProcList(0)->GetScript(kReqAgree), nullptr);
    EXPECT_EQ(m_other->GetCustomer().GetAvailableStep().Str(), "ACT_REQ_P_AGREE");
}

// Follows a switch from request to offer through the three stages in the order a caller needs:
// compute the list, rename the link ends from it, then apply the rest.
TEST_F(ProtocolChangesTest, ARenamedActRenamesLinkEndsScriptProceduresAndSteps) {
    WfLink* out = AddLink(m_workflow, "ACT_REQ_P_AGREE", m_other, "ACT_REQ_C_INITIATE");
    WfLink* in = AddLink(m_other, "ACT_REQ_P_AGREE", m_workflow, "ACT_REQ_C_REQUEST");
    // Kept for comparison, because renaming an end must not alter what kind of link it is.
    const int16_t outKind = out->GetLinkKind();
    const std::string shortName = m_workflow->GetShortName().Str();
    const std::string body = "()\r\n Beep\r\nend sub\r\n";
    // The procedure name is made of the workflow's short name and the act name. Renaming must
    // replace the act part of the declaration and leave the body alone, so the same body string is
    // used again in the expected results.
    m_workflow->GetProcList(0)->SetScript(kReqAgree,
                                          ("sub " + shortName + "_P_AGREE" + body).c_str());
    m_workflow->GetSysList(0)->SetScript(kReqAgree,
                                         ("sub " + shortName + "_Sys_P_AGREE" + body).c_str());
    // A text that declares no procedure moves as it is.
    m_workflow->GetProcList(0)->SetScript(kReqRequest, "Beep\r\n");
    // Schedule scripts keep their keys.
    m_workflow->GetProcList(2)->SetScript(1, "Beep\r\n");
    // Steps available on this workflow follow it; others stay.
    Participant& customer = m_other->GetCustomer();
    // Customer and performer name the same step but on different workflows. Only the customer's
    // step is available on m_workflow, so it alone may be renamed; matching by step name without
    // the workflow id would change both.
    customer.SetMode(Participant::kFromSources);
    customer.SetAvailableOn(m_workflow->GetId());
    customer.SetAvailableStep("ACT_REQ_P_AGREE");
    Participant& performer = m_other->GetPerformer();
    performer.SetMode(Participant::kFromSources);
    performer.SetAvailableOn(m_other->GetId());
    performer.SetAvailableStep("ACT_REQ_P_AGREE");

    WfFSM offer = OfferMachine();
    // Template entries and field specs are switched off, so the six expected entries come from
    // links, scripts and participants.
    ASSERT_EQ(ComputeProtocolChanges(*m_workflow, offer, 0, 1, 1, 0, 0, 1), 1);
    struct Want {
        int32_t kind;
        uint8_t oldCode;
        int32_t qualifier;
        uint8_t newCode;
        int32_t selector, handling;
        VObject* element;
        VObject* owner;
    };
    // The order matters, since the entries are read by index. Link ends come first, in the order
    // the links were added, then scripts, then steps. Within a script list the codes ascend: 0x03
    // precedes 0x04 although it was set later. Selector 1 marks the system list, and the step
    // entry has no element, only the workflow that owns the participant.
    const Want want[] = {
        {pc::kLinkEnd, kReqAgree, pc::kAct, kOffAgree, 0, 1, out, m_workflow},
        {pc::kLinkEnd, kReqRequest, pc::kAct, kOffOffer, 0, 1, in, m_workflow},
        {pc::kScriptKey, kReqRequest, 0, kOffOffer, 0, 1, m_workflow->GetProcList(0), m_workflow},
        {pc::kScriptKey, kReqAgree, 0, kOffAgree, 0, 1, m_workflow->GetProcList(0), m_workflow},
        {pc::kScriptKey, kReqAgree, 0, kOffAgree, 1, 1, m_workflow->GetSysList(0), m_workflow},
        {pc::kParticipantStep, kReqAgree, pc::kAct, kOffAgree, 0, 1, nullptr, m_other},
    };
    ASSERT_EQ(m_workflow->GetProtocolChanges().GetCount(), 6);
    for (int32_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const Want& w = want[i];
        WfTranslation* t = Change(i);
        EXPECT_EQ(t->GetElementKind(), w.kind);
        EXPECT_EQ(t->GetOldCode(), w.oldCode);
        EXPECT_EQ(t->GetQualifier(), w.qualifier);
        EXPECT_EQ(t->GetNewCode(), w.newCode);
        EXPECT_EQ(t->GetListSelector(), w.selector);
        EXPECT_EQ(t->GetHandling(), w.handling);
        EXPECT_EQ(t->GetElement(), w.element);
        EXPECT_EQ(t->GetOwner(), w.owner);
    }
    int32_t translated = 0, removed = 0;
    // The return value is the length of the list, while the two outputs count only some of it.
    // Here they add up to 5 against 6 entries, so neither may be used as a loop bound.
    EXPECT_EQ(CountProtocolChanges(*m_workflow, translated, removed), 6);
    EXPECT_EQ(translated, 5);  // not the generated script
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(FindProtocolChange(*m_workflow, pc::kScriptKey, 0, kReqRequest), Change(2));
    // Valid indexes are 0 to 5; one past the end gives null, not an error.
    EXPECT_EQ(GetProtocolChange(*m_workflow, 6), nullptr);

    // The callers rename the link ends while the old machine is in place.
    EXPECT_EQ(ApplyLinkChange(*m_workflow, *Change(0), offer), 1);
    // Link entries have to be used before ApplyProtocolChanges, which empties the list. The return
    // value tells whether the entry was a link change: the script entry at index 2 gives 0 and is
    // left for the later call.
    EXPECT_EQ(ApplyLinkChange(*m_workflow, *Change(1), offer), 1);
    EXPECT_EQ(ApplyLinkChange(*m_workflow, *Change(2), offer), 0);
    // Only the end that lies on m_workflow is renamed, the from end of one link and the to end of
    // the other. The opposite ends belong to m_other, which keeps the request protocol.
    EXPECT_EQ(out->GetFromEndName().Str(), "ACT_OFF_C_AGREE_TO_OFFER");
    EXPECT_EQ(out->GetToEndName().Str(), "ACT_REQ_C_INITIATE");
    EXPECT_EQ(out->GetLinkKind(), outKind);
    EXPECT_EQ(in->GetToEndName().Str(), "ACT_OFF_P_OFFER");
    EXPECT_EQ(in->GetFromEndName().Str(), "ACT_REQ_P_AGREE");

    ASSERT_EQ(ApplyProtocolChanges(*m_workflow, offer, 1, 0), 1);
    EXPECT_EQ(m_workflow->GetProtocolChanges().GetCount(), 0);
    ScriptList& own = *m_workflow->GetProcList(0);
    EXPECT_EQ(own.GetScript(kReqAgree), nullptr);
    ASSERT_NE(own.GetScript(kOffAgree), nullptr);
    // The script moved from key 0x04 to 0x44 and its declaration was rewritten to match. The old
    // key must be empty, or the script would exist twice.
    EXPECT_EQ(own.GetScript(kOffAgree)->Str(), "sub " + shortName + "_C_AGREE_TO_OFFER" + body);
    ASSERT_NE(own.GetScript(kOffOffer), nullptr);
    EXPECT_EQ(own.GetScript(kOffOffer)->Str(), "Beep\r\n");
    ASSERT_NE(m_workflow->GetSysList(0)->GetScript(kOffAgree), nullptr);
    EXPECT_EQ(m_workflow->GetSysList(0)->GetScript(kOffAgree)->Str(),
              "sub " + shortName + "_Sys_C_AGREE_TO_OFFER" + body);
    EXPECT_NE(m_workflow->GetProcList(2)->GetScript(1), nullptr);
    EXPECT_EQ(customer.GetAvailableStep().Str(), "ACT_OFF_C_AGREE_TO_OFFER");
    EXPECT_EQ(performer.GetAvailableStep().Str(), "ACT_REQ_P_AGREE");
    // The workflow and its template now have the offer protocol.
    EXPECT_EQ(m_workflow->GetWorkflowMachine()->GetType(), 2);
    EXPECT_TRUE(m_workflow->GetWorkflowMachine()->Equals(offer));
    // The template has a state machine of its own, so applying has to update both; otherwise
    // template and workflow would follow different protocols.
    EXPECT_TRUE(m_workflow->GetTemplate().GetStateMachine().Equals(offer));
}

// Covers two scripts that would end up under one key. Code 0x04 translates to 0x44, which already
// holds a script, so the moving one is dropped and the one in place wins.
TEST_F(ProtocolChangesTest, AScriptKeyThatIsTakenIsRemoved) {
    ScriptList& own = *m_workflow->GetProcList(0);
    own.SetScript(kReqAgree, "sub X()\r\nend sub\r\n");
    own.SetScript(kOffAgree, "kept\r\n");  // a key the offer protocol has
    WfFSM offer = OfferMachine();
    ASSERT_EQ(ComputeProtocolChanges(*m_workflow, offer, 0, 0, 1, 0, 0, 0), 1);
    // The script at 0x44 gives no entry of its own, because its key exists in the offer protocol
    // as it stands.
    ASSERT_EQ(m_workflow->GetProtocolChanges().GetCount(), 1);
    EXPECT_EQ(Change(0)->GetConflict(), 1);
    // Handling 2 means removal, where an ordinary rename has 1. The entry is therefore counted as
    // removed, although its act does have a counterpart in the new protocol.
    EXPECT_EQ(Change(0)->GetHandling(), 2);
    int32_t translated = 0, removed = 0;
    CountProtocolChanges(*m_workflow, translated, removed);
    EXPECT_EQ(translated, 0);
    EXPECT_EQ(removed, 1);
    ASSERT_EQ(ApplyProtocolChanges(*m_workflow, offer, 1, 0), 1);
    EXPECT_EQ(own.GetScript(kReqAgree), nullptr);
    ASSERT_NE(own.GetScript(kOffAgree), nullptr);
    EXPECT_EQ(own.GetScript(kOffAgree)->Str(), "kept\r\n");
}

TEST_F(ProtocolChangesTest, AKeptActWithAnotherStatusGivesAStatusEntry) {
    WfLink* out = AddLink(m_workflow, "ACT_REQ_P_AGREE", m_other, "ACT_REQ_C_INITIATE");
    const uint8_t status = m_workflow->GetMachine()->FindStatusOfAct(kReqAgree);
    ASSERT_NE(status, 0);
    // Moves the origin one past the status the machine gives for the act, so the two disagree. The
    // sum is an int and needs the cast back to the one-byte index.
    out->GetFromPosition()->SetConnectionIndex(static_cast<uint8_t>(status + 1));
    WfFSM same(*m_workflow->GetWorkflowMachine());
    // The force flag is needed here: the machines are equal, and an unforced computation would
    // stop with 0 before it compared the status.
    ASSERT_EQ(ComputeProtocolChanges(*m_workflow, same, 1, 1, 0, 0, 0, 0), 1);
    ASSERT_EQ(m_workflow->GetProtocolChanges().GetCount(), 1);
    WfTranslation* t = Change(0);
    EXPECT_EQ(t->GetElementKind(), pc::kOriginStatus);
    // In a status entry the old and new codes are connection indexes, not acts. The wrong index is
    // the old code and the machine's own status the new one, which ApplyLinkChange then writes
    // into the from position.
    EXPECT_EQ(t->GetOldCode(), status + 1);
    EXPECT_EQ(t->GetNewCode(), status);
    EXPECT_EQ(t->GetQualifier(), WfTranslation::kStatusQualifier);
    EXPECT_EQ(t->GetHandling(), 3);
    int32_t translated = 0, removed = 0;
    EXPECT_EQ(CountProtocolChanges(*m_workflow, translated, removed), 1);
    EXPECT_EQ(translated + removed, 0);  // status entries are not counted
    EXPECT_EQ(ApplyLinkChange(*m_workflow, *t, same), 1);
    EXPECT_EQ(out->GetFromPosition()->GetConnectionIndex(), status);
}

// Template entries are not carried over to the new codes as scripts are. The list still records
// which code each one would have had, but applying deletes the entries.
TEST_F(ProtocolChangesTest, TemplateEntriesOfRenamedCodesAreRemoved) {
    WfTemplate& templ = m_workflow->GetTemplate();
    templ.SetEntryText("Doing", kReqPerformance, TemplateObject::kStateEntry, 0);
    templ.SetEntryValue(2, 1, kReqNegotiation, TemplateObject::kStateEntry, 0);
    // An act group added to the negotiation state.
    templ.SetEntryValue(2, 1, kReqAgreeGroup, TemplateObject::kActGroupEntry, kReqNegotiation);
    WfFSM offer = OfferMachine();
    ASSERT_EQ(ComputeProtocolChanges(*m_workflow, offer, 0, 0, 0, 1, 0, 0), 1);
    // Needs at least one entry to be true: for the empty list of the first test the same call
    // answers false.
    EXPECT_TRUE(HasOnlyTemplateChanges(*m_workflow));
    EXPECT_NE(FindProtocolChange(*m_workflow, pc::kStateEntry, 1, kReqPerformance), nullptr);
    EXPECT_NE(FindProtocolChange(*m_workflow, pc::kStateEntry, 1, kReqNegotiation), nullptr);
    EXPECT_EQ(FindProtocolChange(*m_workflow, pc::kStateEntry, 1, kReqNegotiation)->GetNewCode(),
              kOffNegotiation);
    EXPECT_EQ(FindProtocolChange(*m_workflow, pc::kStateEntry, 1, kReqPerformance)->GetNewCode(),
              kOffPerformance);
    // The act group bound to a renamed state goes with the state's entry.
    EXPECT_EQ(m_workflow->GetProtocolChanges().GetCount(), 2);
    ASSERT_EQ(ApplyProtocolChanges(*m_workflow, offer, 1, 0), 1);
    // Three entries were planted and two changes listed, yet none is left. The act group was tied
    // to the negotiation state and went with it.
    EXPECT_EQ(templ.GetEntries().GetCount(), 0);
}

// Unlike template entries, field attributes survive the change: they move to the new codes with
// their values intact. Three settings on two codes show that a code is listed once while all its
// participants are moved.
TEST_F(ProtocolChangesTest, FieldSpecEntriesTakeTheNewCodesForEveryParticipant) {
    constexpr uint8_t kOffAgreeGroup = 0xA4;
    auto* spec = new BDFieldAttrib(&m_workflow->GetFieldSpecs());
    const int32_t group = BDFieldAttrib::kActGroupKind;
    const int32_t state = BDFieldAttrib::kStateKind;
    // An attribute is set in two steps, its value and then the mark that it is defined. The test
    // checks both after the move, since a value without its mark would not count as defined.
    spec->SetCodeAttr(kReqAgreeGroup, group, BDFieldAttrib::kCustomer, BDFieldAttrib::kEditable);
    spec->SetCodeDefined(kReqAgreeGroup, group, BDFieldAttrib::kCustomer, 1);
    spec->SetCodeAttr(kReqAgreeGroup, group, BDFieldAttrib::kPerformer, BDFieldAttrib::kMustFill);
    spec->SetCodeDefined(kReqAgreeGroup, group, BDFieldAttrib::kPerformer, 1);
    spec->SetCodeAttr(kReqPerformance, state, BDFieldAttrib::kAllScope, BDFieldAttrib::kHide);
    spec->SetCodeDefined(kReqPerformance, state, BDFieldAttrib::kAllScope, 1);
    m_workflow->GetFieldSpecs().Add(spec);

    WfFSM offer = OfferMachine();
    ASSERT_EQ(ComputeProtocolChanges(*m_workflow, offer, 0, 0, 0, 0, 1, 0), 1);
    // One entry per code, whatever the participant.
    ASSERT_EQ(m_workflow->GetProtocolChanges().GetCount(), 2);
    EXPECT_EQ(Change(0)->GetElementKind(), pc::kFieldSpec);
    EXPECT_EQ(Change(0)->GetQualifier(), pc::kActGroup);
    EXPECT_EQ(Change(0)->GetNewCode(), kOffAgreeGroup);
    EXPECT_EQ(Change(1)->GetQualifier(), pc::kState);
    EXPECT_EQ(Change(1)->GetNewCode(), kOffPerformance);
    ASSERT_EQ(ApplyProtocolChanges(*m_workflow, offer, 1, 0), 1);

    ASSERT_EQ(m_workflow->GetFieldSpecs().GetCount(), 1);
    // Still three, so the settings were moved and not duplicated. They are read through the
    // original pointer, which means the change happens inside the existing object.
    EXPECT_EQ(spec->GetEntryCount(), 3);
    EXPECT_EQ(spec->GetCodeDefined(kReqAgreeGroup, group, BDFieldAttrib::kCustomer), 0);
    EXPECT_EQ(spec->GetCodeDefined(kReqPerformance, state, BDFieldAttrib::kAllScope), 0);
    // Resolve requires these two outputs; their values play no part here.
    int32_t inherited = 0, undefined = 0;
    EXPECT_EQ(spec->GetCodeDefined(kOffAgreeGroup, group, BDFieldAttrib::kCustomer), 1);
    EXPECT_EQ(spec->Resolve(kOffAgreeGroup, group, BDFieldAttrib::kCustomer, inherited, undefined),
              BDFieldAttrib::kEditable);
    EXPECT_EQ(spec->Resolve(kOffAgreeGroup, group, BDFieldAttrib::kPerformer, inherited, undefined),
              BDFieldAttrib::kMustFill);
    EXPECT_EQ(spec->GetCodeDefined(kOffPerformance, state, BDFieldAttrib::kAllScope), 1);
}

TEST_F(ProtocolChangesTest, AnActTheNewProtocolLacksIsRemoved) {
    constexpr uint8_t kDissatisfied = 0x0B;  // needs option 0x1000
    // A reference to the live machine, not a copy. The comparisons at the end use it to see
    // whether applying changed the workflow's machine in place.
    WfFSM& current = *m_workflow->GetWorkflowMachine();
    WfFSM fewer(current);
    fewer.SetOption(0x1000, 0);
    ASSERT_FALSE(current.Equals(fewer));
    struct Row {
        uint8_t code;
        int32_t qualifier;
        uint8_t want;
    };
    WfFSM offer = OfferMachine();
    // A code that both machines have comes back unchanged, and an act that the new one lacks gives
    // 0. Code 0x7F is returned as it is under qualifiers 2 and 5, so not every unknown code turns
    // into 0.
    for (Row r : {Row{kReqAgree, pc::kAct, kReqAgree},
                  {kDissatisfied, pc::kAct, 0},
                  {kReqPerformance, pc::kState, kReqPerformance},
                  {0x7F, 2, 0x7F},
                  {0x7F, 5, 0x7F}}) {
        EXPECT_EQ(TranslateCode(current, fewer, r.code, r.qualifier), r.want) << int(r.code);
    }
    EXPECT_EQ(TranslateCode(current, offer, kReqAgreeGroup, pc::kActGroup), 0xA4);
    EXPECT_EQ(TranslateCode(current, offer, kReqPerformance, pc::kState), kOffPerformance);

    ScriptList& own = *m_workflow->GetProcList(0);
    own.SetScript(kDissatisfied, "Beep\r\n");
    own.SetScript(kReqAgree, "Beep\r\n");
    ASSERT_EQ(ComputeProtocolChanges(*m_workflow, fewer, 0, 1, 1, 1, 1, 1), 1);
    // Two scripts but one entry: 0x04 means the same in both machines and is left out, while 0x0B
    // has no counterpart and is listed with new code 0 for removal.
    ASSERT_EQ(m_workflow->GetProtocolChanges().GetCount(), 1);
    EXPECT_EQ(Change(0)->GetNewCode(), 0);
    EXPECT_EQ(Change(0)->GetHandling(), 2);
    int32_t translated = 0, removed = 0;
    CountProtocolChanges(*m_workflow, translated, removed);
    EXPECT_EQ(removed, 1);

    // Not applied: the list goes, nothing else changes.
    ASSERT_EQ(ApplyProtocolChanges(*m_workflow, fewer, 0, 0), 1);
    EXPECT_EQ(m_workflow->GetProtocolChanges().GetCount(), 0);
    EXPECT_NE(own.GetScript(kDissatisfied), nullptr);
    EXPECT_FALSE(current.Equals(fewer));
    EXPECT_TRUE(m_workflow->GetTemplate().GetStateMachine().Equals(current));

    // The list has to be computed again, because the call that declined the changes also emptied
    // it.
    ASSERT_EQ(ComputeProtocolChanges(*m_workflow, fewer, 0, 1, 1, 1, 1, 1), 1);
    ASSERT_EQ(ApplyProtocolChanges(*m_workflow, fewer, 1, 0), 1);
    EXPECT_EQ(own.GetScript(kDissatisfied), nullptr);
    EXPECT_NE(own.GetScript(kReqAgree), nullptr);
    EXPECT_TRUE(current.Equals(fewer));
}

}  // namespace
