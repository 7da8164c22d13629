/*
 * Turns the mouse messages of a list box or tree into drags. A press records its point, each move
 * decides afresh whether this is a drag and tests the window under the mouse, and the release
 * tests once more and answers the accepting window. By these answers the controls choose between
 * their default handling and a notification to the parent. The current target stays set after the
 * drop, so the parent can read it while handling that notification.
 */
#include "app/common/DragLists.h"

#include <algorithm>
#include <cstdlib>

#include "platform/Cursor.h"
#include "platform/CursorResource.h"
#include "platform/Edit.h"

void DragSource::AddDropTarget(pf::Window* target) {
    if (target != nullptr &&
        std::find(m_targets.begin(), m_targets.end(), target) == m_targets.end())
        m_targets.push_back(target);
}

void DragSource::RemoveDropTarget(pf::Window* target) {
    m_targets.erase(std::remove(m_targets.begin(), m_targets.end(), target), m_targets.end());
    // Otherwise GetCurrentTarget could still answer a window the page has withdrawn.
    if (m_currentTarget == target) m_currentTarget = nullptr;
}

void DragSource::Press(pf::Point point) {
    m_currentTarget = nullptr;
    m_buttonDown = true;
    m_dragging = false;
    m_pressAt = point;
}

const pf::Cursor* DragSource::CursorOf(int id) {
    auto at = m_cursors.find(id);
    // A failed load is stored as null too, so it is not tried again on every mouse move, and Show
    // falls back to a standard shape.
    if (at == m_cursors.end()) at = m_cursors.emplace(id, pf::Cursor::Load(pf::ResId(id))).first;
    return at->second.get();
}

void DragSource::Show(pf::Window& self, int cursor) {
    m_cursor = cursor;
    if (cursor != 0) {
        if (const pf::Cursor* picture = CursorOf(cursor)) {
            pf::SetWindowCursor(self, *picture);
            return;
        }
    }
    // Without the resource, the nearest standard shape.
    pf::StdCursor shape = pf::StdCursor::kArrow;
    if (cursor == drag::kCursorDrop) shape = pf::StdCursor::kHand;
    if (cursor == drag::kCursorDropIntoText) shape = pf::StdCursor::kIBeam;
    if (cursor == drag::kCursorNoDrop) shape = pf::StdCursor::kNo;
    pf::SetWindowCursor(self, shape);
}

pf::Window* DragSource::Test(pf::Window& self, pf::Point client, bool textCursor) {
    pf::Point screen = client;
    self.ClientToScreen(screen);
    pf::Window* under = pf::Window::WindowFromPoint(screen);
    auto registered = [&](pf::Window* w) {
        return w != nullptr && std::find(m_targets.begin(), m_targets.end(), w) != m_targets.end();
    };
    // The control itself never takes its own drop, even when registered.
    const bool accepts =
        under != nullptr && under != &self && (registered(under) || registered(under->GetParent()));
    if (!accepts) {
        m_currentTarget = nullptr;
        Show(self, drag::kCursorNoDrop);
        return nullptr;
    }
    // Keeps the window under the mouse itself, even when only its parent is registered.
    m_currentTarget = under;
    Show(self, textCursor && dynamic_cast<pf::Edit*>(under) != nullptr ? drag::kCursorDropIntoText
                                                                       : drag::kCursorDrop);
    return under;
}

bool DragSource::Move(pf::Window& self, pf::Point point, bool textCursor) {
    if (!m_buttonDown) return false;
    // After a press at (10, 10), a move to (14, 10) is no drag yet, and one to (15, 10) is.
    m_dragging = std::abs(point.x - m_pressAt.x) > drag::kThreshold ||
                 std::abs(point.y - m_pressAt.y) > drag::kThreshold;
    if (m_dragging) {
        // With the capture, moves and the release still arrive when the mouse is outside the
        // control.
        if (pf::Window::GetCapture() != &self) self.SetCapture();
        Test(self, point, textCursor);
    }
    return m_dragging;
}

pf::Window* DragSource::Release(pf::Window& self, pf::Point point, bool textCursor) {
    pf::Window* target = nullptr;
    if (m_buttonDown && m_dragging) {
        target = Test(self, point, textCursor);
        // Only a refused drop puts the arrow back here.
        if (target == nullptr) Show(self, 0);
        if (pf::Window::GetCapture() == &self) pf::Window::ReleaseCapture();
    }
    // Cleared before the parent is told, so IsDragging is already false in its handler.
    m_buttonDown = false;
    m_dragging = false;
    return target;
}

namespace {
void TellParent(pf::Window& self, unsigned code) {
    if (pf::Window* parent = self.GetParent())
        parent->SendMessage(pf::wm::kCommand,
                            pf::MakeWParam(static_cast<unsigned>(self.GetDlgCtrlID()), code),
                            reinterpret_cast<pf::LParam>(&self));
}
}  // namespace

void DragListBox::OnLButtonDown(unsigned, pf::Point point) {
    Press(point);
    Default();
}

void DragListBox::OnMouseMove(unsigned, pf::Point point) {
    // While dragging, the list keeps its selection instead of following.
    if (!Move(*this, point, true)) Default();
}

void DragListBox::OnLButtonUp(unsigned, pf::Point point) {
    if (pf::Window* target = Release(*this, point, true)) {
        // The target selects the item or places its caret at the drop point.
        pf::Point at = point;
        // The point is in the list's client coordinates and must pass through screen coordinates
        // to reach the target's.
        ClientToScreen(at);
        target->ScreenToClient(at);
        target->SendMessage(pf::wm::kLButtonDown, pf::mk::kLButton,
                            pf::MakePointLParam(at.x, at.y));
        target->SendMessage(pf::wm::kLButtonUp, 0, pf::MakePointLParam(at.x, at.y));
        // Sent after the replayed click, so the page finds the target's selection or caret already
        // moved.
        TellParent(*this, drag::kListDropped);
    }
    Default();
}

void DragTreeView::OnLButtonDown(unsigned, pf::Point point) {
    Press(point);
    Default();
}

void DragTreeView::OnMouseMove(unsigned, pf::Point point) {
    if (!Move(*this, point, false)) Default();
}

void DragTreeView::OnLButtonUp(unsigned, pf::Point point) {
    // No click is replayed for a tree; the page takes the target from GetCurrentTarget.
    if (Release(*this, point, false) != nullptr) TellParent(*this, drag::kTreeDropped);
    Default();
}
