/*
 * Runs two modal sheets that start a new script. The first lets the user pick an object, a kind of
 * moment and a moment that has no script yet, or ask for a procedure instead; each combo box is
 * filled from the choice in the one before it, so a change runs down from object to kind to
 * moment. The second takes a name, a form and a parameter list, checks them when the page is left,
 * and turns them into procedure text and a function description for the process. The two functions
 * at the end run the sheets and copy the results out only after OK.
 */
#include "script/views/NewScriptPages.h"

#include <cctype>
#include <string>
#include <vector>

#include "MODEL/ProcedureScan.h"
#include "MODEL/ScriptEngine.h"
#include "MODEL/ScriptList.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfMolecule.h"
#include "MODEL/WfWorkflow.h"
#include "app/common/DialogHelpers.h"
#include "foundation/TextCase.h"
#include "foundation/VReport.h"
#include "foundation/VString.h"
#include "fsm/FuncDesc.h"
#include "fsm/MolFSM.h"
#include "fsm/MolInterface.h"
#include "platform/ComboBox.h"
#include "platform/DDX.h"
#include "platform/Message.h"
#include "platform/Button.h"
#include "platform/Edit.h"

namespace {

std::string Text(int id) {
    return LoadedString(id).GetText();
}

// The script list of a moment kind: 0 for acts and methods, 1 for states
// and events, 2 for notifications.
int32_t ListOfKind(int kind) {
    // Acts share list 0 with methods, and states share list 1 with events. This causes no clash
    // within one object, since KindsOf gives an object either the workflow kinds or the molecule
    // kinds, never both.
    switch (kind) {
        case NewScriptChoice::kAct:
        case NewScriptChoice::kMethod:
            return 0;
        case NewScriptChoice::kState:
        case NewScriptChoice::kEvent:
            return 1;
        default:
            return 2;
    }
}

int32_t ScriptCount(WfAnchor* object, int kind) {
    ScriptList* list = object->GetProcList(ListOfKind(kind));
    return list != nullptr ? list->GetCount() : 0;
}

// The machine's moment keys of a kind, in the machine's order.
std::vector<uint8_t> MomentKeys(WfAnchor* object, int kind) {
    // Code 0 ends each First/Next walk, so it can't be the key of a moment. The Next calls take no
    // position, so the walk's place is kept outside this loop; collecting the keys first lets
    // callers query the object freely while they go through them.
    std::vector<uint8_t> keys;
    FSM* machine = object->GetMachine();
    if (machine == nullptr) return keys;
    switch (kind) {
        case NewScriptChoice::kAct:
            for (uint8_t c = machine->FirstAct(); c != 0; c = machine->NextAct()) keys.push_back(c);
            break;
        case NewScriptChoice::kState:
            for (uint8_t c = machine->FirstState(); c != 0; c = machine->NextState())
                keys.push_back(c);
            break;
        case NewScriptChoice::kNotification:
            for (uint8_t c = machine->FirstSchedule(); c != 0; c = machine->NextSchedule())
                keys.push_back(c);
            break;
        case NewScriptChoice::kMethod:
        case NewScriptChoice::kEvent:
            // Methods and events lie together in one table of acts and are told apart by their
            // kind, so both cases share this filter. A machine of another class yields no keys.
            if (auto* molecular = dynamic_cast<MolFSM*>(machine)) {
                const uint8_t wanted =
                    kind == NewScriptChoice::kMethod ? MolFSM::kMethodKind : MolFSM::kEventKind;
                for (const MolFSM::MolActEntry& act : molecular->Acts())
                    if (act.kind == wanted) keys.push_back(act.code);
            }
            break;
        default:
            break;
    }
    return keys;
}

int32_t MomentCount(WfAnchor* object, int kind) {
    // A molecule is counted through its interface and any other object through its machine. A kind
    // that doesn't suit the object counts as 0, so HasRoom then finds no room.
    if (auto* molecule = dynamic_cast<WfMolecule*>(object)) {
        MolInterface* face = molecule->GetInterface();
        if (face == nullptr) return 0;
        if (kind == NewScriptChoice::kMethod) return face->GetMethodCount();
        if (kind == NewScriptChoice::kEvent) return face->GetEventCount();
        return 0;
    }
    FSM* machine = object->GetMachine();
    if (machine == nullptr) return 0;
    switch (kind) {
        case NewScriptChoice::kAct:
            return machine->GetActCount();
        case NewScriptChoice::kState:
            return machine->GetStateCount();
        case NewScriptChoice::kNotification:
            return machine->GetScheduleCount();
        default:
            return 0;
    }
}

// The order here is the order of the kinds combo box, whose first entry is preselected. A null
// object fails both casts and gets no kinds, which is why callers needn't test for null first.
std::vector<int> KindsOf(WfAnchor* object) {
    if (dynamic_cast<WfWorkflow*>(object) != nullptr)
        return {NewScriptChoice::kAct, NewScriptChoice::kState, NewScriptChoice::kNotification};
    if (dynamic_cast<WfMolecule*>(object) != nullptr)
        return {NewScriptChoice::kMethod, NewScriptChoice::kEvent};
    return {};
}

int KindText(int kind) {
    switch (kind) {
        case NewScriptChoice::kAct:
            return 234;
        case NewScriptChoice::kState:
            return 235;
        case NewScriptChoice::kNotification:
            return 236;
        case NewScriptChoice::kMethod:
            return 237;
        default:
            return 238;
    }
}

// "%s" placeholders filled in turn.
std::string Fill(std::string format, const std::vector<std::string>& args) {
    // The search resumes behind the inserted text, so a "%s" inside an argument isn't taken for a
    // placeholder. Filling "%s As %s" with n and Long puts n at 0, resumes at 1, finds the second
    // placeholder at 5 and gives "n As Long". Arguments left over are dropped, and placeholders
    // left over stay in the text.
    size_t at = 0;
    for (const std::string& arg : args) {
        at = format.find("%s", at);
        if (at == std::string::npos) break;
        format.replace(at, 2, arg);
        at += arg.size();
    }
    return format;
}

// The name check of the data exchange: the script language's judgement of
// a procedure name.
class ProcedureNames : public NameCheckProcess {
public:
    // Only the name judgement is supplied; the lists of anchors, roles and data items are empty,
    // so a check made through this object has no existing names to compare with. Clashes with
    // other procedures are looked for later, in Accept.
    explicit ProcedureNames(WfBusProcess* process) : m_process(process) {}
    std::vector<Named> Anchors() const override { return {}; }
    std::vector<Named> Roles() const override { return {}; }
    std::vector<Named> DataItems() const override { return {}; }
    int CheckVariableName(const std::string& name) override { return CheckProcedureName(name); }
    int CheckProcedureName(const std::string& name) override {
        // Without a process, or when it has no script interface, the result is 0 and nothing is
        // judged.
        ScriptChecks* checks = m_process != nullptr ? m_process->GetScriptInterface() : nullptr;
        return checks != nullptr ? checks->CheckDataName(name.c_str(), 1) : 0;
    }

private:
    WfBusProcess* m_process;
};

}  // namespace

