// Copy, Cut and Paste of data items through the system clipboard: the
// "ZtsData" block, its text form, a paste into another process.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "DataViewFixture.h"
#include "dataforms/DataClipboard.h"
#include "foundation/StorageSeq.h"
#include "platform/Clipboard.h"
#include "platform/CmdTarget.h"
#include "platform/ComboBox.h"
#include "platform/Prompt.h"

using datatest::Fixture;

namespace {

// The result of GetData is not checked here. A clipboard without text therefore shows up as a
// failed comparison in the calling test.
std::string ClipboardText() {
    std::string text;
    pf::clipboard::GetData(pf::clipboard::kText, text);
    return text;
}

// The tags are read back as plain numbers, not through the constants. A changed tag value in the
// encoder thus fails here, even if the decoder changes along with it.
TEST(DataClipboard, TheBlockHoldsOneRecordPerItemUnderTheTablesOfTheFormat) {
    WfBusProcess process;
    datatest::AddItem(process.GetDataItems(), process, "Customer", BoundData::kCharacter, "Cust A");
    // No role is given to this item, yet the record and the text below both show "Anyone": a new
    // identity starts with that role.
    BoundData* who =
        datatest::AddItem(process.GetDataItems(), process, "Clerk", BoundData::kIdentity, "");
    // This mark is the YES in the fourth column of the text below. The third column is the Indexed
    // mark.
    who->SetMultiple(1);
    std::vector<const BoundData*> items(process.GetDataItems()->begin(),
                                        process.GetDataItems()->end());
    const std::string bytes = dataclip::EncodeItems(items);
    StorageSeq root;
    ASSERT_GT(
        root.ReadBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0, false), 0);
    StorageSeq* list = root.GetSeq(4730);
    ASSERT_NE(list, nullptr);
    // GetAll gathers the entries under the record tag, in the order of the items. The casts below
    // rely on each of them being a sequence.
    VOrdCollect records;
    ASSERT_EQ(list->GetAll(records, 2035), 2);
    auto* first = static_cast<StorageSeq*>(records.At(0));
    VString name;
    ASSERT_EQ(first->GetString(name, 4150), 1);
    EXPECT_STREQ(name.GetText(), "Customer");
    int16_t type = 0;
    first->GetShort(type, 4151);
    EXPECT_EQ(type, 1);
    auto* second = static_cast<StorageSeq*>(records.At(1));
    // Roles travel as names in a sequence of their own inside the record, not as ids. Ids belong
    // to one process's role table, and a paste into another process has to find the role by its
    // name.
    StorageSeq* roles = second->GetSeq(7003);
    ASSERT_NE(roles, nullptr);
    std::string role;
    ASSERT_EQ(roles->GetCString(role, 7002), 1);
    EXPECT_EQ(role, "Anyone");
    EXPECT_EQ(dataclip::ItemsText(items),
              "Customer\tCharacter\tNO\tNO\tCust A\r\nClerk\tIdentity\tNO\tYES\tAnyone\r\n");
    // The same bytes as the fixture (also the fuzz target's seed).
    std::ifstream in(QUARVIN_TEST_DATA "/two_items.ztsdata", std::ios::binary);
    // The extra parentheses around the first iterator keep the compiler from reading this line as
    // a function declaration. The binary mode above keeps line end bytes as they are in the file.
    const std::string fixture((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    // The comparison is byte for byte, so any change to the tags, the order of fields or their
    // encoding needs a new fixture file as well.
    EXPECT_EQ(bytes, fixture);
    std::vector<dataclip::ReadItem> read;
    std::string problem;
    ASSERT_TRUE(dataclip::DecodeItems(fixture, read, problem)) << problem;
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].roleNames, std::vector<std::string>{"Anyone"});
}

TEST(DataClipboard, DamagedBlocksAreRefusedWithAReason) {
    WfBusProcess process;
    BoundData* item =
        datatest::AddItem(process.GetDataItems(), process, "A", BoundData::kCharacter, "");
    // The encoder writes the type on as it stands. The block is therefore well formed, and only
    // the decoder's check of the type value can refuse it.
    item->SetType(9);
    const std::string badType = dataclip::EncodeItems({item});
    std::vector<dataclip::ReadItem> read;
    std::string problem;
    EXPECT_FALSE(dataclip::DecodeItems(badType, read, problem));
    EXPECT_FALSE(problem.empty());
    EXPECT_FALSE(dataclip::DecodeItems(std::string("\x01\x02\x03", 3), read, problem));
    // Cutting the block in half leaves a valid beginning, so the decoder must notice that the data
    // ends too early.
    EXPECT_FALSE(dataclip::DecodeItems(badType.substr(0, badType.size() / 2), read, problem));
    // One vector serves all three calls, and no refused block may leave items in it.
    EXPECT_TRUE(read.empty());
}

