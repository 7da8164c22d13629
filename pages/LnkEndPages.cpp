/*
 * Two dialog pages edit a link through one list of moments, some mode buttons and a condition. On
 * opening, OnInitDialog copies the link's values into page members and controls and finally sets
 * m_initialised. From then on OnCommand reads user actions back into the members and marks the
 * page as touched, and ApplyChanges writes the members to the link, recomputes the end's status
 * and refreshes the shape's labels. Lists show names in label form while the link keeps the stored
 * form, so names are converted in both directions. LnkToDlg also passes the chosen act on to the
 * act data page.
 */
#include "pages/LnkEndPages.h"

#include "MODEL/WfAnchor.h"
#include "MODEL/WfComponent.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfMolecule.h"
#include "MODEL/WfWorkflow.h"
#include "fsm/FSM.h"
#include "pages/LnkActDataDlg.h"
#include "platform/DDX.h"
#include "platform/Message.h"
#include "platform/Resources.h"
#include "script/views/ExprEditorDlg.h"
#include "shapes/MapLink.h"

using namespace linkpage;

namespace {

// Only workflows and process components name acts and states of their own.
bool HasOwnMoments(WfAnchor* anchor) {
    // A null anchor gives false here, since dynamic_cast of a null pointer yields null.
    return dynamic_cast<WfWorkflow*>(anchor) != nullptr ||
           dynamic_cast<WfMolecule*>(anchor) != nullptr;
}

}  // namespace

// ------------------------------------------------------------ LnkFromDlg

LnkFromDlg::LnkFromDlg(ShapeView* view, MapLink* shape)
    : LinkPage(kTemplateId, view, shape), m_stop(m_link != nullptr ? m_link->GetStop() : 0) {}

// Also false while m_targetAnchor is unset, so the answer counts only once OnInitDialog has stored
// the anchor.
bool LnkFromDlg::TargetIsConditional() const {
    return m_targetAnchor != nullptr && m_targetAnchor->GetType() == WfComponent::kConditional;
}

void LnkFromDlg::DoDataExchange(pf::DataExchange* dx) {
    pf::DDX_LBIndex(dx, kOriginList, m_originIndex);
    pf::DDX_Check(dx, kStop, m_stop);
    pf::DDX_Check(dx, kConditional, m_conditional);
    pf::DDX_Text(dx, kCondition, m_condition);
    pf::DDX_Radio(dx, kDone, m_originRadio);
    // The name is read from the list but not loaded into it. Loading a text would select the first
    // entry that begins with it and could override the row that m_originIndex chose.
    if (dx->m_saveAndValidate) pf::DDX_LBString(dx, kOriginList, m_originName);
}

