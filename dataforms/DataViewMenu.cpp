// The right-button menu of the data view: the Data commands, their states
// as the menu bar shows them, and the view modes.
#include "dataforms/DataView.h"
#include "platform/CmdTarget.h"
#include "platform/Message.h"
#include "platform/PopupMenu.h"
#include "platform/Resources.h"
#include "shapes/NodeMenu.h"

namespace {

pf::MenuItem* FindItem(pf::MenuItem& popup, int id) {
    for (pf::MenuItem& item : popup.items) {
        if (item.id == id && !item.separator && !item.IsPopup()) return &item;
        if (item.IsPopup())
            if (pf::MenuItem* inner = FindItem(item, id)) return inner;
    }
    return nullptr;
}

}  // namespace

void DataView::ShowContextMenu(pf::Point client) {
    pf::MenuItem popup;
    if (!nodemenu::LoadPopup(kContextMenu, popup)) return;
    // Each item is enabled, checked and (Undo) named as the command's own
    // state says, so the menu never offers what the command would refuse.
    // Cut and Copy of a name or value cell ask for the editor's selection:
    // the list takes the focus first, as the cell's editor lives in it.
    int column = 0, row = 0;
    if (m_controlsReady) m_list.GetCurrentCell(column, row);
    if (m_listFocus && (column == kColName || column == kColValue) && m_list.GetWindow() != nullptr &&
        m_list.GetCellWindow(column, row) == nullptr)
        m_list.GetWindow()->SetFocus();
    for (int id : {kCmdUndo, kCmdCut, kCmdCopy, kCmdPaste, kCmdFindNext, kCmdNew, kCmdDelete,
                   kCmdRemove, kCmdParticipants, kCmdViewAll, kCmdViewDefinedOnly}) {
        pf::MenuItem* item = FindItem(popup, id);
        if (item == nullptr) continue;
        pf::CmdUI ui(id);
        OnCmdMsg(id, &ui);
        pf::SetPopupItemFlag(popup, id, pf::kMenuGrayed, !ui.IsEnabled());
        pf::SetPopupItemFlag(popup, id, pf::kMenuChecked, ui.GetCheck() == 1);
        if (id == kCmdUndo && ui.HasText()) {
            // The key text after the tab belongs to the menu bar only.
            const std::string& text = ui.Text();
            item->text = text.substr(0, text.find('\t'));
        }
    }
    const int chosen = pf::TrackPopupMenu(this, popup, client);
    if (chosen == 0 || chosen == kCmdCancel) return;
    // A command its own state disables by now is not carried out.
    pf::CmdUI ui(chosen);
    if (OnCmdMsg(chosen, &ui) && !ui.IsEnabled()) return;
    OnCmdMsg(chosen, nullptr);
}

void DataView::OnRButtonDown(unsigned flags, pf::Point point) {
    // The press does nothing: the menu comes with the release.
    (void)flags;
    (void)point;
}

void DataView::OnRButtonUp(unsigned flags, pf::Point point) {
    (void)flags;
    // A release on the view's own background (not on one of its controls).
    ShowContextMenu(point);
}
