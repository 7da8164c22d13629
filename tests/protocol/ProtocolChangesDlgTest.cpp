// The Protocol Changes dialog over the change list of a fixture map: one row
// per entry the user decides on, with its type, action and comment.
#include <gtest/gtest.h>

#include <string>

#include "MODEL/Participant.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfPosition.h"
#include "MODEL/WfProtocolChanges.h"
#include "MODEL/WfTranslation.h"
#include "fsm/WfFSM.h"
#include "platform/ListCtrl.h"
#include "platform/Prompt.h"
#include "protocol/ProtocolChangesDlg.h"
#include "tests/protocol/ProtocolFixture.h"

namespace {

// Handed to PromptScript as its callback. It records a failure without stopping the test, so the
// checks after it still run.
void Fail(const std::string& message) {
    ADD_FAILURE() << message;
}

}  // namespace

// Builds a small map in which switching the order from request to offer touches links, a generated
// script and a participant of a second workflow. The dialog tests compute the change list first,
// then open the dialog on it.
class ProtocolChangesDlgTest : public ProtocolFixture {
protected:
    // The base class must run first, since order, model and process are used right after it.
    void SetUp() override {
        ProtocolFixture::SetUp();
        order->GetWorkflowMachine()->SetOption(-1, 1);
        supply = AddWorkflow("Supply", WfTemplate::kRequest, &model->GetRequestTemplate());
        supply->GetWorkflowMachine()->SetOption(-1, 1);
        // The order is the source of one link, at Agree, and the target of the other, at Request.
        // Those two ends give the two Link rows expected later; the ends at Supply give none, as
        // only the order changes its protocol.
        AddLink(order, "ACT_REQ_P_AGREE", supply, "ACT_REQ_C_INITIATE");
        AddLink(supply, "ACT_REQ_P_AGREE", order, "ACT_REQ_C_REQUEST");
        // A generated script: moved with the others, not listed.
        const std::string shortName = order->GetShortName().Str();
        // The sub's name is made from the workflow's short name, so a short name of W1 gives
        // W1_Sys_P_AGREE. It is stored under act code 0x04, the code the last test uses for the
        // agreeing act.
        order->GetSysList(0)->SetScript(
            0x04, ("sub " + shortName + "_Sys_P_AGREE()\r\n Beep\r\nend sub\r\n").c_str());
        // A step of another workflow that is available on this one.
        Participant& customer = supply->GetCustomer();
        // Supply's customer is taken from the order's Agree step. This gives the Initialization
        // row, whose comment names Supply because the entry lies outside the order.
        customer.SetMode(Participant::kFromSources);
        customer.SetAvailableOn(order->GetId());
        customer.SetAvailableStep("ACT_REQ_P_AGREE");
    }

    // The link joins the process before it is connected, and its ends are named last, once both
    // workflows are attached.
    void AddLink(WfWorkflow* from, const char* fromName, WfWorkflow* to, const char* toName) {
        auto* link = new WfLink(process.get());
        process->AddNewComponent(link);
        link->Connect(from, new WfPosition(0, 1, 0), to, new WfPosition(0, 0, 0), 0, 1);
        link->SetFromEndName(fromName);
        link->SetToEndName(toName);
    }

    WfWorkflow* supply = nullptr;
};

