/*
 * Fills and draws a list of act and state names for one end of a link. SetEnds hands over the
 * anchors, positions and font that the other methods read; Fill then picks a mode, and NamesOf
 * collects its names from the anchor or from the anchor's machine. DrawItem takes its colours from
 * ItemColours, which in the end names mode asks the anchor again for each row, so the grey rows
 * follow the link's current status. Scrolling is passed on to the parent window as a selection
 * change.
 */
#include "pages/LinkActListBox.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "MODEL/WfAnchor.h"
#include "MODEL/WfPosition.h"
#include "fsm/FSM.h"
#include "platform/Brush.h"
#include "platform/DC.h"
#include "platform/Font.h"
#include "platform/Message.h"

namespace {

constexpr int32_t kLabel = 3;  // names as the lists show them

// Keeps the first occurrence of a name, so two acts with the same label give one row, and rows
// stand in the order of the calls. A null text adds nothing.
void AddOnce(std::vector<std::string>& names, const char* text) {
    if (text == nullptr) return;
    if (std::find(names.begin(), names.end(), text) == names.end()) names.emplace_back(text);
}

// Text that would vanish on its background is drawn in the inverse colour.
pf::ColorRef Readable(pf::ColorRef text, pf::ColorRef back) {
    // The colours are compared as whole numbers, widened to 64 bits so that the difference can go
    // negative. Text 0xFFFFFF on 0xFFFFF8 differs by 7 and is therefore drawn in 0x000007.
    const int64_t diff = static_cast<int64_t>(text) - static_cast<int64_t>(back);
    return std::llabs(diff) < 16 ? (back ^ 0xFFFFFFu) & 0xFFFFFFu : text;
}

}  // namespace

// Only stores the pointers, so the anchors, positions and font must stay alive as long as the list
// uses them. Rows already in the list stay as they are until the next Fill.
void LinkActListBox::SetEnds(WfAnchor* own, WfAnchor* origin, WfAnchor* target,
                             WfPosition* originPosition, WfPosition* targetPosition,
                             const pf::Font* font, bool originList) {
    m_own = own;
    m_origin = origin;
    m_target = target;
    m_originPosition = originPosition;
    m_targetPosition = targetPosition;
    m_font = font;
    m_originList = originList;
}

std::vector<std::string> LinkActListBox::EndNames() const {
    std::vector<std::string> names;
    if (m_own == nullptr) return names;
    TextList list;
    // When a node is linked to itself the anchor matches both ends, and m_originList alone decides
    // which names are asked for. If the anchor is not the end this list stands for, neither branch
    // runs and the answer is empty.
    if (m_originList && m_own == m_origin) {
        const uint8_t status = m_originPosition ? m_originPosition->GetConnectionIndex() : 0;
        list = m_own->GetOriginActNames(status, kLabel);
    } else if (!m_originList && m_own == m_target) {
        const uint8_t status = m_targetPosition ? m_targetPosition->GetConnectionIndex() : 0;
        list = m_own->GetTargetActNames(status, kLabel);
    }
    // The array ends with a null pointer. Names are taken as offered, without the check for
    // duplicates that the other modes make.
    if (list)
        for (size_t i = 0; list[i] != nullptr; ++i) names.emplace_back(list[i]);
    return names;
}

std::vector<std::string> LinkActListBox::NamesOf(int32_t mode) const {
    std::vector<std::string> names;
    FSM* machine = m_own != nullptr ? m_own->GetMachine() : nullptr;
    // End names come from the anchor and need no machine; the other modes answer an empty list
    // without one. Past this line both m_own and machine are non-null.
    if (mode == kEndNames || machine == nullptr) return mode == kEndNames ? EndNames() : names;
    uint16_t count = 0;
    if (mode == kDoneOrStart) {
        CodeList acts = machine->GetActs(count);
        for (uint16_t i = 0; i < count; ++i) {
            const uint8_t act = acts[i];
            // An act has to be linkable before its role counts: a terminal act that is not
            // linkable stays out of an origin's list too.
            if (!m_own->IsLinkableAct(act)) continue;
            const bool fits =
                m_originList ? m_own->IsTerminalAct(act) != 0 : m_own->IsTriggerableAct(act) != 0;
            if (fits) AddOnce(names, machine->GetActText(act, kLabel));
        }
    } else if (mode == kOtherActs) {
        // Done acts have their own mode at an origin, start acts at a
        // target; a link from a node to itself leaves out both.
        auto offered = [&](uint8_t act) {
            if (!m_own->IsLinkableAct(act)) return false;
            if (m_own == m_origin && m_own->IsTerminalAct(act)) return false;
            if (m_own == m_target && m_own->IsTriggerableAct(act)) return false;
            return true;
        };
        // Both act lists report their length through the same count, so the first loop must finish
        // before GetActs overwrites it. An act found in both lists keeps its earlier row.
        CodeList statusActs = machine->GetAutoActs(count);
        for (uint16_t i = 0; i < count; ++i)
            if (offered(statusActs[i])) AddOnce(names, machine->GetActText(statusActs[i], kLabel));
        CodeList acts = machine->GetActs(count);
        for (uint16_t i = 0; i < count; ++i)
            if (offered(acts[i])) AddOnce(names, machine->GetActText(acts[i], kLabel));
    } else if (mode == kOtherStates) {
        CodeList statusStates = machine->GetPrincipalStates(count);
        for (uint16_t i = 0; i < count; ++i)
            AddOnce(names, machine->GetStateText(statusStates[i], kLabel));
        CodeList states = machine->GetStates(count);
        for (uint16_t i = 0; i < count; ++i)
            AddOnce(names, machine->GetStateText(states[i], kLabel));
    }
    return names;
}

