/*
 * Prepares a test's surroundings and fills a process with known content that the map tests save,
 * open and compare. SetUp puts the icon in place and remembers two settings shared by the whole
 * test program, the current folder and StorageSeq::LoadVersion, which TearDown gives back. FillMap
 * works from the bottom up: roles and data items come first, then the elements that refer to them,
 * then the links between those elements, and last the label and groups that need links and
 * elements to exist. It expects a process as its constructor leaves it.
 */
#pragma once
// A map with one element of every kind, and a private folder that is both
// the settings folder and the program folder (its ICONS folder holds the
// icon a workflow shows, so the map carries a stored bitmap).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "MODEL/BDFieldAttrib.h"
#include "MODEL/BPRole.h"
#include "MODEL/BoundData.h"
#include "MODEL/RoleTable.h"
#include "MODEL/WfAppModel.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfConditional.h"
#include "MODEL/WfFreeText.h"
#include "MODEL/WfGroup.h"
#include "MODEL/WfLabel.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfRendezvous.h"
#include "MODEL/WfSplitter.h"
#include "MODEL/WfTemplate.h"
#include "MODEL/WfWorkflow.h"
#include "SettingsFixture.h"
#include "foundation/StorageSeq.h"
#include "fsm/FuncDesc.h"
#include "platform/FileSystem.h"

class MapFileFixture : public SettingsFixture {
protected:
    void SetUp() override {
        // The base part goes first, as the paths below are built on its m_dir.
        SettingsFixture::SetUp();
        m_cwd = std::filesystem::current_path();
        std::filesystem::create_directory(m_dir + "/ICONS");
        // Copied under the name FillMap gives the workflow's icon. The call throws if the source
        // is absent or the target exists, so a missing picture ends the test here.
        std::filesystem::copy_file(std::string(QUARVIN_TEST_DATA) + "/OtherBmpIcon8.bmp",
                                   m_dir + "/ICONS/icon8.bmp");
        pf::SetProgramFolder(m_dir);
        // LoadVersion is static, so a value left by one test would be seen by the next one in the
        // same run.
        m_savedVersion = StorageSeq::LoadVersion;
    }
    void TearDown() override {
        // A save makes the program's folder the current one.
        std::filesystem::current_path(m_cwd);
        StorageSeq::LoadVersion = m_savedVersion;
        // Last, so that the current folder is no longer m_dir when the base cleans up.
        SettingsFixture::TearDown();
    }

    std::string PathOf(const char* name) const { return m_dir + "/" + name; }

    // Hands the component back in its own type, so that a caller can add it and go on setting it
    // up in one statement.
    template <class Component>
    static Component* Add(WfBusProcess& process, Component* component) {
        process.AddNewComponent(component);
        return component;
    }