// ---------------------------------------------------------------- New Script

NewScriptPage::NewScriptPage(pf::PropertySheet* sheet, WfBusProcess* process)
    : pf::PropertyPage(kTemplateId), m_sheet(sheet), m_process(process), m_font(CreateDialogFont()) {}

NewScriptPage::~NewScriptPage() = default;

bool NewScriptPage::HasRoom(WfAnchor* object, int kind) {
    // Compares totals only: with 5 acts and 3 scripts in list 0 there is room, with 5 and 5 there
    // is none. FillMoments finds out which moments are the free ones.
    return object != nullptr && MomentCount(object, kind) > ScriptCount(object, kind);
}

bool NewScriptPage::HasAnyRoom(WfAnchor* object) {
    for (int kind : KindsOf(object))
        if (HasRoom(object, kind)) return true;
    return false;
}

bool NewScriptPage::OnInitDialog() {
    pf::PropertyPage::OnInitDialog();
    SetDialogFont(*this, m_font.get());
    if (auto* button = GetDlgItemAs<pf::Button>(kObjectAction)) button->SetCheck(1);
    auto* objects = GetDlgItemAs<pf::ComboBox>(kObjects);
    if (objects != nullptr && m_process != nullptr) {
        for (int32_t i = 0; i < m_process->GetComponentCount(); ++i) {
            auto* anchor = dynamic_cast<WfAnchor*>(m_process->GetComponentAt(i));
            // A component that isn't a WfAnchor gives a null pointer here. HasAnyRoom answers
            // false for it, so the line also guards the call on anchor below.
            if (!HasAnyRoom(anchor)) continue;
            VString name;
            anchor->GetDisplayName(name, 1);
            const int at = objects->AddString(name.GetText());
            // The item data is a bare pointer that the page doesn't own, so the process's
            // components must stay alive while the sheet is open. The index returned by AddString
            // is used rather than i, because skipped components make the two differ.
            if (at >= 0) objects->SetItemData(at, reinterpret_cast<std::uintptr_t>(anchor));
        }
    }
    if (objects == nullptr || objects->GetCount() == 0) {
        // Nothing has a free moment: the sheet closes as if Procedure had
        // been chosen.
        m_kind = NewScriptChoice::kProcedure;
        m_choice = 1;
        // The message is posted, not sent, so the sheet gets it only after this initialization has
        // returned.
        if (m_sheet != nullptr)
            m_sheet->PostMessage(pf::wm::kCommand,
                                 pf::MakeWParam(pf::dlgid::kOk, pf::bn::kClicked), 0);
        return true;
    }
    objects->SetCurSel(0);
    m_object = reinterpret_cast<WfAnchor*>(objects->GetItemData(0));
    FillKinds();
    return true;
}