// A list holding a record under another tag (one whose tag was damaged) or
// an item that is no record would read one item short: refused.
TEST(DataClipboard, AListWithItemsUnderOtherTagsIsRefused) {
    WfBusProcess process;
    BoundData* a =
        datatest::AddItem(process.GetDataItems(), process, "A", BoundData::kCharacter, "");
    BoundData* b = datatest::AddItem(process.GetDataItems(), process, "B", BoundData::kNumeric, "");
    using Fill = void (*)(StorageSeq&, BoundData&, BoundData&);
    // The lambdas capture nothing, which lets them convert to the plain function pointer Fill. The
    // items reach them as arguments.
    const std::pair<const char*, Fill> cases[] = {
        {"a record under a damaged tag",
         [](StorageSeq& list, BoundData& x, BoundData& y) {
             list.PutObject(&x, BoundData::kTagItem);
             // The OR sets one high bit of the tag: the record tag 2035 of the first test becomes
             // 16779251. The record itself stays intact, so only its tag tells that something is
             // wrong.
             list.PutObject(&y, BoundData::kTagItem | 0x01000000);
         }},
        {"a number under the record tag",
         [](StorageSeq& list, BoundData& x, BoundData&) {
             list.PutObject(&x, BoundData::kTagItem);
             // Counting by tag alone would find two entries here. The decoder must also see that
             // the second one is a number and not a sequence.
             list.PutShort(2, BoundData::kTagItem);
         }},
    };
    for (const auto& [what, fill] : cases) {
        StorageSeq root;
        StorageSeq* list = root.NewSequence();
        fill(*list, *a, *b);
        root.PutSeq(list, dataclip::kTagItems);
        std::string bytes;
        // Zero or more counts as success for WriteBytes, whereas the first test wants more than
        // zero from ReadBytes.
        ASSERT_GE(root.WriteBytes(bytes), 0);
        std::vector<dataclip::ReadItem> read;
        std::string problem;
        EXPECT_FALSE(dataclip::DecodeItems(bytes, read, problem)) << what;
        EXPECT_EQ(problem, "The clipboard's data items are damaged.") << what;
        EXPECT_TRUE(read.empty()) << what;
    }
}

// The block is the list and nothing else: a list under a damaged tag, a
// block without one, or a role name of an item lost to damage, would paste
// less than was copied without a word.
TEST(DataClipboard, ABlockWhoseListOrRoleNamesAreDamagedIsRefused) {
    WfBusProcess process;
    BoundData* a = datatest::AddItem(process.GetDataItems(), process, "A", BoundData::kCharacter, "");
    using Fill = void (*)(StorageSeq&, BoundData&);
    // Here the functions get the root and not a ready list, because two of the cases are about the
    // list's own tag or its absence.
    const std::pair<const char*, Fill> cases[] = {
        {"the list under a damaged tag",
         [](StorageSeq& root, BoundData& x) {
             StorageSeq* list = root.NewSequence();
             list->PutObject(&x, BoundData::kTagItem);
             root.PutSeq(list, dataclip::kTagItems | 0x01000000);
         }},
        {"no list at all", [](StorageSeq& root, BoundData&) { root.PutShort(1, 1); }},
        {"a role name under a damaged tag",
         [](StorageSeq& root, BoundData& x) {
             // The record is built by hand, since PutObject would write the role names under their
             // proper tag. Each sequence is created by the one that will hold it, then filled and
             // put under its tag from the inside out.
             StorageSeq* list = root.NewSequence();
             StorageSeq* record = list->NewSequence();
             record->PutString(x.GetName(), BoundData::kTagName);
             record->PutShort(BoundData::kIdentity, BoundData::kTagType);
             StorageSeq* roles = record->NewSequence();
             roles->PutCString("Clerk", BoundData::kTagRoleName);
             // "Clerk" stays readable while "Auditor" does not. A decoder that skips unknown tags
             // would return an identity with one role instead of two, and nobody would be told.
             roles->PutCString("Auditor", BoundData::kTagRoleName | 0x01000000);
             record->PutSeq(roles, BoundData::kTagRoles);
             list->PutSeq(record, BoundData::kTagItem);
             root.PutSeq(list, dataclip::kTagItems);
         }},
    };
    for (const auto& [what, fill] : cases) {
        StorageSeq root;
        fill(root, *a);
        std::string bytes;
        ASSERT_GE(root.WriteBytes(bytes), 0);
        std::vector<dataclip::ReadItem> read;
        std::string problem;
        EXPECT_FALSE(dataclip::DecodeItems(bytes, read, problem)) << what;
        EXPECT_EQ(problem, "The clipboard's data items are damaged.") << what;
        EXPECT_TRUE(read.empty()) << what;
    }
}

