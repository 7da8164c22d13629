/*
 * Runs a modal dialog that walks a workflow through its protocol by asking the interface objects
 * of the caller. RunWalk checks the pointers, builds the dialog and waits for it to close.
 * OnInitDialog shows the workflow's name, and Refresh reads the state and the acts anew at the
 * start and after each act or reset, so the dialog works out no transition itself. A chosen act
 * goes back by its label, through a text source on the stack.
 */
#include "extlib/walker/WalkerDialog.h"

#include <cstring>

#include "platform/Application.h"
#include "platform/ListBox.h"
#include "platform/Message.h"
#include "platform/Resources.h"

namespace walker {
namespace {

// The dialog is the library's own, so it carries its template itself
// rather than taking one from the program's resources.
constexpr const char* kScript = R"RC(
100 DIALOGEX 0, 0, 230, 150
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Walk Protocol"
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT           "Workflow:", -1, 7, 9, 55, 8
    LTEXT           "", 1005, 65, 9, 158, 8
    LTEXT           "Current state:", -1, 7, 22, 55, 8
    LTEXT           "", 1001, 65, 22, 158, 8
    LTEXT           "&Acts allowed:", -1, 7, 38, 100, 8
    LISTBOX         1002, 7, 49, 158, 94, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP
    DEFPUSHBUTTON   "&Take Act", 1003, 173, 49, 50, 14
    PUSHBUTTON      "&Reset", 1004, 173, 67, 50, 14
    PUSHBUTTON      "Close", IDOK, 173, 129, 50, 14
END
)RC";

const pf::DialogTemplate* Template() {
    static pf::ResourceSet set;
    // The script is parsed on the first call only. The static set owns the template, so the
    // pointer stays good for later dialogs, and a failed parse stays failed.
    static bool parsed = set.Parse(kScript, "walker.rc", nullptr);
    return parsed ? set.FindDialog(pf::ResId(kDialogId)) : nullptr;
}

const pf::DialogTemplate& TemplateOrEmpty() {
    // The base class takes a reference, so a failed parse still needs an object to bind to.
    static const pf::DialogTemplate empty;
    const pf::DialogTemplate* found = Template();
    return found != nullptr ? *found : empty;
}

// Room for a label, terminator included.
constexpr uint32_t kRoom = 256;

// The text source TakeAct reads the act's label from: an object of ours
// that lives on the stack for the one call.
struct LabelSource : WalkerTextSource {
    // Borrowed: the string must outlive the call that reads it.
    const std::string* label;
};

int32_t SourceQuery(WalkerTextSource*, const IfaceIid*, void** out) {
    if (out != nullptr) *out = nullptr;
    return IFACE_E_NOINTERFACE;
}
uint32_t SourceCount(WalkerTextSource*) {
    return 1;
}
int32_t SourceText(WalkerTextSource* self, char* buffer, uint32_t maxLength) {
    if (self == nullptr || buffer == nullptr) return IFACE_S_FALSE;
    const std::string& label = *static_cast<LabelSource*>(self)->label;
    const size_t n = label.size() < maxLength ? label.size() : maxLength;
    std::memcpy(buffer, label.data(), n);
    buffer[n] = '\0';
    return IFACE_S_OK;
}
// SourceCount fills both counting slots, because an object on the stack is not freed by its count.
// A receiver must not keep it after the call.
const WalkerTextSourceTable kSourceTable = {SourceQuery, SourceCount, SourceCount, SourceText};

std::string Text(const char* buffer) {
    // The length is bounded by the buffer, so a text that fills it without a zero is not read past
    // its end.
    return std::string(buffer, strnlen(buffer, kRoom));
}

}  // namespace

WalkerDialog::WalkerDialog(pf::Window* parent, WorkflowRef* workflow, WalkerCallback* callback)
    : pf::Dialog(TemplateOrEmpty(), parent), m_workflow(workflow), m_callback(callback) {
    // Each reference taken here is given back in the destructor. The tables are used at once,
    // which is why RunWalk checks them first.
    if (m_workflow != nullptr) m_workflow->table->AddRef(m_workflow);
    if (m_callback != nullptr) m_callback->table->AddRef(m_callback);
}

WalkerDialog::~WalkerDialog() {
    if (m_workflow != nullptr) m_workflow->table->Release(m_workflow);
    if (m_callback != nullptr) m_callback->table->Release(m_callback);
}