void NewScriptPage::FillKinds() {
    auto* kinds = GetDlgItemAs<pf::ComboBox>(kKinds);
    if (kinds == nullptr) return;
    kinds->ResetContent();
    // Kinds without a free moment are left out, so the item's position says nothing about its
    // kind; the kind is read back from the item data.
    for (int kind : KindsOf(m_object)) {
        if (!HasRoom(m_object, kind)) continue;
        const int at = kinds->AddString(Text(KindText(kind)));
        if (at >= 0) kinds->SetItemData(at, static_cast<std::uintptr_t>(kind));
    }
    pf::Window* label = GetDlgItem(kMomentLabel);
    if (kinds->GetCount() > 0) {
        kinds->SetCurSel(0);
        // The label repeats the selected kind, with its first letter as the mnemonic: a kind text
        // of "State" gives "&State:".
        if (label != nullptr) label->SetWindowText("&" + kinds->GetLBText(0) + ":");
    } else if (label != nullptr) {
        label->SetWindowText(" ");
    }
    // Called even when no kind was added, so that the moments of the object chosen before don't
    // stay in the list.
    FillMoments();
}

void NewScriptPage::FillMoments() {
    auto* kinds = GetDlgItemAs<pf::ComboBox>(kKinds);
    auto* moments = GetDlgItemAs<pf::ComboBox>(kMoments);
    if (kinds == nullptr || moments == nullptr) return;
    const int sel = kinds->GetCurSel();
    // m_kind is taken from the combo box before the keys are fetched, because both the script list
    // and the keys depend on it. With nothing selected it keeps its value and the list stays
    // empty.
    if (sel >= 0) m_kind = static_cast<int>(kinds->GetItemData(sel));
    moments->ResetContent();
    if (m_object != nullptr && sel >= 0) {
        const int32_t list = ListOfKind(m_kind);
        for (uint8_t key : MomentKeys(m_object, m_kind)) {
            const VString* script = m_object->GetProcScript(list, key);
            // A script that exists but is empty counts as free, so its moment is offered again.
            if (script != nullptr && !script->IsEmpty()) continue;
            VString text;
            m_object->GetCodeText(list, key, text);
            const int at = moments->AddString(text.GetText());
            if (at >= 0) moments->SetItemData(at, key);
        }
    }
    if (moments->GetCount() > 0) {
        moments->SetCurSel(0);
        m_momentText = moments->GetLBText(0);
        m_momentKey = static_cast<uint8_t>(moments->GetItemData(0));
    } else {
        // Key 0 stands for no moment, which is unambiguous because MomentKeys never takes 0 from a
        // machine's walk of acts, states or notifications.
        m_momentKey = 0;
    }
}

