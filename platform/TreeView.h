#pragma once
// Tree views: items with a text, an image and a selected image from a 16 by
// 16 image list, and a pointer-wide value. Notifications (wm::kNotify to the
// parent): tvn::kSelChanged (with the old and new item and whether the mouse
// or a key made it), tvn::kDeleteItem for every item deleted,
// tvn::kItemExpanding/kItemExpanded, tvn::kBeginDrag when the user drags an
// item, nm::kClick, nm::kDblClk, nm::kRClick, nm::kSetFocus, nm::kKillFocus.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Window.h"

namespace pf {

class ImageList;

// Insertion places and the item codes of GetNextItem.
constexpr TreeItem kTviRoot = static_cast<TreeItem>(-0x10000);
constexpr TreeItem kTviFirst = static_cast<TreeItem>(-0x0FFFF);
constexpr TreeItem kTviLast = static_cast<TreeItem>(-0x0FFFE);
constexpr TreeItem kTviSort = static_cast<TreeItem>(-0x0FFFD);
namespace tvgn {
constexpr unsigned kRoot = 0x0;
constexpr unsigned kNext = 0x1;
constexpr unsigned kPrevious = 0x2;
constexpr unsigned kParent = 0x3;
constexpr unsigned kChild = 0x4;
constexpr unsigned kFirstVisible = 0x5;
constexpr unsigned kNextVisible = 0x6;
constexpr unsigned kPreviousVisible = 0x7;
constexpr unsigned kCaret = 0x9;
}  // namespace tvgn
namespace tve {
constexpr unsigned kCollapse = 0x1;
constexpr unsigned kExpand = 0x2;
constexpr unsigned kToggle = 0x3;
}  // namespace tve
namespace tvc {
constexpr unsigned kUnknown = 0x0;
constexpr unsigned kByMouse = 0x1;
constexpr unsigned kByKeyboard = 0x2;
}  // namespace tvc
namespace tvht {
constexpr unsigned kNowhere = 0x1;
constexpr unsigned kOnItemIcon = 0x2;
constexpr unsigned kOnItemLabel = 0x4;
constexpr unsigned kOnItem = 0x46;
constexpr unsigned kOnItemButton = 0x10;
}  // namespace tvht

class TreeView : public Window {
public:
    bool Create(uint32_t style, const Rect& rect, Window* parent, int id);

    // The list stays the caller's; it must outlive its use here.
    void SetImageList(ImageList* images);
    TreeItem InsertItem(std::string_view text, int image = -1, int selectedImage = -1,
                        TreeItem parent = kTviRoot, TreeItem after = kTviLast,
                        std::intptr_t data = 0);
    bool DeleteItem(TreeItem item);  // notifies every item removed
    bool DeleteAllItems();
    std::string GetItemText(TreeItem item) const;
    bool SetItemText(TreeItem item, std::string_view text);
    std::intptr_t GetItemData(TreeItem item) const;
    bool SetItemData(TreeItem item, std::intptr_t data);
    bool GetItemImage(TreeItem item, int& image, int& selectedImage) const;
    bool SetItemImage(TreeItem item, int image, int selectedImage);
    TreeItem GetNextItem(TreeItem item, unsigned code) const;
    TreeItem GetRootItem() const { return GetNextItem(0, tvgn::kRoot); }
    TreeItem GetChildItem(TreeItem item) const { return GetNextItem(item, tvgn::kChild); }
    TreeItem GetNextSiblingItem(TreeItem item) const { return GetNextItem(item, tvgn::kNext); }
    TreeItem GetPrevSiblingItem(TreeItem item) const { return GetNextItem(item, tvgn::kPrevious); }
    TreeItem GetParentItem(TreeItem item) const { return GetNextItem(item, tvgn::kParent); }
    TreeItem GetNextVisibleItem(TreeItem item) const {
        return GetNextItem(item, tvgn::kNextVisible);
    }
    TreeItem GetSelectedItem() const { return GetNextItem(0, tvgn::kCaret); }
    bool ItemHasChildren(TreeItem item) const;
    // Selects (0: nothing); reports tvn::kSelChanged as the control does.
    bool SelectItem(TreeItem item);
    bool Expand(TreeItem item, unsigned code);
    bool EnsureVisible(TreeItem item);
    bool GetItemRect(TreeItem item, Rect& rect, bool textOnly) const;
    TreeItem HitTest(Point client, unsigned* flags = nullptr) const;
    int GetCount() const;
    int GetVisibleCount() const;
};

}  // namespace pf
