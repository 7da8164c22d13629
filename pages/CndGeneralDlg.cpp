/*
 * Edits the branches of a conditional as an ordered if / else-if / else list and opens the sheets
 * of its origin and target links. Each row holds a two-line text and its WfLink pointer; m_order
 * and m_conditions mirror the rows by index, and m_elsePresent says that the last row is the else.
 * Moving, toggling else and editing an expression change just this page state until ApplyChanges
 * rebuilds the branch collection. The origin and target sheets change the links at once, so after
 * them this sheet can no longer be cancelled.
 */
#include "pages/CndGeneralDlg.h"

#include <cstdlib>

#include "MODEL/ScriptEngine.h"
#include "MODEL/WfAnchor.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfComponent.h"
#include "MODEL/WfConditional.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfMolecule.h"
#include "MODEL/WfWorkflow.h"
#include "app/common/DialogHelpers.h"
#include "pages/LinkPage.h"
#include "pages/LnkActDataDlg.h"
#include "pages/LnkEndPages.h"
#include "pages/LnkStylesDlg.h"
#include "platform/DC.h"
#include "platform/DDX.h"
#include "platform/Font.h"
#include "platform/Gdi.h"
#include "platform/Message.h"
#include "platform/Prompt.h"
#include "platform/Resources.h"
#include "script/views/ExprEditorDlg.h"
#include "shapes/MapLink.h"
#include "shapes/ShapeHost.h"

