// The tree and multi-column list wrappers as the views use them: item texts
// of any length read through the tree's buffer request, the preorder walk,
// and a list set up and read back through the wrapper's messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/common/CTreeView.h"
#include "app/common/RListBox.h"
#include "platform/TestDriver.h"
#include "platform/ToolTip.h"
#include "platform/TreeItemText.h"

namespace {

// Counts the buffer requests the wrapper makes, and their sizes.
class CountingTree : public CTreeView {
public:
    // Buffer sizes in the order they were asked for; a test clears the list before the read it
    // wants to watch.
    std::vector<int> requests;
    // Notes the size before passing the message on unchanged, so the tree behaves as it would
    // without the counting.
    pf::LResult WindowProc(unsigned message, pf::WParam wParam, pf::LParam lParam) override {
        if (message == pf::tvm::kGetItemText)
            requests.push_back(reinterpret_cast<pf::TreeItemTextRequest*>(lParam)->size);
        return CTreeView::WindowProc(message, wParam, lParam);
    }
};

// Parent window that keeps the right-button messages it receives, with their points in its own
// coordinates.
class Host : public pf::Window {
public:
    std::vector<std::pair<unsigned, pf::Point>> mouse;
    pf::LResult WindowProc(unsigned message, pf::WParam wParam, pf::LParam lParam) override {
        // Handled here as a view opening its menu does (the message is not
        // played on to the window as input).
        if (message == pf::wm::kRButtonDown || message == pf::wm::kRButtonUp) {
            mouse.push_back({message, pf::Point{pf::XOfLParam(lParam), pf::YOfLParam(lParam)}});
            return 0;
        }
        return pf::Window::WindowProc(message, wParam, lParam);
    }
};

// A text length and the buffer sizes that reading such a text should ask for, in order.
struct TextCase {
    size_t length;
    std::vector<int> requests;
};

TEST(CTreeView, ReadsTextsOfAnyLengthAskingAgainWhileTheBufferIsFull) {
    Host host;
    ASSERT_TRUE(host.CreateTopLevel("Tree", pf::Rect{0, 0, 300, 300}, pf::ws::kVisible));
    CountingTree tree;
    ASSERT_TRUE(tree.Create(0, 10, 10, 200, 200, &host, 100, true));
    // A buffer of 256 holds 255 characters and the terminator. A text of 255 fills it exactly,
    // which looks the same as a text cut short, so the wrapper doubles the buffer and asks again.
    // With 254 one place stays free and a single request is enough; 511 fills the 512 buffer in
    // the same way and goes on to 1024.
    const TextCase cases[] = {{200, {256}},
                              {254, {256}},
                              {255, {256, 512}},
                              {511, {256, 512, 1024}},
                              {600, {256, 512, 1024}},
                              {0, {256}}};
    for (const TextCase& c : cases) {
        std::string text(c.length, 'a');
        // Running through the alphabet makes a lost, repeated or shifted stretch show up, which a
        // text of one letter would hide.
        for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
        const pf::TreeItem item = tree.InsertItem(0, 0, text, 0, false);
        // Drops whatever was asked for while the item was inserted, so that the count covers the
        // read below alone.
        tree.requests.clear();
        EXPECT_EQ(tree.GetItemText(item), text) << "length " << c.length;
        EXPECT_EQ(tree.requests, c.requests) << "length " << c.length;
    }
    // Item 0 stands for no item and reads as an empty text.
    EXPECT_EQ(tree.GetItemText(0), "");
    host.DestroyWindow();
}

TEST(CTreeView, ImagesAndData) {
    Host host;
    ASSERT_TRUE(host.CreateTopLevel("Tree", pf::Rect{0, 0, 300, 300}, pf::ws::kVisible));
    CTreeView bare;
    // The last argument decides whether the tree gets an image list; with false, AddImage answers
    // 0 and creates none.
    ASSERT_TRUE(bare.Create(0, 0, 0, 100, 100, &host, 101, false));
    EXPECT_EQ(bare.AddImage(218), 0);
    EXPECT_EQ(bare.GetImageList(), nullptr) << "nothing is loaded without an image list";
    CTreeView tree;
    ASSERT_TRUE(tree.Create(0, 0, 100, 100, 100, &host, 102, true));
    ASSERT_NE(tree.GetImageList(), nullptr);
    EXPECT_EQ(tree.GetImageList()->GetImageSize().cx, 16);
    // The last argument marks a folder, whose selected image is the next one after its own: 4
    // gives 5. The leaf below passes false and shows image 2 in both states.
    const pf::TreeItem folder = tree.InsertItem(0, 0, "Folder", 4, true);
    const pf::TreeItem leaf = tree.InsertItem(folder, 0, "Leaf", 2, false);
    int image = 0, selected = 0;
    ASSERT_TRUE(tree.GetItemImage(folder, image, selected));
    EXPECT_EQ(image, 4);
    EXPECT_EQ(selected, 5) << "the open folder follows the closed one";
    ASSERT_TRUE(tree.GetItemImage(leaf, image, selected));
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(tree.GetItemData(leaf), 0);
    EXPECT_TRUE(tree.SetItemData(leaf, 77));
    EXPECT_EQ(tree.GetItemData(leaf), 77);
    // SetItemParam and SetItemData write the same value, as GetItemData reads back either.
    EXPECT_TRUE(tree.SetItemParam(folder, 5));
    EXPECT_EQ(tree.GetItemData(folder), 5);
    host.DestroyWindow();
}

TEST(CTreeView, RightClicksReachTheParentInItsCoordinates) {
    Host host;
    ASSERT_TRUE(host.CreateTopLevel("Tree", pf::Rect{0, 0, 300, 300}, pf::ws::kVisible));
    CTreeView tree;
    // The tree sits at 20, 30 in the host, so a click at 15, 8 in the tree should arrive as 35,
    // 38.
    ASSERT_TRUE(tree.Create(0, 20, 30, 200, 200, &host, 103, false));
    tree.InsertItem(0, 0, "One", 0, false);
    pf::test::ClickAt(tree, pf::Point{15, 8}, 0, true);
    // Both the press and the release are passed on, and in that order.
    ASSERT_EQ(host.mouse.size(), 2u);
    EXPECT_EQ(host.mouse[0].first, pf::wm::kRButtonDown);
    EXPECT_EQ(host.mouse[1].first, pf::wm::kRButtonUp);
    // The tree's own border may shift the point by a pixel or two.
    EXPECT_NEAR(host.mouse[0].second.x, 35, 3);
    EXPECT_NEAR(host.mouse[0].second.y, 38, 3);
    // The right click also gives the tree the focus, though the parent handles the messages.
    EXPECT_EQ(pf::test::Focus(), &tree);
    host.DestroyWindow();
}

TEST(TreeWalk, PreorderVisitsEveryItemOnceParentsFirst) {
    Host host;
    ASSERT_TRUE(host.CreateTopLevel("Tree", pf::Rect{0, 0, 300, 300}, pf::ws::kVisible));
    CTreeView tree;
    ASSERT_TRUE(tree.Create(0, 0, 0, 200, 200, &host, 104, false));
    // A
    //   A1
    //     A1a
    //   A2
    // B
    // C
    //   C1
    const pf::TreeItem a = tree.InsertItem(0, 0, "A", 0, false);
    // The returned items are kept where a later line needs them as a parent or as a starting
    // point.
    const pf::TreeItem a1 = tree.InsertItem(a, 0, "A1", 0, false);
    tree.InsertItem(a1, 0, "A1a", 0, false);
    tree.InsertItem(a, 0, "A2", 0, false);
    tree.InsertItem(0, 0, "B", 0, false);
    const pf::TreeItem c = tree.InsertItem(0, 0, "C", 0, false);
    tree.InsertItem(c, 0, "C1", 0, false);
    std::vector<std::string> walked;
    // A step goes to the first child, else to the next sibling, else up to the nearest ancestor
    // that has one. From A1a it climbs to A1 and finds A2; from A2 it climbs to A and finds B.
    // After C1 nothing is left and 0 ends the loop.
    for (pf::TreeItem it = GetTreeRoot(tree); it != 0; it = GetTreeNextPreorder(tree, it))
        walked.push_back(tree.GetItemText(it));
    EXPECT_EQ(walked, (std::vector<std::string>{"A", "A1", "A1a", "A2", "B", "C", "C1"}));
    std::vector<std::string> skipping;
    // Started at the root, this walk passes along the top level and never enters a branch.
    for (pf::TreeItem it = GetTreeRoot(tree); it != 0; it = GetTreeNextSkipChildren(tree, it))
        skipping.push_back(tree.GetItemText(it));
    EXPECT_EQ(skipping, (std::vector<std::string>{"A", "B", "C"}));
    // From A1 the child A1a is passed over and the sibling comes next.
    EXPECT_EQ(tree.GetItemText(GetTreeNextSkipChildren(tree, a1)), "A2");
    host.DestroyWindow();
}

TEST(CRListBox, SetUpAndReadBackAsAView) {
    Host host;
    ASSERT_TRUE(host.CreateTopLevel("List", pf::Rect{0, 0, 300, 200}, pf::ws::kVisible));
    CRListBox list;
    // Asked before Create, while there is no window to send a message to; the answer is all bits
    // set, not 0 rows.
    EXPECT_EQ(list.GetRowCount(), 0xFFFFFFFFu) << "an unbound wrapper answers failure";
    ASSERT_TRUE(list.Create(pf::ws::kVisible, pf::Rect{0, 0, 280, 180}, &host, 200));
    list.SetListMode(0);
    // The columns are counted and described before any row goes in, since the cells are then
    // addressed by column and row.
    list.SetColumnCount(2);
    list.SetColumn(0, "Role", rdx::kKindText, 1, 1, 120, 1);
    list.SetColumn(1, "Active", rdx::kKindCheck, 2, 4, 40, 1);
    // Set before the texts are, so the 300 letters given to row 2 below read back as 30.
    list.SetColumnTextLimit(0, 30);
    const std::string longName(300, 'r');
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(list.InsertRow(r), r);
        // Cell calls take the column first and the row second.
        list.SetCellText(0, r, r == 2 ? longName.c_str() : r == 0 ? "Clerk" : "Manager");
        list.SetCellCheck(1, r, r == 1);
        list.SetCellState(0, r, r == 0 ? rdx::kStateGreyed : rdx::kStateEditable);
        // Values with the top bit set would come back changed if they passed through a narrower or
        // signed conversion on the way.
        list.SetRowData(r, 0x80000000u + static_cast<uint32_t>(r));
    }
    // The row count is compared by its low word, so the check does not depend on the high one.
    EXPECT_EQ(pf::LoWord(list.GetRowCount()), 3);
    EXPECT_EQ(list.GetColumnCount(), 2);
    EXPECT_EQ(list.GetRowData(2), 0x80000002u) << "all 32 bits of the value";
    EXPECT_EQ(list.GetCellText(0, 1), "Manager");
    EXPECT_EQ(list.GetCellText(0, 2), std::string(30, 'r'));
    EXPECT_TRUE(list.IsCellChecked(1, 1));
    EXPECT_FALSE(list.IsCellChecked(1, 0));
    list.SetCurrentCell(1, 2);
    // Starting at -1 shows that both values are written by the call and not left over.
    int column = -1, row = -1;
    list.GetCurrentCell(column, row);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(row, 2);
    // No edit was begun on this text cell, so there is no window for it.
    EXPECT_EQ(list.GetCellWindow(0, 1), nullptr);
    list.SetColumnCaption(1, "On");
    // Removes the rows along with the current cell; the row then reads -1.
    list.DeleteAllRows();
    list.GetCurrentCell(column, row);
    EXPECT_EQ(row, -1) << "no current cell in an empty list";
    host.DestroyWindow();
}

}  // namespace