bool LnkFromDlg::OnInitDialog() {
    if (m_link != nullptr) {
        // The target is fetched ahead of SetUpEnds because TargetIsConditional needs it now: the
        // condition has to be in the members before the controls are first loaded. For a
        // conditional target the members keep their defaults, 0 and an empty text.
        m_targetAnchor = m_link->GetToAnchor(1);
        if (!TargetIsConditional()) {
            m_conditional = m_link->GetConditional();
            m_condition = m_link->GetCondition().Str();
        }
    }
    ++m_loading;
    pf::PropertyPage::OnInitDialog();
    --m_loading;
    SetUpEnds();
    m_originList.SubclassDlgItem(kOriginList, this);
    // Leaving here keeps m_initialised at 0. OnCommand then hands everything to the base page and
    // ApplyChanges writes nothing, so a page without a link or origin cannot alter data.
    if (m_link == nullptr || m_originAnchor == nullptr) return true;
    m_originList.SetEnds(m_originAnchor, m_originAnchor, m_targetAnchor, m_originPosition,
                         m_targetPosition, m_font.get(), true);
    VString originName, targetName;
    m_link->GetAnchorNames(originName, targetName);
    SetDlgItemText(kOriginName, originName.Str());
    SetDlgItemText(kStop, StopText(GetDlgItemText(kStop), originName.Str()));

    const bool iconic = IsIconicWorkflow(m_originAnchor);
    // The three mode buttons stay for an iconic workflow alone. Of the other origins, workflows
    // and process components still get the list, and the rest lose the list and its label as well.
    if (!iconic) {
        for (int id : {kDone, kOriginOtherActs, kOriginOtherStates}) {
            ShowControl(id, false);
            EnableControl(id, false);
        }
        if (!HasOwnMoments(m_originAnchor)) {
            for (int id : {kListLabel, kOriginList}) {
                ShowControl(id, false);
                EnableControl(id, false);
            }
        }
    } else {
        MoveList(&m_originList, 3 * m_textHeight, m_textHeight);
    }
    const VString label = LookupProtocolName(m_originAnchor->GetMachine(),
                                             m_link->GetFromEndName().GetText(), kStored, kLabel);
    m_originList.Fill(ChooseMode(m_originAnchor, label, true, m_originRadio));
    m_originIndex = label.IsEmpty() ? -1 : m_originList.FindStringExact(-1, label.Str());
    // Any negative search result becomes -1, the value that the rest of the page reads as no
    // selection. A stored name absent from the current mode's rows therefore shows no row, and
    // ApplyChanges keeps that name unless a row is picked.
    if (m_originIndex < 0) m_originIndex = -1;
    m_originList.SetCurSel(m_originIndex);

    if (TargetIsConditional()) {
        m_conditional = 0;
        for (int id : {kConditional, kCondition, kEdit, kValidate}) {
            ShowControl(id, false);
            EnableControl(id, false);
        }
    } else {
        for (int id : {kCondition, kEdit, kValidate}) EnableControl(id, m_conditional != 0);
    }
    Load();
    StopCheckVisibility();
    // Set last, so that notifications raised while the controls are being filled are not taken for
    // edits by OnCommand.
    m_initialised = 1;
    return true;
}

// Shows the stop box if the selected origin moment qualifies, with null standing for the target
// end that this page does not list. Otherwise both the box and m_stop are cleared: a hidden tick
// would else be read by the next UpdateData and written to the link by ApplyChanges.
void LnkFromDlg::StopCheckVisibility() {
    if (m_link == nullptr) return;
    if (m_link->CheckEndStates(Selected(m_originList).c_str(), nullptr, kLabel)) {
        ShowControl(kStop, true);
        return;
    }
    ShowControl(kStop, false);
    CheckDlgButton(kStop, 0);
    m_stop = 0;
}

// UpdateData brings m_originIndex, m_originName and the other members up to date with the
// controls, and the stop box is then judged by the new selection. A moment that cannot stop thus
// drops a tick that was just read.
void LnkFromDlg::TouchAndCheck() {
    Touch();
    UpdateData(true);
    StopCheckVisibility();
}