void LinkActListBox::Fill(int32_t mode) {
    ResetContent();
    // Stored before the rows are added, because ItemColours reads the mode when a row is drawn.
    m_mode = mode;
    for (const std::string& name : NamesOf(mode)) AddString(name);
}

int32_t LinkActListBox::IsEndName(const std::string& text) const {
    if (m_own == nullptr || (m_own != m_origin && m_own != m_target)) return 0;
    const std::vector<std::string> names = EndNames();
    return std::find(names.begin(), names.end(), text) != names.end() ? 1 : 0;
}

void LinkActListBox::ItemColours(int index, bool selected, bool disabled, pf::ColorRef& text,
                                 pf::ColorRef& back) const {
    const std::string item = GetText(index);
    if (disabled)
        text = pf::GetSysColor(pf::sys::kGrayText);
    else
        text = pf::GetSysColor(selected ? pf::sys::kHighlightText : pf::sys::kWindowText);
    back = pf::GetSysColor(selected ? pf::sys::kHighlight : pf::sys::kWindow);
    // Grey wins over both the selection's text colour and the marked colour, so a selected name
    // that the end does not offer is still grey, on the highlight background. In the other modes
    // this test is skipped and only marked names differ.
    if (m_mode == kEndNames && !IsEndName(item)) {
        text = pf::GetSysColor(pf::sys::kGrayText);
    } else if (m_own != nullptr && m_own->IsExceptionMoment(item.c_str(), kLabel)) {
        // A selected marked name stays readable on the highlight.
        text = selected ? (pf::GetSysColor(pf::sys::kHighlight) ^ 0xFFFFFFu) & 0xFFFFFFu
                        : kMarkedColour;
    }
    text = Readable(text, back);
}

void LinkActListBox::DrawItem(pf::DrawItemInfo* info) {
    // An owner-drawn list box may ask for item -1 when it is empty, and GetText must not be called
    // for that.
    if (info == nullptr || info->dc == nullptr || info->itemId < 0 || info->itemId >= GetCount())
        return;
    pf::DC& dc = *info->dc;
    pf::ColorRef text = 0, back = 0;
    ItemColours(info->itemId, (info->itemState & pf::ods::kSelected) != 0,
                (info->itemState & pf::ods::kDisabled) != 0, text, back);
    const pf::Rect& item = info->rcItem;
    pf::Rect r{item.left + 2, item.top + 1, item.right, item.bottom + 1};
    // Saves the clip region, font, text colour and background mode changed below, so that
    // RestoreDC hands the context back as it came. Without it the narrowed clip would cut off
    // whatever is drawn next.
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(item.left, item.top, item.right, item.bottom + 1);
    pf::Brush fill(back);
    dc.FillRect(r, &fill);
    if (m_font != nullptr) dc.SelectFont(m_font);
    dc.SetTextColor(text);
    dc.SetBkMode(pf::kTransparent);
    dc.DrawText(GetText(info->itemId), r, pf::dt::kLeft | pf::dt::kSingleLine);
    dc.RestoreDC(saved);
}

void LinkActListBox::MeasureItem(pf::MeasureItemInfo* info) {
    if (info == nullptr) return;
    // The height is measured once and kept, so the font should be set before the first
    // measurement; a later SetEnds with another font does not change it. If no context is
    // available, the height stays 0, the caller's value is left alone and the next call tries
    // again.
    if (m_itemHeight == 0) {
        std::unique_ptr<pf::DC> dc = GetDC();
        if (dc) {
            if (m_font != nullptr) dc->SelectFont(m_font);
            m_itemHeight = dc->GetTextExtent("A").cy;
        }
    }
    if (m_itemHeight > 0) info->itemHeight = m_itemHeight;
}

pf::LResult LinkActListBox::WindowProc(unsigned message, pf::WParam wParam, pf::LParam lParam) {
    if (message == pf::wm::kVScroll) {
        // The base class scrolls first, so that the parent already finds the new first row when
        // the message arrives. The parent is told synchronously, before the scroll message
        // returns.
        const pf::LResult result = pf::ListBox::WindowProc(message, wParam, lParam);
        // The page redraws its preview for the new first visible row.
        if (pf::Window* parent = GetParent())
            parent->SendMessage(
                pf::wm::kCommand,
                pf::MakeWParam(static_cast<unsigned>(GetDlgCtrlID()), pf::lbn::kSelChange),
                reinterpret_cast<pf::LParam>(this));
        return result;
    }
    return pf::ListBox::WindowProc(message, wParam, lParam);
}
