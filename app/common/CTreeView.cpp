/*
 * A tree control that owns its image list and passes right clicks, system characters and tooltip
 * text requests on to its parent. Pictures can be added only once InitImageList has succeeded, and
 * OnDestroy detaches the list before freeing it. The free functions at the end walk a tree in
 * preorder through its parent, child and sibling links.
 */
#include "app/common/CTreeView.h"

#include <vector>

#include "foundation/VBitMap.h"
#include "platform/ToolTip.h"
#include "platform/TreeItemText.h"

CTreeView::CTreeView() = default;
CTreeView::~CTreeView() = default;

bool CTreeView::Create(uint32_t style, int left, int top, int width, int height, pf::Window* parent,
                       int id, bool makeImages) {
    const pf::Rect rect{left, top, left + width, top + height};
    if (!pf::TreeView::Create(style | pf::ws::kChild | pf::ws::kVisible, rect, parent, id))
        return false;
    // Without this step there is no image list, and AddImage returns 0 until InitImageList is
    // called.
    if (makeImages) InitImageList();
    return true;
}

void CTreeView::InitImageList() {
    auto images = std::make_unique<pf::ImageList>();
    // The member is replaced only after the new list exists, so a failure leaves the present one
    // in use.
    if (!images->Create(16, 16, 0, 2, 16)) return;
    m_images = std::move(images);
    SetImageList(m_images.get());
}

// Failure gives 0, which is also the index of the first picture, so the result alone does not tell
// the two apart.
int CTreeView::AddImage(int bitmapId) {
    if (!m_images) return 0;
    VBitMap bitmap{pf::ResId(bitmapId)};
    if (!bitmap.HasBitmap()) return 0;
    const int index = m_images->Add(*bitmap.GetBitmap());
    SetImageList(m_images.get());  // items already shown pick up the new picture
    return index < 0 ? 0 : static_cast<int>(static_cast<uint16_t>(index));
}

// A parent of 0 means the root and an after of 0 means last. With selectedIsNext the pictures come
// in pairs: image 4 shows 5 while selected.
pf::TreeItem CTreeView::InsertItem(pf::TreeItem parent, pf::TreeItem after, std::string_view text,
                                   int image, bool selectedIsNext, std::intptr_t data) {
    return pf::TreeView::InsertItem(text, image, selectedIsNext ? image + 1 : image,
                                    parent == 0 ? pf::kTviRoot : parent,
                                    after == 0 ? pf::kTviLast : after, data);
}

std::intptr_t CTreeView::GetItemData(pf::TreeItem item) const {
    return pf::TreeView::GetItemData(item);
}

bool CTreeView::SetItemParam(pf::TreeItem item, std::intptr_t value) {
    return pf::TreeView::SetItemData(item, value);
}

std::string CTreeView::GetItemText(pf::TreeItem item) {
    std::vector<char> buffer(256, '\0');
    for (;;) {
        // The request is built anew each round because growing the buffer can move it.
        pf::TreeItemTextRequest request;
        request.item = item;
        request.buffer = buffer.data();
        request.size = static_cast<int>(buffer.size());
        const pf::LResult n =
            SendMessage(pf::tvm::kGetItemText, 0, reinterpret_cast<pf::LParam>(&request));
        if (n < 0) return {};
        // A text that filled the room may have been cut: ask with more.
        if (static_cast<size_t>(n) + 1 < buffer.size()) return std::string(buffer.data(), n);
        buffer.assign(buffer.size() * 2, '\0');
    }
}

pf::LResult CTreeView::WindowProc(unsigned message, pf::WParam wParam, pf::LParam lParam) {
    // The tooltip sees mouse messages from move to middle button up before the tree handles them;
    // the tree still gets each one.
    if (m_toolTip != nullptr && message >= pf::wm::kMouseMove && message <= pf::wm::kMButtonUp)
        m_toolTip->RelayEvent(this, message,
                              pf::Point{pf::XOfLParam(lParam), pf::YOfLParam(lParam)});
    return pf::TreeView::WindowProc(message, wParam, lParam);
}

// Converts the point by way of the screen: in a tree at (10, 20) within its parent, (5, 5) arrives
// as (15, 25).
void CTreeView::ToParent(unsigned message, unsigned flags, pf::Point point) {
    pf::Window* parent = GetParent();
    if (parent == nullptr) return;
    ClientToScreen(point);
    parent->ScreenToClient(point);
    parent->SendMessage(message, flags, pf::MakePointLParam(point.x, point.y));
}

// The base class is not called, so what a right click does is left to the parent.
void CTreeView::OnRButtonDown(unsigned flags, pf::Point point) {
    SetFocus();
    ToParent(pf::wm::kRButtonDown, flags, point);
}

void CTreeView::OnRButtonUp(unsigned flags, pf::Point point) {
    ToParent(pf::wm::kRButtonUp, flags, point);
}

void CTreeView::OnSysChar(unsigned ch, unsigned repeat, unsigned flags) {
    // Packs the message parameter again, with the repeat count in the low 16 bits and the flags
    // above them. Without a parent the character is dropped.
    if (pf::Window* parent = GetParent())
        parent->SendMessage(pf::wm::kSysChar, ch, static_cast<pf::LParam>(repeat | (flags << 16)));
}

bool CTreeView::OnNotify(pf::WParam wParam, pf::LParam lParam, pf::LResult* result) {
    const auto* header = reinterpret_cast<const pf::NotifyHeader*>(lParam);
    // The parent's answer becomes the result. The request counts as handled even without a parent,
    // and the result then stays as the caller set it.
    if (header != nullptr && header->code == pf::ttn::kNeedText) {
        if (pf::Window* parent = GetParent())
            *result = parent->SendMessage(pf::wm::kNotify, wParam, lParam);
        return true;
    }
    return pf::TreeView::OnNotify(wParam, lParam, result);
}

void CTreeView::OnDestroy() {
    // Freeing the images first would leave the control with a pointer to a deleted list.
    SetImageList(nullptr);
    m_images.reset();
    pf::TreeView::OnDestroy();
}

pf::TreeItem GetTreeRoot(const pf::TreeView& tree) {
    return tree.GetRootItem();
}

// Climbs until the item or an ancestor has a next sibling; 0 means the end of the tree, or that
// the item given was 0.
pf::TreeItem GetTreeNextSkipChildren(const pf::TreeView& tree, pf::TreeItem item) {
    for (pf::TreeItem at = item; at != 0; at = tree.GetParentItem(at)) {
        const pf::TreeItem next = tree.GetNextSiblingItem(at);
        if (next != 0) return next;
    }
    return 0;
}

// If A has children B and C and is followed by D, the order is A, B, C, D: C has no sibling, so
// the search climbs to A and finds D. Starting at GetTreeRoot and stopping at 0 visits the whole
// tree; a walk started at a branch runs on past it.
pf::TreeItem GetTreeNextPreorder(const pf::TreeView& tree, pf::TreeItem item) {
    if (item == 0) return 0;
    const pf::TreeItem child = tree.GetChildItem(item);
    if (child != 0) return child;
    return GetTreeNextSkipChildren(tree, item);
}
