#pragma once
// A list box and a tree whose selected item the user drags onto other
// windows of the same page. The page registers the windows that accept
// drops; a window whose parent is registered accepts too (a field inside a
// registered group). While dragging, the cursor shows whether the window
// under the mouse accepts; a drop tells the page (wm::kCommand with the
// control's id, code drag::kListDropped or drag::kTreeDropped, the control).
// A drag starts once the mouse lies more than 4 pixels from where the button
// went down, and is no drag again when it comes back within them.
#include <map>
#include <memory>
#include <vector>

#include "app/common/CTreeView.h"
#include "platform/CursorResource.h"
#include "platform/ListBox.h"

namespace drag {
constexpr unsigned kListDropped = 0x100;
constexpr unsigned kTreeDropped = 0x101;
constexpr int kThreshold = 4;
// The cursors of a drag (the program's resource numbers); 0 is the arrow.
constexpr int kCursorDrop = 260;
constexpr int kCursorNoDrop = 261;
constexpr int kCursorDropIntoText = 267;
}  // namespace drag

// What the two controls share: the targets and the drag's state.
class DragSource {
public:
    // The window stays the page's; it must outlive the drags it takes part in.
    void AddDropTarget(pf::Window* target);
    void RemoveDropTarget(pf::Window* target);
    pf::Window* GetCurrentTarget() const { return m_currentTarget; }
    bool IsDragging() const { return m_dragging; }
    int CursorShown() const { return m_cursor; }

protected:
    void Press(pf::Point point);
    // Answers whether the control is dragging after the move.
    bool Move(pf::Window& self, pf::Point point, bool textCursor);
    // Answers the accepting target of a drop, or null.
    pf::Window* Release(pf::Window& self, pf::Point point, bool textCursor);

private:
    pf::Window* Test(pf::Window& self, pf::Point client, bool textCursor);
    void Show(pf::Window& self, int cursor);
    // The drag cursors by resource number, loaded when first shown.
    const pf::Cursor* CursorOf(int id);

    std::vector<pf::Window*> m_targets;
    pf::Window* m_currentTarget = nullptr;
    bool m_dragging = false;
    bool m_buttonDown = false;
    pf::Point m_pressAt;
    int m_cursor = 0;
    std::map<int, std::unique_ptr<pf::Cursor>> m_cursors;
};

class DragListBox : public pf::ListBox, public DragSource {
protected:
    void OnLButtonDown(unsigned flags, pf::Point point) override;
    void OnMouseMove(unsigned flags, pf::Point point) override;
    void OnLButtonUp(unsigned flags, pf::Point point) override;
};

class DragTreeView : public CTreeView, public DragSource {
protected:
    void OnLButtonDown(unsigned flags, pf::Point point) override;
    void OnMouseMove(unsigned flags, pf::Point point) override;
    void OnLButtonUp(unsigned flags, pf::Point point) override;
};
