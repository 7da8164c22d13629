/*
 * Edits a workflow's names, type, template, participants and notes on private copies. The
 * constructor takes the copies, including one of the state machine, and the handlers and service
 * dialogs change them. ApplyChanges writes the names, participants, notes and base template back
 * to the workflow and then redraws the loop. MarkDirty records a user's edit, and m_loading keeps
 * the page's own filling of controls from counting as one. Role lists exist twice, as typed text
 * in m_roleTexts and as roles in the participant copies, and the data exchange carries the first
 * into the second.
 */
#include "pages/WorkflowGeneralPage.h"

#include <cctype>
#include <utility>

#include "MODEL/BPRole.h"
#include "MODEL/Participant.h"
#include "MODEL/RoleSet.h"
#include "MODEL/WfAppModel.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfSource.h"
#include "MODEL/WfTemplate.h"
#include "MODEL/WfWorkflow.h"
#include "app/common/NotifyButton.h"
#include "fsm/WfFSM.h"
#include "pages/WorkflowPageServices.h"
#include "platform/ComboBox.h"
#include "platform/Edit.h"
#include "platform/Prompt.h"
#include "platform/Resources.h"
#include "shapes/MapLoop.h"
#include "shapes/MapPort.h"
#include "shapes/ShapeHost.h"

namespace {

// The text form requested wherever the state machine's names are shown to the user; stored moment
// names are looked up in form 1 instead.
constexpr int kDisplayForm = 3;
constexpr int kNameLimit = 64;
constexpr int kShortNameLimit = 16;
constexpr int kRoleListLimit = 256;

// Indexed by participant: 0, 1 and 2 here match m_participants, m_roleTexts and the offsets of the
// edit and button ids.
constexpr int kTitles[3] = {205, 206, 217};  // "Customer", "Performer", "Observers"
constexpr int kRoleAccess = 218;
constexpr int kDefaultRole = 219;
constexpr int kInitializeFrom = 220;
constexpr int kAvailableOnMoment = 221;
constexpr int kComments = 222;
constexpr int kFromQueue = 223;
constexpr int kAvailableOnObject = 226;
constexpr int kNoneText = 208;
constexpr int kAnyone = 11200;

bool IsWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// The places where `word` stands as a whole word in the text.
std::vector<size_t> WholeWords(const std::string& text, const std::string& word) {
    std::vector<size_t> places;
    // find reports an empty word at every position, so it is answered before the search.
    if (word.empty()) return places;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        // A hit counts only if neither neighbour is a letter, digit or underscore. Looking for
        // "Any" in "Any, Anyone" finds positions 0 and 5, and drops 5 because an "o" follows it.
        const bool before = at > 0 && IsWordChar(text[at - 1]);
        const size_t end = at + word.size();
        const bool after = end < text.size() && IsWordChar(text[end]);
        if (!before && !after) places.push_back(at);
    }
    return places;
}

std::string Formatted(int id, const std::string& a, const std::string& b = {}) {
    VString text;
    VString format = LoadedString(id);
    if (b.empty())
        text.Format(format.Str().c_str(), a.c_str());
    else
        text.Format(format.Str().c_str(), a.c_str(), b.c_str());
    return text.Str();
}

}  // namespace

WfGeneralDlg::WfGeneralDlg(MapLoop* loop, WfWorkflow* workflow, ShapeView* view,
                           WorkflowPageServices* services)
    : pf::PropertyPage(kTemplateId),
      m_loop(loop),
      m_workflow(workflow),
      m_process(workflow != nullptr ? workflow->GetProcess() : nullptr),
      m_view(view),
      m_services(services),
      m_font(CreateDialogFont()),
      m_names(m_process) {
    // The copies are created even when there is no workflow, so the other methods can dereference
    // them without a null test.
    for (auto& participant : m_participants) participant = std::make_unique<Participant>();
    if (m_workflow == nullptr) return;
    m_name = m_workflow->GetName().Str();
    m_shortName = m_workflow->GetShortName().Str();
    // The order of this array is the index order used throughout the page; ApplyChanges repeats it
    // and the two must agree.
    Participant* own[3] = {&m_workflow->GetCustomer(), &m_workflow->GetPerformer(),
                           &m_workflow->GetObservers()};
    for (int i = 0; i < 3; ++i) {
        m_roleTexts[i] = own[i]->GetAllowedRoles().JoinNames();
        m_participants[i]->CopyFrom(*own[i]);
    }
    // The stored type is 1 or 2 while the radio index is 0 or 1. A type other than 1 selects the
    // second button, and the reverse mapping is made wherever SetType is called.
    m_typeIndex = m_workflow->GetProtocolType() == 1 ? 0 : 1;
    m_conditions = m_workflow->GetConditions();
    m_notesText = m_workflow->GetNotes();
    m_template = m_workflow->GetTemplate().GetBaseTemplate();
    // A copy, so that changing the type, choosing a template or running the wizard does not alter
    // the workflow's own machine while the page is open.
    if (WfFSM* machine = m_workflow->GetWorkflowMachine())
        m_machine = std::make_unique<WfFSM>(*machine);
    ReadProtocolName();
}

