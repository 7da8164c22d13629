/*
 * One dialog page edits both ends of a link side by side, with a preview between the two lists
 * that draws the link as a line from row to row. OnInitDialog fills the lists from the link's
 * stored names, places the preview and sets m_initialised last. Each later selection or mode
 * change passes through SelectionChanged, which keeps the stop box, the preview line, the page
 * members and the act data page in step with the lists. ApplyChanges then writes the members to
 * the link if the page was touched.
 */
#include "pages/LnkGeneralDlg.h"

#include "MODEL/WfAnchor.h"
#include "MODEL/WfLink.h"
#include "app/common/DialogHelpers.h"
#include "fsm/FSM.h"
#include "pages/LnkActDataDlg.h"
#include "platform/DC.h"
#include "platform/DDX.h"
#include "platform/Font.h"
#include "platform/Message.h"
#include "script/views/ExprEditorDlg.h"
#include "shapes/MapLink.h"

using namespace linkpage;

// Without a shape the page has nothing to edit, and the null checks in the methods below turn its
// work into no-ops.
LnkGeneralDlg::LnkGeneralDlg() : LnkGeneralDlg(nullptr, nullptr) {}

LnkGeneralDlg::LnkGeneralDlg(ShapeView* view, MapLink* shape)
    : LinkPage(kTemplateId, view, shape),
      m_stop(m_link != nullptr ? m_link->GetStop() : 0),
      m_preview(std::make_unique<LinkPreviewStatic>()) {}

LnkGeneralDlg::~LnkGeneralDlg() = default;

void LnkGeneralDlg::DoDataExchange(pf::DataExchange* dx) {
    pf::DDX_LBIndex(dx, kTargetList, m_targetIndex);
    pf::DDX_LBIndex(dx, kOriginList, m_originIndex);
    pf::DDX_Check(dx, kStop, m_stop);
    pf::DDX_Check(dx, kConditional, m_conditional);
    pf::DDX_Text(dx, kCondition, m_condition);
    // Loading an entry's text would select the first entry it begins with;
    // the lists keep the selection their index gave them.
    if (dx->m_saveAndValidate) {
        pf::DDX_LBString(dx, kOriginList, m_originName);
        pf::DDX_LBString(dx, kTargetList, m_targetName);
    }
    pf::DDX_Radio(dx, kDone, m_originRadio);
    pf::DDX_Radio(dx, kStart, m_targetRadio);
}

