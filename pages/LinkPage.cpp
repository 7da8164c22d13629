/*
 * Holds the state and rules that a link's property pages build on. SetUpEnds looks up the anchors
 * and positions of both ends, which the derived pages can then pass to the static helpers. Those
 * helpers turn an end's label into a list mode, find the matching row after a mode change, and
 * bring the end's status into line with its stored name. Edits are tracked by Touch, which ignores
 * changes while m_loading is above zero, so filling the controls does not mark the page as
 * changed.
 */
#include "pages/LinkPage.h"

#include "MODEL/ModelServices.h"
#include "MODEL/ScriptEngine.h"
#include "MODEL/WfAnchor.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfPosition.h"
#include "MODEL/WfWorkflow.h"
#include "app/common/DialogHelpers.h"
#include "fsm/FSM.h"
#include "pages/LinkActListBox.h"
#include "platform/DC.h"
#include "platform/Font.h"
#include "platform/Message.h"
#include "platform/Prompt.h"
#include "platform/Resources.h"
#include "shapes/MapLink.h"

using namespace linkpage;

// m_link is taken from the shape parameter and not from m_shape, because m_shape is declared after
// it and is not yet set at that point. Without a shape the link is null too.
LinkPage::LinkPage(int templateId, ShapeView* view, MapLink* shape)
    : pf::PropertyPage(templateId),
      m_view(view),
      m_link(shape != nullptr ? shape->GetLinkModel() : nullptr),
      m_shape(shape),
      m_font(CreateDialogFont()) {}

LinkPage::~LinkPage() = default;

bool LinkPage::OnSetActive() {
    // A counter and not a flag, so that a Load inside this call cannot end the suppression early
    // when it finishes.
    ++m_loading;
    pf::PropertyPage::OnSetActive();
    --m_loading;
    // OnKillActive clears the sheet's modified state but leaves m_dirty, so the state is set again
    // here when the user comes back to a changed page.
    if (m_dirty) SetModified(true);
    if (m_shape != nullptr) m_shape->SetStartPage(PageIndex());
    return true;
}

bool LinkPage::OnKillActive() {
    // Moves the control contents into the fields before the page is left, so edits are kept while
    // another page is active.
    UpdateData(true);
    SetModified(false);
    return true;
}

void LinkPage::Touch() {
    if (!m_initialised || m_loading > 0) return;
    SetModified(true);
    m_dirty = 1;
}

void LinkPage::Load() {
    ++m_loading;
    UpdateData(false);
    --m_loading;
}

void LinkPage::SetUpEnds() {
    if (m_link != nullptr) {
        m_originAnchor = m_link->GetFromAnchor(1);
        m_targetAnchor = m_link->GetToAnchor(1);
        m_originPosition = m_link->GetFromPosition();
        m_targetPosition = m_link->GetToPosition();
    }
    SetDialogFont(*this, m_font.get());
    // The font is selected before measuring, as the height of "A" would otherwise be that of the
    // context's default font.
    if (std::unique_ptr<pf::DC> dc = GetDC()) {
        dc->SelectFont(m_font.get());
        m_textHeight = dc->GetTextExtent("A").cy;
    }
}

void LinkPage::ShowControl(int id, bool show) {
    if (pf::Window* w = GetDlgItem(id)) w->ShowWindow(show ? pf::sw::kShowNormal : pf::sw::kHide);
}

void LinkPage::EnableControl(int id, bool enable) {
    if (pf::Window* w = GetDlgItem(id)) w->EnableWindow(enable);
}

void LinkPage::MoveList(pf::Window* list, int32_t down, int32_t bottomDown) {
    if (list == nullptr) return;
    // GetWindowRect answers screen coordinates while MoveWindow expects those of the parent, hence
    // the conversion. With down 10 and bottomDown 0 the top drops by 10 and the bottom stays, so
    // the list gets 10 pixels shorter.
    pf::Rect r = list->GetWindowRect();
    ScreenToClient(r);
    r.top += down;
    r.bottom += bottomDown;
    list->MoveWindow(r, true);
}

std::string LinkPage::Selected(LinkActListBox& list) {
    const int index = list.GetCurSel();
    return index >= 0 ? list.GetText(index) : std::string();
}

bool LinkPage::IsIconicWorkflow(WfAnchor* anchor) {
    // The cast gives null for a null anchor as well as for one that is no workflow. ChooseMode and
    // RecomputeEndStatus rely on this and use the anchor without a null check of their own.
    auto* workflow = dynamic_cast<WfWorkflow*>(anchor);
    return workflow != nullptr && workflow->GetDisplayMode() == 1;
}