TEST_F(ProtocolChangesDlgTest, ListsTheEntriesTheUserDecidesOn) {
    // The type is changed on a copy, so the order's own machine stays a request and old and new
    // protocol can be compared side by side.
    WfFSM offer(*order->GetWorkflowMachine());
    offer.SetType(WfTemplate::kOffer);
    ASSERT_EQ(ComputeProtocolChanges(*order, offer, 0, 1, 1, 0, 0, 1), 1);
    int32_t translated = 0, removed = 0;
    // The totals come back through the last two arguments. The result also counts the hidden
    // script, which is why it must be greater than their sum.
    const int32_t entries = CountProtocolChanges(*order, translated, removed);
    ASSERT_GT(entries, translated + removed);  // the generated script is hidden

    pf::PromptScript prompts(Fail);
    frame = std::make_unique<pf::Window>();
    ASSERT_TRUE(frame->CreateTopLevel("Map", pf::Rect{0, 0, 600, 400}, pf::ws::kVisible));
    ProtocolChangesDlg dialog(frame.get(), offer.GetType(), offer.GetProtocol(), 0, 0, order);
    struct Row {
        std::string type, action, comment;
    };
    // The rows are copied into strings while the dialog is open, because its list control is there
    // to read only during the modal run.
    std::vector<Row> seen;
    std::string header;
    pf::test::OnNextModal([&](pf::Dialog& shown) {
        pf::ListCtrl* list = dialog.GetList();
        ASSERT_NE(list, nullptr);
        header = shown.GetDlgItemText(ProtocolChangesDlg::kHeader);
        for (int row = 0; row < list->GetItemCount(); ++row)
            seen.push_back(Row{list->GetItemText(row, 0), list->GetItemText(row, 1),
                               list->GetItemText(row, 2)});
        EXPECT_TRUE(pf::test::SaveImage(shown, "protocol_changes_dialog.png"));
        ASSERT_TRUE(pf::test::Click(*pf::test::FindControl(shown, pf::IDOK)));
    });
    EXPECT_EQ(dialog.DoModal(), pf::IDOK);
    EXPECT_EQ(header, "Order");
    // The dialog's own totals must agree with those counted before it opened.
    EXPECT_EQ(dialog.GetTranslatedCount(), translated);
    EXPECT_EQ(dialog.GetRemovedCount(), removed);
    const struct {
        const char* type;
        const char* action;
        const char* comment;
    } want[] = {
        {"Link", "Upgrade", "Act \"Agree\" to be replaced by \"Agree to Offer\""},
        {"Link", "Upgrade", "Act \"Request\" to be replaced by \"Offer\""},
        {"Initialization", "Upgrade",
         "Act \"Agree\" to be replaced by \"Agree to Offer\" in Workflow \"Supply\""},
    };
    // The sizes must match before the loop, since want[i] is used to index seen as well.
    ASSERT_EQ(seen.size(), std::size(want));
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].type, want[i].type);
        EXPECT_EQ(seen[i].action, want[i].action);
        EXPECT_EQ(seen[i].comment, want[i].comment);
    }
    ApplyProtocolChanges(*order, offer, 0, 0);
}

// No, the default button, declines.
TEST_F(ProtocolChangesDlgTest, NoDeclines) {
    WfFSM offer(*order->GetWorkflowMachine());
    offer.SetType(WfTemplate::kOffer);
    ASSERT_EQ(ComputeProtocolChanges(*order, offer, 0, 1, 1, 0, 0, 1), 1);
    frame = std::make_unique<pf::Window>();
    ASSERT_TRUE(frame->CreateTopLevel("Map", pf::Rect{0, 0, 600, 400}, pf::ws::kVisible));
    ProtocolChangesDlg dialog(frame.get(), offer.GetType(), offer.GetProtocol(), 0, 0, order);
    pf::test::OnNextModal([&](pf::Dialog& shown) {
        // Return presses the default button, so checking first that this is Cancel ties the key
        // press to the answer No.
        EXPECT_EQ(shown.GetDefID(), pf::IDCANCEL);
        ASSERT_TRUE(pf::test::PressKey(pf::vk::kReturn));
    });
    EXPECT_EQ(dialog.DoModal(), pf::IDCANCEL);
    ApplyProtocolChanges(*order, offer, 0, 0);
}