bool LnkGeneralDlg::OnInitDialog() {
    // The condition goes into the members ahead of the base call, so that the first data exchange
    // already has it to show.
    if (m_link != nullptr) {
        m_conditional = m_link->GetConditional();
        m_condition = m_link->GetCondition().Str();
    }
    ++m_loading;
    pf::PropertyPage::OnInitDialog();
    --m_loading;
    SetUpEnds();
    m_originList.SubclassDlgItem(kOriginList, this);
    m_targetList.SubclassDlgItem(kTargetList, this);
    // All three are needed below. If one is missing, m_initialised stays 0, and the page neither
    // handles its commands nor writes to the link.
    if (m_link == nullptr || m_originAnchor == nullptr || m_targetAnchor == nullptr) return true;
    m_originList.SetEnds(m_originAnchor, m_originAnchor, m_targetAnchor, m_originPosition,
                         m_targetPosition, m_font.get(), true);
    m_targetList.SetEnds(m_targetAnchor, m_originAnchor, m_targetAnchor, m_originPosition,
                         m_targetPosition, m_font.get(), false);

    VString originName, targetName;
    m_link->GetAnchorNames(originName, targetName);
    SetDlgItemText(kOriginName, originName.Str());
    SetDlgItemText(kTargetName, targetName.Str());
    SetDlgItemText(kStop, StopText(GetDlgItemText(kStop), originName.Str()));

    const VString originLabel = LookupProtocolName(
        m_originAnchor->GetMachine(), m_link->GetFromEndName().GetText(), kStored, kLabel);
    m_originList.Fill(ChooseMode(m_originAnchor, originLabel, true, m_originRadio));
    // The list shows labels, so the stored name was first translated. A name without a label, or
    // with one the chosen mode does not list, ends as -1, meaning no selection.
    m_originIndex =
        originLabel.IsEmpty() ? -1 : m_originList.FindStringExact(-1, originLabel.Str());
    const VString targetLabel = LookupProtocolName(
        m_targetAnchor->GetMachine(), m_link->GetToEndName().GetText(), kStored, kLabel);
    m_targetList.Fill(ChooseMode(m_targetAnchor, targetLabel, false, m_targetRadio));
    m_targetIndex =
        targetLabel.IsEmpty() ? -1 : m_targetList.FindStringExact(-1, targetLabel.Str());
    if (m_originIndex < 0) m_originIndex = -1;
    if (m_targetIndex < 0) m_targetIndex = -1;

    // The preview fills the gap between the lists.
    pf::Rect from = m_originList.GetWindowRect(), to = m_targetList.GetWindowRect();
    // Window rectangles come in screen coordinates, while the preview is placed as a child in
    // those of the page.
    ScreenToClient(from);
    ScreenToClient(to);
    // With lists spanning x 10 to 110 and 170 to 270, and y 20 to 100, the preview takes x 110 to
    // 170 and y 22 to 98. This is measured before MoveList shifts a list, so the offsets set below
    // have to account for the move.
    m_preview->Create(this, kPreview, pf::Rect{from.right, from.top + 2, to.left, to.bottom - 2},
                      pf::ws::kChild | pf::ws::kVisible);
    m_preview->SetFont(m_font.get(), false);
    m_preview->AddLine(m_originIndex, m_targetIndex,
                       LineColour(m_originIndex >= 0 ? m_originList.GetText(m_originIndex) : "",
                                  m_targetIndex >= 0 ? m_targetList.GetText(m_targetIndex) : ""),
                       0);

    // The two ends are judged separately, so one list can have mode buttons and a shifted position
    // while the other has neither.
    const bool originIconic = IsIconicWorkflow(m_originAnchor);
    const bool targetIconic = IsIconicWorkflow(m_targetAnchor);
    for (int id : {kDone, kOriginOtherActs, kOriginOtherStates}) {
        ShowControl(id, originIconic);
        EnableControl(id, originIconic);
    }
    if (originIconic) {
        MoveList(&m_originList, 3 * m_textHeight, 0);
        // Taken after the move, from the list's new height: a list 120 high gives an offset of
        // 117.
        m_preview->SetOriginOffset(m_originList.GetWindowRect().Height() - 3);
    }
    for (int id : {kStart, kTargetOtherActs, kTargetOtherStates}) {
        ShowControl(id, targetIconic);
        EnableControl(id, targetIconic);
    }
    if (targetIconic) {
        MoveList(&m_targetList, 3 * m_textHeight, 0);
        m_preview->SetTargetOffset(m_targetList.GetWindowRect().Height() - 3);
    }

    // Selecting a row can scroll the list to make it visible, so the top rows are read afterwards.
    // The preview needs them to draw its line level with the rows now in view.
    m_originList.SetCurSel(m_originIndex);
    m_targetList.SetCurSel(m_targetIndex);
    m_preview->m_originTop = m_originList.GetTopIndex();
    m_preview->m_targetTop = m_targetList.GetTopIndex();
    m_preview->Repaint();

    for (int id : {kCondition, kEdit, kValidate}) EnableControl(id, m_conditional != 0);
    // Must follow SetCurSel, as it judges the stop box by the rows selected in the lists.
    StopCheckVisibility();
    Load();
    // Up to this point OnCommand passes notifications to the base page, so filling the controls
    // does not count as an edit.
    m_initialised = 1;
    return true;
}

