// The map view's editing commands driven through their command ids as the
// menus send them: Delete with its questions and one undo step, Select
// All, Group and Ungroup, Collapse and Expand enabling, Font with its
// undo; Cut, Copy and Paste between two maps through the real clipboard;
// the picture export as a placeable and an enhanced metafile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "EditingDoubles.h"
#include "MODEL/BDFieldAttrib.h"
#include "MODEL/BoundData.h"
#include "MODEL/DosMapFileDI.h"
#include "MODEL/FieldAttrTable.h"
#include "MODEL/RoleTable.h"
#include "MODEL/WfConditional.h"
#include "MODEL/WfEmbedded.h"
#include "MODEL/WfFreeText.h"
#include "MODEL/WfGroup.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfWorkflow.h"
#include "MODEL/WfWorkflowRecord.h"
#include "app/common/SelectObjectDlg.h"
#include "foundation/StorageSeq.h"
#include "foundation/VOrdCollect.h"
#include "foundation/VString.h"
#include "mapview/MapClipboard.h"
#include "mapview/MapEditingCommands.h"
#include "mapview/MapMetafile.h"
#include "platform/Clipboard.h"
#include "platform/DC.h"
#include "platform/File.h"
#include "platform/ListBox.h"
#include "platform/Memory.h"
#include "platform/MetafilePlayer.h"
#include "platform/PopupMenu.h"
#include "platform/Prompt.h"
#include "platform/TestDriver.h"
#include "shapes/MapFreeText.h"
#include "shapes/MapGroup.h"
#include "shapes/MapLink.h"
#include "shapes/MapLoop.h"
#include "shapes/MapPort.h"

using namespace edittest;
using namespace mapcmd;

namespace {

// Expected prompts are looked up by string id, so the tests compare against the loaded resource
// text and keep passing if its wording changes.
std::string Text(int32_t id) {
    return LoadedString(id).GetText();
}

// Scans every component of the process and compares the exact type. Labels and links are
// components as well, so a total component count moves by more than one when a workflow or a link
// comes or goes, while this count isolates one kind.
int32_t CountOfType(WfBusProcess& process, int32_t type) {
    int32_t n = 0;
    for (int32_t i = 0; i < process.GetComponentCount(); ++i)
        if (process.GetComponentAt(i)->GetType() == type) ++n;
    return n;
}

// Passing a CmdUI makes OnCmdMsg fill in the menu item's state instead of running the command, so
// the undo text can be read without undoing anything. The returned text includes the accelerator
// after a tab, which the expectations must spell out.
std::string UndoText(OpenMap& map) {
    pf::CmdUI ui(kCmdUndo);
    map.view.OnCmdMsg(kCmdUndo, &ui);
    return ui.Text();
}

// Binary mode keeps the bytes as they are on disk, which the size and header checks on pictures
// rely on. A file that cannot be opened gives an empty string, so callers check the size before
// they read at fixed offsets.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// Deleting a workflow takes its labels and the links that end at it along. The test follows that
// whole set through delete, undo and redo, and expects a single question that mentions the links.
TEST(MapEditing, DeletingAWorkflowWithLinksAsksOnceAndIsOneUndoStep) {
    OpenMap map("Orders");
    auto* ship = map.Place(new WfWorkflow("Ship", &map.process), 300, 200);
    map.Open();
    WfWorkflow* primary = nullptr;
    // The map brings a primary workflow that the test did not place, so it has to be searched for.
    // It serves here as the other end of the link.
    for (int32_t i = 0; i < map.process.GetComponentCount(); ++i)
        if (auto* w = dynamic_cast<WfWorkflow*>(map.process.GetComponentAt(i));
            w != nullptr && w->IsPrimary())
            primary = w;
    ASSERT_NE(primary, nullptr);
    ASSERT_NE(map.Join(primary, ship), nullptr);
    // Both counts are taken after the join, so they include the link and its labels. The undo must
    // bring the map back to exactly these numbers.
    const int32_t components = map.process.GetComponentCount();
    const size_t shapes = map.view.GetShapes().size();
    map.Select({ship});
    ASSERT_TRUE(map.Enabled(kCmdDelete));
    {
        // The answer has to be queued before the command runs, because the question is asked and
        // answered inside the command. The block ends the script before undo and redo, which are
        // not expected to ask.
        pf::PromptScript script;
        script.Answer(pf::dlgid::kYes);
        map.Command(kCmdDelete);
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_EQ(script.Boxes()[0].request.text, Text(kStrDeleteWorkflowLinks));
        EXPECT_EQ(script.Boxes()[0].request.caption, Text(kStrWarning));
    }
    // The workflow, its five labels, the link and its two labels.
    EXPECT_EQ(map.process.GetComponentCount(), components - 9);
    EXPECT_EQ(map.ShapeOf(ship), nullptr);
    EXPECT_EQ(CountOfType(map.process, WfComponent::kLink), 0);
    // The deletion of nine components is named as one step, and the single undo below must restore
    // them all.
    EXPECT_EQ(UndoText(map), "&Undo Delete\tCtrl+Z");
    map.Command(kCmdUndo);
    EXPECT_EQ(map.process.GetComponentCount(), components);
    EXPECT_EQ(map.view.GetShapes().size(), shapes);
    EXPECT_NE(map.ShapeOf(ship), nullptr);
    // The link must return together with the workflow; a restored workflow without it would still
    // pass the shape check above.
    EXPECT_EQ(CountOfType(map.process, WfComponent::kLink), 1);
    // The manager swaps between undo and redo on the same command, so the second call repeats the
    // deletion.
    map.Command(kCmdUndo);  // redo
    EXPECT_EQ(map.process.GetComponentCount(), components - 9);
}

// Refusing the question must leave no trace: the component count, the selection and the undo state
// are each checked.
TEST(MapEditing, AnsweringNoDeletesNothing) {
    OpenMap map("Orders");
    auto* text = AddText(map, "Invoice", 200, 200);
    map.Open();
    map.Select({text});
    const int32_t components = map.process.GetComponentCount();
    pf::PromptScript script;
    script.Answer(pf::dlgid::kNo);
    map.Command(kCmdDelete);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].request.text, Text(kStrDeleteText));
    EXPECT_EQ(map.process.GetComponentCount(), components);
    EXPECT_TRUE(map.ShapeOf(text)->IsSelected());
    // Operation 0 means that no step is recorded. A step opened before the question and left
    // behind would show up here and offer to undo a deletion that never happened.
    EXPECT_EQ(map.undo.GetOperation(), 0);
}

// Two texts are selected, so the general question for several shapes replaces the one for a text,
// and one answer covers both.
TEST(MapEditing, SeveralShapesAreAskedAboutOnceAndTheDeleteKeyDoesTheSame) {
    OpenMap map("Orders");
    auto* a = AddText(map, "One", 100, 300);
    auto* b = AddText(map, "Two", 300, 300);
    map.Open();
    map.Select({a, b});
    pf::PromptScript script;
    script.Answer(pf::dlgid::kYes);
    // The key is sent as a window message rather than as a command id, so this also covers the
    // path from the keyboard to the delete command.
    map.view.SendMessage(pf::wm::kKeyDown, pf::vk::kDelete, 0);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].request.text, Text(kStrDeleteSeveral));
    EXPECT_EQ(map.ShapeOf(a), nullptr);
    EXPECT_EQ(map.ShapeOf(b), nullptr);
}

