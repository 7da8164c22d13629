// The tree view's handles and sibling steps: an item is known by the
// handles the tree gave out until it is deleted (with its children), and a
// step to the next or previous sibling lands where the tree holds it after
// insertions before it and deletions around it. What an item holds (text,
// images, value) is kept with the item and told in the tree's
// notifications; the tree shows its items where they are after many are
// inserted at once.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Message.h"
#include "platform/TreeView.h"
#include "platform/Window.h"

namespace pf {
namespace {

// The tree's parent, keeping the tree's notifications.
class NotedFrame : public Window {
public:
    struct Note {
        unsigned code;
        TreeItemInfo item;  // the new item (the expanded one, the selection)
    };
    std::vector<Note> notes;

protected:
    bool OnNotify(WParam, LParam lParam, LResult*) override {
        const auto* header = reinterpret_cast<const NotifyHeader*>(lParam);
        if (header->code == tvn::kSelChanged || header->code == tvn::kItemExpanded)
            notes.push_back({header->code, reinterpret_cast<const NotifyTreeView*>(lParam)->itemNew});
        return true;
    }
};

class TreeViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_frame.CreateTopLevel("Frame", Rect{0, 0, 300, 300}, ws::kVisible));
        ASSERT_TRUE(m_tree.Create(ws::kVisible | ws::kChild | tvs::kHasButtons,
                                  Rect{0, 0, 300, 300}, &m_frame, 1));
    }
    // The texts of the children of the parent, walking forward and, as a
    // check, backward from the last.
    std::vector<std::string> Children(TreeItem parent) {
        std::vector<std::string> forward;
        TreeItem last = 0;
        for (TreeItem i = parent == 0 ? m_tree.GetRootItem() : m_tree.GetChildItem(parent); i != 0;
             i = m_tree.GetNextSiblingItem(i)) {
            forward.push_back(m_tree.GetItemText(i));
            last = i;
        }
        std::vector<std::string> backward;
        for (TreeItem i = last; i != 0; i = m_tree.GetPrevSiblingItem(i))
            backward.insert(backward.begin(), m_tree.GetItemText(i));
        EXPECT_EQ(forward, backward);
        return forward;
    }

    NotedFrame m_frame;
    TreeView m_tree;
};

using Texts = std::vector<std::string>;

TEST_F(TreeViewTest, SiblingStepsFollowInsertionsAndDeletions) {
    const TreeItem root = m_tree.InsertItem("Root");
    const TreeItem b = m_tree.InsertItem("b", -1, -1, root);
    const TreeItem d = m_tree.InsertItem("d", -1, -1, root);
    EXPECT_EQ(Children(root), (Texts{"b", "d"}));
    // Before the first, after a given item, and after the last.
    const TreeItem a = m_tree.InsertItem("a", -1, -1, root, kTviFirst);
    const TreeItem c = m_tree.InsertItem("c", -1, -1, root, b);
    m_tree.InsertItem("e", -1, -1, root, d);
    EXPECT_EQ(Children(root), (Texts{"a", "b", "c", "d", "e"}));
    // Every place moved by the insertions is found where it is now.
    EXPECT_EQ(m_tree.GetNextSiblingItem(b), c);
    EXPECT_EQ(m_tree.GetPrevSiblingItem(c), b);
    EXPECT_EQ(m_tree.GetPrevSiblingItem(a), 0u);
    // An item with children goes with them; its handles and theirs are no
    // longer items of the tree.
    const TreeItem child = m_tree.InsertItem("c1", -1, -1, c);
    EXPECT_EQ(m_tree.GetCount(), 7);
    ASSERT_TRUE(m_tree.DeleteItem(c));
    EXPECT_EQ(Children(root), (Texts{"a", "b", "d", "e"}));
    EXPECT_EQ(m_tree.GetNextSiblingItem(b), d);
    EXPECT_EQ(m_tree.GetCount(), 5);
    for (TreeItem gone : {c, child}) {
        EXPECT_EQ(m_tree.GetItemText(gone), "");
        EXPECT_FALSE(m_tree.SetItemData(gone, 7));
        EXPECT_EQ(m_tree.GetNextSiblingItem(gone), 0u);
        EXPECT_FALSE(m_tree.DeleteItem(gone));
        EXPECT_EQ(m_tree.InsertItem("under a deleted item", -1, -1, gone), 0u);
    }
    // After an item that is not a child of the parent: at the end.
    m_tree.InsertItem("f", -1, -1, root, child);
    EXPECT_EQ(Children(root), (Texts{"a", "b", "d", "e", "f"}));
    ASSERT_TRUE(m_tree.DeleteItem(a));
    EXPECT_EQ(Children(root), (Texts{"b", "d", "e", "f"}));
    EXPECT_TRUE(m_tree.DeleteAllItems());
    EXPECT_EQ(m_tree.GetCount(), 0);
    EXPECT_EQ(m_tree.GetItemText(b), "");
    EXPECT_FALSE(m_tree.SetItemData(root, 1));
}