// The roles are the hard part of this path: the target lacks one of them and knows the other only
// under a different name. The ids of the source process must not be taken over for either roles or
// items.
TEST(DataClipboard, CopyThenPasteThroughTheSystemClipboardIntoAnotherProcess) {
    Fixture source;
    BoundData* who = datatest::AddItem(source.process.GetDataItems(), source.process, "Approver",
                                       BoundData::kIdentity, "");
    RoleTable* roles = source.process.GetRoleTable();
    roles->AddRole("Auditor", roles->NextId(), "Aud", "");
    roles->AddRole("Manager", roles->NextId(), "Mgr", "");
    // A new identity already holds "Anyone", which would otherwise be copied along with the two
    // roles.
    who->GetRoles().RemoveAll();
    who->GetRoles().AddRole(roles->FindByName("Auditor"));
    who->GetRoles().AddRole(roles->FindByName("Manager"));
    // A null node shows the process's own table; a workflow node shows the table of that workflow.
    source.SelectNode(nullptr);
    pf::test::SetFocus(source.view.Tree());
    source.view.OnCmdMsg(DataView::kCmdCopy, nullptr);
    ASSERT_TRUE(pf::clipboard::IsFormatAvailable(source.view.DataFormat()));
    EXPECT_EQ(ClipboardText(),
              "Customer\tCharacter\tNO\tNO\tCust A\r\nAmount\tNumeric\tNO\tNO\t0\r\n"
              "Approver\tIdentity\tNO\tNO\tAuditor, Manager\r\n");

    // This fixture starts without data items, so the counts below come from the pastes alone.
    Fixture target(false);
    // The target knows the manager only by its short name.
    target.process.GetRoleTable()->AddRole("Head of Sales", target.process.GetRoleTable()->NextId(),
                                           "Manager", "");
    target.SelectNode(nullptr);
    // This is read after "Head of Sales" was added and before the paste. "Auditor" must get
    // exactly this id.
    const int32_t nextRole = target.process.GetRoleTable()->NextId();
    target.view.OnCmdMsg(DataView::kCmdPaste, nullptr);
    ASSERT_EQ(target.process.GetDataItems()->GetCount(), 3);
    // Three pasted items and the blank row at the end make four rows.
    ASSERT_EQ(target.view.RowCount(), 4);
    EXPECT_EQ(target.Cell(DataView::kColName, 2), "Approver");
    BoundData* pasted = target.process.GetDataItems()->At(2);
    ASSERT_NE(target.process.GetRoleTable()->FindByName("Auditor"), nullptr);
    EXPECT_EQ(target.process.GetRoleTable()->FindByName("Auditor")->GetId(), nextRole);
    EXPECT_EQ(target.process.GetRoleTable()->FindByName("Manager"), nullptr)
        << "found by its short name, no new role";
    // The order of the roles survives, and the matched role appears under the target's own name.
    EXPECT_EQ(pasted->GetRoles().JoinNames(), "Auditor, Head of Sales");
    // A second paste: fresh ids again.
    target.view.OnCmdMsg(DataView::kCmdPaste, nullptr);
    ASSERT_EQ(target.process.GetDataItems()->GetCount(), 6);
    std::vector<int16_t> ids;
    for (BoundData* item : *target.process.GetDataItems()) ids.push_back(item->GetId());
    // Sorting puts equal ids side by side, so adjacent_find reaching the end proves that all six
    // differ.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "no id twice";
    // Undo takes the pasted rows out of the list; redo puts them back.
    target.view.OnUndo();
    EXPECT_EQ(target.view.RowCount(), 4);
    // OnUndo works as a toggle: the second call redoes the paste. The rows go from 7 to 4 and back
    // to 7, that is six or three items and the blank row.
    target.view.OnUndo();
    EXPECT_EQ(target.view.RowCount(), 7);
    target.view.OnUndo();
    // The entry dropped after an undone paste: the pasted items leave.
    target.undo->Reset();
    EXPECT_EQ(target.process.GetDataItems()->GetCount(), 3);
}