// Delete and Cut share one enabling rule: something deletable must be selected. A label belongs to
// its owner and the primary workflow belongs to the map, so neither enables them on its own.
TEST(MapEditing, DeleteAndCutAreDisabledForLabelsAloneAndForThePrimaryWorkflow) {
    OpenMap map("Orders");
    auto* text = AddText(map, "Invoice", 200, 300);
    map.Open();
    WfWorkflow* primary = nullptr;
    for (int32_t i = 0; i < map.process.GetComponentCount(); ++i)
        if (auto* w = dynamic_cast<WfWorkflow*>(map.process.GetComponentAt(i));
            w != nullptr && w->IsPrimary())
            primary = w;
    // The view holds shapes while the process holds models, so the primary workflow's shape is
    // looked up to reach its title label.
    auto* loop = dynamic_cast<MapLoop*>(map.ShapeOf(primary));
    ASSERT_NE(loop, nullptr);
    // One case: the shapes to select and the state expected of both commands. The name only
    // identifies the row when an expectation fails.
    struct Row {
        const char* name;
        std::vector<MapShape*> selected;
        bool enabled;
    };
    // The last row is the control. Without it, commands that were disabled for every selection
    // would pass the other three.
    const std::vector<Row> rows = {
        {"nothing", {}, false},
        {"a label alone", {loop->GetLabel(MapLoop::kTitle)}, false},
        {"the primary workflow", {loop}, false},
        {"a text", {map.ShapeOf(text)}, true},
    };
    for (const Row& row : rows) {
        // The selection is cleared for each row, otherwise a shape chosen by an earlier row would
        // still count in the next one.
        map.view.SetAllSelected(false);
        for (MapShape* s : row.selected)
            if (s != nullptr) s->SetSelected(true, false);
        EXPECT_EQ(map.Enabled(kCmdDelete), row.enabled) << row.name;
        EXPECT_EQ(map.Enabled(kCmdCut), row.enabled) << row.name;
    }
}

// A conditional with two outgoing links loses one of them. The link left over no longer has an
// alternative, so it must stop being the else branch.
TEST(MapEditing, DeletingOneOfTwoBranchesLeavesAnOrdinaryBranchInPlaceOfTheElse) {
    OpenMap map("Orders");
    auto* branch = map.Place(new WfConditional("Big order?"), 200, 250);
    auto* a = map.Place(new WfWorkflow("Ship", &map.process), 420, 150);
    auto* b = map.Place(new WfWorkflow("Store", &map.process), 420, 380);
    map.Open();
    WfLink* first = map.Join(branch, a);
    WfLink* other = map.Join(branch, b);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(other, nullptr);
    // The join does not set up an else branch here, so the flag and its condition text are put on
    // the second link by hand. The link to be deleted is the other one, which makes the command
    // deal with the branch that stays.
    other->SetElse(1);
    other->SetCondition("else");
    map.Select({first});
    pf::PromptScript script;
    script.Answer(pf::dlgid::kYes);
    map.Command(kCmdDelete);
    ASSERT_EQ(script.Boxes().size(), 1u);
    // The question differs from that for a plain link, since answering yes also alters a link that
    // is not selected.
    EXPECT_EQ(script.Boxes()[0].request.text, Text(kStrDeleteLinkElse));
    EXPECT_EQ(map.ShapeOf(first), nullptr);
    // The flag and the text are separate fields and both must be reset. With only the flag
    // cleared, the link would keep showing the word "else" as an ordinary condition.
    EXPECT_EQ(other->GetElse(), 0);
    EXPECT_STREQ(other->GetCondition().GetText(), "");
}

// Each shape's selection is compared with its visibility, so the test fails both when a visible
// shape is left out and when a hidden one is taken in.
TEST(MapEditing, SelectAllSelectsEveryVisibleShape) {
    OpenMap map("Orders");
    AddText(map, "One", 100, 300);
    AddText(map, "Two", 300, 300);
    map.Open();
    map.Command(kCmdSelectAll);
    for (MapShape* shape : map.view.GetShapes())
        EXPECT_EQ(shape->IsSelected(), shape->IsVisible() != 0);
    std::vector<MapShape*> selection;
    EXPECT_NE(map.view.GetSelection(selection), 0);
    // The two texts guarantee at least two entries. The map's own shapes may add more, so the
    // count is a lower bound.
    EXPECT_GE(selection.size(), 2u);
}

// Walks one group through its life: made, collapsed, expanded and dissolved. The enabling of the
// commands is checked at each stage because it depends on the group's state as well as on the
// selection.
TEST(MapEditing, GroupThenUngroupAndTheCollapseAndExpandStates) {
    OpenMap map("Orders");
    auto* a = AddText(map, "One", 150, 300);
    auto* b = AddText(map, "Two", 350, 300);
    map.Open();
    map.Select({a, b});
    EXPECT_TRUE(map.Enabled(kCmdGroup));
    // Two loose texts can be grouped, but there is no group among them yet to dissolve or
    // collapse.
    EXPECT_FALSE(map.Enabled(kCmdUngroup));
    EXPECT_FALSE(map.Enabled(kCmdCollapse));
    map.Command(kCmdGroup);
    ASSERT_EQ(CountOfType(map.process, WfComponent::kGroup), 1);
    std::vector<MapShape*> selection;
    // Grouping leaves the new group selected, so it is found through the selection rather than by
    // searching the map. The enabling checks that follow rely on that selection too.
    map.view.GetSelection(selection);
    MapGroup* group = nullptr;
    for (MapShape* s : selection)
        if (auto* g = dynamic_cast<MapGroup*>(s)) group = g;
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(map.Enabled(kCmdUngroup));
    EXPECT_TRUE(map.Enabled(kCmdCollapse));
    EXPECT_FALSE(map.Enabled(kCmdExpand));
    EXPECT_TRUE(map.Enabled(kCmdCollapseAll));
    EXPECT_FALSE(map.Enabled(kCmdExpandAll));
    map.Command(kCmdCollapse);
    // State 1 is collapsed and 0 is expanded. The model is read directly, so the result does not
    // depend on how the shape is drawn.
    EXPECT_EQ(group->GetGroup()->GetState(), 1);
    // The group alone is selected again before the states are read, so they do not depend on what
    // the collapse command left selected.
    map.view.SetAllSelected(false);
    group->SetSelected(true, true);
    EXPECT_FALSE(map.Enabled(kCmdCollapse));
    EXPECT_TRUE(map.Enabled(kCmdExpand));
    EXPECT_TRUE(map.Enabled(kCmdExpandToWindow));
    EXPECT_FALSE(map.Enabled(kCmdUngroup));  // a collapsed group is not dissolved
    map.Command(kCmdExpand);
    EXPECT_EQ(group->GetGroup()->GetState(), 0);
    map.view.SetAllSelected(false);
    group->SetSelected(true, true);
    // The group was expanded first because a collapsed one keeps Ungroup disabled.
    map.Command(kCmdUngroup);
    EXPECT_EQ(CountOfType(map.process, WfComponent::kGroup), 0);
    EXPECT_EQ(UndoText(map), "&Undo Ungroup\tCtrl+Z");
}

// The chooser is a double that answers with a fixed font, so no dialog opens. Both selected texts
// must take the face, and one undo must take it back from both.
TEST(MapEditing, FontChangesEveryCandidateAsOneUndoStep) {
    OpenMap map("Orders");
    ChosenFont chooser;
    auto* a = AddText(map, "One", 150, 300);
    auto* b = AddText(map, "Two", 350, 300);
    map.Open(&chooser);
    map.Select({a, b});
    ASSERT_TRUE(map.Enabled(kCmdFont));
    map.Command(kCmdFont);
    EXPECT_TRUE(chooser.asked);
    // The view hands the chooser its permitted range of 4 to 72; the double records the pair so
    // that it can be checked here.
    EXPECT_EQ(chooser.limits, std::make_pair(4, 72));
    for (const WfComponent* model : {static_cast<WfComponent*>(a), static_cast<WfComponent*>(b)})
        EXPECT_EQ(map.ShapeOf(model)->GetFont()->GetFaceName(), "Courier New");
    EXPECT_EQ(UndoText(map), "&Undo Font Change\tCtrl+Z");
    map.Command(kCmdUndo);
    // Only the face is compared, and only for being different, so the test does not depend on
    // which default font the map uses.
    EXPECT_NE(map.ShapeOf(a)->GetFont()->GetFaceName(), "Courier New");
    EXPECT_NE(map.ShapeOf(b)->GetFont()->GetFaceName(), "Courier New");
}

// ------------------------------------------------------------ clipboard