WfGeneralDlg::~WfGeneralDlg() = default;

// Refreshes the protocol code and its display text together from the machine copy. Without a
// machine both keep their values; a code without a text gives an empty name.
void WfGeneralDlg::ReadProtocolName() {
    if (m_machine == nullptr) return;
    m_protocol = m_machine->GetProtocol();
    const char* text = m_machine->GetProtocolText(m_protocol, kDisplayForm);
    m_protocolName = text != nullptr ? text : "";
}

Participant* WfGeneralDlg::GetParticipantCopy(int index) const {
    return index >= 0 && index < 3 ? m_participants[index].get() : nullptr;
}

// The index must be 0 to 2; it is used without a range check, unlike in GetParticipantCopy.
std::string* WfGeneralDlg::RoleText(int index) {
    return &m_roleTexts[index];
}

// Sets both marks because they live differently: OnKillActive clears the sheet's modified mark,
// while m_dirty lasts until the changes are applied.
void WfGeneralDlg::MarkDirty() {
    m_dirty = true;
    SetModified(true);
}

bool WfGeneralDlg::OnInitDialog() {
    for (int i = 0; i < 3; ++i) {
        m_buttons[i] = std::make_unique<NotifyButton>();
        // Relies on the three button ids being consecutive and in participant order.
        m_buttons[i]->SubclassDlgItem(kCustomerButton + i, this);
    }
    // Set before the base call, since filling the edit fields sends change notifications that
    // would mark an untouched page dirty.
    m_loading = true;
    pf::PropertyPage::OnInitDialog();
    if (auto* edit = GetDlgItemAs<pf::Edit>(kName)) edit->LimitText(kNameLimit);
    if (auto* edit = GetDlgItemAs<pf::Edit>(kShortName)) edit->LimitText(kShortNameLimit);
    for (int id : {kCustomer, kPerformer, kObservers})
        if (auto* edit = GetDlgItemAs<pf::Edit>(id)) edit->LimitText(kRoleListLimit);
    SetDialogFont(*this, m_font.get());
    HideDetails();
    if (m_process == nullptr || m_process->GetVersion1Protocols() == 0) {
        // Without the older protocols there is nothing to choose: the
        // Wizard takes the list's place.
        if (pf::Window* list = GetDlgItem(kProtocol)) {
            list->ShowWindow(pf::sw::kHide);
            list->EnableWindow(false);
            if (pf::Window* wizard = GetDlgItem(kWizard)) {
                // Window rectangles come in screen coordinates and MoveWindow takes the dialog's,
                // so the list's place is converted. The Wizard's own rectangle supplies only its
                // size and needs no conversion: a button 50 wide put at left 100 ends at right
                // 150.
                pf::Rect place = list->GetWindowRect();
                ScreenToClient(place);
                const pf::Rect own = wizard->GetWindowRect();
                place.right = place.left + (own.right - own.left);
                place.bottom = place.top + (own.bottom - own.top);
                wizard->MoveWindow(place);
            }
        }
        SetDlgItemText(kProtocolLabel, pf::LoadString(kProtocolText) + ":");
    } else if (auto* list = GetDlgItemAs<pf::ComboBox>(kProtocol)) {
        list->ResetContent();
        if (m_machine != nullptr)
            for (uint8_t p = m_machine->FirstProtocol(); p != 0; p = m_machine->NextProtocol())
                if (const char* text = m_machine->GetProtocolText(p, kDisplayForm))
                    list->AddString(text);
        list->SelectString(-1, m_protocolName);
    }
    if (m_services == nullptr) {
        for (int id :
             {kWizard, kConditions, kNotes, kCustomerButton, kPerformerButton, kObserversButton})
            if (pf::Window* button = GetDlgItem(id)) button->EnableWindow(false);
    } else {
        // The buttons of services the application lacks stay disabled.
        const std::pair<int, WorkflowPageServices::Service> offered[] = {
            {kWizard, WorkflowPageServices::kProtocolWizard},
            {kConditions, WorkflowPageServices::kNotes},
            {kNotes, WorkflowPageServices::kNotes},
            {kCustomerButton, WorkflowPageServices::kParticipantSheet},
            {kPerformerButton, WorkflowPageServices::kParticipantSheet},
            {kObserversButton, WorkflowPageServices::kParticipantSheet}};
        for (const auto& [id, service] : offered)
            if (!m_services->Offers(service))
                if (pf::Window* button = GetDlgItem(id)) button->EnableWindow(false);
    }
    // Still under m_loading, because the filling ends in a data exchange.
    FillTemplates(GetWorkflowType());
    m_loading = false;
    m_initialized = true;
    return true;
}