bool LnkFromDlg::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    const int id = pf::LoWord(wParam);
    const unsigned code = pf::HiWord(wParam);
    if (!m_initialised || m_link == nullptr) return LinkPage::OnCommand(wParam, lParam);
    switch (id) {
        case kOriginList:
            if (code == pf::lbn::kSelChange) TouchAndCheck();
            return true;
        case kStop:
            if (code == pf::bn::kClicked) TouchAndCheck();
            return true;
        case kCondition:
            if (code == pf::en::kChange) TouchAndCheck();
            return true;
        case kConditional:
            if (code == pf::bn::kClicked) {
                // The box is read directly because the enabling loop needs its new state before
                // TouchAndCheck runs UpdateData.
                m_conditional = IsDlgButtonChecked(kConditional) != 0 ? 1 : 0;
                for (int c : {kCondition, kEdit, kValidate}) EnableControl(c, m_conditional != 0);
                TouchAndCheck();
            }
            return true;
        case kValidate:
            if (code == pf::bn::kClicked && UpdateData(true)) ValidateCondition(m_condition);
            return true;
        case kEdit:
            // The condition as the page holds it (every keystroke reads it);
            // only the editor's OK replaces it.
            if (code == pf::bn::kClicked) {
                ExprEditorDlg editor(m_condition, this, m_link->GetProcess());
                if (editor.DoModal() == pf::dlgid::kOk) {
                    m_condition = editor.GetExpression();
                    // The control must get the new text before TouchAndCheck, whose UpdateData
                    // reads the control back into m_condition and would otherwise restore the old
                    // expression.
                    SetDlgItemText(kCondition, m_condition);
                    TouchAndCheck();
                }
            }
            return true;
        case kDone:
        case kOriginOtherActs:
        case kOriginOtherStates:
            if (code == pf::bn::kClicked) {
                UpdateData(true);
                // The selected text has to be saved before Fill replaces the rows, because
                // m_originIndex refers to the old contents. IndexAfterModeChange then uses it to
                // find a row in the new list.
                const std::string oldText =
                    m_originIndex >= 0 ? m_originList.GetText(m_originIndex) : std::string();
                // Radio positions count from 0 and fill modes from 1, with mode 0 for no button:
                // position 1 gives Fill(2), and -1 gives Fill(0).
                m_originList.Fill(m_originRadio >= 0 && m_originRadio <= 2 ? m_originRadio + 1 : 0);
                m_originList.SetCurSel(
                    IndexAfterModeChange(m_originAnchor->GetMachine(), oldText, m_originList));
                TouchAndCheck();
            }
            return true;
        // Treated as handled, so this command does not reach the base page.
        case 3:
            return true;
        default:
            return LinkPage::OnCommand(wParam, lParam);
    }
}

void LnkFromDlg::OnOK() {
    UpdateData(true);
    ApplyChanges();
    pf::PropertyPage::OnOK();
    SetModified(false);
    m_dirty = 0;
}

void LnkFromDlg::ApplyChanges() {
    if (!m_initialised || !m_dirty || m_link == nullptr) return;
    const VString origin = StoredName(m_originAnchor, m_originName);
    if (!origin.IsEmpty()) m_link->SetFromEndName(origin.GetText());
    const int32_t stop = m_stop != 0 ? 1 : 0;
    // Compared before SetStop overwrites the old value, and both sides are reduced to 0 or 1 so
    // that only a real flip counts. A link with stop 0 and a ticked box gives 1 against 0 and is
    // marked for checking; leaving the box as it was marks nothing.
    if (stop != (m_link->GetStop() != 0 ? 1 : 0)) m_link->SetNeedsCheck(1);
    m_link->SetStop(stop);
    m_link->SetStopCopy(stop);
    if (!TargetIsConditional()) {
        m_link->SetConditional(m_conditional);
        // Switching the condition off also discards its text in the link, although the disabled
        // edit control still shows it until the page closes.
        m_link->SetCondition(m_conditional != 0 ? m_condition.c_str() : "");
    } else {
        m_link->SetConditional(0);
        m_link->SetCondition("");
    }
    // Must follow SetFromEndName, as the status is worked out from the name the link now holds.
    RecomputeEndStatus(m_originAnchor, m_originPosition, m_link->GetFromEndName(), true);
    if (m_shape != nullptr)
        m_shape->UpdateLabels(nullptr, MapLink::kOriginLabel, 0, MapLink::kOriginLabel,
                              MapLink::kOriginLabel);
    m_dirty = 0;
}

// ------------------------------------------------------------ LnkToDlg

LnkToDlg::LnkToDlg(ShapeView* view, MapLink* shape, const std::string& condition,
                   int32_t elseBranch)
    : LinkPage(kTemplateId, view, shape), m_condition(condition), m_else(elseBranch) {}

// Relies on m_originAnchor, so it gives false until the ends have been set up.
bool LnkToDlg::OriginIsConditional() const {
    return m_originAnchor != nullptr && m_originAnchor->GetType() == WfComponent::kConditional;
}

void LnkToDlg::DoDataExchange(pf::DataExchange* dx) {
    pf::DDX_LBIndex(dx, kTargetList, m_targetIndex);
    pf::DDX_Text(dx, kBranchCondition, m_condition);
    pf::DDX_Check(dx, kConditional, m_conditional);
    pf::DDX_Radio(dx, kStart, m_targetRadio);
    if (dx->m_saveAndValidate) pf::DDX_LBString(dx, kTargetList, m_targetName);
}