// The block a copy writes record by record is the one the whole tree of
// the same records gives, and reads back into the same components.
TEST(MapClipboard, TheBlockOfACopyIsTheBlockOfItsWholeTree) {
    OpenMap map("Orders");
    auto* ship = map.Place(new WfWorkflow("Ship", &map.process), 150, 220);
    auto* bill = map.Place(new WfWorkflow("Bill", &map.process), 420, 220);
    map.Place(new WfConditional("Big order?"), 300, 420);
    AddText(map, "Invoice", 150, 500);
    map.Open();
    ASSERT_NE(map.Join(ship, bill), nullptr);
    // The order of this list is the order of the records in the block, so both ways of encoding
    // below walk the same list.
    std::vector<WfComponent*> objects;
    for (int32_t i = 0; i < map.process.GetComponentCount(); ++i)
        objects.push_back(map.process.GetComponentAt(i));
    // The null goes in at the second place, between real objects, so an encoder that stopped at a
    // null instead of skipping it would lose everything after the first record.
    objects.insert(objects.begin() + 1, nullptr);  // passed over
    ASSERT_GE(objects.size(), 6u);

    // Builds the expected bytes by hand: one sequence for each object, stored under the object's
    // id in list order, and then the input completion. The comparison is byte for byte, so the
    // order of these steps matters as much as their content.
    StorageSeq whole;
    for (WfComponent* object : objects) {
        if (object == nullptr) continue;
        auto* embedded = dynamic_cast<WfEmbedded*>(object);
        // The save kind affects how an embedded object stores itself. It is set to 1 only while
        // its record is written and then put back, so EncodeObjects later meets the objects in
        // their original state.
        const int32_t kind = embedded != nullptr ? embedded->GetSaveKind() : 0;
        if (embedded != nullptr) embedded->SetSaveKind(1);
        StorageSeq* record = whole.NewSequence();
        // A workflow is written through its record class and everything else through its own
        // Store. The expected tree has to make the same distinction to match the block.
        if (auto* workflow = dynamic_cast<WfWorkflow*>(object))
            WfWorkflowRecord::Store(*workflow, record);
        else
            object->Store(record);
        whole.PutSeq(record, record->GetId());
        if (embedded != nullptr) embedded->SetSaveKind(kind);
    }
    // The completion follows all the component records. Placed before them it would hold the same
    // data but give different bytes.
    whole.PutShort(2, mapclip::kTagInputCompletion);
    std::string expected;
    ASSERT_GT(whole.WriteBytes(expected), 0);

    const std::string block = mapclip::EncodeObjects(objects, 2);
    // The sizes are compared first because they make a readable failure; the comparison after it
    // only says true or false and keeps binary data out of the output.
    EXPECT_EQ(block.size(), expected.size());
    EXPECT_TRUE(block == expected);

    VOrdCollect back;
    std::string problem;
    int16_t completion = 0;
    bool hasCompletion = false;
    ASSERT_TRUE(
        mapclip::DecodeObjects(block, map.process, back, &completion, &hasCompletion, problem))
        << problem;
    // One fewer than the list, since the null entry has no record in the block.
    EXPECT_EQ(back.GetCount(), static_cast<int32_t>(objects.size()) - 1);
    EXPECT_TRUE(hasCompletion);
    EXPECT_EQ(completion, 2);
    // The decoded objects are new and belong to the caller. They are not part of the map, so they
    // are deleted here, and the collection is emptied afterwards so that it keeps no dangling
    // pointers.
    for (int32_t i = 0; i < back.GetCount(); ++i) delete back.At(i);
    back.RemoveAll();
}

// Follows a copy from one map to another: the formats on the clipboard, the renaming and
// renumbering, the link's ends, the position of the new shapes and the undo.
TEST(MapClipboard, CopyInOneMapAndPasteInAnotherGivesTheSameComponentsWithNewIdentifiers) {
    OpenMap source("Orders");
    auto* ship = source.Place(new WfWorkflow("Ship", &source.process), 150, 220);
    auto* bill = source.Place(new WfWorkflow("Bill", &source.process), 420, 220);
    source.Open();
    WfLink* link = source.Join(ship, bill);
    ASSERT_NE(link, nullptr);
    // Both ends are selected along with the link. With one end missing, the copy would give only a
    // picture and there would be nothing to paste below.
    source.Select({ship, bill, link});
    ASSERT_TRUE(source.Enabled(kCmdCopy));
    source.Command(kCmdCopy);
    // One copy offers three forms: the map's own block for pasting, a picture and a text with the
    // names of the copied workflows.
    EXPECT_TRUE(pf::clipboard::IsFormatAvailable(MapView::ClipboardFormat()));
    EXPECT_TRUE(pf::clipboard::IsFormatAvailable(pf::clipboard::kMetafilePicture));
    std::string names;
    ASSERT_TRUE(pf::clipboard::GetData(pf::clipboard::kText, names));
    EXPECT_NE(names.find(ship->GetName().Str()), std::string::npos) << names;
    EXPECT_NE(names.find(bill->GetName().Str()), std::string::npos) << names;

    OpenMap target("Stock", 700);
    target.Place(new WfWorkflow("Ship", &target.process), 200, 300);  // its name clashes
    target.Open();
    const int32_t before = target.process.GetComponentCount();
    // The shapes and identifiers present before the paste are remembered, because afterwards the
    // new ones can only be told apart by not being among these.
    const std::vector<MapShape*> shapesBefore = target.view.GetShapes();
    std::vector<uint16_t> idsBefore;
    for (int32_t i = 0; i < target.process.GetComponentCount(); ++i)
        idsBefore.push_back(target.process.GetComponentAt(i)->GetId());
    ASSERT_TRUE(target.Enabled(kCmdPaste));
    {
        pf::PromptScript script;
        script.Answer(pf::dlgid::kOk);
        target.Command(kCmdPaste);
        ASSERT_EQ(script.Boxes().size(), 1u);
        // One message reports the renaming, although two workflows are pasted and only the name
        // "Ship" clashes.
        EXPECT_EQ(script.Boxes()[0].request.text, Text(kStrRenamed));
    }
    // Two workflows with five labels each, the link with its two labels.
    EXPECT_EQ(target.process.GetComponentCount(), before + 15);
    EXPECT_EQ(CountOfType(target.process, WfComponent::kLink), 1);
    // The target had no link of its own, so the only one found is the pasted one.
    WfLink* pasted = nullptr;
    for (int32_t i = 0; i < target.process.GetComponentCount(); ++i)
        if (auto* l = dynamic_cast<WfLink*>(target.process.GetComponentAt(i))) pasted = l;
    ASSERT_NE(pasted, nullptr);
    // The ends are looked up in the target through the identifiers the link now holds. If the
    // paste gave the workflows new identifiers without updating the link, these lookups would find
    // nothing or a different component.
    auto* from = dynamic_cast<WfWorkflow*>(target.process.FindComponent(pasted->GetFromId()));
    auto* to = dynamic_cast<WfWorkflow*>(target.process.FindComponent(pasted->GetToId()));
    ASSERT_NE(from, nullptr);
    ASSERT_NE(to, nullptr);
    // Every workflow name of the map is its own after the renaming.
    for (WfWorkflow* pastedWorkflow : {from, to}) {
        // The count includes the workflow itself, so a unique name gives exactly 1. If the pasted
        // "Ship" had kept its name, the one already in the map would make it 2.
        int32_t same = 0;
        for (int32_t i = 0; i < target.process.GetComponentCount(); ++i)
            if (auto* w = dynamic_cast<WfWorkflow*>(target.process.GetComponentAt(i));
                w != nullptr && w->GetName().Str() == pastedWorkflow->GetName().Str())
                ++same;
        EXPECT_EQ(same, 1) << pastedWorkflow->GetName().Str();
    }
    // None of the new identifiers may have been in use before the paste, or lookups by identifier
    // in the target would become ambiguous.
    for (uint16_t id : {from->GetId(), to->GetId(), pasted->GetId()})
        EXPECT_EQ(std::count(idsBefore.begin(), idsBefore.end(), id), 0) << id;
    EXPECT_NE(target.ShapeOf(from), nullptr);
    EXPECT_NE(target.ShapeOf(pasted), nullptr);
    EXPECT_TRUE(target.ShapeOf(from)->IsSelected());
    // Placed 100 right of and below the visible top left corner.
    VRectangle area;
    // Both start far beyond any coordinate used here, so the first new shape replaces them. The
    // loop then narrows them to the upper left corner of the pasted shapes as a whole.
    int32_t left = 1 << 20, top = 1 << 20;
    for (MapShape* s : target.view.GetShapes()) {
        if (std::find(shapesBefore.begin(), shapesBefore.end(), s) != shapesBefore.end()) continue;
        s->GetBounds(&area, true);
        left = std::min(left, area.GetRect().left);
        top = std::min(top, area.GetRect().top);
    }
    // The corner may be off by up to two units, so 98 to 102 passes.
    EXPECT_NEAR(left, 100, 2);
    EXPECT_NEAR(top, 100, 2);
    EXPECT_EQ(UndoText(target), "&Undo Paste\tCtrl+Z");
    target.Command(kCmdUndo);
    // The undo must remove all fifteen components, labels included, to reach the earlier count.
    EXPECT_EQ(target.process.GetComponentCount(), before);
}