namespace {

using namespace linkpage;

// Fills the "%s" and "%c" places of a table text in order. The arguments
// are put in as they are, so a condition holding "%" stays as typed.
std::string Fill(const std::string& format, std::initializer_list<std::string> args) {
    std::string out;
    auto arg = args.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() &&
            (format[i + 1] == 's' || format[i + 1] == 'c')) {
            // A place with no argument left is dropped from the text; any other "%" sequence is
            // copied as it stands.
            if (arg != args.end()) out += *arg++;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

bool IsWorkflowOrComponent(WfAnchor* anchor) {
    // A null anchor gives false, as dynamic_cast of null is null, so callers may use the anchor
    // freely after a true answer.
    return dynamic_cast<WfWorkflow*>(anchor) != nullptr ||
           dynamic_cast<WfMolecule*>(anchor) != nullptr;
}

// The kind word of a conditional, rendezvous or splitter; empty for others.
std::string KindWord(WfAnchor* anchor) {
    // An empty result tells TargetLine and OnInitDialog to describe the anchor by its own name
    // instead.
    if (anchor == nullptr) return std::string();
    switch (anchor->GetType()) {
        case WfComponent::kConditional:
            return pf::LoadString(kConditionalWord);
        case WfComponent::kRendezvous:
            return pf::LoadString(kRendezvousWord);
        case WfComponent::kSplitter:
            return pf::LoadString(kSplitterWord);
        default:
            return std::string();
    }
}

// The entry's two lines: up to and including its last newline, and after.
void Split(const std::string& entry, std::string& conditionLine, std::string& targetLine) {
    // The last newline is the border because a condition may span lines: "if (a\nb)\nT" splits
    // into "if (a\nb)\n" and "T". The newline stays with the first part, so joining the two parts
    // gives the entry back.
    const size_t newline = entry.rfind('\n');
    if (newline == std::string::npos) {
        conditionLine.clear();
        targetLine = entry;
        return;
    }
    conditionLine = entry.substr(0, newline + 1);
    targetLine = entry.substr(newline + 1);
}

// An else-if line becomes an if line: everything before the keyword goes.
std::string FromKeyword(const std::string& line, const std::string& keyword) {
    // With the keyword "if", "else if (x)" becomes "if (x)". A line without the keyword is
    // returned unchanged.
    const size_t at = line.find(keyword);
    return at == std::string::npos ? line : line.substr(at);
}

}  // namespace

// ---- the branch list

void CndBranchListBox::MeasureItem(pf::MeasureItemInfo* info) {
    if (info == nullptr) return;
    // The row height is two text lines in the dialog font: a height of 16 with external leading of
    // 1 gives 34. Without a DC or metrics the given height stays.
    std::unique_ptr<pf::DC> dc = GetDC();
    if (!dc) return;
    if (m_font != nullptr) dc->SelectFont(m_font);
    pf::TextMetrics metrics;
    if (dc->GetTextMetrics(metrics))
        info->itemHeight = 2 * (metrics.height + metrics.externalLeading);
}

void CndBranchListBox::DrawItem(pf::DrawItemInfo* info) {
    if (info == nullptr || info->dc == nullptr || info->itemId < 0 || info->itemId >= GetCount())
        return;
    pf::DC& dc = *info->dc;
    const bool selected = (info->itemState & pf::ods::kSelected) != 0;
    const bool disabled = (info->itemState & pf::ods::kDisabled) != 0;
    pf::ColorRef text, back;
    if (disabled) {
        text = pf::GetSysColor(pf::sys::kGrayText);
        back = pf::GetSysColor(selected ? pf::sys::kHighlight : pf::sys::kWindow);
    } else if (selected) {
        text = pf::GetSysColor(pf::sys::kHighlightText);
        back = pf::GetSysColor(pf::sys::kHighlight);
    } else {
        text = pf::GetSysColor(pf::sys::kWindowText);
        back = pf::GetSysColor(pf::sys::kWindow);
    }
    // If the two packed colour values lie within 15 of each other, the text would vanish, so it
    // takes the inverted background. Text 0xFFFFF8 on 0xFFFFFF differs by 7 and becomes 0x000000.
    if (std::abs(static_cast<long>(text) - static_cast<long>(back)) < 16)
        text = (back ^ 0xFFFFFFu) & 0xFFFFFFu;
    // The bold font is derived from the dialog font at the first draw and kept for later rows.
    // Without a dialog font both stay null and the DC keeps the font it has.
    if (m_bold == nullptr && m_font != nullptr) {
        pf::LogFont record = m_font->GetLogFont();
        record.weight = 700;
        m_bold = std::make_unique<pf::Font>(record);
    }
    const pf::Rect& item = info->rcItem;
    // RestoreDC at the end undoes the clipping, colours and font together, so the DC does not keep
    // a font owned by this list.
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(item.left, item.top, item.right, item.bottom);
    pf::Brush fill(back);
    pf::Rect whole = item;
    dc.FillRect(whole, &fill);
    dc.SetTextColor(text);
    dc.SetBkMode(pf::kTransparent);
    const pf::Font* normal = m_font;
    const pf::Font* bold = m_bold != nullptr ? m_bold.get() : m_font;

    const std::string entry = GetText(info->itemId);
    const size_t newline = entry.rfind('\n');
    const std::string first = newline == std::string::npos ? entry : entry.substr(0, newline);
    const std::string second =
        newline == std::string::npos ? std::string() : entry.substr(newline + 1);
    // The condition takes the upper half and the target the lower: in a row 34 high, the target
    // starts 17 below the top.
    const int half = (item.bottom - item.top) / 2;
    // Without the no-prefix flag, "&" in a condition such as "a && b" would be taken as a mnemonic
    // mark and not drawn as typed.
    const uint32_t line = pf::dt::kLeft | pf::dt::kSingleLine | pf::dt::kNoPrefix;
    pf::Rect lower{item.left + 2, item.top + half, item.right, item.bottom};
    const size_t open = first.find('(');
    // A first line without "(" has no condition to set apart. An else row is drawn with a bold
    // upper line and a normal target; other text, such as the notice for no branches, takes the
    // whole row and may wrap at its own newlines.
    if (open == std::string::npos) {
        if (entry.find("else") != std::string::npos) {
            pf::Rect upper{item.left + 2, item.top, item.right, item.top + half};
            if (bold != nullptr) dc.SelectFont(bold);
            dc.DrawText(first, upper, line);
            if (normal != nullptr) dc.SelectFont(normal);
            dc.DrawText(second, lower, line);
        } else {
            pf::Rect all{item.left + 2, item.top, item.right, item.bottom};
            if (normal != nullptr) dc.SelectFont(normal);
            dc.DrawText(entry, all, pf::dt::kLeft | pf::dt::kNoPrefix);
        }
    } else {
        // The bold part runs through the first "(" and the condition ends before the last ")", so
        // inner parentheses stay with the condition: "if ((a) || f(b))" gives "if (" and "(a) ||
        // f(b)". Without a closing one, the rest of the line counts as condition.
        const std::string keyword = first.substr(0, open + 1);
        const size_t close = first.rfind(')');
        const std::string condition = close != std::string::npos && close > open
                                          ? first.substr(open + 1, close - open - 1)
                                          : first.substr(open + 1);
        int x = item.left + 2;
        if (bold != nullptr) dc.SelectFont(bold);
        pf::Rect r{x, item.top, item.right, item.top + half};
        dc.DrawText(keyword, r, line);
        // The extent depends on the selected font, so the keyword is measured while bold is still
        // selected.
        x += dc.GetTextExtent(keyword).cx;
        if (!condition.empty()) {
            if (normal != nullptr) dc.SelectFont(normal);
            pf::Rect c{x, item.top, item.right, item.top + half};
            dc.DrawText(condition, c, line);
            const int width = dc.GetTextExtent(condition).cx;
            x += width;
            // x is already past the condition, so x - width is where it began. Starting at 30 with
            // a right edge of 100, a width of 50 leaves room and ")" is drawn at 80; a width of 80
            // does not fit and ")" is left out.
            if (width < item.right - (x - width)) {
                if (bold != nullptr) dc.SelectFont(bold);
                pf::Rect p{x, item.top, item.right, item.top + half};
                dc.DrawText(")", p, line);
            }
        } else {
            // With an empty condition bold is still selected from the keyword, and ")" follows "("
            // directly.
            pf::Rect p{x, item.top, item.right, item.top + half};
            dc.DrawText(")", p, line);
        }
        if (normal != nullptr) dc.SelectFont(normal);
        dc.DrawText(second, lower, line);
    }
    dc.RestoreDC(saved);
}

// ---- the page

CndGeneralDlg::CndGeneralDlg(ShapeView* view, WfConditional* conditional)
    : pf::PropertyPage(kTemplateId),
      m_view(view),
      m_conditional(conditional),
      m_font(CreateDialogFont()) {}

CndGeneralDlg::~CndGeneralDlg() = default;

// Just the two origin texts go through data exchange; the branch list is filled and read by hand.
void CndGeneralDlg::DoDataExchange(pf::DataExchange* dx) {
    pf::DDX_Text(dx, kOriginComponent, m_originComponent);
    pf::DDX_Text(dx, kOriginAct, m_originAct);
}

void CndGeneralDlg::Enable(int id, bool on) {
    if (pf::Window* control = GetDlgItem(id)) control->EnableWindow(on);
}

// The caption names what a click would do: with an else present it offers the way back to else-if.
void CndGeneralDlg::ToElseCaption() {
    SetDlgItemText(kToElse, m_elsePresent != 0 ? m_toElseIf : m_toElse);
}

// Reads the pointer that FillList or Replace stored with the row. The notice shown when there are
// no branches carries no link.
WfLink* CndGeneralDlg::LinkAt(int n) {
    return reinterpret_cast<WfLink*>(m_list.GetItemData(n));
}

// Null when there is no view, registry or link, or when what the registry finds is not a MapLink.
// Callers then skip the shape or do not open the sheet.
MapLink* CndGeneralDlg::ShapeOf(WfLink* link) const {
    if (m_view == nullptr || m_view->GetRegistry() == nullptr || link == nullptr) return nullptr;
    return dynamic_cast<MapLink*>(m_view->GetRegistry()->Find(link));
}

std::string CndGeneralDlg::TargetLine(WfLink* link) const {
    WfAnchor* target = link != nullptr ? link->GetToAnchor(1) : nullptr;
    // The special kinds are shown by their kind word alone. Any other target gets its short name
    // and the label of the link's end between quotes, and EditTarget later relies on those quotes
    // to swap the label.
    std::string text = KindWord(target);
    if (text.empty() && target != nullptr) {
        const std::string label =
            LookupProtocolName(target->GetMachine(), link->GetToEndName().GetText(), kStored,
                               kLabel)
                .Str();
        text = Fill(pf::LoadString(kActTarget), {target->GetShortName().Str(), "\"", label, "\""});
    }
    return Fill(pf::LoadString(kTargetLine), {text});
}

std::string CndGeneralDlg::FormatLine(int id, const std::string& condition) const {
    return Fill(pf::LoadString(id), {condition});
}

// Rewrites a row by deleting and inserting it, which drops its item data and its selection. The
// link is stored again here; selecting the row again is left to the caller.
void CndGeneralDlg::Replace(int n, const std::string& text, WfLink* link) {
    m_list.DeleteString(n);
    m_list.InsertString(n, text);
    m_list.SetItemData(n, reinterpret_cast<std::uintptr_t>(link));
}

std::string CndGeneralDlg::ConditionOf(int n) {
    // The else row has no condition, and its line is not searched for one.
    if (n == LastEntry() && m_elsePresent != 0) return std::string();
    std::string line, target;
    Split(m_list.GetText(n), line, target);
    const size_t open = line.find('(');
    const size_t close = line.rfind(')');
    // Empty for a line without parentheses or with nothing between them. In "else if (f(x))" the
    // first "(" is at 8 and the last ")" at 13, so the 4 characters from 9 are returned: "f(x)".
    if (open == std::string::npos || close == std::string::npos || close < 1 || close <= open + 1)
        return std::string();
    return line.substr(open + 1, close - open - 1);
}

void CndGeneralDlg::SetCondition(int n, const std::string& text) {
    std::string line, target;
    Split(m_list.GetText(n), line, target);
    // The link has to be read before Replace deletes the row that holds it.
    WfLink* link = LinkAt(n);
    // m_elsePresent decides the form of the last row, so callers set it before calling. For the
    // else row the given text is ignored and the mirrored condition emptied.
    if (n == LastEntry() && m_elsePresent != 0) {
        line = pf::LoadString(kElseLine);
        m_conditions[n].clear();
    } else {
        line = FormatLine(n == 0 ? kIfLine : kElseIfLine, text);
        m_conditions[n] = text;
    }
    Replace(n, line + target, link);
}

// Brings the mirrors back in step for the two rows that changed places by reading them from the
// list. Both rows and m_elsePresent must be final by then, because ConditionOf depends on them.
void CndGeneralDlg::RefreshOrder(int first, int second) {
    for (int n : {first, second}) {
        m_order[n] = LinkAt(n);
        m_conditions[n] = ConditionOf(n);
    }
}

bool CndGeneralDlg::OnInitDialog() {
    pf::PropertyPage::OnInitDialog();
    m_toElse = pf::LoadString(kToElseText);
    m_toElseIf = pf::LoadString(kToElseIfText);
    m_upButton.AutoLoad(kMoveUp, this);
    m_downButton.AutoLoad(kMoveDown, this);
    m_list.SubclassDlgItem(kBranches, this);
    SetDialogFont(*this, m_font.get());
    m_process = m_conditional != nullptr ? m_conditional->GetProcess() : nullptr;
    if (m_conditional != nullptr) {
        VOrdCollect& branches = m_conditional->GetBranches();
        m_count = branches.GetCount();
        m_originLink = m_conditional->GetIncomingLink();
    }
    m_list.SetDialogFont(m_font.get());
    WfAnchor* origin = m_originLink != nullptr ? m_originLink->GetFromAnchor(1) : nullptr;
    // With an incoming link its origin is named and the message hidden; without one the message
    // takes its place, the origin label goes and Edit is disabled.
    if (m_originLink != nullptr) {
        m_originComponent = KindWord(origin);
        if (m_originComponent.empty() && origin != nullptr) {
            VString name;
            origin->GetDisplayName(name, 1);
            m_originComponent = name.Str();
        }
        GetDlgItem(kMessage)->ShowWindow(pf::sw::kHide);
    } else {
        SetDlgItemText(kMessage, pf::LoadString(kNoOrigin));
        GetDlgItem(kOriginComponentLabel)->ShowWindow(pf::sw::kHide);
        Enable(kEditOrigin, false);
    }
    FillOriginAct();
    // Shows the origin texts gathered above, which so far exist just in the members.
    UpdateData(false);
    FillList();
    UpdateData(false);
    // Marks the page as filled, once the list and the origin fields are in place.
    m_initialised = 1;
    return true;
}

// Workflows and components are looked up by the link's end name in their machine. For another
// origin, or none, the label is hidden and m_originAct left as it is. EditOrigin calls this again
// after its sheet.
void CndGeneralDlg::FillOriginAct() {
    WfAnchor* origin = m_originLink != nullptr ? m_originLink->GetFromAnchor(1) : nullptr;
    if (IsWorkflowOrComponent(origin)) {
        m_originAct = LookupProtocolName(origin->GetMachine(),
                                         m_originLink->GetFromEndName().GetText(), kStored, kLabel)
                          .Str();
    } else if (pf::Window* label = GetDlgItem(kOriginActLabel)) {
        label->ShowWindow(pf::sw::kHide);
    }
}

void CndGeneralDlg::FillList() {
    m_list.ResetContent();
    m_order.clear();
    m_conditions.clear();
    VOrdCollect* branches = m_conditional != nullptr ? &m_conditional->GetBranches() : nullptr;
    for (int i = 0; i < m_count && branches != nullptr; ++i) {
        auto* link = static_cast<WfLink*>(branches->At(i));
        std::string condition = link->GetCondition().Str();
        std::string line;
        // The first branch is listed as an if even when its link carries the else mark, since an
        // else needs a condition before it.
        if (i == 0) {
            line = FormatLine(kIfLine, condition);
        } else if (link->GetElse() != 0) {
            line = pf::LoadString(kElseLine);
            // Just the page's copy is emptied; the link keeps its condition, so that moving the
            // row up or turning it back to else-if can restore it.
            condition.clear();
            m_elsePresent = 1;
        } else {
            line = FormatLine(kElseIfLine, condition);
        }
        // The link is attached at the index AddString returned, while m_order and m_conditions
        // grow in branch order. The other methods use one index for all three.
        const int index = m_list.AddString(line + TargetLine(link));
        m_list.SetItemData(index, reinterpret_cast<std::uintptr_t>(link));
        m_order.push_back(link);
        m_conditions.push_back(condition);
    }
    if (m_count > 0) {
        ToElseCaption();
        m_list.SetCurSel(0);
    } else {
        // The notice is a row of the list too, though m_count stays 0; for that reason the
        // handlers test m_count as well as the selection.
        m_list.AddString(pf::LoadString(kNoBranches));
        m_list.SetCurSel(-1);
        for (int id : {kBranches, kEditTarget, kExpression, kValidate}) Enable(id, false);
        SetDlgItemText(kToElse, m_toElse);
    }
    // These states fit the first row, which was just selected: it cannot move up or become the
    // else, and it can move down if another row follows.
    Enable(kToElse, false);
    Enable(kMoveUp, false);
    Enable(kMoveDown, m_count > 1);
}

bool CndGeneralDlg::OnSetActive() {
    pf::PropertyPage::OnSetActive();
    // OnKillActive clears the sheet's modified state but not m_dirty, so pending changes are
    // reported again here.
    if (m_dirty != 0) SetModified(true);
    return true;
}

bool CndGeneralDlg::OnKillActive() {
    UpdateData(true);
    SetModified(false);
    return true;
}

void CndGeneralDlg::OnOK() {
    UpdateData(true);
    ApplyChanges();
    if (m_dirty != 0 && GetSheet() != nullptr) GetSheet()->CancelToClose();
    SetModified(false);
    m_dirty = 0;
}

void CndGeneralDlg::Changed() {
    m_dirty = 1;
    SetModified(true);
    UpdateData(true);
}

void CndGeneralDlg::SelectionChanged() {
    const int s = m_list.GetCurSel();
    if (s < 0 || m_count == 0) return;
    // Just the last of two or more branches may become the else. While it is the else it has no
    // condition, so the expression and validation buttons are off.
    if (s == LastEntry() && m_count >= 2) {
        Enable(kToElse, true);
        Enable(kExpression, m_elsePresent == 0);
        Enable(kValidate, m_elsePresent == 0);
        Enable(kMoveUp, true);
        Enable(kMoveDown, false);
    } else {
        Enable(kToElse, false);
        Enable(kExpression, m_count != 0);
        Enable(kValidate, m_count != 0);
        Enable(kMoveUp, s != 0);
        // A middle row can move either way; a single branch, where s is 0 and m_count 1, cannot
        // move at all.
        Enable(kMoveDown, s != 0 || m_count > 1);
    }
}

void CndGeneralDlg::MoveUp() {
    const int s = m_list.GetCurSel();
    if (s <= 0 || s >= m_count) return;
    std::string line, target;
    Split(m_list.GetText(s), line, target);
    WfLink* link = LinkAt(s);
    if (s == LastEntry() && m_elsePresent != 0) {
        // The else branch leaves the last place: its own condition comes back.
        line = FormatLine(s == 1 ? kIfLine : kElseIfLine, link->GetCondition().Str());
        // After the move the else row is no longer last and the row above becomes last as an
        // ordinary branch, so no else is left. The flag must be cleared before RefreshOrder reads
        // the conditions.
        m_elsePresent = 0;
    }
    // Both rows are read in full before the first Replace, which would otherwise overwrite the row
    // above.
    std::string aboveLine, aboveTarget;
    Split(m_list.GetText(s - 1), aboveLine, aboveTarget);
    WfLink* above = LinkAt(s - 1);
    // Swapping the top two rows also swaps their keywords: "if (a)" over "else if (b)" becomes "if
    // (b)" over "else if (a)".
    if (s == 1) {
        line = FromKeyword(line, pf::LoadString(kIfKeyword));
        aboveLine = FormatLine(kElseIfLine, ConditionOf(0));
    }
    Replace(s - 1, line + target, link);
    Replace(s, aboveLine + aboveTarget, above);
    RefreshOrder(s - 1, s);
    m_list.SetCurSel(s - 1);
    ToElseCaption();
    // The row now stands above another one, so it cannot become the else, and having a condition
    // it can be edited and checked.
    Enable(kToElse, false);
    Enable(kExpression, true);
    Enable(kValidate, true);
    Enable(kMoveDown, true);
    Enable(kMoveUp, s - 1 != 0);
    Changed();
}

void CndGeneralDlg::MoveDown() {
    const int s = m_list.GetCurSel();
    // The last row has nowhere to go, and row s + 1 is sure to exist below.
    if (s < 0 || s >= LastEntry()) return;
    std::string line, target;
    Split(m_list.GetText(s), line, target);
    WfLink* link = LinkAt(s);
    std::string belowLine, belowTarget;
    Split(m_list.GetText(s + 1), belowLine, belowTarget);
    WfLink* below = LinkAt(s + 1);
    // The top row gives up the if. ConditionOf reads it from the list, so this has to happen
    // before the rows are replaced.
    if (s == 0) line = FormatLine(kElseIfLine, ConditionOf(0));
    if (s + 1 == LastEntry() && m_elsePresent != 0) {
        // The else branch comes up: its own condition comes back.
        belowLine = FormatLine(s == 0 ? kIfLine : kElseIfLine, below->GetCondition().Str());
        m_elsePresent = 0;
    } else if (s == 0) {
        belowLine = FromKeyword(belowLine, pf::LoadString(kIfKeyword));
    }
    Replace(s, belowLine + belowTarget, below);
    Replace(s + 1, line + target, link);
    RefreshOrder(s, s + 1);
    m_list.SetCurSel(s + 1);
    ToElseCaption();
    // A row that has arrived at the bottom may now become the else but cannot move further down.
    if (s + 1 == LastEntry() && m_count > 1) {
        Enable(kToElse, true);
        Enable(kExpression, m_elsePresent == 0);
        Enable(kValidate, m_elsePresent == 0);
        Enable(kMoveDown, false);
    } else {
        Enable(kToElse, false);
        Enable(kExpression, true);
        Enable(kValidate, true);
    }
    Enable(kMoveUp, true);
    Changed();
}

void CndGeneralDlg::ToElse() {
    const int s = m_list.GetCurSel();
    if (s < 0 || s != LastEntry() || m_count < 2) return;
    if (m_elsePresent == 0) {
        // The flag is switched before SetCondition, which looks at it to choose between the else
        // line and an else-if line.
        m_elsePresent = 1;
        SetDlgItemText(kToElse, m_toElseIf);
        Enable(kExpression, false);
        Enable(kValidate, false);
        SetCondition(s, std::string());
    } else {
        m_elsePresent = 0;
        SetDlgItemText(kToElse, m_toElse);
        Enable(kExpression, true);
        Enable(kValidate, true);
        // The condition comes back from the link, because SetCondition emptied the page's copy
        // when the row became the else.
        SetCondition(s, LinkAt(s)->GetCondition().Str());
    }
    m_list.SetCurSel(s);
    Changed();
}

void CndGeneralDlg::Validate() {
    const int s = m_list.GetCurSel();
    if (s < 0 || m_count == 0) return;
    const std::string condition = ConditionOf(s);
    VString message;
    int32_t severity = 0;
    // Starts as passed, so a missing engine or context counts as no error. The engine's own
    // message is shown just when there is one and its severity is 1; another failure gets the
    // general text.
    int32_t usable = 1;
    // A context of its own for the check, gone with it; without a script
    // engine every condition passes.
    ScriptEngine* engine = m_process != nullptr ? m_process->GetServices().scripts : nullptr;
    if (engine != nullptr) {
        std::unique_ptr<ScriptContext> context =
            engine->MakeContext(m_process->GetScriptHost(), 1, nullptr, 1);
        if (context != nullptr)
            usable = context->CheckCondition(condition.c_str(), message, severity, 1);
    }
    if (usable == 1)
        pf::MessageBox(this, pf::LoadString(kNoErrors), pf::LoadString(kAppTitle), pf::kMbOk);
    else if (!message.IsEmpty() && severity == 1)
        pf::MessageBox(this, message.Str(), pf::LoadString(kSyntaxError), pf::kMbOk);
    else
        pf::MessageBox(this, pf::LoadString(kBadCondition), pf::LoadString(kAppTitle), pf::kMbOk);
}

void CndGeneralDlg::EditOrigin() {
    WfAnchor* origin = m_originLink != nullptr ? m_originLink->GetFromAnchor(1) : nullptr;
    MapLink* shape = ShapeOf(m_originLink);
    if (origin == nullptr || shape == nullptr) return;
    std::unique_ptr<LinkPage> first;
    LnkFromDlg* from = nullptr;
    LnkToDlg* to = nullptr;
    // The first page depends on the origin: a workflow or component gets LnkFromDlg, anything else
    // LnkToDlg with the link's condition and else mark. The plain pointers keep the concrete type
    // for ApplyChanges, while the unique_ptr owns the page.
    if (IsWorkflowOrComponent(origin)) {
        auto page = std::make_unique<LnkFromDlg>(m_view, shape);
        from = page.get();
        first = std::move(page);
    } else {
        auto page = std::make_unique<LnkToDlg>(m_view, shape, m_originLink->GetCondition().Str(),
                                               m_originLink->GetElse());
        to = page.get();
        first = std::move(page);
    }
    LnkActDataDlg actData(shape, false);
    LnkStylesDlg styles(shape, false);
    first->SetActDataPage(&actData);
    pf::PropertySheet sheet(pf::LoadString(184), GetParent());
    sheet.AddPage(first.get());
    sheet.AddPage(&actData);
    sheet.AddPage(&styles);
    // Cancel leaves before any page is applied, so the link and this page stay as they were.
    if (sheet.DoModal() != pf::dlgid::kOk) return;
    if (from != nullptr) from->ApplyChanges();
    if (to != nullptr) to->ApplyChanges();
    actData.ApplyChanges();
    styles.ApplyChanges();
    // The sheet may have changed the end's name, so the text is looked up again and then sent to
    // the control.
    FillOriginAct();
    UpdateData(false);
    Changed();
    // The link is changed already: this sheet can no longer be cancelled.
    if (GetSheet() != nullptr) GetSheet()->CancelToClose();
}

void CndGeneralDlg::EditTarget() {
    const int s = m_list.GetCurSel();
    if (s < 0 || m_count == 0) return;
    WfLink* link = LinkAt(s);
    MapLink* shape = ShapeOf(link);
    if (link == nullptr || shape == nullptr) return;
    // The else mark is passed on just for the last of at least two rows, the same condition under
    // which this page shows an else.
    const int32_t lastElse = m_count > 1 && s == LastEntry() && m_elsePresent != 0 ? 1 : 0;
    // Takes the condition from the row and not from the link, so an expression edited here but not
    // yet applied is what the sheet shows.
    LnkToDlg to(m_view, shape, ConditionOf(s), lastElse);
    LnkActDataDlg actData(shape, false);
    LnkStylesDlg styles(shape, false);
    to.SetActDataPage(&actData);
    pf::PropertySheet sheet(pf::LoadString(183), GetParent());
    sheet.AddPage(&to);
    sheet.AddPage(&actData);
    sheet.AddPage(&styles);
    if (sheet.DoModal() != pf::dlgid::kOk) return;
    to.ApplyChanges();
    actData.ApplyChanges();
    styles.ApplyChanges();
    // The pages have written into the link by now, so the row and the mirrored condition are taken
    // from it.
    SetCondition(s, link->GetCondition().Str());
    if (link->GetElse() != 0) {
        // One else branch only: the others lose the mark, in the model at once.
        for (WfLink* other : m_order) {
            if (other == link || other->GetElse() == 0) continue;
            other->SetElse(0);
            other->SetCondition("");
        }
    }
    // Targets of these kinds have the quoted label in their line. The text through the first quote
    // is kept and the rest rebuilt, so T "Old" becomes T "New" with the new end name's label.
    if (IsWorkflowOrComponent(link->GetToAnchor(1))) {
        std::string line, target;
        Split(m_list.GetText(s), line, target);
        const size_t quote = target.find('"');
        if (quote != std::string::npos) {
            WfAnchor* anchor = link->GetToAnchor(1);
            const std::string label =
                LookupProtocolName(anchor->GetMachine(), link->GetToEndName().GetText(), kStored,
                                   kLabel)
                    .Str();
            Replace(s, line + target.substr(0, quote + 1) + label + "\"", link);
        }
    }
    // Replace dropped the selection together with the old row, and the handlers work on the
    // selected row.
    m_list.SetCurSel(s);
    UpdateData(false);
    Changed();
    if (GetSheet() != nullptr) GetSheet()->CancelToClose();
}

// The selected branch's condition in the expression editor; only OK
// replaces it.
void CndGeneralDlg::EditExpression() {
    const int s = m_list.GetCurSel();
    if (s < 0 || m_count == 0) return;
    ExprEditorDlg editor(ConditionOf(s), this, m_process);
    if (editor.DoModal() != pf::dlgid::kOk) return;
    SetCondition(s, editor.GetExpression());
    m_list.SetCurSel(s);
    Changed();
}

bool CndGeneralDlg::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    const int id = pf::LoWord(wParam);
    const unsigned code = pf::HiWord(wParam);
    if (id == kBranches) {
        // Of the list's notices just a changed selection matters here; from the other controls,
        // just clicks.
        if (code == pf::lbn::kSelChange) {
            SelectionChanged();
            return true;
        }
        return pf::PropertyPage::OnCommand(wParam, lParam);
    }
    if (code != pf::bn::kClicked) return pf::PropertyPage::OnCommand(wParam, lParam);
    switch (id) {
        case kEditOrigin:
            EditOrigin();
            return true;
        case kEditTarget:
            EditTarget();
            return true;
        case kExpression:
            EditExpression();
            return true;
        case kValidate:
            Validate();
            return true;
        case kToElse:
            ToElse();
            return true;
        case kMoveUp:
            MoveUp();
            return true;
        case kMoveDown:
            MoveDown();
            return true;
        default:
            return pf::PropertyPage::OnCommand(wParam, lParam);
    }
}