int32_t LinkPage::ChooseMode(WfAnchor* anchor, const VString& label, bool origin, int32_t& radio) {
    // radio is not written on this path and keeps the value the caller gave it.
    if (!IsIconicWorkflow(anchor) || anchor->GetMachine() == nullptr) return 0;
    const uint8_t act = anchor->GetMachine()->FindAct(label.GetText(), kLabel);
    const bool endAct =
        act != 0 && (origin ? anchor->IsTerminalAct(act) : anchor->IsTriggerableAct(act)) != 0;
    // A label that is no act counts as a state. A terminal act at an origin gives radio 0 and mode
    // 1, another act radio 1 and mode 2, a state radio 2 and mode 3.
    radio = act == 0 ? 2 : (endAct ? 0 : 1);
    return radio + 1;
}

int32_t LinkPage::IndexAfterModeChange(FSM* machine, const std::string& oldText,
                                       LinkActListBox& list) {
    if (machine == nullptr) return 0;
    uint8_t act = machine->FindAct(oldText.c_str(), kLabel);
    uint8_t state = act == 0 ? machine->FindState(oldText.c_str(), kLabel) : 0;
    bool pair = false;
    if (act != 0) {
        // The act is replaced by the first act of the state it leads to, so the row found may
        // carry another act's name than the old text. An act without a target state forms no pair,
        // and the first row is chosen.
        state = machine->GetTargetState(act);
        if (state != 0) {
            act = machine->GetStateFirstAct(state);
            pair = true;
        }
    } else if (state != 0) {
        act = machine->GetStateFirstAct(state);
        if (act != 0) {
            state = machine->GetTargetState(act);
            pair = true;
        }
    }
    if (!pair) return 0;
    const char* actLabel = machine->GetActText(act, kLabel);
    // The act's label is tried first and the state's only if that fails, so one search serves
    // lists of acts and lists of states. Starting at -1 searches from the top.
    int index = actLabel != nullptr ? list.FindStringExact(-1, actLabel) : pf::kLbErr;
    if (index < 0) {
        const char* stateLabel = machine->GetStateText(state, kLabel);
        index = stateLabel != nullptr ? list.FindStringExact(-1, stateLabel) : pf::kLbErr;
    }
    return index < 0 ? 0 : index;
}

void LinkPage::RecomputeEndStatus(WfAnchor* anchor, WfPosition* position, const VString& endName,
                                  bool origin) {
    if (!IsIconicWorkflow(anchor) || position == nullptr || anchor->GetMachine() == nullptr) return;
    FSM* machine = anchor->GetMachine();
    uint8_t status = 0;
    // The name is looked up in its stored form here, unlike in ChooseMode, which gets a label.
    // Acts come before states, and a name that is neither falls back to the machine's first
    // status. Origin and target use different lookups for the same act.
    if (const uint8_t act = machine->FindAct(endName.GetText(), kStored))
        status = origin ? machine->FindStatusOfAct(act) : machine->FindStatusOfActAlt(act);
    else if (const uint8_t state = machine->FindState(endName.GetText(), kStored))
        status = machine->GetStatusOfState(state);
    else
        status = machine->FirstStatus();
    position->SetConnectionIndex(status);
}

VString LinkPage::StoredName(WfAnchor* anchor, const std::string& label) {
    if (anchor == nullptr || label.empty()) return VString();
    return LookupProtocolName(anchor->GetMachine(), label.c_str(), kLabel, kStored);
}

std::string LinkPage::StopText(const std::string& format, const std::string& name) {
    std::string text = format;
    // Plain replacement and not printf formatting, so a percent sign in the name has no effect. A
    // text without "%s" comes back unchanged.
    const size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, name);
    return text;
}

void LinkPage::ValidateCondition(const std::string& condition) {
    WfBusProcess* process = m_link != nullptr ? m_link->GetProcess() : nullptr;
    VString message;
    int32_t severity = 0;
    int32_t usable = 1;
    // A context of its own for the check (the library's sections in it),
    // gone with the check; without a script engine every condition passes.
    ScriptEngine* engine = process != nullptr ? process->GetServices().scripts : nullptr;
    if (engine != nullptr) {
        std::unique_ptr<ScriptContext> context =
            engine->MakeContext(process->GetScriptHost(), 1, nullptr, 1);
        if (context != nullptr)
            usable = context->CheckCondition(condition.c_str(), message, severity, 1);
    }
    const unsigned type = pf::kMbOk;
    // usable starts at 1, so a missing process, engine or context also ends in the message for no
    // errors. The engine's own message is shown only at severity 1; other failures get the general
    // text.
    if (usable == 1)
        pf::MessageBox(this, pf::LoadString(kNoErrors), pf::LoadString(kAppTitle), type);
    else if (!message.IsEmpty() && severity == 1)
        pf::MessageBox(this, message.Str(), pf::LoadString(kSyntaxError), type);
    else
        pf::MessageBox(this, pf::LoadString(kBadCondition), pf::LoadString(kAppTitle), type);
}