// Cut is a copy followed by a delete, recorded under its own name. The paste that follows shows
// that the deleted text survives on the clipboard.
TEST(MapClipboard, CutDeletesWhatItCopiedUnderItsOwnUndoText) {
    OpenMap map("Orders");
    auto* text = AddText(map, "Invoice", 200, 300);
    map.Open();
    map.Select({text});
    const int32_t before = map.process.GetComponentCount();
    map.Command(kCmdCut);
    // A text has no labels, so exactly one component leaves and one returns.
    EXPECT_EQ(map.process.GetComponentCount(), before - 1);
    EXPECT_EQ(UndoText(map), "&Undo Cut\tCtrl+Z");
    EXPECT_TRUE(map.Enabled(kCmdPaste));
    map.Command(kCmdPaste);
    EXPECT_EQ(map.process.GetComponentCount(), before);
}

// A link cannot be recreated without both of its ends. The copy is then still useful as a picture,
// and the user is told that it cannot be pasted.
TEST(MapClipboard, ALinkWithAnUnselectedEndIsCopiedAsAPictureOnly) {
    OpenMap map("Orders");
    auto* ship = map.Place(new WfWorkflow("Ship", &map.process), 150, 220);
    auto* bill = map.Place(new WfWorkflow("Bill", &map.process), 420, 220);
    map.Open();
    WfLink* link = map.Join(ship, bill);
    // The workflow "Bill" is left out on purpose, which leaves the link's far end outside the
    // selection.
    map.Select({ship, link});
    pf::PromptScript script;
    script.Answer(pf::dlgid::kOk);
    map.Command(kCmdCopy);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].request.text, Text(kStrNotPasteable));
    // Paste looks for the map's own format, which this copy does not offer, so it stays disabled
    // although the clipboard holds a picture.
    EXPECT_FALSE(map.Enabled(kCmdPaste));
    EXPECT_TRUE(pf::clipboard::IsFormatAvailable(pf::clipboard::kMetafilePicture));
}

// Four kinds of damage go through the real Paste command. Each must give one message and leave the
// components, the shapes and the undo state alone.
TEST(MapClipboard, ADamagedBlockIsRefusedAndChangesNothing) {
    OpenMap map("Orders");
    AddText(map, "Invoice", 200, 300);
    map.Open();
    // A sound block cut short, and bytes that are no block at all.
    const std::string sound = mapclip::EncodeObjects({map.process.GetComponentAt(0)}, 1);
    ASSERT_FALSE(sound.empty());
    {
        // A sound block for the fuzz target's seeds.
        std::ofstream seed("mapclip-seed.bin", std::ios::binary);
        seed << sound;
    }
    // The record under a damaged tag (its third byte flipped), which the
    // reader would pass over and paste nothing of.
    StorageSeq extra;
    StorageSeq* record = extra.NewSequence();
    map.process.GetComponentAt(0)->Store(record);
    const int16_t id = record->GetId();
    std::string retagged = sound;
    // The bytes that open the record: two fixed ones, then its tag in four bytes with the lowest
    // first. An identifier of 5 gives 05 00 00 00.
    const std::string header{
        '\xEE', '\x03', static_cast<char>(id & 0xFF), static_cast<char>(id >> 8), '\x00', '\x00'};
    const size_t at = retagged.find(header);
    ASSERT_NE(at, std::string::npos);
    // Offset 4 is the tag's third byte. Changing it from 0 to 1 adds 65536, so a tag of 5 becomes
    // 65541, which belongs to no component, while the length of the block stays the same.
    retagged[at + 4] = '\x01';
    // A short under a component record's tag beside the sound record.
    extra.PutSeq(record, id);
    // The same tag now leads to a sequence and to a short. A component record has to be a
    // sequence, so the second item is damage even though the first is sound.
    extra.PutShort(5, id);
    std::string shortRecord;
    ASSERT_GE(extra.WriteBytes(shortRecord), 0);
    for (const std::string& bytes :
         {sound.substr(0, sound.size() / 2), std::string("garbage bytes"), retagged, shortRecord}) {
        // The cases are told apart by their size, as the bytes themselves are not printable.
        SCOPED_TRACE(bytes.size());
        ASSERT_TRUE(pf::clipboard::Open(nullptr));
        // The clipboard is emptied so that only the damaged block is on offer, with nothing from
        // an earlier copy or case beside it.
        pf::clipboard::Empty();
        pf::clipboard::SetData(MapView::ClipboardFormat(), bytes);
        pf::clipboard::Close();
        const int32_t before = map.process.GetComponentCount();
        const size_t shapes = map.view.GetShapes().size();
        // The script is made anew for each case, so the count of one message applies to that case
        // alone.
        pf::PromptScript script;
        script.Answer(pf::dlgid::kOk);
        map.Command(kCmdPaste);
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_EQ(script.Boxes()[0].request.text, Text(kStrDamagedBlock));
        EXPECT_EQ(map.process.GetComponentCount(), before);
        EXPECT_EQ(map.view.GetShapes().size(), shapes);
        EXPECT_EQ(map.undo.GetOperation(), 0);
    }
}

// A record lost one level down (one of a workflow's two data items, under
// a damaged tag) is as much damage as one at the top: nothing is pasted.
TEST(MapClipboard, ABlockWithADamagedInnerRecordIsRefused) {
    OpenMap map("Orders");
    auto* ship = map.Place(new WfWorkflow("Ship", &map.process), 150, 220);
    // Two items make the damage partial: the workflow and the other item still read correctly, and
    // the block must be refused all the same.
    for (const char* name : {"Weight", "Carrier"}) {
        auto* item = new BoundData;
        item->SetName(name);
        ship->GetDataTable()->Add(item);
    }
    map.Open();
    std::string bytes = mapclip::EncodeObjects({ship}, 1);
    const std::string header{'\xEE',
                             '\x03',
                             static_cast<char>(BoundData::kTagItem & 0xFF),
                             static_cast<char>(BoundData::kTagItem >> 8),
                             '\x00',
                             '\x00'};
    // Both items carry the same tag, so searching from the end finds the last header. The
    // assertion guards against writing at a bad position if the layout ever changes.
    const size_t at = bytes.rfind(header);
    ASSERT_NE(at, std::string::npos);
    // As at the top level, the third byte of the tag is changed, which turns the item's tag into
    // one that is 65536 higher.
    bytes[at + 4] = '\x01';
    ASSERT_TRUE(pf::clipboard::Open(nullptr));
    pf::clipboard::Empty();
    pf::clipboard::SetData(MapView::ClipboardFormat(), bytes);
    pf::clipboard::Close();
    const int32_t before = map.process.GetComponentCount();
    pf::PromptScript script;
    script.Answer(pf::dlgid::kOk);
    map.Command(kCmdPaste);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].request.text, Text(kStrDamagedBlock));
    EXPECT_EQ(map.process.GetComponentCount(), before);
    // The refusal has to come before the paste opens an undo step, or Undo would offer to take
    // back nothing.
    EXPECT_EQ(map.undo.GetOperation(), 0);
}

