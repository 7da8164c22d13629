#pragma once
// The tree of the data, form field, script and settings views: items with a
// text, an image of a 16 by 16 list loaded from bitmap resources and a
// value. It reads item texts of any length, and passes right clicks and
// system characters to its parent, which opens its menus from them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ImageList.h"
#include "platform/TreeView.h"

namespace pf {
class ToolTipCtrl;
}

class CTreeView : public pf::TreeView {
public:
    CTreeView();
    ~CTreeView() override;

    // The rectangle is left, top, width, height; the tree is a visible child.
    // With `makeImages` the tree gets its image list at once.
    virtual bool Create(uint32_t style, int left, int top, int width, int height,
                        pf::Window* parent, int id, bool makeImages);
    virtual void InitImageList();
    // Appends the bitmap resource to the image list; answers its index, or 0
    // when the tree has no image list (nothing is loaded then).
    int AddImage(int bitmapId);
    // With `selectedIsNext` the selected picture is the image after `image`
    // (a closed and an open folder); `data` is the item's value from the
    // start.
    pf::TreeItem InsertItem(pf::TreeItem parent, pf::TreeItem after, std::string_view text,
                            int image, bool selectedIsNext, std::intptr_t data = 0);
    std::intptr_t GetItemData(pf::TreeItem item) const;
    bool SetItemParam(pf::TreeItem item, std::intptr_t value);
    bool SetItemData(pf::TreeItem item, std::intptr_t value) { return SetItemParam(item, value); }
    // The whole text: asked with room for 256 characters, and again with
    // twice the room while the answer fills it.
    std::string GetItemText(pf::TreeItem item);

    pf::ImageList* GetImageList() const { return m_images.get(); }
    // A tooltip the user attaches (it stays theirs; null detaches): the
    // tree's mouse messages are relayed to it before the tree handles them.
    void SetToolTip(pf::ToolTipCtrl* tip) { m_toolTip = tip; }
    pf::ToolTipCtrl* GetToolTip() const { return m_toolTip; }

    pf::LResult WindowProc(unsigned message, pf::WParam wParam, pf::LParam lParam) override;

protected:
    void OnRButtonDown(unsigned flags, pf::Point point) override;
    void OnRButtonUp(unsigned flags, pf::Point point) override;
    void OnSysChar(unsigned ch, unsigned repeat, unsigned flags) override;
    bool OnNotify(pf::WParam wParam, pf::LParam lParam, pf::LResult* result) override;
    void OnDestroy() override;

private:
    void ToParent(unsigned message, unsigned flags, pf::Point point);

    pf::ToolTipCtrl* m_toolTip = nullptr;
    std::unique_ptr<pf::ImageList> m_images;
};

// The walks over a tree's items.
pf::TreeItem GetTreeRoot(const pf::TreeView& tree);
// Preorder: the first child, else the next sibling, else the next sibling of
// the nearest ancestor that has one; 0 at the end.
pf::TreeItem GetTreeNextPreorder(const pf::TreeView& tree, pf::TreeItem item);
// The same with the item's children skipped.
pf::TreeItem GetTreeNextSkipChildren(const pf::TreeView& tree, pf::TreeItem item);
