#pragma once
// The act list of one end of a link on the link's General pages: the acts
// and states that the end may name, in one of four modes, drawn with the
// names the end does not offer at the link's status in grey and the names
// the anchor's machine marks in dark red. Scrolling the list tells its page
// (as a selection change), so the page's preview follows the rows.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ListBox.h"

class WfAnchor;
class WfPosition;
namespace pf {
class Font;
}

class LinkActListBox : public pf::ListBox {
public:
    // What the list shows.
    static constexpr int32_t kEndNames = 0;     // the end names at the link's status
    static constexpr int32_t kDoneOrStart = 1;  // done acts (origin), start acts (target)
    static constexpr int32_t kOtherActs = 2;
    static constexpr int32_t kOtherStates = 3;
    // The colour of marked names.
    static constexpr pf::ColorRef kMarkedColour = 0x00007F;  // RGB(127, 0, 0)

    // The page tells the list whose names it shows and where the link ends
    // before the first fill; nothing is owned. originList says which end
    // the list names: a link from a node to itself has one anchor at both
    // ends, so the anchor alone cannot tell.
    void SetEnds(WfAnchor* own, WfAnchor* origin, WfAnchor* target, WfPosition* originPosition,
                 WfPosition* targetPosition, const pf::Font* font, bool originList);
    bool IsOriginList() const { return m_originList; }

    // Empties the list and adds the names of the mode.
    void Fill(int32_t mode);
    int32_t GetMode() const { return m_mode; }
    // Whether the text is one the own anchor offers at its end's status; 0
    // when the own anchor is neither end.
    int32_t IsEndName(const std::string& text) const;
    // The names of the mode, as Fill adds them (for the list and its tests).
    std::vector<std::string> NamesOf(int32_t mode) const;

    // The colours an entry is drawn in (text, background), by the rules of
    // the list's drawing; the test of a picture asks these.
    void ItemColours(int index, bool selected, bool disabled, pf::ColorRef& text,
                     pf::ColorRef& back) const;

    void DrawItem(pf::DrawItemInfo* info) override;
    void MeasureItem(pf::MeasureItemInfo* info) override;
    pf::LResult WindowProc(unsigned message, pf::WParam wParam, pf::LParam lParam) override;

private:
    std::vector<std::string> EndNames() const;

    WfAnchor* m_own = nullptr;
    WfAnchor* m_origin = nullptr;
    WfAnchor* m_target = nullptr;
    WfPosition* m_originPosition = nullptr;
    WfPosition* m_targetPosition = nullptr;
    const pf::Font* m_font = nullptr;
    int32_t m_itemHeight = 0;
    int32_t m_mode = 0;
    bool m_originList = true;
};
