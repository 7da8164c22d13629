// The map's own menus: the popup of the empty map and the option sets of
// the main menu's "O&ptions" submenu.
#include <string>

#include "mapview/MapEditingCommands.h"
#include "mapview/MapView.h"
#include "platform/CmdTarget.h"
#include "platform/MdiFrame.h"
#include "platform/PopupMenu.h"
#include "platform/Resources.h"

void MapView::ShowMapContextMenu(int32_t x, int32_t y) {
    const pf::Menu* loaded = pf::FindMenu(pf::ResId(kMapPopupMenu));
    if (loaded == nullptr || loaded->items.empty() || !loaded->items.front().IsPopup()) return;
    pf::MenuItem popup = loaded->items.front();
    if (popup.items.size() > kPopupOptionsPosition &&
        popup.items[kPopupOptionsPosition].IsPopup()) {
        UpdateOptionsMenu(popup.items[kPopupOptionsPosition]);
    }
    // The editing items look as the view's own update handlers say; the
    // Undo text loses its key, which the popup does not show.
    for (int id : {mapcmd::kCmdUndo, mapcmd::kCmdCut, mapcmd::kCmdCopy, mapcmd::kCmdPaste,
                   mapcmd::kCmdDelete}) {
        pf::CmdUI ui(id);
        const bool answered = OnCmdMsg(id, &ui);
        pf::SetPopupItemFlag(popup, id, pf::kMenuGrayed, !answered || !ui.IsEnabled());
        if (id != mapcmd::kCmdUndo || !ui.HasText()) continue;
        const std::string text = ui.Text().substr(0, ui.Text().find('\t'));
        for (pf::MenuItem& item : popup.items) {
            if (item.id == id) item.text = text;
        }
    }
    const int chosen = pf::TrackPopupMenu(this, popup, pf::Point{x, y});
    if (chosen == 0) return;
    // The definition pages and the frame's commands lie beyond this view:
    // the choice takes the route a menu item takes.
    pf::MdiChild* child = GetParentFrame();
    pf::MdiFrame* main = child != nullptr ? child->GetMDIFrame() : nullptr;
    if (main != nullptr) {
        main->ExecuteCommand(chosen);
    } else {
        OnCmdMsg(chosen, nullptr);
    }
}

void MapView::UpdateMainOptionsMenu() {
    pf::MdiChild* child = GetParentFrame();
    pf::MdiFrame* main = child != nullptr ? child->GetMDIFrame() : nullptr;
    const pf::Menu* shown = main != nullptr ? main->GetMenu() : nullptr;
    // Our menu bar puts no system menu of a maximised child before "&File",
    // so the "&View" menu keeps its place whatever the child's state.
    if (shown == nullptr || shown->items.size() <= kViewMenuPosition) return;
    const pf::MenuItem& view = shown->items[kViewMenuPosition];
    if (!view.IsPopup() || view.items.size() <= kViewOptionsPosition ||
        !view.items[kViewOptionsPosition].IsPopup()) {
        return;
    }
    pf::MenuItem submenu = view.items[kViewOptionsPosition];
    UpdateOptionsMenu(submenu);
    main->SetPopupItems({static_cast<int>(kViewMenuPosition), static_cast<int>(kViewOptionsPosition)},
                        submenu.items);
}