bool LnkToDlg::OnInitDialog() {
    // The condition and the else mark need no loading from the link here, since the constructor
    // received them.
    ++m_loading;
    pf::PropertyPage::OnInitDialog();
    --m_loading;
    SetUpEnds();
    m_targetList.SubclassDlgItem(kTargetList, this);
    // As on the origin page, an early return leaves m_initialised at 0 and thereby disables both
    // command handling and ApplyChanges.
    if (m_link == nullptr || m_targetAnchor == nullptr) return true;
    m_targetList.SetEnds(m_targetAnchor, m_originAnchor, m_targetAnchor, m_originPosition,
                         m_targetPosition, m_font.get(), false);
    // These three kinds of node are shown by a fixed word from the resources, other targets by
    // their own display text.
    const int32_t type = m_targetAnchor->GetType();
    if (type == WfComponent::kConditional)
        SetDlgItemText(kTargetName, pf::LoadString(kConditionalWord));
    else if (type == WfComponent::kRendezvous)
        SetDlgItemText(kTargetName, pf::LoadString(kRendezvousWord));
    else if (type == WfComponent::kSplitter)
        SetDlgItemText(kTargetName, pf::LoadString(kSplitterWord));
    else
        SetDlgItemText(kTargetName, m_targetAnchor->GetDisplayText(1));

    const bool iconic = IsIconicWorkflow(m_targetAnchor);
    if (!iconic) {
        for (int id : {kStart, kTargetOtherActs, kTargetOtherStates}) {
            ShowControl(id, false);
            EnableControl(id, false);
        }
        if (!HasOwnMoments(m_targetAnchor)) {
            for (int id : {kListLabel, kTargetList}) {
                ShowControl(id, false);
                EnableControl(id, false);
            }
        }
    } else {
        MoveList(&m_targetList, 3 * m_textHeight, m_textHeight);
    }
    const VString label = LookupProtocolName(m_targetAnchor->GetMachine(),
                                             m_link->GetToEndName().GetText(), kStored, kLabel);
    m_targetList.Fill(ChooseMode(m_targetAnchor, label, false, m_targetRadio));
    // An empty label is not searched for; it means no selection, just as a failed search does.
    m_targetIndex = label.IsEmpty() ? -1 : m_targetList.FindStringExact(-1, label.Str());
    if (m_targetIndex < 0) m_targetIndex = -1;
    m_targetList.SetCurSel(m_targetIndex);

    if (OriginIsConditional()) {
        // Inside the page a branch counts as conditional, so the box is forced on and hidden.
        // ApplyChanges does not pass this value on: it writes 0 as the link's own conditional
        // flag.
        m_conditional = 1;
        ShowControl(kConditional, false);
        EnableControl(kConditional, false);
        // An else branch is taken without a test of its own, so its condition controls are hidden.
        // With m_else at 0 they are shown and enabled.
        const bool branch = m_else == 0;
        for (int id : {kConditionLabel, kBranchCondition, kEdit, kValidate}) {
            ShowControl(id, branch);
            EnableControl(id, branch);
        }
    } else {
        ShowControl(kConditionLabel, false);
        EnableControl(kConditionLabel, false);
        m_conditional = m_link->GetConditional();
        for (int id : {kBranchCondition, kEdit, kValidate}) EnableControl(id, m_conditional != 0);
    }
    Load();
    m_initialised = 1;
    return true;
}

// Reads the controls into the members and then tells the act data page which act the selected
// label names. Without that page or a machine for the target, the act set earlier stays in place.
void LnkToDlg::OnChange() {
    Touch();
    UpdateData(true);
    if (m_actData != nullptr && m_targetAnchor != nullptr &&
        m_targetAnchor->GetMachine() != nullptr)
        m_actData->SetTargetAct(
            m_targetAnchor->GetMachine()->FindAct(Selected(m_targetList).c_str(), kLabel));
}