namespace {

// Parent window that answers tooltip requests with a fixed text and keeps the system characters it
// is sent.
class TipHost : public pf::Window {
public:
    int tipRequests = 0;
    std::vector<unsigned> sysChars;

protected:
    // The text is written into the sender's own structure, and result becomes the answer to the
    // sent message. Other notifications return false and are left to the default handling.
    bool OnNotify(pf::WParam, pf::LParam lParam, pf::LResult* result) override {
        auto* tip = reinterpret_cast<pf::NotifyToolTipText*>(lParam);
        if (tip->hdr.code != pf::ttn::kNeedText) return false;
        ++tipRequests;
        tip->text = "Order entry";
        *result = 1;
        return true;
    }
    void OnSysChar(unsigned ch, unsigned, unsigned) override { sysChars.push_back(ch); }
};

TEST(CTreeView, TooltipRequestsAndSystemCharactersGoToTheParent) {
    TipHost host;
    ASSERT_TRUE(host.CreateTopLevel("Tree", pf::Rect{0, 0, 300, 300}, pf::ws::kVisible));
    CTreeView tree;
    ASSERT_TRUE(tree.Create(0, 0, 0, 200, 200, &host, 105, false));
    // The request is built by hand and sent to the tree, so no tooltip control is needed here. The
    // text and the answer 1 can come from the host alone, which shows that the tree passed the
    // same structure on and handed the result back.
    pf::NotifyToolTipText tip;
    tip.hdr.code = pf::ttn::kNeedText;
    tip.hdr.idFrom = 7;
    EXPECT_EQ(tree.SendMessage(pf::wm::kNotify, 7, reinterpret_cast<pf::LParam>(&tip)), 1);
    EXPECT_EQ(host.tipRequests, 1);
    EXPECT_EQ(tip.text, "Order entry");
    // The host sees the character although it was sent to the tree.
    tree.SendMessage(pf::wm::kSysChar, 'f', 1);
    EXPECT_EQ(host.sysChars, (std::vector<unsigned>{'f'}));
    host.DestroyWindow();
}

}  // namespace