TEST(DataClipboard, PastedRoleNamesGoThroughTheNameChecks) {
    Fixture target(false);
    BoundData item;
    item.SetName("Who");
    item.SetType(BoundData::kIdentity);
    RoleTable other;
    other.AddRole("Bad-Name!", other.NextId(), "Bad", "");
    // This item was not made through a process, so its role list is tied to the separate role
    // table by hand.
    item.GetRoles().Attach(&other);
    item.GetRoles().AddRole(other.FindByName("Bad-Name!"));
    const std::string block = dataclip::EncodeItems({&item});
    // The block is put on the clipboard directly, under the format the view looks for. Emptying
    // and setting the data happen between Open and Close, as the clipboard demands.
    ASSERT_TRUE(pf::clipboard::Open(nullptr));
    pf::clipboard::Empty();
    pf::clipboard::SetData(target.view.DataFormat(), block);
    pf::clipboard::SetData(pf::clipboard::kText, "Who");
    pf::clipboard::Close();
    target.SelectNode(nullptr);
    target.view.OnCmdMsg(DataView::kCmdPaste, nullptr);
    EXPECT_EQ(target.process.GetRoleTable()->FindByName("Bad-Name!"), nullptr);
    // A refused role name does not cost the item: it is pasted all the same and falls back to
    // "Anyone".
    ASSERT_EQ(target.process.GetDataItems()->GetCount(), 1);
    EXPECT_EQ(target.process.GetDataItems()->At(0)->GetRoles().JoinNames(), "Anyone");
}

TEST(DataClipboard, CutRemovesNothingWhenTheClipboardCannotBeOpened) {
    Fixture f;
    f.SelectNode(nullptr);
    pf::test::SetFocus(f.view.Tree());
    ASSERT_TRUE(pf::clipboard::Open(nullptr));  // another window holds it
    pf::PromptScript script;
    // The one answer is for the message that reports the failure.
    script.Answer(pf::IDOK);
    f.view.OnCut();
    pf::clipboard::Close();
    EXPECT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(f.view.RowCount(), 3);
    // A cut that took nothing must not leave an undo entry either, or Undo would offer to bring
    // back rows that never left.
    EXPECT_FALSE(f.view.IsUndoPending());
    // Free, the cut takes the table, and Undo brings it back.
    f.view.OnCut();
    // Only the blank row remains; the two items are gone from the view.
    EXPECT_EQ(f.view.RowCount(), 1);
    EXPECT_TRUE(pf::clipboard::IsFormatAvailable(f.view.DataFormat()));
    f.view.OnUndo();
    EXPECT_EQ(f.view.RowCount(), 3);
}

TEST(DataClipboard, CopyWithTheFocusInARowColumnCopiesTheRowAsAnItem) {
    Fixture f;
    f.SelectNode(nullptr);
    f.ClickCell(DataView::kColIndexed, 1);  // toggles the mark too
    f.view.OnCopy();
    // Only row 1 is copied, and the YES comes from the click itself.
    EXPECT_EQ(ClipboardText(), "Amount\tNumeric\tYES\tNO\t0\r\n");
}

// What the Copy command's state offers is what it copies: the whole table
// with the tree in front, the row of a row cell chosen with one click; and
// that click on Type opens the type list at once.
TEST(DataClipboard, TheCopyCommandCopiesWhatItsStateOffers) {
    Fixture f;
    f.SelectNode(nullptr);
    // With a CmdUI the command only reports its state; with a null pointer, as in the calls below,
    // it is carried out.
    const auto copyEnabled = [&] {
        pf::CmdUI ui(DataView::kCmdCopy);
        f.view.OnCmdMsg(DataView::kCmdCopy, &ui);
        return ui.IsEnabled();
    };
    pf::test::SetFocus(f.view.Tree());
    ASSERT_TRUE(copyEnabled()) << "the table cannot be copied from the tree";
    f.view.OnCmdMsg(DataView::kCmdCopy, nullptr);
    EXPECT_EQ(ClipboardText(),
              "Customer\tCharacter\tNO\tNO\tCust A\r\nAmount\tNumeric\tNO\tNO\t0\r\n");

    f.ClickCell(DataView::kColType, 1);
    // The cast gives null both when no editor is open and when the editor is of another kind.
    auto* types = dynamic_cast<pf::ComboBox*>(f.view.List().GetCellWindow(DataView::kColType, 1));
    ASSERT_NE(types, nullptr) << "one click on Type opens no editor";
    EXPECT_TRUE(types->GetDroppedState()) << "one click on Type leaves its list closed";
    pf::test::PressKey(pf::vk::kEscape);
    ASSERT_TRUE(copyEnabled()) << "the row cannot be copied";
    f.view.OnCmdMsg(DataView::kCmdCopy, nullptr);
    // The type is still Numeric, so Escape has closed the list without choosing from it.
    EXPECT_EQ(ClipboardText(), "Amount\tNumeric\tNO\tNO\t0\r\n");
    // The blank row is no item to copy.
    f.ClickCell(DataView::kColType, 2);
    pf::test::PressKey(pf::vk::kEscape);
    // Rows 0 and 1 hold the items, row 2 is the blank one.
    EXPECT_FALSE(copyEnabled());
}

}  // namespace