bool LnkToDlg::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    const int id = pf::LoWord(wParam);
    const unsigned code = pf::HiWord(wParam);
    if (!m_initialised || m_link == nullptr) return LinkPage::OnCommand(wParam, lParam);
    switch (id) {
        case kTargetList:
            if (code == pf::lbn::kSelChange) OnChange();
            return true;
        case kBranchCondition:
            // The edit control sends this notification before it redraws, but it already holds the
            // altered text, so OnChange reads the new condition.
            if (code == pf::en::kUpdate) OnChange();
            return true;
        case kConditional:
            if (code == pf::bn::kClicked) {
                // Refreshes m_conditional first, since the loop below enables the controls by it.
                UpdateData(true);
                for (int c : {kBranchCondition, kEdit, kValidate})
                    EnableControl(c, m_conditional != 0);
                OnChange();
            }
            return true;
        case kValidate:
            if (code == pf::bn::kClicked && UpdateData(true)) ValidateCondition(m_condition);
            return true;
        case kEdit:
            // Only the editor's OK replaces the condition; the page counts
            // as touched either way.
            if (code == pf::bn::kClicked) {
                UpdateData(true);
                ExprEditorDlg editor(m_condition, this, m_link->GetProcess());
                if (editor.DoModal() == pf::dlgid::kOk) {
                    m_condition = editor.GetExpression();
                    // Has to precede OnChange, which reads this control back into m_condition.
                    SetDlgItemText(kBranchCondition, m_condition);
                }
                OnChange();
            }
            return true;
        case kStart:
        case kTargetOtherActs:
        case kTargetOtherStates:
            if (code == pf::bn::kClicked) {
                UpdateData(true);
                // Taken while the list still has its old rows, to which m_targetIndex belongs.
                const std::string oldText =
                    m_targetIndex >= 0 ? m_targetList.GetText(m_targetIndex) : std::string();
                // The same shift as for the origin list: button positions 0 to 2 become modes 1 to
                // 3, and anything else becomes 0.
                m_targetList.Fill(m_targetRadio >= 0 && m_targetRadio <= 2 ? m_targetRadio + 1 : 0);
                m_targetList.SetCurSel(
                    IndexAfterModeChange(m_targetAnchor->GetMachine(), oldText, m_targetList));
                OnChange();
            }
            return true;
        case 3:
            return true;
        default:
            return LinkPage::OnCommand(wParam, lParam);
    }
}

void LnkToDlg::OnOK() {
    UpdateData(true);
    ApplyChanges();
    pf::PropertyPage::OnOK();
    SetModified(false);
    m_dirty = 0;
}

void LnkToDlg::ApplyChanges() {
    if (!m_initialised || m_link == nullptr) return;
    // A branch keeps its test as the link's condition text with the conditional flag at 0. The
    // else mark and the text exclude each other: an else branch gets mark 1 and an empty text, any
    // other branch mark 0 and its condition.
    if (OriginIsConditional()) {
        m_link->SetConditional(0);
        if (m_else != 0) {
            m_link->SetElse(1);
            m_link->SetCondition("");
        } else {
            m_link->SetElse(0);
            m_link->SetCondition(m_condition.c_str());
        }
    } else {
        m_link->SetConditional(m_conditional);
        m_link->SetCondition(m_conditional != 0 ? m_condition.c_str() : "");
    }
    if (m_dirty) {
        const VString target = StoredName(m_targetAnchor, m_targetName);
        // With no row selected the name is empty and the link keeps its present target name; the
        // status below is still recomputed from it.
        if (!target.IsEmpty()) m_link->SetToEndName(target.GetText());
        RecomputeEndStatus(m_targetAnchor, m_targetPosition, m_link->GetToEndName(), false);
    }
    if (m_shape != nullptr)
        m_shape->UpdateLabels(nullptr, MapLink::kOriginLabel | MapLink::kTargetLabel, 0, 0,
                              MapLink::kOriginLabel | MapLink::kTargetLabel);
    m_dirty = 0;
}