void NewScriptPage::EnableChoices(bool on) {
    for (int id : {kObjects, kKinds, kMoments})
        if (pf::Window* control = GetDlgItem(id)) control->EnableWindow(on);
}

bool NewScriptPage::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    const int id = pf::LoWord(wParam);
    const unsigned code = pf::HiWord(wParam);
    auto* kinds = GetDlgItemAs<pf::ComboBox>(kKinds);
    switch (id) {
        case kObjectAction:
            if (code == pf::bn::kClicked) {
                m_choice = 0;
                EnableChoices(true);
                // Choosing Procedure has overwritten m_kind, so it is restored from the combo box,
                // which kept its selection while disabled.
                if (kinds != nullptr && kinds->GetCurSel() >= 0)
                    m_kind = static_cast<int>(kinds->GetItemData(kinds->GetCurSel()));
                return true;
            }
            break;
        case kProcedure:
            if (code == pf::bn::kClicked) {
                m_choice = 1;
                EnableChoices(false);
                m_kind = NewScriptChoice::kProcedure;
                return true;
            }
            break;
        case kObjects:
            if (code == pf::cbn::kSelChange) {
                auto* objects = GetDlgItemAs<pf::ComboBox>(kObjects);
                if (objects != nullptr && objects->GetCurSel() >= 0)
                    m_object = reinterpret_cast<WfAnchor*>(objects->GetItemData(objects->GetCurSel()));
                // FillKinds ends with FillMoments, so this one call brings both dependent lists,
                // the label and the chosen moment in line with the new object.
                FillKinds();
                return true;
            }
            break;
        case kKinds:
            if (code == pf::cbn::kSelChange && kinds != nullptr && kinds->GetCurSel() >= 0) {
                if (pf::Window* label = GetDlgItem(kMomentLabel))
                    label->SetWindowText("&" + kinds->GetLBText(kinds->GetCurSel()) + ":");
                FillMoments();
                return true;
            }
            break;
        case kMoments:
            if (code == pf::cbn::kSelChange) {
                auto* moments = GetDlgItemAs<pf::ComboBox>(kMoments);
                if (moments != nullptr && moments->GetCurSel() >= 0) {
                    m_momentText = moments->GetLBText(moments->GetCurSel());
                    m_momentKey = static_cast<uint8_t>(moments->GetItemData(moments->GetCurSel()));
                }
                return true;
            }
            break;
        default:
            break;
    }
    return pf::PropertyPage::OnCommand(wParam, lParam);
}

void NewScriptPage::OnOK() {
    // The radio choice has the last word, because FillMoments also writes m_kind.
    // RunNewScriptSheet reads only the kind to tell a procedure from a moment.
    if (m_choice == 1) m_kind = NewScriptChoice::kProcedure;
    pf::PropertyPage::OnOK();
}

// ---------------------------------------------------------------- New Procedure

NewProcedurePage::NewProcedurePage(pf::Window* opener, WfBusProcess* process)
    : pf::PropertyPage(kTemplateId), m_process(process), m_font(CreateDialogFont()) {
    (void)opener;
}

NewProcedurePage::~NewProcedurePage() = default;

bool NewProcedurePage::OnInitDialog() {
    pf::PropertyPage::OnInitDialog();
    for (int id : {kName, kReturnType})
        if (pf::Window* control = GetDlgItem(id)) control->SetFont(m_font.get(), false);
    // Function is the first button of the radio group, so m_form is 0 for a function and 1 for a
    // subroutine. Accept relies on these two values.
    if (auto* button = GetDlgItemAs<pf::Button>(kFunction)) button->SetCheck(1);
    if (auto* name = GetDlgItemAs<pf::Edit>(kName)) name->SetLimitText(kMaxName);
    if (m_list.Attach(kParameters, this)) {
        if (pf::Window* control = m_list.GetWindow()) control->SetFont(m_font.get(), false);
        m_list.SetColumnCount(3);
        // Wide enough for a name and a type word in this list's font (the
        // row number's column for two digits).
        m_list.SetColumn(0, "", rdx::kKindText, 2, 4, 24, 1);
        const std::string parameter = Text(146);
        const std::string type = Text(147);
        m_list.SetColumn(1, parameter.c_str(), rdx::kKindText, 1, 1, 160, 1);
        m_list.SetColumn(2, type.c_str(), rdx::kKindText, 1, 1, 120, 1);
        // The list starts with one blank row, the spare row that Accept leaves out of the
        // parameters.
        AppendRow();
    }
    return true;
}

