// The process's icon bitmaps, the order of elements by kind, the
// permutation of the component list and the element filter.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MODEL/BDFieldAttrib.h"
#include "MODEL/BPRole.h"
#include "MODEL/OtherBmp.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfConditional.h"
#include "MODEL/WfFreeText.h"
#include "MODEL/WfGroup.h"
#include "MODEL/WfLabel.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfRendezvous.h"
#include "MODEL/WfWorkflow.h"
#include "foundation/VBitMap.h"
#include "platform/Dib.h"
#include "platform/FileSystem.h"

namespace {

// Gives each test a temporary program folder with an ICONS subfolder and points the platform layer
// at it. The setting lives outside the fixture, so TearDown must clear it or the next test would
// look in a deleted folder.
class IconFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so this must be a writable array and
        // m_dir may be copied from it only after the call.
        char pattern[] = "/tmp/quarvin-icons-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        std::filesystem::create_directories(m_dir + "/ICONS");
        pf::SetProgramFolder(m_dir);
    }
    void TearDown() override {
        pf::SetProgramFolder("");
        // With an error_code, remove_all reports a failed cleanup here instead of throwing out of
        // TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    void WriteIcon(const char* name, int32_t width, int32_t height) const {
        pf::Dib dib;
        // The header is filled before Stride() is asked, because the row length depends on width
        // and bit count.
        dib.header.width = width;
        dib.header.height = height;
        dib.header.bitCount = 24;
        // Rows are padded to four bytes: 5 pixels of 3 bytes are 15, stored as 16, so a 5 by 3
        // icon has 48 bytes of pixels.
        dib.bits.assign(dib.Stride() * static_cast<size_t>(height), 0x80);
        const std::vector<uint8_t> bytes = dib.FileBytes();
        std::ofstream out(m_dir + "/ICONS/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }

    std::string m_dir;
};

}  // namespace

TEST_F(IconFixture, IconsComeFromTheIconFolderByTheirPlainNameOnly) {
    WriteIcon("stamp.bmp", 5, 3);
    // The file exists and starts with the BM signature, so it has to be refused for its contents.
    // The temporary stream closes at the end of the statement, which puts the text on disk before
    // the load.
    std::ofstream(m_dir + "/ICONS/broken.bmp") << "BM not really";
    WfBusProcess process;

    // The caller owns the bitmap returned and deletes it below.
    VBitMap* icon = process.LoadIconBitmap("stamp.bmp");
    ASSERT_NE(icon, nullptr);
    int32_t width = 0;
    int32_t height = 0;
    icon->GetSize(&width, &height);
    EXPECT_EQ(width, 5);
    EXPECT_EQ(height, 3);
    uint32_t headerSize = 0;
    uint32_t dataSize = 0;
    uint8_t* bytes = nullptr;
    EXPECT_TRUE(icon->GetBits(&headerSize, &dataSize, &bytes, false));
    // 40 bytes is the size of a BITMAPINFOHEADER; the 14-byte file header is not counted.
    EXPECT_EQ(headerSize, 40u);
    EXPECT_EQ(dataSize, 16u * 3u);
    delete icon;

    // A link in the icon folder to a bitmap elsewhere is not followed.
    WriteIcon("../outside.bmp", 5, 3);
    // The target is a well-formed bitmap in the parent of ICONS, so a null result can only come
    // from refusing the link and not from bad contents.
    std::filesystem::create_symlink(m_dir + "/outside.bmp", m_dir + "/ICONS/linked.bmp");
    // "../ICONS/stamp.bmp" leads to the very file that loaded above; it is refused for the folder
    // part in its name.
    for (const char* refused :
         {"missing.bmp", "broken.bmp", "../ICONS/stamp.bmp", "", "linked.bmp"})
        EXPECT_EQ(process.LoadIconBitmap(refused), nullptr) << refused;

    // A map's stored copy stands in for a file that is not there.
    auto* stored = new OtherBmp(&process);
    stored->SetName("elsewhere.bmp");
    stored->SetBitmap(new VBitMap(7, 2, false));
    process.GetBitmapsRead().Add(stored);
    VBitMap* copy = process.LoadIconBitmap("elsewhere.bmp");
    ASSERT_NE(copy, nullptr);
    copy->GetSize(&width, &height);
    EXPECT_EQ(width, 7);
    EXPECT_EQ(height, 2);
    // This one is the caller's to delete as well, while the entry it came from stays in the
    // process's list.
    delete copy;
}

TEST_F(IconFixture, AnIconFileIsKeptOncePerFileName) {
    WriteIcon("stamp.bmp", 2, 2);
    WfBusProcess process;
    process.AddIconFile("stamp.bmp");
    // Only the last part of the path counts as the name, so this call finds "stamp.bmp" already
    // listed and adds nothing.
    process.AddIconFile("/somewhere/else/stamp.bmp");
    // No such file was written. The name still gets an entry, and its bitmap stays null.
    process.AddIconFile("other.bmp");
    ASSERT_EQ(process.GetBitmapsToWrite().GetCount(), 2);
    auto* first = process.GetBitmapsToWrite().At(0);
    EXPECT_EQ(first->GetName().Str(), "stamp.bmp");
    EXPECT_NE(first->GetBitmap(), nullptr);
    EXPECT_EQ(process.GetBitmapsToWrite().At(1)->GetBitmap(), nullptr);
}