// Rebuilds the list for one type and selects the entry that stands for m_template. Each entry
// carries its template's address as item data, so choosing needs no lookup by name, but the
// templates must stay alive as long as the list shows them.
void WfGeneralDlg::FillTemplates(int32_t type) {
    auto* list = GetDlgItemAs<pf::ComboBox>(kTemplate);
    if (list == nullptr) return;
    list->ResetContent();
    if (m_workflow == nullptr) {
        list->EnableWindow(false);
        return;
    }
    list->EnableWindow(true);
    WfAppModel* model = m_process != nullptr ? m_process->GetAppModel() : nullptr;
    // The first entry, labelled as no template, still stands for a real one: the model's general
    // offer template for type 2, or its request template otherwise. It is null only when there is
    // no model.
    WfTemplate* none = model == nullptr ? nullptr
                       : type == 2      ? &model->GetOfferTemplate()
                                        : &model->GetRequestTemplate();
    int index = list->AddString(pf::LoadString(kNoneTemplate));
    list->SetItemData(index, reinterpret_cast<std::uintptr_t>(none));
    if (m_process != nullptr) {
        VOwnedCollect<WfTemplate>& templates = m_process->GetTemplates();
        for (int32_t i = 0; i < templates.GetCount(); ++i) {
            WfTemplate* entry = templates.At(i);
            // Templates of the other type are not offered, so a list for type 2 holds no request
            // templates beyond this test.
            if (entry == nullptr || entry->GetType() != type) continue;
            index = list->AddString(entry->GetName().Str());
            list->SetItemData(index, reinterpret_cast<std::uintptr_t>(entry));
        }
    }
    // Cleared first, so that the list shows no selection when no entry matches m_template.
    list->SetCurSel(-1);
    for (int i = 0; i < list->GetCount(); ++i)
        if (reinterpret_cast<WfTemplate*>(list->GetItemData(i)) == m_template) {
            list->SetCurSel(i);
            break;
        }
    // Brings the new selection into m_templateIndex, against which OnTemplateChange compares the
    // next choice and to which it returns when the user declines.
    UpdateData(true);
}