void NewProcedurePage::DoDataExchange(pf::DataExchange* dx) {
    pf::DDX_Text(dx, kName, m_name);
    pf::DDX_Radio(dx, kFunction, m_form);
    pf::DDX_Text(dx, kReturnType, m_returnType);
}

void NewProcedurePage::ShowReturnType(bool on) {
    // Hiding the field doesn't clear it, so a type typed earlier reappears when Function is chosen
    // again. Accept ignores it for a subroutine.
    for (int id : {kReturnLabel, kReturnType})
        if (pf::Window* control = GetDlgItem(id))
            control->ShowWindow(on ? pf::sw::kShow : pf::sw::kHide);
}

void NewProcedurePage::AppendRow() {
    // The count lies in the low word of the result and is also the index of the new row: with 2
    // rows, the new one has index 2 and shows the number 3. Only the name and type columns are
    // made editable, so the number can't be changed.
    const int rows = pf::LoWord(m_list.GetRowCount());
    m_list.InsertRow(rows);
    m_list.SetCellText(0, rows, std::to_string(rows + 1).c_str());
    m_list.SetCellText(1, rows, "");
    m_list.SetCellText(2, rows, "");
    for (int column : {1, 2}) m_list.SetCellState(column, rows, rdx::kStateEditable);
}

bool NewProcedurePage::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    const int id = pf::LoWord(wParam);
    const unsigned code = pf::HiWord(wParam);
    if ((id == kFunction || id == kSubroutine) && code == pf::bn::kClicked) {
        ShowReturnType(id == kFunction);
        return true;
    }
    if (id == kParameters && code == rdx::notify::kCellEntered) {
        int column = 0;
        int row = 0;
        m_list.GetCurrentCell(column, row);
        // Entering a cell of the last row adds another, so a spare row remains below: with one
        // row, row 0 equals 1 - 1 and a second is added. The test for row >= 0 is needed because
        // in an empty list a current row of -1 would equal 0 - 1.
        if (row >= 0 && row == pf::LoWord(m_list.GetRowCount()) - 1) AppendRow();
        return true;
    }
    return pf::PropertyPage::OnCommand(wParam, lParam);
}

bool NewProcedurePage::OnKillActive() {
    // Returning false keeps the page active, so the sheet can't be left with input that Accept
    // refuses.
    if (!Accept()) return false;
    return pf::PropertyPage::OnKillActive();
}