TEST_F(TreeViewTest, TopLevelItemsStepAsChildrenDo) {
    const TreeItem one = m_tree.InsertItem("one");
    const TreeItem three = m_tree.InsertItem("three");
    m_tree.InsertItem("two", -1, -1, kTviRoot, one);
    m_tree.InsertItem("zero", -1, -1, kTviRoot, kTviFirst);
    EXPECT_EQ(Children(0), (Texts{"zero", "one", "two", "three"}));
    ASSERT_TRUE(m_tree.DeleteItem(one));
    EXPECT_EQ(Children(0), (Texts{"zero", "two", "three"}));
    EXPECT_EQ(m_tree.GetPrevSiblingItem(three), m_tree.GetNextSiblingItem(m_tree.GetRootItem()));
}

TEST_F(TreeViewTest, AnItemKeepsWhatItHoldsAndTheTreeTellsIt) {
    const TreeItem root = m_tree.InsertItem("Root", 1, 2, kTviRoot, kTviLast, 11);
    const TreeItem b = m_tree.InsertItem("b", 3, 4, root, kTviLast, 22);
    const TreeItem a = m_tree.InsertItem("A", 5, 6, root, kTviSort, 33);
    m_tree.InsertItem("c", -1, -1, root, kTviSort, 44);
    EXPECT_EQ(Children(root), (Texts{"A", "b", "c"})) << "sorted by text, case aside";
    int image = 0, selected = 0;
    ASSERT_TRUE(m_tree.GetItemImage(b, image, selected));
    EXPECT_EQ(image, 3);
    EXPECT_EQ(selected, 4);
    EXPECT_EQ(m_tree.GetItemData(a), 33);
    EXPECT_TRUE(m_tree.SetItemData(a, 55));
    EXPECT_TRUE(m_tree.SetItemText(a, "a \xe9"));  // the caller's bytes, kept as given
    EXPECT_TRUE(m_tree.SetItemText(a, "a \xe9"));
    EXPECT_TRUE(m_tree.SetItemImage(a, 7, 8));
    EXPECT_EQ(m_tree.GetItemData(a), 55);
    EXPECT_EQ(m_tree.GetItemText(a), "a \xe9");
    // Expanding twice is one expansion; the selection tells the item.
    m_frame.notes.clear();
    EXPECT_TRUE(m_tree.Expand(root, tve::kExpand));
    EXPECT_TRUE(m_tree.Expand(root, tve::kExpand));
    ASSERT_TRUE(m_tree.SelectItem(a));
    ASSERT_EQ(m_frame.notes.size(), 2u);
    EXPECT_EQ(m_frame.notes[0].code, tvn::kItemExpanded);
    EXPECT_EQ(m_frame.notes[0].item.lParam, 11);
    EXPECT_EQ(m_frame.notes[1].code, tvn::kSelChanged);
    EXPECT_EQ(m_frame.notes[1].item.hItem, a);
    EXPECT_EQ(m_frame.notes[1].item.text, "a \xe9");
    EXPECT_EQ(m_frame.notes[1].item.image, 7);
    EXPECT_EQ(m_frame.notes[1].item.selectedImage, 8);
    EXPECT_EQ(m_frame.notes[1].item.lParam, 55);
    EXPECT_EQ(m_tree.GetSelectedItem(), a);
    ASSERT_TRUE(m_tree.Expand(root, tve::kCollapse));
    EXPECT_EQ(m_tree.GetNextVisibleItem(root), 0u);
}

TEST_F(TreeViewTest, ManyItemsInsertedAtOnceShowWhereTheyAre) {
    const TreeItem root = m_tree.InsertItem("Root");
    m_tree.Expand(root, tve::kExpand);
    std::vector<TreeItem> items;
    for (int i = 0; i < 300; ++i) {
        items.push_back(m_tree.InsertItem("Item " + std::to_string(i), -1, -1, root));
        m_tree.InsertItem("Under", -1, -1, items.back());
    }
    m_tree.Expand(items[1], tve::kExpand);
    // Each row below the one before, the child of the expanded item between
    // it and the next; a click point finds its item.
    Rect previous;
    ASSERT_TRUE(m_tree.GetItemRect(items[0], previous, true));
    for (int i = 1; i < 8; ++i) {
        Rect rect;
        ASSERT_TRUE(m_tree.GetItemRect(items[static_cast<size_t>(i)], rect, true)) << i;
        EXPECT_EQ(rect.top - previous.top, (i == 2 ? 2 : 1) * rect.Height()) << i;
        EXPECT_EQ(m_tree.HitTest(Point{rect.left + 2, rect.top + 2}), items[static_cast<size_t>(i)]);
        previous = rect;
    }
    EXPECT_EQ(m_tree.GetNextVisibleItem(items[1]), m_tree.GetChildItem(items[1]));
    EXPECT_EQ(m_tree.GetNextVisibleItem(items[2]), items[3]);
    EXPECT_EQ(m_tree.GetCount(), 601);
}

}  // namespace
}  // namespace pf
