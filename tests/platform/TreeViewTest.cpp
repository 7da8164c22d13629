// The tree view's handles and sibling steps: an item is known by the
// handles the tree gave out until it is deleted (with its children), and a
// step to the next or previous sibling lands where the tree holds it after
// insertions before it and deletions around it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/TreeView.h"
#include "platform/Window.h"

namespace pf {
namespace {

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

    Window m_frame;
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

}  // namespace
}  // namespace pf
