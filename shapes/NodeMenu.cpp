/*
 * Prepares popup menus by working on a copy of a loaded menu's popup. LoadPopup fills the copy,
 * and the other menu functions then change or query it by command id, going down into submenus.
 * Checking and graying share one flag setter, which touches all matching items, while the queries
 * read the first match in depth-first order.
 */
#include "shapes/NodeMenu.h"

namespace nodemenu {

namespace {

template <class Visit>
void ForEachItem(pf::MenuItem& popup, int32_t command, Visit visit) {
    for (pf::MenuItem& item : popup.items) {
        if (item.IsPopup())
            ForEachItem(item, command, visit);
        else if (!item.separator && item.id == command)
            visit(item);
    }
}

const pf::MenuItem* FindItem(const pf::MenuItem& popup, int32_t command) {
    for (const pf::MenuItem& item : popup.items) {
        if (item.IsPopup()) {
            if (const pf::MenuItem* found = FindItem(item, command)) return found;
        } else if (!item.separator && item.id == command) {
            return &item;
        }
    }
    return nullptr;
}

void SetFlag(pf::MenuItem& popup, int32_t command, uint32_t flag, bool on) {
    ForEachItem(popup, command, [&](pf::MenuItem& item) {
        if (on)
            item.flags |= flag;
        else
            item.flags &= ~flag;
    });
}

}  // namespace

bool LoadPopup(int32_t menuId, pf::MenuItem& popup) {
    // Cleared first, so a failed load leaves no items from an earlier use.
    popup = pf::MenuItem{};
    const pf::Menu* menu = pf::FindMenu(pf::ResId(menuId));
    if (menu == nullptr) return false;
    for (const pf::MenuItem& item : menu->items) {
        if (!item.IsPopup()) continue;
        popup = item;
        return true;
    }
    return false;
}

void SetChecked(pf::MenuItem& popup, int32_t command, bool checked) {
    SetFlag(popup, command, pf::kMenuChecked, checked);
}

void SetEnabled(pf::MenuItem& popup, int32_t command, bool enabled) {
    // The flag stored is the grayed one, hence the negation.
    SetFlag(popup, command, pf::kMenuGrayed, !enabled);
}

bool IsChecked(const pf::MenuItem& popup, int32_t command) {
    const pf::MenuItem* item = FindItem(popup, command);
    return item != nullptr && (item->flags & pf::kMenuChecked) != 0;
}

bool IsGrayed(const pf::MenuItem& popup, int32_t command) {
    const pf::MenuItem* item = FindItem(popup, command);
    return item != nullptr && (item->flags & pf::kMenuGrayed) != 0;
}

int32_t InsertAfterFirstSeparator(pf::MenuItem& popup, const std::vector<std::string>& texts,
                                  int32_t firstId, int32_t most) {
    size_t at = 0;
    while (at < popup.items.size() && !popup.items[at].separator) ++at;
    // True both when no separator was found and when it is the last item.
    if (at + 1 >= popup.items.size()) return 0;
    int32_t inserted = 0;
    for (const std::string& text : texts) {
        if (inserted >= most) break;
        if (text.empty()) continue;
        pf::MenuItem command;
        command.text = text;
        // Skipped empty texts use up no id, so the ids stay consecutive.
        command.id = firstId + inserted;
        ++inserted;
        // The count is already raised, so with the separator at index 2 the first text goes to 3
        // and the next to 4, keeping their order.
        popup.items.insert(popup.items.begin() + static_cast<std::ptrdiff_t>(at) + inserted,
                           command);
    }
    return inserted;
}

std::vector<std::string> SplitAtTabs(const std::string& text) {
    std::vector<std::string> texts;
    size_t start = 0;
    for (;;) {
        const size_t tab = text.find('\t', start);
        // Without a further tab the length is npos, which takes the rest. "a\t\tb" gives "a", ""
        // and "b"; an empty text gives one empty entry.
        texts.push_back(text.substr(start, tab == std::string::npos ? tab : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return texts;
}

}  // namespace nodemenu