// A block whose renumbering would pass the last identifier a map can store
// is refused whole, with the map-full message: nothing is added (before,
// the identifiers wrapped onto 0 and the block lost objects as "strays").
TEST(MapClipboard, ABlockTheMapCannotNumberIsRefusedWithTheMapFullMessage) {
    OpenMap map("Orders");
    AddText(map, "Invoice", 200, 300);
    map.Open();
    // This list owns the texts and the next one only borrows their pointers, so it must outlive
    // the encoding. The texts never become part of the map.
    std::vector<std::unique_ptr<WfFreeText>> texts;
    std::vector<WfComponent*> block;
    for (int32_t i = 0; i < 32800; ++i) {
        texts.push_back(std::make_unique<WfFreeText>("Note", WfComponent::kFreeText));
        // The identifiers run from 200 to 32999, which fits the 16 bits of the field, so the block
        // itself is well formed. It is the renumbering in the target map that runs out.
        texts.back()->SetId(static_cast<uint16_t>(200 + i));
        block.push_back(texts.back().get());
    }
    const std::string bytes = mapclip::EncodeObjects(block, 1);
    ASSERT_FALSE(bytes.empty());
    ASSERT_TRUE(pf::clipboard::Open(nullptr));
    pf::clipboard::Empty();
    pf::clipboard::SetData(MapView::ClipboardFormat(), bytes);
    pf::clipboard::Close();
    const int32_t before = map.process.GetComponentCount();
    const size_t shapes = map.view.GetShapes().size();
    // The flag is compared with its earlier value rather than with 0, so the test does not depend
    // on what opening the map left there.
    const int32_t modified = map.process.IsModified();
    pf::PromptScript script;
    script.Answer(pf::dlgid::kOk);
    map.Command(kCmdPaste);
    ASSERT_EQ(script.Boxes().size(), 1u);
    // Only a phrase is matched, which leaves the rest of the message free to change.
    EXPECT_NE(script.Boxes()[0].request.text.find("as many objects as a map can number"),
              std::string::npos)
        << script.Boxes()[0].request.text;
    EXPECT_EQ(map.process.GetComponentCount(), before);
    EXPECT_EQ(map.view.GetShapes().size(), shapes);
    EXPECT_EQ(map.undo.GetOperation(), 0);
    EXPECT_EQ(map.process.IsModified(), modified);
}

// Calls the positioning directly, without the clipboard, with a point too close to the map's lower
// right corner for the shape to fit.
TEST(MapClipboard, PastedShapesStayInsideTheMap) {
    OpenMap map("Orders");
    auto* text = AddText(map, "Invoice", 200, 300);
    map.Open();
    VRectangle extent;
    map.view.GetMapExtent(&extent);
    const int32_t w = extent.GetRect().right, h = extent.GetRect().bottom;
    MapShape* shape = map.ShapeOf(text);
    VRectangle b;
    shape->GetBounds(&b, true);
    const int32_t sw = b.GetRect().right - b.GetRect().left,
                  sh = b.GetRect().bottom - b.GetRect().top;
    // Only 10 units remain to the right and below. A shape 60 wide would end 50 past the edge, so
    // it has to be moved back until its right side lies on the edge; the same goes for its height.
    map.view.PositionPasted({shape}, pf::Point{w - 10, h - 10});
    shape->GetBounds(&b, true);
    EXPECT_EQ(b.GetRect().right, w);
    EXPECT_EQ(b.GetRect().bottom, h);
    // The size must be unchanged, which rules out a fit reached by shrinking or cutting the shape.
    EXPECT_EQ(b.GetRect().right - b.GetRect().left, sw);
    EXPECT_EQ(b.GetRect().bottom - b.GetRect().top, sh);
}

// --------------------------------------------------------------- export

namespace {

// Counts the records that draw lines and outlines. Text is left out, so the number rises when a
// link is drawn and stays the same when only lettering differs.
size_t DrawingRecords(const pf::WindowsMetafile& metafile) {
    size_t n = 0;
    for (const pf::MetaFileRecord& r : metafile.Records())
        if (r.function == pf::metarec::kPolyline || r.function == pf::metarec::kLineTo ||
            r.function == pf::metarec::kPolygon)
            ++n;
    return n;
}

// Takes the picture off the clipboard and skips the fixed record in front of the metafile bits.
// Data that is missing or no longer than that record gives null, so the subtraction cannot wrap.
std::unique_ptr<pf::WindowsMetafile> ClipboardPicture() {
    std::string bytes;
    if (!pf::clipboard::GetData(pf::clipboard::kMetafilePicture, bytes) ||
        bytes.size() <= pf::clipboard::kPictureRecordBytes)
        return nullptr;
    return pf::WindowsMetafile::FromBits(
        reinterpret_cast<const uint8_t*>(bytes.data()) + pf::clipboard::kPictureRecordBytes,
        bytes.size() - pf::clipboard::kPictureRecordBytes);
}

}  // namespace

// Compares three pictures of the same two shapes: with no link, with a link to a shape that is not
// copied, and with a link between them.
TEST(MapExport, ALinkBetweenTwoCopiedShapesIsInThePictureAndADanglingOneIsNot) {
    OpenMap map("Orders");
    auto* a = map.Place(new WfConditional("A"), 150, 250);
    auto* b = map.Place(new WfConditional("B"), 400, 250);
    auto* c = map.Place(new WfConditional("C"), 400, 420);
    map.Open();
    // Copies the given shapes as a picture and reads it straight back, so each call replaces the
    // picture of the one before.
    auto pictureOf = [&](std::vector<MapShape*> shapes) {
        map.view.CopyPicture(shapes);
        return ClipboardPicture();
    };
    // The baseline: its count covers the outlines of the two conditionals alone.
    std::unique_ptr<pf::WindowsMetafile> alone = pictureOf({map.ShapeOf(a), map.ShapeOf(b)});
    ASSERT_NE(alone, nullptr);
    ASSERT_NE(map.Join(a, c), nullptr);
    std::unique_ptr<pf::WindowsMetafile> dangling = pictureOf({map.ShapeOf(a), map.ShapeOf(b)});
    ASSERT_NE(dangling, nullptr);
    // The link to the third conditional now exists in the map, but one of its ends is outside the
    // copied set, so the count must not move.
    EXPECT_EQ(DrawingRecords(*dangling), DrawingRecords(*alone));
    ASSERT_NE(map.Join(a, b), nullptr);
    std::unique_ptr<pf::WindowsMetafile> joined = pictureOf({map.ShapeOf(a), map.ShapeOf(b)});
    ASSERT_NE(joined, nullptr);
    // Only the link between the two copied shapes can add lines, since the selection of shapes is
    // the same as in the baseline.
    EXPECT_GT(DrawingRecords(*joined), DrawingRecords(*alone));
    // The picture record: 25 hundredths of a millimetre per map unit.
    std::string bytes;
    ASSERT_TRUE(pf::clipboard::GetData(pf::clipboard::kMetafilePicture, bytes));
    VRectangle area;
    map.ShapeOf(a)->GetBounds(&area, true);
    EXPECT_EQ(pf::GetU32(bytes.data()), 7u);
    EXPECT_GT(pf::GetU32(bytes.data() + 4), 0u);
    // A width given in whole map units is a multiple of 25: 200 units are stored as 5000. A
    // remainder would mean that the scale was applied wrongly.
    EXPECT_EQ(pf::GetU32(bytes.data() + 4) % 25, 0u);
}

// Draws the same area twice, once through the screen's drawing code and once by playing the
// exported metafile, and compares the two images pixel by pixel.
TEST(MapExport, ThePlayerDrawsOurMetafileAsTheScreenDoes) {
    std::filesystem::create_directories("pictures");
    OpenMap map("Orders");
    auto* text = AddText(map, "Invoice", 200, 300);
    // The border adds lines around the text, so the comparison does not rest on lettering alone.
    text->SetBorder(1);
    auto* branch = map.Place(new WfConditional("Big order?"), 420, 310);
    map.Open();
    (void)branch;
    // Selected shapes are drawn without their marks, and stay selected.
    map.Select({text});
    VRectangle bounds;
    // No list of shapes is given and the whole map is exported; the area it covers comes back in
    // the bounds, which the screen drawing must reuse for the pixels to line up.
    std::unique_ptr<MapMetafile> metafile = map.view.ExportMetafile(nullptr, &bounds, false);
    ASSERT_NE(metafile, nullptr);
    ASSERT_NE(metafile->GetMetafile(), nullptr);
    // The export has to suppress the selection marks while it draws and must then leave the
    // selection as it found it.
    EXPECT_TRUE(map.ShapeOf(text)->IsSelected());
    const pf::Rect r = bounds.GetRect();
    const int32_t w = r.right - r.left, h = r.bottom - r.top;
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);

    // The screen's drawing of the same shapes into an image of the area.
    map.view.SetAllSelected(false);
    auto screen = pf::DC::CreateImage(w, h);
    {
        MapPort port(screen.get());
        port.SetKeepDeviceMapping(1);
        ASSERT_TRUE(port.Open());
        // The origin moves the area's corner to the image's corner, and an extent equal to the
        // image's size makes one map unit one pixel. A map point at left + 5 lands in column 5.
        port.SetWindowOrigin(r.left, r.top);
        port.SetWindowExtent(w, h);
        port.SetMapping(true);
        port.SetFont(map.view.GetDefaultFont(ShapeView::kNamesFont));
        for (MapShape* shape : map.view.GetShapes()) shape->Draw(&port, &bounds);
        port.Close();
    }
    auto played = pf::DC::CreateImage(w, h);
    // The metafile is turned into bytes and read back before it is played, so the saved form is
    // tested and not just the object in memory.
    const std::vector<uint8_t> file = metafile->GetMetafile()->Bits();
    auto back = pf::WindowsMetafile::FromBits(file.data(), file.size());
    ASSERT_NE(back, nullptr);
    // The picture's window origin puts the area's corner at the image's.
    ASSERT_TRUE(pf::PlayMetafile(*played, *back));
    // Both images are saved before the comparison, so they are there to look at when it fails.
    ASSERT_TRUE(screen->SavePng("pictures/export-screen.png"));
    ASSERT_TRUE(played->SavePng("pictures/export-played.png"));
    // The first number counts pixels that differ between the images, the second those that are not
    // white on the screen's one.
    int32_t differ = 0, inked = 0;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const pf::ColorRef s = screen->GetPixel(x, y), p = played->GetPixel(x, y);
            if (s != 0xFFFFFF) ++inked;
            if (s != p) ++differ;
        }
    }
    // Two blank images would agree perfectly, so the screen's drawing must contain something
    // first. The limit below scales with it: 1000 inked pixels allow up to 249 that differ.
    EXPECT_GT(inked, 100);
    // Text may land a pixel or two apart; the rest is the same.
    EXPECT_LT(differ, inked / 4) << differ << " of " << inked;
}