namespace {

TEST(CTreeView, AnAttachedTooltipHearsTheMouseAndAsksTheParent) {
    TipHost host;
    ASSERT_TRUE(host.CreateTopLevel("Tree", pf::Rect{0, 0, 300, 300}, pf::ws::kVisible));
    CTreeView tree;
    ASSERT_TRUE(tree.Create(0, 0, 0, 200, 200, &host, 106, false));
    tree.InsertItem(0, 0, "Order", 0, false);
    pf::ToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&host));
    // Registers the tree as a tool whose text is asked for when needed, so the tip has nothing to
    // show until someone answers.
    ASSERT_TRUE(tip.AddToolCallback(&tree));
    EXPECT_EQ(tree.GetToolTip(), nullptr);
    // Being registered with the tip is not enough; the tree must also know the tip in order to
    // pass its mouse messages to it.
    tree.SetToolTip(&tip);
    // One move runs the whole circle: the tree passes it to the tip, the tip asks the tree for a
    // text, the tree hands the request to the host, and the host's text ends up in the tip.
    tree.SendMessage(pf::wm::kMouseMove, 0, pf::MakePointLParam(20, 8));
    EXPECT_EQ(host.tipRequests, 1);
    EXPECT_EQ(tip.GetShownText(), "Order entry");
    // Detached while the tip still exists and before the windows go, so the tree keeps no pointer
    // to it during the teardown.
    tree.SetToolTip(nullptr);
    host.DestroyWindow();
}

}  // namespace