    // Roles, data items, forms, templates, procedures and every kind of
    // element, with the parts each can carry.
    static void FillMap(WfBusProcess& process) {
        RoleTable& roles = *process.GetRoleTable();
        roles.AddRole("Buyer", roles.NextId(), "BUY", "buys");
        roles.AddRole("Seller", roles.NextId(), "SEL", "sells");
        // These pointers serve the whole method: the seller is used both by the Approver item and
        // by the first workflow's performer.
        BPRole* buyer = roles.FindByName("Buyer");
        BPRole* seller = roles.FindByName("Seller");

        process.SetName("Purchasing");
        process.SetMapAuthor("A. Author");
        process.SetSuite("Suite 7");
        process.GetText3025().Assign("text 3025");
        process.GetPolicyDocument().Assign("policy.doc");
        process.SetCreationDate(1700006400);  // 2023-11-15 00:00 UTC
        // Four different values, so that two margins swapped on the way to or from a file would
        // show.
        process.SetMarginValues(0.25f, 0.5f, 0.75f, 1.0f);
        process.GetHeaderText().Assign("head");
        process.GetDefaultFontRecord(kCosFont).face.Assign("Courier New");
        process.GetDefaultFontRecord(kCosFont).size = 14;
        process.GetDefaultFontRecord(kCosFont).bold = 1;
        process.GetDisplayOptions().CycleTimes = 3;
        process.GetDisplayOptions().DataIndicator = 2;
        // Entries 0 and 3 are filled and the two between are not, so a reader that closed up the
        // gap would be caught.
        process.GetProcedures()[0].Assign("Sub First()\r\nEnd Sub\r\n");
        process.GetProcedures()[3].Assign("Sub Fourth()\r\nEnd Sub\r\n");
        process.GetDeclarations().Assign("Dim Total As Integer");

        auto* total = new FuncDesc;
        total->name.Assign("Total");
        total->AddParam(new ParamDesc("count", "Integer"));
        process.GetFunctionDescriptions().Add(total);

        auto* amount = new BoundData;
        amount->SetName("Amount");
        amount->SetType(1);
        amount->SetId(3);
        process.GetDataItems()->Add(amount);
        auto* who = new BoundData;
        who->SetName("Approver");
        who->SetType(BoundData::kIdentity);
        who->SetId(4);
        // The item's role list gets the map's role table before a role of that table goes in.
        who->GetRoles().Attach(&roles);
        who->GetRoles().AddRole(seller);
        process.GetDataItems()->Add(who);

        auto* pattern = new WfTemplate(&process);
        pattern->SetName(VString("Quick order"));
        process.GetTemplates().Add(pattern);

        // The cast is unchecked: component 0 must already be a workflow, which is why FillMap has
        // to run before anything else is put ahead of it.
        auto* primary = static_cast<WfWorkflow*>(process.GetComponentAt(0));
        primary->GetCustomer().GetAllowedRoles().AddRole(buyer);
        primary->GetPerformer().GetAllowedRoles().AddRole(seller);

        auto* order = Add(process, new WfWorkflow("Order", &process));
        order->SetPosition(100, 300);
        order->GetProcList(0)->SetScript(3, "Sub OnRequest()\r\nEnd Sub\r\n");
        // 0xC1 is 193; kept in a signed byte it would come back as -63.
        order->GetProcList(2)->SetScript(0xC1, "Sub Due()\r\nEnd Sub\r\n");
        order->GetFollowUp().LateCompletion().enabled = 1;
        order->GetFollowUp().LateCompletion().times = 2;
        order->GetNotes().Assign("ship within a week");
        order->SetDisplayMode(WfWorkflow::kIcon);
        // A test that wants a map without a stored picture clears this name after FillMap.
        order->GetIconFile().Assign("icon8.bmp");
        auto* quantity = new BoundData;
        quantity->SetName("Quantity");
        quantity->SetType(1);
        quantity->SetId(5);
        order->GetDataTable()->Add(quantity);
        // The items were numbered 3, 4 and 5 by hand, so the process is told the highest;
        // numbering on from a lower one could repeat an id.
        process.SetLastDataItemId(5);
        auto* spec = new BDFieldAttrib(&order->GetFieldSpecs());
        spec->SetDataItem(quantity, order);
        spec->SetScope1Attr(BDFieldAttrib::kMustFill);
        spec->SetCellDefined(1, 1);
        order->GetFieldSpecs().Add(spec);
        auto* base = new BDFieldAttrib(&process.GetBaseForm());
        // No workflow is given here, because Amount belongs to the process's own items, whereas
        // Quantity above belongs to the order.
        base->SetDataItem(amount, nullptr);
        base->SetDefaultAttr(BDFieldAttrib::kReadOnly);
        base->SetCellDefined(0, 1);
        process.GetBaseForm().Add(base);

        auto* check = Add(process, new WfConditional("Approved?"));
        check->SetPosition(250, 250);
        auto* meet = Add(process, new WfRendezvous("Meet"));
        meet->SetPosition(300, 420);
        auto* split = Add(process, new WfSplitter("Split"));
        split->SetPosition(320, 120);
        auto* note = Add(process, new WfFreeText("Remember the invoice", WfComponent::kFreeText));
        note->SetPosition(20, 20);

        // One link of each kind and line style, one curved, one with bend
        // points and a condition.
        const struct {
            WfAnchor* from;
            WfAnchor* to;
            int16_t kind;
            int16_t style;
            int16_t curve;
        } links[] = {{primary, order, WfLink::kLeavesAct, 0, 0},
                     {order, check, WfLink::kLeavesState, 1, 0},
                     {check, meet, WfLink::kExceptionLink, 2, WfLink::kCurved},
                     {meet, split, WfLink::kLeavesAct, 3, 1}};
        // Keeps the link of the first row, primary to order, for the condition and the label
        // below.
        WfLink* first = nullptr;
        for (const auto& l : links) {
            auto* link = Add(process, new WfLink(&process));
            // A link names its ends by id, not by pointer, so the elements are added before this
            // loop.
            link->SetFromId(l.from->GetId());
            link->SetToId(l.to->GetId());
            link->SetFromEndName("Request");
            link->SetToEndName("Accept");
            link->SetLinkKind(l.kind);
            link->SetLineStyle(l.style);
            link->SetCurve(l.curve);
            // Only the third row, check to meet, is an exception link and gets the exception
            // colour.
            link->SetColour(l.kind == WfLink::kExceptionLink ? WfLink::kExceptionColour
                                                             : WfLink::kNormalColour);
            if (first == nullptr) first = link;
        }
        first->SetCondition("Amount > 100");
        first->SetConditional(1);

        auto* label = Add(process, new WfLabel(" Request ", WfComponent::kLinkLabel));
        label->SetOwnerId(first->GetId());
        label->SetPosition(180, 240);
        // Label and link point at each other by id: the label's owner is the link, and the link's
        // from label is this one. Change both together.
        first->SetFromLabelId(label->GetId());

        auto* inner = Add(process, new WfGroup("Inner"));
        VOrdCollect innerMembers;
        innerMembers.Add(meet);
        innerMembers.Add(split);
        inner->SetMembers(innerMembers);
        // Groups nest: meet and split are in the outer group only through the inner one, which
        // therefore has to be made first.
        auto* outer = Add(process, new WfGroup("Outer"));
        VOrdCollect outerMembers;
        outerMembers.Add(inner);
        outerMembers.Add(note);
        outer->SetMembers(outerMembers);
    }

    // An absolute path, so going back to it works from whatever folder the test ended in.
    std::filesystem::path m_cwd;
    int16_t m_savedVersion = 0;
};