// Moves texts and choices in both directions, and checks them only when reading from the controls.
void WfGeneralDlg::DoDataExchange(pf::DataExchange* dx) {
    pf::PropertyPage::DoDataExchange(dx);
    pf::DDX_Text(dx, kPerformer, m_roleTexts[1]);
    pf::DDV_MaxChars(dx, m_roleTexts[1], kRoleListLimit);
    pf::DDX_Text(dx, kObservers, m_roleTexts[2]);
    pf::DDV_MaxChars(dx, m_roleTexts[2], kRoleListLimit);
    pf::DDX_Text(dx, kShortName, m_shortName);
    pf::DDX_Text(dx, kCustomer, m_roleTexts[0]);
    pf::DDV_MaxChars(dx, m_roleTexts[0], kRoleListLimit);
    pf::DDX_Text(dx, kName, m_name);
    pf::DDX_Radio(dx, kRequest, m_typeIndex);
    // Without the older protocols the list is hidden and this page never fills it; reading it then
    // would overwrite the name taken from the machine.
    if (m_process != nullptr && m_process->GetVersion1Protocols() != 0)
        pf::DDX_CBString(dx, kProtocol, m_protocolName);
    pf::DDX_CBIndex(dx, kTemplate, m_templateIndex);
    if (dx->m_saveAndValidate) {
        DDV_ComponentName(dx, m_name, &m_names, m_workflow, kName, kNameLimit);
        DDV_ShortName(dx, m_shortName, &m_names, m_workflow, kShortName, kShortNameLimit);
        // Runs after the texts have been read, and stops at the first failure so that one bad
        // entry does not raise a row of messages. It brings the typed names into the participant
        // copies, and LeaveRoleList depends on that when it asks for the first allowed role.
        for (int i = 0; i < 3 && !dx->Failed(); ++i) {
            RoleSetNames roles(&m_participants[i]->GetAllowedRoles());
            DDX_RoleNames(dx, m_roleTexts[i], roles);
        }
    }
}

bool WfGeneralDlg::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    const int id = pf::LoWord(wParam);
    const unsigned code = pf::HiWord(wParam);
    switch (id) {
        case kName:
        case kShortName:
        case kCustomer:
        case kPerformer:
        case kObservers:
            if (code == pf::en::kChange && !m_loading && m_initialized) MarkDirty();
            // The three role fields have consecutive ids, so subtracting the first gives the
            // participant index.
            if (id >= kCustomer && id <= kObservers) {
                if (code == pf::en::kSetFocus) {
                    ShowDetails(id - kCustomer);
                    // Selecting the whole text on entry lets typing replace the list.
                    if (auto* edit = GetDlgItemAs<pf::Edit>(id)) edit->SetSel(0, -1);
                } else if (code == pf::en::kKillFocus && m_initialized) {
                    // Focus can move before the page is ready; the role list is only processed
                    // once initialisation is complete.
                    LeaveRoleList(id - kCustomer);
                }
            }
            return true;
        case kRequest:
        case kOffer:
            if (code == pf::bn::kClicked) OnTypeChange();
            return true;
        case kTemplate:
            if (code == pf::cbn::kSelChange) OnTemplateChange();
            return true;
        case kProtocol:
            if (code == pf::cbn::kSelChange) OnProtocolChange();
            return true;
        case kWizard:
            if (code == pf::bn::kClicked) OnWizard();
            return true;
        case kConditions:
        case kNotes:
            if (code == pf::bn::kClicked) OnNotes(id == kConditions ? 0 : 1);
            return true;
        case kCustomerButton:
        case kPerformerButton:
        case kObserversButton:
            if (code == pf::bn::kClicked)
                OnParticipant(id - kCustomerButton);
            else if (code == pf::bn::kSetFocus)
                ShowDetails(id - kCustomerButton);
            else if (code == pf::bn::kKillFocus)
                HideDetails();
            return true;
        default:
            return pf::PropertyPage::OnCommand(wParam, lParam);
    }
}

// A change of type also changes the machine copy, the template and the template list. The old
// index is kept because UpdateData overwrites m_typeIndex; a click on the button already selected
// ends here without an edit.
void WfGeneralDlg::OnTypeChange() {
    const int before = m_typeIndex;
    UpdateData(true);
    if (m_typeIndex == before) return;
    if (m_machine != nullptr) m_machine->SetType(m_typeIndex == 1 ? 2 : 1);
    WfAppModel* model = m_process != nullptr ? m_process->GetAppModel() : nullptr;
    // The former template belongs to the other type and could not be found in the new list. The
    // general template of the new type replaces it before FillTemplates runs, which then selects
    // the first entry.
    m_template = model == nullptr   ? nullptr
                 : m_typeIndex == 1 ? &model->GetOfferTemplate()
                                    : &model->GetRequestTemplate();
    FillTemplates(GetWorkflowType());
    MarkDirty();
}