void CndGeneralDlg::ApplyChanges() {
    // Without a change, a branch or a conditional there is nothing to write, and the collection is
    // left untouched.
    if (m_dirty == 0 || m_count == 0 || m_conditional == nullptr) return;
    VOrdCollect& branches = m_conditional->GetBranches();
    while (!branches.IsEmpty()) branches.RemoveAt(0);
    // The links stay reachable through m_order while the collection is empty, which allows
    // refilling it in the order shown.
    const int last = static_cast<int>(m_order.size()) - 1;
    for (int i = 0; i <= last; ++i) {
        WfLink* link = m_order[i];
        // Sets or clears the mark on each link, so after this at most the last branch is the else.
        // Its mirrored condition is empty, and so the link's condition is emptied with it.
        link->SetElse(i == last && m_elsePresent != 0 ? 1 : 0);
        link->SetCondition(m_conditions[i].c_str());
        branches.Add(link);
        // The map's labels for the link's two ends are updated to match; a link without a shape is
        // still stored in the model.
        if (MapLink* shape = ShapeOf(link))
            shape->UpdateLabels(m_view->GetPort(), MapLink::kOriginLabel | MapLink::kTargetLabel, 0,
                                0, MapLink::kOriginLabel | MapLink::kTargetLabel);
    }
    // Applied once: the opener's call after the page's own OK does nothing.
    m_dirty = 0;
}