TEST(MapExport, AReaderNoOneHereWroteAcceptsThePlaceableFile) {
    OpenMap map("Orders");
    AddText(map, "Invoice", 200, 300);
    map.Place(new WfConditional("Approval"), 420, 310);
    map.Open();
    // The paths are absolute, as they are handed both to the view and to an external program.
    const std::string wmf = (std::filesystem::current_path() / "pictures" / "export.wmf").string();
    const std::string svg = (std::filesystem::current_path() / "pictures" / "export.svg").string();
    std::filesystem::create_directories("pictures");
    ASSERT_EQ(map.view.WriteMapPicture(wmf.c_str(), false), 1);
    const std::string bytes = ReadAll(wmf);
    // The placeable header takes 22 bytes, and the reads below stay within it.
    ASSERT_GT(bytes.size(), 22u);
    // The key that opens every placeable metafile; readers recognise the format by it.
    EXPECT_EQ(pf::GetU32(bytes.data()), 0x9AC6CDD7u);
    uint16_t x = 0;
    // The last of the header's eleven words is the XOR of the ten before it, so all eleven
    // together cancel out to 0. If the first ten give 0x1234, the eleventh is 0x1234 as well.
    for (int i = 0; i < 11; ++i) x ^= pf::GetU16(bytes.data() + 2 * i);
    EXPECT_EQ(x, 0);
    // The converter is an outside program that may be absent. The header checks stand before this
    // point, so they run even where the rest is skipped.
    if (std::system("command -v wmf2svg >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "wmf2svg is not installed";
    // The quotes keep paths with spaces in one piece, and the error output goes to a file so that
    // it can be shown when the conversion fails.
    const std::string command = "wmf2svg -o '" + svg + "' '" + wmf + "' 2>pictures/wmf2svg.err";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadAll("pictures/wmf2svg.err");
    const std::string picture = ReadAll(svg);
    // Both the placed text and the name of the map's own primary workflow must survive as readable
    // text in the converted file, not only as outlines.
    EXPECT_NE(picture.find("Invoice"), std::string::npos);
    EXPECT_NE(picture.find("Primary Workflow"), std::string::npos);
}

TEST(MapExport, TheExportCommandChoosesTheEnhancedFormByItsExtension) {
    struct Row {
        const char* name;
        bool enhanced;
    };
    // The extension is matched without regard to case, and it must be a real extension: "emf" with
    // no dot is just a name and gets the ordinary form.
    for (const Row& row : {Row{"map.emf", true}, Row{"MAP.Emf", true}, Row{"map.eMF", true},
                           Row{"CASE.EXT", false}, Row{"map.wmf", false}, Row{"emf", false}})
        EXPECT_EQ(DosMapFileDI::IsEnhancedName(row.name), row.enhanced) << row.name;

    OpenMap map("Orders");
    AddText(map, "Invoice", 200, 300);
    map.Open();
    std::filesystem::create_directories("pictures");
    // The upper case extension carries the same rule through to the file that is actually written.
    const std::string emf = (std::filesystem::current_path() / "pictures" / "export.EMF").string();
    DosMapFileDI file;
    {
        pf::PromptScript script;
        script.AnswerFile(emf);
        EXPECT_EQ(file.ExportMetafile(&map.frame, &map.view), 1);
        ASSERT_EQ(script.FileDialogs().size(), 1u);
        EXPECT_EQ(script.FileDialogs()[0].request.title, "Export Business Process Map");
        // The dialog's default stays the ordinary form; the enhanced one is chosen only by typing
        // its extension.
        EXPECT_EQ(script.FileDialogs()[0].request.defaultExtension, "wmf");
    }
    const std::string bytes = ReadAll(emf);
    // An enhanced metafile header can take 108 bytes, and the fields read below lie inside it.
    ASSERT_GT(bytes.size(), 108u);
    // The first record must be the header, which has type 1. At offset 40 stands the signature,
    // whose bytes read " EMF", and at offset 48 the size of the whole file, which a truncated
    // write would not match.
    EXPECT_EQ(pf::GetU32(bytes.data()), 1u);
    EXPECT_EQ(pf::GetU32(bytes.data() + 40), 0x464D4520u);
    EXPECT_EQ(pf::GetU32(bytes.data() + 48), bytes.size());
    // Cancel exports nothing and is no failure.
    {
        pf::PromptScript script;
        script.CancelFile();
        // The result is 1 as for success, so a caller must not take it as proof that a file was
        // written.
        EXPECT_EQ(file.ExportMetafile(&map.frame, &map.view), 1);
        EXPECT_EQ(script.FileDialogs().size(), 1u);
        EXPECT_TRUE(script.Boxes().empty());
    }
    // A file that cannot be made is reported and answers failure.
    {
        pf::PromptScript script;
        // The folder does not exist, so creating the file fails after the dialog was answered
        // normally. The message must name the path that the user chose.
        script.AnswerFile("/no/such/folder/map.wmf");
        script.Answer(pf::dlgid::kOk);
        EXPECT_EQ(file.ExportMetafile(&map.frame, &map.view), 0);
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_NE(script.Boxes()[0].request.text.find("/no/such/folder/map.wmf"),
                  std::string::npos);
    }
}

TEST(MapEditing, WorkflowDataInUseIsToldFirstAndItsReferencesGoBeforeTheShape) {
    OpenMap map("Orders");
    auto* ship = map.Place(new WfWorkflow("Ship", &map.process), 300, 250);
    // A data item of the workflow and a field specification that refers to it are made, which is
    // what puts the data in use.
    auto* amount = new BoundData();
    ship->GetDataTable()->Add(amount);
    auto* spec = new BDFieldAttrib(&ship->GetFieldSpecs());
    spec->SetDataItem(amount, ship);
    ship->GetFieldSpecs().Add(spec);
    // Confirms the setup: without a counted reference the command would ask the plain question and
    // the test would prove nothing.
    ASSERT_EQ(map.process.IsDataItemUsedInFieldSpecs(amount), 1);
    map.Open();
    map.Select({ship});
    pf::PromptScript script;
    script.Answer(pf::dlgid::kYes);
    map.Command(kCmdDelete);
    ASSERT_EQ(script.Boxes().size(), 1u);
    // The warning about the data and the question itself arrive joined in a single box, so one
    // answer settles both.
    EXPECT_EQ(script.Boxes()[0].request.text, Text(kStrDataInUse) + Text(kStrDeleteWorkflow));
    EXPECT_EQ(map.ShapeOf(ship), nullptr);
    // The workflow is read after its deletion, so the command must keep the object alive for the
    // undo step. Its specifications are already empty, as the references were removed on the way.
    EXPECT_EQ(ship->GetFieldSpecs().GetCount(), 0);
}

// ----------------------------------------------------- popup commands

TEST(MapShapeCommands, ALineStyleChangesEverySelectedLinkAndNothingWithAnotherShapeSelected) {
    OpenMap map("Orders");
    auto* a = map.Place(new WfConditional("A"), 150, 250);
    auto* b = map.Place(new WfConditional("B"), 400, 250);
    auto* c = map.Place(new WfConditional("C"), 400, 420);
    map.Open();
    WfLink* ab = map.Join(a, b);
    WfLink* ac = map.Join(a, c);
    ASSERT_NE(ab, nullptr);
    ASSERT_NE(ac, nullptr);
    auto* abShape = dynamic_cast<MapLink*>(map.ShapeOf(ab));
    ASSERT_NE(abShape, nullptr);
    // With a loop (here a conditional) selected beside the link: nothing.
    const int16_t initial = ab->GetCurve();
    // Picks a style that differs from the current one, so the command has a visible effect: 2
    // leads to 1, and anything else leads to 2. The command ids follow the style numbers, which is
    // why the style is added to the first id.
    const int16_t other = initial == 2 ? 1 : 2;  // straight or curved
    map.Select({ab, a});
    // The flag is cleared after the setup, so what is read below comes from the command alone.
    map.process.SetModified(0, 0);
    map.Command(kCmdToSquare + other);
    EXPECT_EQ(ab->GetCurve(), initial);
    EXPECT_EQ(map.process.IsModified(), 0);
    // Two links and the origin label of one of them: both change.
    map.Select({ab, ac});
    // A label of a link does not count as a foreign shape, so the command still applies, unlike
    // with the conditional above.
    if (abShape->GetOriginLabel() != nullptr) abShape->GetOriginLabel()->SetSelected(true, false);
    map.Command(kCmdToSquare + other);
    EXPECT_EQ(ab->GetCurve(), other);
    EXPECT_EQ(ac->GetCurve(), other);
    EXPECT_EQ(map.process.IsModified(), 1);
}

// A label can be shown, hidden or left to the map's option. The command looks at what the label
// currently does and sets the opposite explicitly.
TEST(MapShapeCommands, OriginLabelTurnsAMapDefaultLabelTheOtherWayThenBack) {
    OpenMap map("Orders");
    auto* a = map.Place(new WfConditional("A"), 150, 250);
    auto* b = map.Place(new WfConditional("B"), 400, 250);
    map.Open();
    WfLink* ab = map.Join(a, b);
    auto* link = dynamic_cast<MapLink*>(map.ShapeOf(ab));
    ASSERT_NE(link, nullptr);
    MapShape* label = link->GetOriginLabel();
    ASSERT_NE(label, nullptr);
    // The label is put under the map's option, and the option is then set to show labels. It is
    // visible at this point although it has no setting of its own, so the first command has to
    // hide it.
    label->GetModel()->SetShown(WfComponent::kShownByOption);
    map.process.GetGeneralSettings().ShowLinkLabels = 1;  // standard
    map.Select({ab});
    map.Command(kCmdOriginLabel);
    EXPECT_EQ(label->GetModel()->GetShown(), 0);
    // A hidden label that stayed selected would still be acted on by later commands, out of the
    // user's sight.
    EXPECT_FALSE(label->IsSelected());
    map.Command(kCmdOriginLabel);
    // The second command gives 1 and not the option again: once switched by hand, the label keeps
    // its own setting.
    EXPECT_EQ(label->GetModel()->GetShown(), 1);
}

// Properties need a single subject. Two loose texts offer none and neither does an empty
// selection, so both calls answer false without opening a sheet.
TEST(MapShapeCommands, PropertiesOfTwoTextsOutsideOneGroupOpenNothing) {
    OpenMap map("Orders");
    auto* a = AddText(map, "One", 150, 300);
    auto* b = AddText(map, "Two", 350, 300);
    map.Open();
    map.Select({a, b});
    EXPECT_FALSE(map.view.ShowSelectionProperties(1, false));
    map.view.SetAllSelected(false);
    EXPECT_FALSE(map.view.ShowSelectionProperties(1, false));
}

TEST(MapShapeCommands, HideAndFlowAndJoinMarkTheMapModifiedWhenSomethingIsSelected) {
    OpenMap map("Orders");
    auto* text = AddText(map, "Invoice", 200, 300);
    map.Open();
    map.view.SetAllSelected(false);
    map.process.SetModified(0, 0);
    // With nothing selected the command has nothing to change, so the flag must stay clear.
    map.Command(kCmdHideLabel);
    EXPECT_EQ(map.process.IsModified(), 0);
    map.Select({text});
    map.Command(kCmdAny);
    EXPECT_EQ(map.process.IsModified(), 1);
    // This command affects more than the drawing, so the map must also be marked as needing a new
    // check.
    EXPECT_EQ(map.process.NeedsCheck(), 1);
}

TEST(MapShapeCommands, AShapesPopupShowsItsStatesAndItsCommandRunsOnTheView) {
    OpenMap map("Orders");
    auto* text = AddText(map, "Invoice", 200, 300);
    map.Open();
    map.Select({text});
    // Popups shown earlier are forgotten first, so the count and the first entry below belong to
    // this test.
    pf::test::ClearPopups();
    // The menu waits for a choice inside ShowContextMenu, so both its answer and the answer to the
    // question it leads to are prepared beforehand.
    pf::test::AnswerPopup(kCmdDelete);
    pf::PromptScript script;
    script.Answer(pf::dlgid::kYes);
    map.ShapeOf(text)->ShowContextMenu(220, 310);
    ASSERT_EQ(pf::test::ShownPopups().size(), 1u);
    const pf::MenuItem& popup = pf::test::ShownPopups().front();
    EXPECT_EQ(popup.text, "TEXT");
    ASSERT_GE(popup.items.size(), 4u);
    EXPECT_EQ(popup.items[0].flags & pf::kMenuGrayed, 0u);  // Cut
    EXPECT_NE(popup.items[2].flags & pf::kMenuGrayed, 0u);  // Paste
    // The question shows that the chosen item reached the view's delete command, with the same
    // wording as from the main menu.
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].request.text, Text(kStrDeleteText));
    EXPECT_EQ(map.ShapeOf(text), nullptr);
    // A grayed item cannot be chosen.
    auto* other = AddText(map, "Receipt", 200, 300);
    // The text was added after the map was opened, so it has no shape until the view is told to
    // make one.
    map.view.CreateShapesFor({other});
    map.view.SetAllSelected(false);
    pf::test::AnswerPopup(kCmdPaste);
    map.ShapeOf(other)->ShowContextMenu(220, 310);
    EXPECT_NE(map.ShapeOf(other), nullptr);
}