// Windows asks for the row height while the dialog's controls are being created, before
// OnInitDialog, so a font is made here for the measurement and m_font is not used. If the font,
// the device context or the metrics cannot be had, the height passed in stays as it is.
void LnkGeneralDlg::OnMeasureItem(int id, pf::MeasureItemInfo* info) {
    if ((id != kOriginList && id != kTargetList) || info == nullptr) {
        LinkPage::OnMeasureItem(id, info);
        return;
    }
    // The rows are as high as the dialog font's lines, so that the
    // preview's rows stay level with them.
    std::unique_ptr<pf::Font> font = CreateDialogFont();
    // Declared after the font so that it is destroyed first: the font must not be deleted while it
    // is selected into a device context.
    std::unique_ptr<pf::DC> dc = GetDC();
    if (!dc || !font) return;
    dc->SelectFont(font.get());
    pf::TextMetrics metrics;
    // A font height of 16 with an external leading of 1 gives rows 17 high.
    if (dc->GetTextMetrics(metrics)) info->itemHeight = metrics.height + metrics.externalLeading;
}

pf::ColorRef LnkGeneralDlg::LineColour(const std::string& originText,
                                       const std::string& targetText) const {
    // One marked end is enough to colour the line. An empty text stands for no selection and is
    // not looked up.
    const bool marked = (m_originAnchor != nullptr && !originText.empty() &&
                         m_originAnchor->IsExceptionMoment(originText.c_str(), kLabel)) ||
                        (m_targetAnchor != nullptr && !targetText.empty() &&
                         m_targetAnchor->IsExceptionMoment(targetText.c_str(), kLabel));
    return marked ? LinkActListBox::kMarkedColour : pf::Rgb(0, 0, 0);
}

// The stop box is offered if the two selected moments together qualify. Otherwise the control and
// m_stop are cleared along with hiding it, so that no invisible tick reaches the link.
void LnkGeneralDlg::StopCheckVisibility() {
    if (m_link == nullptr) return;
    const std::string origin = Selected(m_originList), target = Selected(m_targetList);
    if (m_link->CheckEndStates(origin.c_str(), target.c_str(), kLabel)) {
        ShowControl(kStop, true);
        return;
    }
    ShowControl(kStop, false);
    CheckDlgButton(kStop, 0);
    m_stop = 0;
}

// Brings everything that depends on the selection up to date, for a click as well as for a
// refilled list. StopCheckVisibility runs before UpdateData, so a tick it removes is read back as
// removed.
void LnkGeneralDlg::SelectionChanged(bool target) {
    const std::string origin = Selected(m_originList), targetText = Selected(m_targetList);
    const pf::ColorRef colour = LineColour(origin, targetText);
    StopCheckVisibility();
    if (target)
        m_preview->m_targetTop = m_targetList.GetTopIndex();
    else
        m_preview->m_originTop = m_originList.GetTopIndex();
    // The line takes its rows straight from the lists, because m_originIndex and m_targetIndex are
    // stale until the UpdateData below.
    m_preview->SetLine(0, m_originList.GetCurSel(), m_targetList.GetCurSel(), colour, 0);
    UpdateData(true);
    Touch();
    // The act depends on the target alone, so a change at the origin leaves the act data page as
    // it is.
    if (target && m_actData != nullptr && m_targetAnchor != nullptr &&
        m_targetAnchor->GetMachine() != nullptr)
        m_actData->SetTargetAct(m_targetAnchor->GetMachine()->FindAct(targetText.c_str(), kLabel));
}

// Refills one list for its newly chosen mode and tries to keep the selection. UpdateData comes
// first because it supplies both the new button and the old row; the row's text must then be saved
// before Fill discards it.
void LnkGeneralDlg::ModeChanged(bool target) {
    UpdateData(true);
    LinkActListBox& list = target ? m_targetList : m_originList;
    WfAnchor* anchor = target ? m_targetAnchor : m_originAnchor;
    const int index = target ? m_targetIndex : m_originIndex;
    const int radio = target ? m_targetRadio : m_originRadio;
    const std::string oldText = index >= 0 ? list.GetText(index) : std::string();
    // Button positions 0, 1 and 2 select modes 1, 2 and 3; with no button chosen (-1) the mode is
    // 0.
    list.Fill(radio >= 0 && radio <= 2 ? radio + 1 : 0);
    list.SetCurSel(
        IndexAfterModeChange(anchor != nullptr ? anchor->GetMachine() : nullptr, oldText, list));
    // Row numbers differ between modes, so the preview line and the act have to be renewed even if
    // the same moment is still selected.
    SelectionChanged(target);
}