TEST(WfBusProcessOrder, LabelsNodesLinksThenGroupsDeepestFirst) {
    WfBusProcess process;
    auto* outer = new WfGroup("Outer");
    outer->SetShortName("Outer");
    process.AddComponent(outer, 1);
    auto* inner = new WfGroup("Inner");
    inner->SetShortName("Inner");
    process.AddComponent(inner, 2);
    // Identifier 1 is the outer group, which puts the inner one a level deeper; the order expected
    // below rests on this.
    inner->SetGroupId(1);

    // The labels, nodes and link live on the stack and are never added to the process. Only the
    // two groups are handed over to it.
    WfLabel label1("a", WfComponent::kLinkLabel);
    WfLabel label2("b", WfComponent::kLinkLabel);
    WfRendezvous node("N");
    WfFreeText text("t", WfComponent::kFreeText);
    WfLink link;
    VOrdCollect elements;
    for (VObject* element :
         std::initializer_list<VObject*>{outer, &label1, &node, inner, &link, &text, &label2})
        elements.Add(element);
    process.OrderByKind(elements);
    // Labels come out in the reverse of their input order (label1 went in before label2). The free
    // text follows them, ahead of the node, and the inner group precedes the outer one that holds
    // it.
    const std::vector<VObject*> expected = {&label2, &label1, &text, &node, &link, inner, outer};
    ASSERT_EQ(elements.GetCount(), static_cast<int32_t>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(elements.At(static_cast<int32_t>(i)), expected[i]) << i;
}

TEST(WfBusProcessOrder, APermutationFollowsOneCycle) {
    WfBusProcess process;
    WfRendezvous* nodes[4];
    for (int i = 0; i < 4; ++i) {
        nodes[i] = new WfRendezvous("");
        process.AddNewComponent(nodes[i]);
    }
    // Position 0 takes the element of 2, 2 that of 3, 3 that of 0.
    const int32_t from[] = {0, 2, 3};
    const int32_t to[] = {2, 3, 0};
    // Each pair reads "position from[i] takes what was at to[i]". Plain copying in this order
    // would fail at the last pair: position 0 already holds nodes[2] by then, so nodes[0] would be
    // lost. The element displaced first has to be kept aside until the cycle closes.
    process.ApplyPermutation(from, to, 3);
    EXPECT_EQ(process.GetComponentAt(0), nodes[2]);
    EXPECT_EQ(process.GetComponentAt(1), nodes[1]);
    EXPECT_EQ(process.GetComponentAt(2), nodes[3]);
    EXPECT_EQ(process.GetComponentAt(3), nodes[0]);
    // Positions outside the list change nothing.
    const int32_t bad[] = {0, 9};
    process.ApplyPermutation(bad, to, 2);
    // The first pair, 0 and 2, is valid by itself and would have put nodes[3] here. That nodes[2]
    // is still in place shows that one bad position stops the whole call.
    EXPECT_EQ(process.GetComponentAt(0), nodes[2]);
}

TEST(WfBusProcessFilter, MarksTheWorkflowsThatFailAndShowsTheRest) {
    WfBusProcess process;
    auto* plain = new WfWorkflow(&process);
    auto* withData = new WfWorkflow(&process);
    process.AddNewComponent(plain);
    process.AddNewComponent(withData);
    // The single entry in the data table is the only difference between the two workflows, so it
    // decides the marks below.
    withData->GetDataTable()->Add(new BoundData);
    auto* hidden = new WfConditional("");
    process.AddNewComponent(hidden);
    hidden->SetHiddenDepth(1);
    hidden->Hide();

    EXPECT_EQ(process.ApplyFirstFilter(1), 1);
    EXPECT_EQ(plain->GetFilterMark(), 0);
    EXPECT_EQ(withData->GetFilterMark(), 1);
    EXPECT_EQ(plain->GetShown(), 1);
    EXPECT_EQ(hidden->GetShown(), 0);  // hidden in a collapsed group: left alone
    // Filter 0 takes back the mark that filter 1 set.
    process.ApplyFirstFilter(0);
    EXPECT_EQ(withData->GetFilterMark(), 0);
}

TEST(WfBusProcessRoles, ARoleIsUsedByAFormOfTheProcessOrOfAWorkflow) {
    WfBusProcess process;
    RoleTable* roles = process.GetRoleTable();
    ASSERT_EQ(roles->AddRole("Buyer", roles->NextId(), "Buy", ""), 1);
    ASSERT_EQ(roles->AddRole("Seller", roles->NextId(), "Sell", ""), 1);
    BPRole* buyer = roles->FindByName("Buyer");
    BPRole* seller = roles->FindByName("Seller");
    // Asked before any field names the role, so the 1 further down must come from the field added
    // in between.
    EXPECT_EQ(process.IsRoleUsedInForms(buyer), 0);

    auto* spec = new BDFieldAttrib(&process.GetInitialForm());
    spec->SetRole(buyer);
    process.GetInitialForm().Add(spec);
    EXPECT_EQ(process.IsRoleUsedInForms(buyer), 1);

    auto* workflow = new WfWorkflow(&process);
    process.AddNewComponent(workflow);
    // No field of the initial form names the seller, so the search has to reach the field specs of
    // the workflow.
    auto* own = new BDFieldAttrib(&workflow->GetFieldSpecs());
    own->SetRole(seller);
    workflow->GetFieldSpecs().Add(own);
    EXPECT_EQ(process.IsRoleUsedInForms(seller), 1);
    // The role table gives the same answer when asked directly.
    EXPECT_TRUE(roles->IsRoleUsed(seller));
}