// One row per kind of entry: the texts of its three columns.
TEST_F(ProtocolChangesDlgTest, EachEntryKindHasItsTexts) {
    namespace pc = protocolchange;
    WfFSM& old = *order->GetWorkflowMachine();
    // Again a copy: old keeps supplying the request's texts while offer supplies those of the new
    // protocol.
    WfFSM offer(old);
    offer.SetType(WfTemplate::kOffer);
    // Building a std::string from a null pointer is undefined, so a missing text becomes an empty
    // one, which the assertions below can then catch.
    const auto text = [](const char* name) { return std::string(name != nullptr ? name : ""); };
    // The expected names are read from the machines, so the cases check how the sentences are put
    // together and not the wording of each name.
    const std::string prep = text(old.GetStateText(kPreparation, 3));
    const std::string offerPrep = text(offer.GetStateText(kOfferPreparation, 3));
    const std::string agree = text(old.GetActText(0x04, 3));
    const std::string offerAgree = text(offer.GetActText(0x44, 3));
    const std::string comment = text(old.GetActGroupText(kCustomerComment, 3));
    const std::string otherGroup = text(offer.GetActGroupText(kCustomerComment + 1, 3));
    // An empty name would still match a comment with nothing between its quotes, so that is ruled
    // out first.
    ASSERT_FALSE(prep.empty());
    ASSERT_FALSE(offerPrep.empty());
    ASSERT_FALSE(agree.empty());
    ASSERT_FALSE(comment.empty());
    struct Case {
        const char* question;
        int32_t kind;
        int32_t qualifier;
        uint8_t oldCode;
        uint8_t newCode;
        int32_t conflict;
        WfWorkflow* owner;
        std::string type, action, text;
    };
    // The cases follow three rules. A new code of 0 means the old one has no successor and the
    // entry is deleted. A conflict of 1 also deletes it, even with a new code, and the comment
    // names the new text first. Otherwise the entry is upgraded, and an owner other than the order
    // adds the workflow's name: 0x04 to 0x44 owned by supply ends in "in Workflow "Supply"".
    const Case cases[] = {
        {"a renamed state of a field entry", pc::kFieldSpec, pc::kState, kPreparation,
         kOfferPreparation, 0, order, "Field Entry", "Upgrade",
         "State \"" + prep + "\" to be replaced by \"" + offerPrep + "\""},
        {"a lost state of a template entry", pc::kStateEntry, pc::kState, kPreparation, 0, 0, order,
         "Customization", "Delete", "State \"" + prep + "\" is no longer available"},
        {"a duplicate state", pc::kStateEntry, pc::kState, kPreparation, kOfferPreparation, 1,
         order, "Customization", "Delete",
         "Duplicate state \"" + offerPrep + "\" (\"" + prep + "\") found"},
        {"a lost act of a link", pc::kLinkEnd, pc::kAct, 0x04, 0, 0, order, "Link", "Delete",
         "Act \"" + agree + "\" is no longer available"},
        {"a duplicate act group", pc::kActGroupEntry, pc::kActGroup, kCustomerComment,
         kCustomerComment + 1, 1, order, "Customization", "Delete",
         "Duplicate act \"" + otherGroup + "\" (\"" + comment + "\") found"},
        {"a step in another workflow", pc::kParticipantStep, pc::kAct, 0x04, 0x44, 0, supply,
         "Initialization", "Upgrade",
         "Act \"" + agree + "\" to be replaced by \"" + offerAgree + "\" in Workflow \"Supply\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        // The constructor takes the old code before the qualifier, while Case lists the qualifier
        // first, so the fields cannot be passed on in their own order.
        const WfTranslation change(order, c.kind, c.oldCode, c.qualifier, c.newCode, c.conflict,
                                   nullptr, c.owner, 0);
        EXPECT_EQ(ProtocolChangesDlg::TypeText(change), c.type);
        EXPECT_EQ(ProtocolChangesDlg::ActionText(change), c.action);
        // The old machine supplies the replaced name and the offer the new one; the order is
        // passed so that an owner elsewhere can be told apart.
        EXPECT_EQ(ProtocolChangesDlg::CommentText(change, order, old, offer), c.text);
    }
}