void WfGeneralDlg::OnTemplateChange() {
    auto* list = GetDlgItemAs<pf::ComboBox>(kTemplate);
    if (list == nullptr) return;
    // Read straight from the list, because m_templateIndex has to keep the earlier choice until
    // the user has agreed.
    const int chosen = list->GetCurSel();
    if (chosen == m_templateIndex) return;
    const int answer =
        pf::MessageBox(this, pf::LoadString(kAskTemplate), pf::LoadString(kWarningCaption),
                       pf::kMbYesNo | pf::kMbIconQuestion);
    if (answer == pf::IDYES) {
        m_template =
            chosen >= 0 ? reinterpret_cast<WfTemplate*>(list->GetItemData(chosen)) : nullptr;
        // The template brings its own state machine, and the page takes a copy that replaces the
        // current one, along with changes made to it. With no template the machine stays as it is.
        if (m_template != nullptr)
            m_machine = std::make_unique<WfFSM>(m_template->GetStateMachine());
        m_templateIndex = chosen;
    } else {
        // The page keeps its template, so the list shows it again: what the
        // list shows is always what OK would apply.
        list->SetCurSel(m_templateIndex);
    }
    MarkDirty();
}

void WfGeneralDlg::OnProtocolChange() {
    const std::string before = m_protocolName;
    UpdateData(true);
    if (m_protocolName == before || m_machine == nullptr) return;
    // Turns the shown text back into a code; the form must be the one used to fill the list, or
    // the text would not be found.
    m_protocol = m_machine->FindProtocol(m_protocolName.c_str(), kDisplayForm);
    MarkDirty();
}

void WfGeneralDlg::OnWizard() {
    if (m_services == nullptr || m_machine == nullptr) return;
    UpdateData(true);
    // The page's current choices are put into the machine copy first, so that the wizard starts
    // from what the user sees.
    m_machine->SetProtocol(m_protocol);
    m_machine->SetType(m_typeIndex == 1 ? 2 : 1);
    // A false answer leaves without refreshing the fields or marking the page dirty.
    if (!m_services->RunProtocolWizard(this, m_workflow, m_machine.get(),
                                       m_workflow != nullptr ? &m_workflow->GetTemplate() : nullptr,
                                       m_typeIndex == 1 ? 1 : 0))
        return;
    ReadProtocolName();
    // Writing the fields back sends change notifications, so they are muted; the one deliberate
    // mark follows below.
    m_loading = true;
    UpdateData(false);
    m_loading = false;
    MarkDirty();
}

void WfGeneralDlg::OnParticipant(int index) {
    if (m_services == nullptr) return;
    // Fetches pending text first, so that the sheet opens on the roles and the workflow name as
    // typed.
    UpdateData(true);
    if (!m_services->RunParticipantSheet(this, m_process, m_participants[index].get(),
                                         index == 2 ? 1 : 0, m_name,
                                         pf::LoadString(kTitles[index])))
        return;
    // The field's change notification marks the page dirty.
    SetDlgItemText(kCustomer + index, m_participants[index]->GetAllowedRoles().JoinNames());
}

void WfGeneralDlg::OnNotes(int32_t selector) {
    if (m_services == nullptr) return;
    // A reference, not a copy: the editor works directly on the page's text, which ApplyChanges
    // later assigns to the workflow. The page becomes dirty only when the editor answers true.
    VString& text = selector == 0 ? m_conditions : m_notesText;
    if (m_services->EditNotes(this, selector, text)) MarkDirty();
}