bool NewProcedurePage::Accept() {
    auto focusName = [this] {
        if (pf::Window* name = GetDlgItem(kName)) GotoDlgCtrl(name);
    };
    {
        pf::DataExchange dx(this, true);
        DoDataExchange(&dx);
        ProcedureNames names(m_process);
        // The name is checked only if the fields could be read. An empty name is refused as well,
        // with the focus put back on the name field.
        if (!dx.Failed()) DDV_ProcedureName(&dx, m_name, &names, kName);
        if (dx.Failed() || m_name.empty()) {
            focusName();
            return false;
        }
    }
    // The description stays in this unique_ptr until every check has passed, so a refusal on the
    // way discards it and leaves the process unchanged.
    auto description = std::make_unique<FuncDesc>();
    description->name.Assign(m_name.c_str());
    description->isSub = m_form == 1 ? 1 : 0;
    // Every row but the spare last one is a parameter.
    const int rows = pf::LoWord(m_list.GetRowCount());
    std::vector<std::string> parameters;
    // With 3 rows, rows 0 and 1 are read; with one row or none the loop doesn't run and the
    // procedure has no parameters.
    for (int row = 0; row + 1 < rows; ++row) {
        const std::string name = m_list.GetCellText(1, row);
        const std::string type = m_list.GetCellText(2, row);
        if (name.empty() || type.empty()) {
            // When both cells are empty the name is reported first. The faulty cell is made
            // current before the message, so the user can correct it directly afterwards.
            m_list.SetCurrentCell(name.empty() ? 1 : 2, row);
            if (pf::Window* list = m_list.GetWindow()) list->SetFocus();
            VReport::ReportError(this, name.empty() ? kMissingName : kMissingType);
            return false;
        }
        description->AddParam(new ParamDesc(name.c_str(), type.c_str()));
        parameters.push_back(Fill(Text(kParamFormat), {name, type}));
    }
    // A function gets a return entry even when its type is blank; only the text below leaves the
    // type out.
    if (m_form == 0) description->SetReturn(ParamDesc(m_name.c_str(), m_returnType.c_str()));
    std::string list;
    for (size_t i = 0; i < parameters.size(); ++i) list += (i == 0 ? "" : ", ") + parameters[i];
    // A function with the type Long gets " As Long". A subroutine, or a function without a type,
    // gets an empty string, so the same three arguments serve both formats.
    const std::string returnPart =
        m_form == 0 && !m_returnType.empty() ? " As " + m_returnType : std::string();
    m_text = Fill(Text(m_form == 1 ? kSubFormat : kFunctionFormat), {m_name, list, returnPart});

    // The name must not repeat in the text nor name a script that holds
    // text. The Load and Unload procedures always have their own place: a
    // new procedure of that name would overwrite their text, so it is
    // refused as well.
    bool refused = false;
    if (m_process != nullptr) {
        VOrdCollect subs;
        // The search needs the finished text, so it can run only after the parameters and the
        // return part have been put together.
        m_process->FindConflictingSubs(m_text.c_str(), subs, nullptr);
        for (int32_t i = 0; i < subs.GetCount(); ++i) {
            const auto* sub = static_cast<const SubInfo*>(subs.At(i));
            // Either mark alone is enough to refuse. The cast relies on the collection holding
            // nothing but SubInfo entries.
            if ((sub->mark & (SubInfo::kDuplicate | SubInfo::kTaken)) != 0) refused = true;
        }
        subs.DeleteAll();
    }
    for (const char* fixed : {"BP_Load", "BP_Unload"})
        if (EqualNoCase(m_name, fixed, CaseRule::kAscii)) refused = true;
    if (refused) {
        VReport::ReportError(this, kDuplicate);
        focusName();
        return false;
    }
    // This must stay the last step, since it hands the description over to the process; a refusal
    // placed after it would leave the description registered.
    if (m_process != nullptr)
        m_description = m_process->AddFunctionDescription(std::move(description));
    return true;
}

// ---------------------------------------------------------------- the sheets

bool RunNewScriptSheet(pf::Window* owner, WfBusProcess& process, NewScriptChoice& choice) {
    pf::PropertySheet sheet(NewScriptPage::kSheetCaption, owner);
    NewScriptPage page(&sheet, &process);
    sheet.AddPage(&page);
    // On any result but OK the caller's choice is left untouched.
    if (sheet.DoModal() != pf::dlgid::kOk) return false;
    choice.kind = page.GetKind();
    // For a procedure only the kind is written, so the caller must look at it before using object,
    // code or momentName.
    if (choice.kind != NewScriptChoice::kProcedure) {
        choice.object = page.GetObject();
        choice.code = page.GetMomentKey();
        choice.momentName = page.GetMomentText();
    }
    return true;
}

bool RunNewProcedureSheet(pf::Window* owner, WfBusProcess& process, std::string& name,
                          std::string& text) {
    pf::PropertySheet sheet(NewProcedurePage::kSheetCaption, owner);
    NewProcedurePage page(owner, &process);
    sheet.AddPage(&page);
    if (sheet.DoModal() != pf::dlgid::kOk) return false;
    // The page is a local object, so its name and text are copied out before it goes. By now
    // Accept has filled them, and the description is already with the process.
    name = page.GetName();
    text = page.GetText();
    return true;
}
