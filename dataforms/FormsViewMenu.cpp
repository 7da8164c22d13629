// The right-button menu of the form field view.
#include "dataforms/FormsView.h"
#include "platform/Message.h"
#include "platform/PopupMenu.h"
#include "platform/Resources.h"
#include "shapes/NodeMenu.h"

void FormsView::ShowContextMenu(pf::Point client) {
    pf::MenuItem popup;
    // Without the menu resource nothing is shown and no command runs.
    if (!nodemenu::LoadPopup(kContextMenu, popup)) return;
    // Inherited is offered for a name when the menu was asked for over its
    // edit.
    pf::Window* under = ChildWindowFromPoint(client);
    // Compared by address with the view's own two edits; a null window matches neither, so the
    // name edits then play no part.
    const bool nameEdit = under == &m_resourceEdit || under == &m_appClassEdit;
    // m_controlsReady is tested first so that the list is not asked for its selection before the
    // controls are ready.
    const bool rows = m_controlsReady && m_list.GetSelectedCount() > 0;
    const bool atRoot = m_currentNode == nullptr || m_currentNode->kind == FormsTreeNode::kRoot;
    // The flag set is the grayed one, hence the negation: passing true for on leaves the item
    // usable.
    auto enable = [&](int id, bool on) { pf::SetPopupItemFlag(popup, id, pf::kMenuGrayed, !on); };
    // These four act on selected rows, so they are grayed together when no row is selected.
    for (int id : {kCmdEditable, kCmdMustFill, kCmdReadOnly, kCmdHide}) enable(id, rows);
    enable(kCmdInherited, InheritedAllowed(nameEdit));
    enable(kCmdModify, !atRoot);
    enable(kCmdDelete, CanDeleteNode());
    const int chosen = pf::TrackPopupMenu(this, popup, client);
    switch (chosen) {
        case kCmdNew:
            OnNew();
            break;
        case kCmdDelete:
            OnDelete();
            break;
        case kCmdModify:
            OnModify();
            break;
        case kCmdWizard:
            OnWizard();
            break;
        case kCmdEditable:
            OnEditable();
            break;
        case kCmdMustFill:
            OnMustFill();
            break;
        case kCmdReadOnly:
            OnReadOnly();
            break;
        case kCmdHide:
            OnHide();
            break;
        case kCmdInherited:
            OnInherited();
            break;
        default:  // Cancel, or nothing chosen
            break;
    }
}

void FormsView::OnRButtonUp(unsigned flags, pf::Point point) {
    // The base class handles the click first; the menu then holds control until a choice is made.
    pf::View::OnRButtonUp(flags, point);
    ShowContextMenu(point);
}