// Describes the participant copy, so the text follows edits that have not been applied yet. The
// allowed roles come first, then a part that depends on how the participant is initialised; an
// unlisted mode adds nothing more.
std::string WfGeneralDlg::DetailsText(int index) const {
    const Participant& participant = *m_participants[index];
    std::string text =
        pf::LoadString(kRoleAccess) + participant.GetAllowedRoles().JoinNames() + "\r\n";
    switch (participant.GetMode()) {
        case Participant::kFromRole:
            text += pf::LoadString(kDefaultRole);
            text += participant.GetInitRole() != nullptr ? participant.GetInitRole()->GetName()
                                                         : pf::LoadString(kNoneText);
            break;
        case Participant::kFromQueue:
            text += pf::LoadString(kFromQueue);
            break;
        case Participant::kFromSources: {
            std::string sources;
            for (int32_t i = 0; i < participant.GetSourceCount(); ++i) {
                WfSource* source = participant.GetSourceAt(i);
                if (source == nullptr) continue;
                // The separator goes in only once something stands before it, so skipped null
                // sources leave no stray commas: sources A, null and B give "A, B".
                if (!sources.empty()) sources += ", ";
                sources += source->GetText(0).Str();
            }
            text += pf::LoadString(kInitializeFrom) +
                    (sources.empty() ? pf::LoadString(kNoneText) : sources);
            // An id of 0 means no object; an id that the process no longer knows gives null too,
            // and in both cases the line is left out.
            WfComponent* object = m_process != nullptr && participant.GetAvailableOn() != 0
                                      ? m_process->FindComponent(participant.GetAvailableOn())
                                      : nullptr;
            if (object != nullptr) {
                const std::string objectName = object->GetDisplayText(1);
                const std::string moment = participant.GetAvailableStep().Str();
                text += "\r\n";
                if (!moment.empty()) {
                    std::string shown = moment;
                    if (m_machine != nullptr) {
                        // A moment is stored by name and may be an act or a state, so acts are
                        // tried first and then states, where 0 means not found. If neither
                        // matches, or the match has no display text, the stored name is shown
                        // unchanged.
                        if (uint8_t act = m_machine->FindAct(moment.c_str(), 1)) {
                            if (const char* t = m_machine->GetActText(act, kDisplayForm)) shown = t;
                        } else if (uint8_t state = m_machine->FindState(moment.c_str(), 1)) {
                            if (const char* t = m_machine->GetStateText(state, kDisplayForm))
                                shown = t;
                        }
                    }
                    text += Formatted(kAvailableOnMoment, shown, objectName);
                } else {
                    text += Formatted(kAvailableOnObject, objectName);
                }
            }
            // Comments are part of the source description only, so the other modes never show
            // them.
            if (!participant.GetNotes().IsEmpty())
                text += "\r\n" + pf::LoadString(kComments) + participant.GetNotes().Str();
            break;
        }
        default:
            break;
    }
    return text;
}

void WfGeneralDlg::ShowDetails(int index) {
    SetDlgItemText(kDetailsTitle, pf::LoadString(kTitles[index]));
    for (int id : {kDetailsTitle, kDetailsLabel})
        if (pf::Window* label = GetDlgItem(id)) label->ShowWindow(pf::sw::kShow);
    // The text is built anew at each focus change, so it reflects the latest edits.
    SetDlgItemText(kDetails, DetailsText(index));
}

void WfGeneralDlg::HideDetails() {
    for (int id : {kDetailsTitle, kDetailsLabel})
        if (pf::Window* label = GetDlgItem(id)) label->ShowWindow(pf::sw::kHide);
    SetDlgItemText(kDetails, "");
}

// Runs when the focus leaves a role field: settles a mix of the general "anyone" word with other
// roles, brings the text into the participant copy, and shows the list again as the role set
// spells it. If the text already equals that spelling, only the details are hidden.
void WfGeneralDlg::LeaveRoleList(int index) {
    const int id = kCustomer + index;
    Participant& participant = *m_participants[index];
    std::string text = GetDlgItemText(id);
    if (text != participant.GetAllowedRoles().JoinNames()) {
        const std::string anyone = pf::LoadString(kAnyone);
        const std::vector<size_t> places = WholeWords(text, anyone);
        // The question arises only when the word stands among others; alone it is a valid list.
        // Yes reduces the list to that word, No takes the word out.
        if (text != anyone && !places.empty()) {
            const int answer =
                pf::MessageBox(this, pf::LoadString(kAskAnyone), pf::LoadString(kWarningCaption),
                               pf::kMbYesNo | pf::kMbIconQuestion | pf::kMbDefButton1);
            if (answer == pf::IDYES) {
                text = anyone;
            } else {
                // Erased from the last place to the first, because each removal shifts what
                // follows it. With places 0 and 10, removing the one at 0 first would make 10
                // point at the wrong text.
                for (auto at = places.rbegin(); at != places.rend(); ++at)
                    text.erase(*at, anyone.size());
            }
            // Written to the field because the UpdateData below reads the control and not the
            // local string.
            SetDlgItemText(id, text);
        }
        // When a check fails the participant copy's initial role and the typed text are left alone
        // for correction.
        if (UpdateData(true)) {
            if (participant.GetMode() == Participant::kFromRole) {
                // The initial role is chosen from the allowed ones, so it is set anew after the
                // list changes: the first role, or none when the list is empty or starts with the
                // general word, which names no particular role.
                BPRole* first = participant.GetAllowedRoles().GetAt(0);
                participant.SetInitRole(first != nullptr && first->GetName() != anyone ? first
                                                                                       : nullptr);
            }
            SetDlgItemText(id, participant.GetAllowedRoles().JoinNames());
        }
    }
    HideDetails();
}