bool WalkerDialog::OnInitDialog() {
    pf::Dialog::OnInitDialog();
    char name[kRoom] = {};
    // The buffer starts zeroed, so without a workflow the field is simply empty.
    if (m_workflow != nullptr) m_workflow->table->GetName(m_workflow, name, kRoom);
    SetDlgItemText(kWorkflowText, Text(name));
    Refresh();
    return true;
}

bool WalkerDialog::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    const int id = pf::LoWord(wParam);
    const unsigned code = pf::HiWord(wParam);
    if (id == kTakeAct && code == pf::bn::kClicked) {
        TakeSelectedAct();
        return true;
    }
    if (id == kActList && code == pf::lbn::kDblClk) {
        TakeSelectedAct();
        return true;
    }
    if (id == kResetWalk && code == pf::bn::kClicked) {
        if (m_callback != nullptr) m_callback->table->ResetWalk(m_callback);
        Refresh();
        return true;
    }
    // Close goes this way too, since its id is IDOK.
    return pf::Dialog::OnCommand(wParam, lParam);
}

void WalkerDialog::Refresh() {
    m_state.clear();
    m_acts.clear();
    if (m_callback != nullptr) {
        char label[kRoom] = {};
        m_callback->table->GetCurrentStateLabel(m_callback, label, kRoom);
        m_state = Text(label);
        const IfaceIid actsId = IFACE_IID_CODE_ENUM;
        void* found = nullptr;
        // Without the enumerator the list stays empty and Take Act is disabled below.
        if (m_callback->table->QueryInterface(m_callback, &actsId, &found) == IFACE_S_OK &&
            found != nullptr) {
            auto* acts = static_cast<IfaceEnum*>(found);
            void* element = nullptr;
            uint32_t fetched = 0;
            // One act at a time, and never more than a protocol can hold.
            for (int guard = 0; guard < 1024; ++guard) {
                element = nullptr;
                fetched = 0;
                acts->table->Next(acts, 1, &element, &fetched);
                // Next's return value is not looked at; the two outputs, cleared before each turn,
                // tell whether an act came.
                if (fetched != 1 || element == nullptr) break;
                auto* act = static_cast<IfaceCodeRef*>(element);
                char name[kRoom] = {};
                act->table->GetName(act, name, kRoom);
                if (name[0] != '\0') m_acts.push_back(Text(name));
                // Each act fetched carries a reference of its own, given back even when the act
                // has no name and is not listed.
                act->table->Release(act);
            }
            acts->table->Release(acts);
        }
    }
    SetDlgItemText(kStateText, m_state);
    if (auto* list = GetDlgItemAs<pf::ListBox>(kActList)) {
        list->ResetContent();
        for (const std::string& act : m_acts) list->AddString(act);
        // The first act is selected at once, so that Take Act has something to work on.
        if (!m_acts.empty()) list->SetCurSel(0);
    }
    if (pf::Window* take = GetDlgItem(kTakeAct)) take->EnableWindow(!m_acts.empty());
}

void WalkerDialog::TakeSelectedAct() {
    auto* list = GetDlgItemAs<pf::ListBox>(kActList);
    if (list == nullptr || m_callback == nullptr) return;
    const int index = list->GetCurSel();
    if (index < 0 || index >= list->GetCount()) return;
    // A copy, because the source points at it while the callback runs.
    const std::string label = list->GetText(index);
    LabelSource source;
    source.table = &kSourceTable;
    source.label = &label;
    m_callback->table->TakeAct(m_callback, &source);
    Refresh();
}

int32_t RunWalk(pf::Window* parent, WorkflowRef* workflow, WalkerCallback* callback) {
    if (callback == nullptr || callback->table == nullptr) return 0;
    if (workflow != nullptr && workflow->table == nullptr) workflow = nullptr;
    int32_t result = -1;
    {
        // The inner block destroys the dialog, and with it the references it holds, before the
        // closed windows are deleted.
        WalkerDialog dialog(parent, workflow, callback);
        result = dialog.DoModal();
    }
    // The dialog's windows go now, while the library's code is still there
    // to run their destructors.
    pf::DeleteClosedWindows();
    return result;
}

}  // namespace walker