bool LnkGeneralDlg::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    const int id = pf::LoWord(wParam);
    const unsigned code = pf::HiWord(wParam);
    if (!m_initialised || m_link == nullptr) return LinkPage::OnCommand(wParam, lParam);
    switch (id) {
        case kOriginList:
        case kTargetList:
            if (code == pf::lbn::kSelChange) SelectionChanged(id == kTargetList);
            return true;
        case kStop:
            if (code == pf::bn::kClicked) Touch();
            return true;
        case kCondition:
            if (code == pf::en::kChange) Touch();
            return true;
        case kConditional:
            if (code == pf::bn::kClicked) {
                // Reads the box into m_conditional, which decides whether the condition controls
                // are enabled.
                UpdateData(true);
                for (int c : {kCondition, kEdit, kValidate}) EnableControl(c, m_conditional != 0);
                Touch();
            }
            return true;
        case kValidate:
            // The check is skipped when the page cannot be read, since m_condition might then not
            // match the control.
            if (code == pf::bn::kClicked && UpdateData(true)) ValidateCondition(m_condition);
            return true;
        case kEdit:
            // The condition in the expression editor; only OK replaces it.
            if (code == pf::bn::kClicked && UpdateData(true)) {
                ExprEditorDlg editor(m_condition, this, m_link->GetProcess());
                if (editor.DoModal() == pf::dlgid::kOk) {
                    m_condition = editor.GetExpression();
                    // The control must follow the member, or the next UpdateData would bring the
                    // old expression back.
                    SetDlgItemText(kCondition, m_condition);
                    Touch();
                }
            }
            return true;
        case kDone:
        case kOriginOtherActs:
        case kOriginOtherStates:
            if (code == pf::bn::kClicked) ModeChanged(false);
            return true;
        case kStart:
        case kTargetOtherActs:
        case kTargetOtherStates:
            if (code == pf::bn::kClicked) ModeChanged(true);
            return true;
        case 3:  // a stray command of the template; nothing to do
            return true;
        default:
            return LinkPage::OnCommand(wParam, lParam);
    }
}

void LnkGeneralDlg::OnOK() {
    ApplyChanges();
    pf::PropertyPage::OnOK();
    SetModified(false);
    m_dirty = 0;
}

void LnkGeneralDlg::ApplyChanges() {
    if (!m_initialised || !m_dirty || m_link == nullptr) return;
    const int32_t stop = m_stop != 0 ? 1 : 0;
    // The old flag has to be compared before SetStop replaces it. Unticking a link whose stop was
    // 1 gives 0 against 1 and requests a check; an unchanged box requests none.
    if (stop != (m_link->GetStop() != 0 ? 1 : 0)) m_link->SetNeedsCheck(1);
    m_link->SetStop(stop);
    m_link->SetStopCopy(stop);
    // An end whose stored name the list does not hold keeps it: the empty
    // selection is no choice of the designer's.
    const VString origin = StoredName(m_originAnchor, m_originName);
    if (!origin.IsEmpty()) m_link->SetFromEndName(origin.GetText());
    const VString target = StoredName(m_targetAnchor, m_targetName);
    if (!target.IsEmpty()) m_link->SetToEndName(target.GetText());
    m_link->SetConditional(m_conditional);
    // With the box off the link loses its condition text, so switching it on again in a later
    // dialog starts from an empty condition.
    m_link->SetCondition(m_conditional != 0 ? m_condition.c_str() : "");
    // Both calls read the end names from the link, so they come after the names have been set.
    RecomputeEndStatus(m_originAnchor, m_originPosition, m_link->GetFromEndName(), true);
    RecomputeEndStatus(m_targetAnchor, m_targetPosition, m_link->GetToEndName(), false);
    if (m_shape != nullptr)
        m_shape->UpdateLabels(nullptr, MapLink::kOriginLabel | MapLink::kTargetLabel, 0, 0,
                              MapLink::kOriginLabel | MapLink::kTargetLabel);
    m_dirty = 0;
}