// The dialog is driven from a callback while the command is still running, and the choice must end
// as the sole selection, scrolled into view.
TEST(MapEditing, SelectObjectSelectsTheChosenWorkflowAndScrollsToIt) {
    OpenMap map("Orders");
    // Placed well beyond the window, so the shape cannot be visible without scrolling.
    auto* ship = map.Place(new WfWorkflow("Ship", &map.process), 1500, 1200);
    map.Open();
    bool shown = false;
    // The callback runs inside the command below, so the locals it captures by reference are still
    // alive. A failed assertion in it leaves only the callback, which is why the flag and the
    // selection are checked again outside.
    pf::test::OnNextModal([&](pf::Dialog& dialog) {
        shown = dialog.GetTemplateId() == SelectObjectDlg::kTemplateId;
        auto* list = dynamic_cast<pf::ListBox*>(dialog.GetDlgItem(SelectObjectDlg::kList));
        ASSERT_NE(list, nullptr);
        int index = -1;
        // The list's order is not assumed; the entry is found by the workflow's name, and -1
        // remains if it is missing.
        for (int i = 0; i < list->GetCount(); ++i)
            if (list->GetText(i) == ship->GetName().Str()) index = i;
        ASSERT_GE(index, 0);
        pf::test::ChooseEntry(*list, index);
        pf::test::Click(*dialog.GetDlgItem(pf::dlgid::kOk));
    });
    map.Command(kCmdSelectObject);
    EXPECT_TRUE(shown);
    std::vector<MapShape*> selection;
    map.view.GetSelection(selection);
    ASSERT_EQ(selection.size(), 1u);
    EXPECT_EQ(selection.front(), map.ShapeOf(ship));
    EXPECT_GT(map.view.GetScrollPosition().x, 0);
}