bool WfGeneralDlg::OnSetActive() {
    // Leaving the page cleared the sheet's mark; edits still waiting set it again.
    if (m_dirty) SetModified(true);
    if (m_loop != nullptr) m_loop->SetStartPage(0);
    return pf::PropertyPage::OnSetActive();
}

bool WfGeneralDlg::OnKillActive() {
    SetModified(false);
    return pf::PropertyPage::OnKillActive();
}

void WfGeneralDlg::OnOK() {
    ApplyChanges();
    SetModified(false);
    pf::PropertyPage::OnOK();
}

// Writes the copies into the workflow, then brings the drawn loop up to date. It returns 1 even
// when there is nothing to write: a page never shown, no edits or no workflow.
int32_t WfGeneralDlg::ApplyChanges() {
    if (!m_initialized || !m_dirty || m_workflow == nullptr) return 1;
    m_workflow->SetName(m_name.c_str());
    m_workflow->SetShortName(m_shortName.c_str());
    // The moment procedures are named after the short name. A script that
    // cannot take a plain new header (a Function, or one with parameters)
    // keeps its own; the consistency check reports it by its name.
    m_workflow->NormaliseScriptNames();
    Participant* own[3] = {&m_workflow->GetCustomer(), &m_workflow->GetPerformer(),
                           &m_workflow->GetObservers()};
    for (int i = 0; i < 3; ++i) {
        own[i]->GetAllowedRoles().SetFromText(m_roleTexts[i].c_str());
        own[i]->CopyFrom(*m_participants[i]);
    }
    m_workflow->GetConditions() = m_conditions;
    m_workflow->GetNotes() = m_notesText;
    // Laid out after the names and participants are written, so the labels are arranged from the
    // new values.
    if (m_loop != nullptr) m_loop->LayoutLabels(nullptr, MapLoop::kAllLabels, 0, 0, 0);
    WfTemplate& ownTemplate = m_workflow->GetTemplate();
    // Rebuilding the loop is confined to a real change of template; other edits need only the
    // label layout above.
    if (ownTemplate.GetBaseTemplate() != m_template) {
        ownTemplate.SetBaseTemplate(m_template);
        if (m_loop != nullptr) {
            // Invalidated before and after the rebuild, so that both the area of the old shape and
            // that of the new one are repainted.
            m_loop->Invalidate(false, true);
            m_loop->InvalidateSize();
            m_loop->InitFromModel();
            m_loop->Invalidate(false, true);
            // The labels are measured and the links re-routed in the view's
            // port; a phased loop puts its links' ends back at the phases.
            MapPort* port = m_loop->GetMapPort();
            // The port is opened only if it was closed, and opened records that, so a port already
            // in use by the caller is not closed below. It also implies that port is not null.
            const bool opened = port != nullptr && !port->IsOpen() && port->Open();
            m_loop->LayoutLabels(port, MapLoop::kAllLabels, MapLoop::kAllLabels, 0, 0);
            const bool phased =
                m_template != nullptr && m_template->GetStyle() == WfWorkflow::kPhased;
            m_loop->UpdateLinkLabelPositions(port, phased ? 1 : 0);
            if (opened) port->Close();
        }
    }
    // A second call, such as OK after Apply, finds nothing to do until the next edit.
    m_dirty = false;
    return 1;
}