// A group shown in its own window may not be put inside another group. The command explains this
// and changes nothing.
TEST(MapEditing, GroupIsRefusedWhileASelectedGroupHasAWindowOfItsOwn) {
    OpenMap map("Orders");
    auto* a = AddText(map, "One", 150, 300);
    auto* b = AddText(map, "Two", 350, 300);
    map.Open();
    map.Select({a});
    // One text is enough to make a group, which leaves the second text free to be selected beside
    // it.
    map.Command(kCmdGroup);
    ASSERT_EQ(CountOfType(map.process, WfComponent::kGroup), 1);
    WfGroup* group = nullptr;
    for (int32_t i = 0; i < map.process.GetComponentCount(); ++i)
        if (auto* g = dynamic_cast<WfGroup*>(map.process.GetComponentAt(i))) group = g;
    ASSERT_NE(group, nullptr);
    group->SetState(2);  // as while its window is open
    map.Select({group, b});
    pf::PromptScript script;
    script.Answer(pf::dlgid::kOk);
    map.Command(kCmdGroup);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].request.text, Text(kStrGroupOpenInWindow));
    EXPECT_EQ(script.Boxes()[0].request.caption, Text(kStrWarningCaption));
    // Still the first group alone: neither was a second one made nor the existing one dissolved.
    EXPECT_EQ(CountOfType(map.process, WfComponent::kGroup), 1);
    // No window was really opened, so the state is put back before the map is torn down.
    group->SetState(0);
}

TEST(MapClipboard, ABlockWithoutTheInputCompletionIsTakenAsMadeUnderTheMapsOwn) {
    OpenMap map("Orders");
    auto* text = AddText(map, "Invoice", 200, 300);
    map.Open();
    // A block of one text and no 3155 item.
    StorageSeq root;
    StorageSeq* record = root.NewSequence();
    text->Store(record);
    root.PutSeq(record, record->GetId());
    pf::MemHandle block = root.ToGlobal();
    ASSERT_NE(block, nullptr);
    // The bytes are copied into the string while the memory is locked; only then may the block be
    // unlocked and freed.
    std::string bytes(static_cast<const char*>(pf::MemLock(block)), pf::MemSize(block));
    pf::MemUnlock(block);
    pf::MemFree(block);
    VOrdCollect objects;
    std::string problem;
    // Both start at values that the reader would not leave by accident: has must be turned to
    // false, while 7 must survive untouched because the block has nothing to put there.
    int16_t completion = 7;
    bool has = true;
    ASSERT_TRUE(mapclip::DecodeObjects(bytes, map.process, objects, &completion, &has, problem));
    EXPECT_FALSE(has);
    EXPECT_EQ(completion, 7);
    EXPECT_EQ(objects.GetCount(), 1);
    for (int32_t i = 0; i < objects.GetCount(); ++i) delete objects.At(i);
    objects.RemoveAll();

    map.process.SetInputCompletion(0);
    ASSERT_TRUE(pf::clipboard::Open(nullptr));
    pf::clipboard::Empty();
    pf::clipboard::SetData(MapView::ClipboardFormat(), bytes);
    pf::clipboard::Close();
    const int32_t before = map.process.GetComponentCount();
    map.Command(kCmdPaste);
    EXPECT_EQ(map.process.GetComponentCount(), before + 1);
    // With no completion in the block, the view takes the target map's own, which was set to 0
    // just before the paste.
    EXPECT_EQ(map.view.GetSourceInputCompletion(), 0);
}

// The roles a pasted workflow names that the target lacks: reading the
// block (a paste that adds nothing, a damaged block refused) leaves the
// target's role table as it is; the paste makes them, its undo takes them
// out and its redo makes them again.
TEST(MapClipboard, RolesAPasteBringsAreMadeByThePasteUnderItsUndo) {
    OpenMap source("Orders");
    auto* audit = source.Place(new WfWorkflow("Audit", &source.process), 150, 220);
    RoleTable* own = source.process.GetRoleTable();
    ASSERT_EQ(
        own->AddRole(std::string("Auditor"), own->NextId(), std::string("AUD"), std::string()), 1);
    // The performer's existing roles are removed first, so that "Auditor" is the only one and the
    // pasted workflow can be checked for exactly one role.
    audit->GetPerformer().GetAllowedRoles().RemoveAll();
    audit->GetPerformer().GetAllowedRoles().AddRole(own->FindByNameExact("Auditor"));
    source.Open();
    source.Select({audit});
    source.Command(kCmdCopy);
    std::string block;
    ASSERT_TRUE(pf::clipboard::GetData(MapView::ClipboardFormat(), block));

    OpenMap target("Stock", 700);
    target.Open();
    RoleTable* table = target.process.GetRoleTable();
    const int32_t roles = table->GetCount();
    // Looks the role up afresh on each call, since the table changes between the checks.
    auto hasAuditor = [&] { return table->FindByNameExact("Auditor") != nullptr; };
    ASSERT_FALSE(hasAuditor());

    // Read and thrown away: nothing of it in the table.
    {
        // The caller wants neither the completion nor its flag and passes null for both.
        VOrdCollect objects;
        std::string problem;
        ASSERT_TRUE(
            mapclip::DecodeObjects(block, target.process, objects, nullptr, nullptr, problem));
        EXPECT_EQ(objects.GetCount(), 6);  // the workflow and its five labels
        for (int32_t i = 0; i < objects.GetCount(); ++i) delete objects.At(i);
    }
    EXPECT_EQ(table->GetCount(), roles);
    EXPECT_FALSE(hasAuditor());
    // The block with a record under a damaged tag after the workflow's: refused.
    {
        VOrdCollect objects;
        std::string problem;
        std::string bytes = block;
        StorageSeq root;
        // The sound block is read into a tree so that one item can be added to it and written out
        // again, which gives a block that is well formed in itself.
        ASSERT_GT(
            root.ReadBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0, false),
            0);
        root.PutShort(1, WfComponent::kLinkSeqId);  // an item no reader takes
        std::string written;
        ASSERT_GT(root.WriteBytes(written), 0);
        EXPECT_FALSE(
            mapclip::DecodeObjects(written, target.process, objects, nullptr, nullptr, problem));
        // A refused block hands back no objects, so there is nothing to delete here, unlike after
        // the successful read above.
        EXPECT_TRUE(objects.IsEmpty());
    }
    EXPECT_EQ(table->GetCount(), roles);
    EXPECT_FALSE(hasAuditor());

    // The paste makes the role; the pasted performer holds it.
    std::vector<WfComponent*> before;
    // The components are remembered by address, so the pasted workflow can be recognised even if
    // its name or identifier was changed.
    for (int32_t i = 0; i < target.process.GetComponentCount(); ++i)
        before.push_back(target.process.GetComponentAt(i));
    target.Command(kCmdPaste);
    WfWorkflow* pasted = nullptr;
    for (int32_t i = 0; i < target.process.GetComponentCount(); ++i)
        if (auto* w = dynamic_cast<WfWorkflow*>(target.process.GetComponentAt(i));
            w != nullptr && std::find(before.begin(), before.end(), w) == before.end())
            pasted = w;
    ASSERT_NE(pasted, nullptr);
    ASSERT_TRUE(hasAuditor());
    EXPECT_EQ(table->GetCount(), roles + 1);
    EXPECT_EQ(pasted->GetPerformer().GetAllowedRoles().GetCount(), 1);
    // The performer must refer to the role in the target's table; the source map has its own table
    // and its own role of the same name.
    EXPECT_EQ(pasted->GetPerformer().GetAllowedRoles().NameAt(0), "Auditor");
    // Undo: the paste and its role go. Redo: both come back.
    target.Command(kCmdUndo);
    // The role goes with the workflow that brought it, so the table does not gather roles from
    // pastes that were taken back.
    EXPECT_FALSE(hasAuditor());
    EXPECT_EQ(table->GetCount(), roles);
    target.Command(kCmdUndo);
    ASSERT_TRUE(hasAuditor());
    EXPECT_EQ(table->GetCount(), roles + 1);
    // The same pointer is used after undo and redo, so the step must keep the workflow and put it
    // back rather than build a new one. Its performer must find the remade role by then.
    EXPECT_EQ(pasted->GetPerformer().GetAllowedRoles().NameAt(0), "Auditor");
}
