/*
 * Runs three option pages for a map view: display settings with their named sets, default fonts,
 * and default workflow sizes and style. Edits are held in page members; UpdateData moves them
 * between controls and members, OnCommand routes the notifications, and OnOK calls Apply, which
 * writes to the model, the view and the view's process. Apply does nothing until OnInitDialog has
 * set m_initialised. On each page m_applyMirror remembers a ticked apply box, so that OnSetActive
 * can bring back the modified flag that OnKillActive clears. On the general page the combo box and
 * m_names must hold the same names in the same order, because Apply reads the names from m_names
 * and the choice from the combo index.
 */
#include "app/OptionPages.h"

#include <algorithm>
#include <cstdio>

#include "MODEL/AppOptions.h"
#include "MODEL/WfAppModel.h"
#include "MODEL/WfBusProcess.h"
#include "app/OptionSetDialogs.h"
#include "app/common/DialogHelpers.h"
#include "app/common/FontSelect.h"
#include "foundation/TextCase.h"
#include "mapview/MapView.h"
#include "platform/ComboBox.h"
#include "platform/DDX.h"
#include "platform/ListBox.h"
#include "platform/Message.h"
#include "platform/Prompt.h"
#include "platform/Resources.h"
#include "shapes/MapFont.h"

namespace {

constexpr int kCurrentMapDefault = 3501;
constexpr int kWarning = 7008;
constexpr int kAskDefault = 3522;
constexpr int kAskReplace = 3523;

std::string MapDefaultName() {
    return pf::LoadString(kCurrentMapDefault);
}

// The comparison ignores case, so a typed name that differs from the resource text only in its
// capitals still means the map's own set and not a new named one.
bool IsMapDefault(const std::string& name) {
    return EqualNoCase(name, MapDefaultName());
}

// Blanks and tabs off both ends.
std::string Trimmed(const std::string& text) {
    // Text made only of blanks gives an empty string, which the callers treat as no entry:
    // OnSaveAs saves nothing, and a workflow width field keeps its earlier number.
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// ------------------------------------------------ the thirteen settings rows

struct Value {
    int textId;
    // The number kept in the settings field. It is not the position in the list: the fourth role
    // value sits at position 3 but has code 0, so positions must be turned into codes through this
    // table.
    int code;
};
// One line of the settings list. A check row has no values and stores 0 or 1; a list row offers
// its values and has a fallback for a stored code that it does not offer.
struct Row {
    int textId;
    bool check;
    std::vector<Value> values;
    int fallback;
};

// The position of a row here is its number in FieldOf and SetField and its index in the settings
// list, so a row that is added or moved must change both switches too. The row checks compare
// against kRowCount before indexing, which therefore must not exceed the number of rows here.
const std::vector<Row>& Rows() {
    static const std::vector<Value> roles = {{3517, 1}, {3518, 2}, {3519, 3}, {1078, 0}};
    static const std::vector<Row> rows = {
        {3502, true, {}, 0},
        {3503, false, {{3520, 1}, {3521, 2}, {1078, 0}}, 2},
        {3504, false, roles, 1},
        {3505, false, roles, 1},
        {3506, false, roles, 0},
        {3531, false, {{3520, 1}, {3521, 2}}, 2},
        {3507, false, {{3532, 1}, {3533, 2}, {1078, 0}}, 1},
        {3508, true, {}, 0},
        {3509, true, {}, 0},
        {3513, false, {{3510, 1}, {3511, 2}, {3519, 3}, {1078, 0}}, 0},
        {3512, true, {}, 0},
        {3514, true, {}, 0},
        {3515, false, {{3516, 1}, {3524, 2}, {3525, 3}, {1078, 0}}, 0},
    };
    return rows;
}

// Reads the field behind a row as an int, whatever its own width, so that callers can compare it
// with a value code. An unknown row reads as 0.
int FieldOf(const GeneralSettings& set, int row) {
    switch (row) {
        case 0:
            return set.ShowCOS;
        case 1:
            return set.ShowTitle;
        case 2:
            return set.ShowCustomer;
        case 3:
            return set.ShowPerformer;
        case 4:
            return set.ShowObservers;
        case 5:
            return set.ShowRoleNames;
        case 6:
            return set.ShowLinkLabels;
        case 7:
            return set.ShowNormalLinks;
        case 8:
            return set.ShowExceptionLinks;
        case 9:
            return set.CycleTimes;
        case 10:
            return set.ShowTextObjects;
        case 11:
            return set.PageBreaks;
        case 12:
            return set.DataIndicator;
        default:
            return 0;
    }
}

// The counterpart of FieldOf; the two switches must pair the same row with the same field. An
// unknown row changes nothing.
void SetField(GeneralSettings& set, int row, int value) {
    // Some fields are 16 bits wide and take this narrowed copy, the others take the int as it is.
    // The codes in the table run from 0 to 3, so nothing is lost.
    const auto small = static_cast<uint16_t>(value);
    switch (row) {
        case 0:
            set.ShowCOS = value;
            break;
        case 1:
            set.ShowTitle = small;
            break;
        case 2:
            set.ShowCustomer = small;
            break;
        case 3:
            set.ShowPerformer = small;
            break;
        case 4:
            set.ShowObservers = small;
            break;
        case 5:
            set.ShowRoleNames = small;
            break;
        case 6:
            set.ShowLinkLabels = small;
            break;
        case 7:
            set.ShowNormalLinks = value;
            break;
        case 8:
            set.ShowExceptionLinks = value;
            break;
        case 9:
            set.CycleTimes = small;
            break;
        case 10:
            set.ShowTextObjects = value;
            break;
        case 11:
            set.PageBreaks = value;
            break;
        case 12:
            set.DataIndicator = small;
            break;
        default:
            break;
    }
}

bool IsCheckRow(int row) {
    return row >= 0 && row < GeneralOptionsPage::kRowCount &&
           Rows()[static_cast<size_t>(row)].check;
}

// Not simply the opposite of IsCheckRow: for an index out of range, such as -1 when no row is
// selected, both answer false, and callers then leave the settings alone.
bool IsListRow(int row) {
    return row >= 0 && row < GeneralOptionsPage::kRowCount &&
           !Rows()[static_cast<size_t>(row)].check;
}

}  // namespace

// ===================================================================== General

GeneralOptionsPage::GeneralOptionsPage(MapView* view, WfAppModel* model)
    : pf::PropertyPage(kTemplateId), m_model(model), m_view(view), m_font(CreateDialogFont()) {}

GeneralOptionsPage::~GeneralOptionsPage() = default;

// Null both without a view and when the view has no process, so callers need only one test.
WfBusProcess* GeneralOptionsPage::Process() const {
    return m_view != nullptr ? m_view->GetProcess() : nullptr;
}

pf::ComboBox* GeneralOptionsPage::OptionsCombo() const {
    return GetDlgItemAs<pf::ComboBox>(kOptions);
}

// Shows or hides the value list together with its label. They are of use only while a list row is
// selected, as a check row is edited in the settings list itself.
void GeneralOptionsPage::ShowValues(bool show) {
    for (int id : {kValueLabel, kValues})
        if (pf::Window* control = GetDlgItem(id))
            control->ShowWindow(show ? pf::sw::kShow : pf::sw::kHide);
}

bool GeneralOptionsPage::OnInitDialog() {
    pf::PropertyPage::OnInitDialog();
    SetDialogFont(*this, m_font.get());
    pf::ComboBox* options = OptionsCombo();
    WfBusProcess* process = Process();
    // Leaving here keeps m_initialised unset, so a later Apply returns at once and writes nothing.
    if (options == nullptr || process == nullptr) return true;
    options->ResetContent();
    const std::string mapDefault = MapDefaultName();
    // The row for the map's current set is built from the process, not from the settings file. An
    // empty set name means that the map uses its own default, which is how Apply records that
    // choice.
    m_mapCurrent.CopyDisplayFrom(process->GetDisplayOptions());
    m_mapCurrent.name.Assign(process->GetDisplaySetName());
    bool hasPrivate = false;
    if (m_mapCurrent.name.IsEmpty()) {
        m_mapCurrent.name.Assign(mapDefault.c_str());
    } else {
        // The settings file keeps the map's set under its name as the map
        // shows it.
        if (m_model != nullptr) {
            // The test order matters: the comparison runs only when a set was loaded. A set that
            // is absent from the file, or differs from the map's, is written anew from the map.
            GeneralSettings stored(m_mapCurrent.name.Str().c_str());
            if (m_model->LoadOptionSet(stored) == 0 ||
                !GeneralSettings::Equals(stored, m_mapCurrent))
                m_model->SaveOptionSet(m_mapCurrent);
        }
        // Only a map on a named set can have its private default as a second entry. When the map
        // is on its default, that set is already entry 0 and a second one would list it twice.
        m_mapDefault.name.Assign(mapDefault.c_str());
        hasPrivate = process->GetGeneralSettings(m_mapDefault) != 0;
    }
    int entry = options->AddString(m_mapCurrent.name.Str());
    // The item data tells SelectSet where a set's values come from: m_mapCurrent, m_mapDefault, or
    // the settings file for a named set. Entry 0 holds the map's current set, and OnOK keeps it
    // so.
    options->SetItemData(entry, kMapCurrent);
    if (hasPrivate) {
        entry = options->AddString(mapDefault);
        options->SetItemData(entry, kMapDefault);
    }
    // Kept apart from m_mapCurrent because Apply hands the view the set that was last in force,
    // and by then m_mapCurrent already has the new values.
    GeneralSettings::CopyFrom(m_atStart, m_mapCurrent);
    if (m_model != nullptr) {
        const AppOptions& app = m_model->Options();
        for (int32_t i = 0; i < app.optionSetNames.GetCount(); ++i) {
            const VString* name = app.optionSetNames.At(i);
            if (name == nullptr) continue;
            bool listed = false;
            // The map's current set may also be among the model's names. Matching without regard
            // to case keeps it from being listed a second time.
            for (int k = 0; k < options->GetCount(); ++k)
                if (EqualNoCase(options->GetLBText(k), name->Str())) listed = true;
            if (listed) continue;
            GeneralSettings stored(name->Str().c_str());
            // A name whose set cannot be loaded gets the default values and is saved at once, so
            // that a later choice of this entry has something to load.
            if (m_model->LoadOptionSet(stored) == 0) {
                GeneralSettings::SetDefaults(stored);
                m_model->SaveOptionSet(stored);
            }
            entry = options->AddString(name->Str());
            options->SetItemData(entry, kNamedSet);
        }
    }
    m_names.clear();
    // Taken from the finished combo box, so both start in the same order. Save As, Delete and OnOK
    // must change the two together.
    for (int k = 0; k < options->GetCount(); ++k) m_names.push_back(options->GetLBText(k));
    m_optionIndex = 0;
    if (pf::Window* del = GetDlgItem(kDelete)) del->EnableWindow(false);
    GeneralSettings::CopyFrom(m_edited, m_mapCurrent);

    m_settings.SubclassDlgItem(kSettings, this);
    m_settings.SetItemHeight(0, m_settings.RowHeight());
    m_settings.ResetContent();
    for (const Row& row : Rows()) {
        const int index = m_settings.AddString(pf::LoadString(row.textId));
        // Check rows carry 0 or 1 as their state, which RefreshSettings fills in from the edited
        // set. The 2 marks a list row, and RefreshSettings leaves it as it is.
        m_settings.SetItemData(index, row.check ? 0 : 2);
    }
    m_settings.SetCurSel(0);
    RefreshSettings();
    // Row 0, selected just above, is a check row, so the page starts without the value list.
    ShowValues(false);
    UpdateData(false);
    m_initialised = 1;
    return true;
}

// The handlers depend on this exchange: they call UpdateData(true) first to get the current
// selections and UpdateData(false) after changing an index, or the controls would show the old
// one.
void GeneralOptionsPage::DoDataExchange(pf::DataExchange* dx) {
    pf::DDX_CBIndex(dx, kOptions, m_optionIndex);
    pf::DDX_LBIndex(dx, kValues, m_valueIndex);
    pf::DDX_Check(dx, kApplyCheck, m_apply);
}

// Gives the list position of the row's stored code, and may change m_edited on the way. Row 5
// offers codes 1 and 2 with fallback 2: a stored 0 is found in neither, so the field becomes 2 and
// the result is 1. The row must be a list row, since a check row has no values to search.
int GeneralOptionsPage::ValueIndexOf(int row) {
    const Row& r = Rows()[static_cast<size_t>(row)];
    const int code = FieldOf(m_edited, row);
    for (size_t i = 0; i < r.values.size(); ++i)
        if (r.values[i].code == code) return static_cast<int>(i);
    // A code the row does not offer shows as the row's fallback, which the
    // edited set takes.
    SetField(m_edited, row, r.fallback);
    for (size_t i = 0; i < r.values.size(); ++i)
        if (r.values[i].code == r.fallback) return static_cast<int>(i);
    return -1;
}

void GeneralOptionsPage::RefreshSettings() {
    for (int row = 0; row < kRowCount; ++row)
        if (IsCheckRow(row)) m_settings.SetItemData(row, FieldOf(m_edited, row) != 0 ? 1 : 0);
    const int selected = m_settings.GetCurSel();
    // The value position belongs to the selected row, so it is worked out again when another set
    // is loaded; otherwise the list would still show the previous set's value.
    if (IsListRow(selected)) m_valueIndex = ValueIndexOf(selected);
    UpdateData(false);
    m_settings.Invalidate();
    m_settings.UpdateWindow();
}

// Makes the set at this combo position the edited one, in place of any edits not yet saved or
// applied. The map's current set is the one kind that cannot be deleted, hence the switching of
// the Delete button.
void GeneralOptionsPage::SelectSet(int index) {
    pf::ComboBox* options = OptionsCombo();
    if (options == nullptr || index < 0 || index >= options->GetCount()) return;
    pf::Window* del = GetDlgItem(kDelete);
    const uintptr_t kind = options->GetItemData(index);
    if (kind == kMapCurrent) {
        if (del != nullptr) del->EnableWindow(false);
        GeneralSettings::CopyFrom(m_edited, m_mapCurrent);
    } else if (kind == kMapDefault) {
        if (del != nullptr) del->EnableWindow(true);
        GeneralSettings::CopyFrom(m_edited, m_mapDefault);
    } else {
        if (del != nullptr) del->EnableWindow(true);
        // The name has to be in place before the load, because LoadOptionSet is given nothing else
        // to tell which set is wanted. If there is no model or the load fails, the page shows the
        // default values.
        m_edited.name.Assign(options->GetLBText(index).c_str());
        if (m_model == nullptr || m_model->LoadOptionSet(m_edited) == 0)
            GeneralSettings::SetDefaults(m_edited);
    }
    RefreshSettings();
}

void GeneralOptionsPage::OnOptionChange() {
    UpdateData(true);
    if (m_optionIndex < 0) {
        if (pf::Window* del = GetDlgItem(kDelete)) del->EnableWindow(false);
    } else {
        SelectSet(m_optionIndex);
    }
    UpdateData(false);
}

void GeneralOptionsPage::OnSaveAs() {
    UpdateData(true);
    pf::ComboBox* options = OptionsCombo();
    if (options == nullptr || m_optionIndex < 0) return;
    NewSectionDlg dialog(this, options->GetLBText(m_optionIndex));
    // A cancelled dialog and a blank name both end as an empty string; nothing is saved then, and
    // only the controls are refreshed below.
    const std::string name =
        dialog.DoModal() == pf::IDOK ? Trimmed(dialog.GetName()) : std::string();
    if (!name.empty()) {
        const std::string mapDefault = MapDefaultName();
        // Any spelling of the map default's name is replaced by the resource text, so the exact
        // comparisons with mapDefault further down are enough.
        const std::string setName = IsMapDefault(name) ? mapDefault : name;
        int found = -1;
        for (int k = 0; k < options->GetCount(); ++k)
            if (EqualNoCase(options->GetLBText(k), name)) found = k;
        WfBusProcess* process = Process();
        // The map's private set lives in the process as well as in the page, so both copies are
        // updated here, at the time of saving and not at the next apply.
        auto keepAsMapDefault = [&] {
            GeneralSettings::CopyFrom(m_mapDefault, m_edited);
            if (process != nullptr) process->SetGeneralSettings(m_mapDefault);
        };
        // A new name gets a new entry, which becomes the selected one. Appending to m_names is
        // right only as long as the combo box puts the new string last.
        if (found < 0) {
            m_edited.name.Assign(setName.c_str());
            const int entry = options->AddString(setName);
            m_optionIndex = entry;
            if (setName == mapDefault) {
                options->SetItemData(entry, kMapDefault);
                keepAsMapDefault();
            } else {
                options->SetItemData(entry, kNamedSet);
            }
            m_names.push_back(setName);
            if (m_model != nullptr) m_model->SaveOptionSet(m_edited);
        } else {
            // Entry 0 is the set the map uses now, so replacing it has a question of its own;
            // other entries share the general one. Nothing is overwritten unless the answer is
            // Yes.
            const int question = found == 0 ? kAskDefault : kAskReplace;
            if (pf::MessageBox(this, pf::LoadString(question), pf::LoadString(kWarning),
                               pf::kMbYesNo | pf::kMbIconQuestion) == pf::IDYES) {
                m_edited.name.Assign(setName.c_str());
                if (found == 0) {
                    if (m_model != nullptr) m_model->SaveOptionSet(m_edited);
                    // SelectSet reads entry 0 from m_mapCurrent and not from the file, so the
                    // saved values must go there too, or choosing the entry again would bring back
                    // the old ones.
                    GeneralSettings::CopyFrom(m_mapCurrent, m_edited);
                    options->DeleteString(0);
                    options->InsertString(0, setName);
                    options->SetItemData(0, kMapCurrent);
                    m_names[0] = setName;
                } else {
                    // The entry is taken out and put back at the same position to take on the
                    // spelling just typed, so "sales" can become "Sales". Its item data goes with
                    // the old entry and must be set again.
                    options->DeleteString(found);
                    options->InsertString(found, setName);
                    if (setName == mapDefault) {
                        options->SetItemData(found, kMapDefault);
                        keepAsMapDefault();
                    } else {
                        options->SetItemData(found, kNamedSet);
                    }
                    m_names[static_cast<size_t>(found)] = setName;
                    if (m_model != nullptr) m_model->SaveOptionSet(m_edited);
                }
                if (GetSheet() != nullptr) CancelToClose();
            }
            m_optionIndex = found;
        }
    }
    UpdateData(false);
    if (pf::Window* list = OptionsCombo()) GotoDlgCtrl(list);
    // Compares the kind of the entry, not its position, by the same rule as SelectSet.
    if (pf::Window* del = GetDlgItem(kDelete))
        del->EnableWindow(m_optionIndex >= 0 && options->GetItemData(m_optionIndex) != kMapCurrent);
}

void GeneralOptionsPage::OnDelete() {
    UpdateData(true);
    pf::ComboBox* options = OptionsCombo();
    if (options == nullptr || m_optionIndex < 0 || m_optionIndex >= options->GetCount()) return;
    // Because this entry cannot go, the list keeps at least one set and the choice of a neighbour
    // below has something to select.
    if (options->GetItemData(m_optionIndex) == kMapCurrent) return;
    // The set's section stays in the settings file; the name leaves the
    // model's list at the next apply.
    options->DeleteString(m_optionIndex);
    // If the map's private default is the set removed, Apply no longer finds its name here and
    // clears the process's mark that such a set is present.
    m_names.erase(m_names.begin() + m_optionIndex);
    // Selects the entry above the deleted one: deleting entry 3 selects 2, deleting entry 1
    // selects 0. SelectSet is called directly to load that entry's values into the page.
    m_optionIndex = std::max(0, m_optionIndex - 1);
    options->SetCurSel(m_optionIndex);
    SelectSet(m_optionIndex);
}

void GeneralOptionsPage::OnSettingChange() {
    UpdateData(true);
    const int row = m_settings.GetCurSel();
    pf::ListBox* values = GetDlgItemAs<pf::ListBox>(kValues);
    if (IsListRow(row) && values != nullptr) {
        // The value list is shared by the list rows, so it is refilled for each selection. The
        // position is computed after that, and UpdateData(false) then selects it in the new
        // contents.
        values->ResetContent();
        for (const Value& v : Rows()[static_cast<size_t>(row)].values)
            values->AddString(pf::LoadString(v.textId));
        m_valueIndex = ValueIndexOf(row);
        ShowValues(true);
    } else {
        ShowValues(false);
    }
    UpdateData(false);
    MarkModifiedIfApply();
}

void GeneralOptionsPage::OnValueChange() {
    UpdateData(true);
    const int row = m_settings.GetCurSel();
    if (IsListRow(row) && m_valueIndex >= 0) {
        const auto& values = Rows()[static_cast<size_t>(row)].values;
        // The position in the value list is turned into its code here. In row 1 the third value,
        // position 2, stores code 0.
        if (m_valueIndex < static_cast<int>(values.size()))
            SetField(m_edited, row, values[static_cast<size_t>(m_valueIndex)].code);
    }
    MarkModifiedIfApply();
}

void GeneralOptionsPage::OnCheckToggled() {
    UpdateData(true);
    const int row = m_settings.GetCurSel();
    // The list box holds the row's state in its item data; this copies it into the edited set,
    // which is what gets saved and applied. The value list is hidden because the row has no
    // values.
    if (IsCheckRow(row)) SetField(m_edited, row, m_settings.GetItemData(row) == 1 ? 1 : 0);
    ShowValues(false);
    UpdateData(false);
}

void GeneralOptionsPage::OnApplyCheck() {
    UpdateData(true);
    m_applyMirror = m_apply;
    if (m_applyMirror != 0) SetModified(true);
}

// Changes mark the page as modified only while the apply box is ticked; with the box clear they
// wait in m_edited for OnOK.
void GeneralOptionsPage::MarkModifiedIfApply() {
    if (m_apply != 0) SetModified(true);
}

bool GeneralOptionsPage::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    const int id = pf::LoWord(wParam);
    const unsigned code = pf::HiWord(wParam);
    switch (id) {
        case kOptions:
            if (code == pf::cbn::kSelChange) OnOptionChange();
            return true;
        case kSaveAs:
            if (code == pf::bn::kClicked) OnSaveAs();
            return true;
        case kDelete:
            if (code == pf::bn::kClicked) OnDelete();
            return true;
        case kApplyCheck:
            if (code == pf::bn::kClicked) OnApplyCheck();
            return true;
        // Two notifications arrive from this list: a switched check box changes the edited set,
        // while a new selection only decides which values are offered.
        case kSettings:
            if (code == OptionCheckListBox::kCheckToggled) {
                OnCheckToggled();
            } else if (code == pf::lbn::kSelChange) {
                OnSettingChange();
            }
            return true;
        case kValues:
            if (code == pf::lbn::kSelChange) OnValueChange();
            return true;
        default:
            return pf::PropertyPage::OnCommand(wParam, lParam);
    }
}

bool GeneralOptionsPage::OnSetActive() {
    SetModified(m_applyMirror != 0);
    return pf::PropertyPage::OnSetActive();
}

bool GeneralOptionsPage::OnKillActive() {
    SetModified(false);
    return pf::PropertyPage::OnKillActive();
}

void GeneralOptionsPage::OnOK() {
    UpdateData(true);
    // Apply must run before the entries are moved, since it looks up the chosen set by
    // m_optionIndex in the present order of m_names.
    Apply();
    pf::ComboBox* options = OptionsCombo();
    // The set just applied is now the map's current one and moves to the top. With A, B, C and
    // index 2 the order becomes C, A, B; A, until now the current set, stands at 1 and gets the
    // kind its name calls for. An index of 0 needs no move.
    if (options != nullptr && m_optionIndex > 0 && m_optionIndex < options->GetCount()) {
        const std::string moved = options->GetLBText(m_optionIndex);
        options->DeleteString(m_optionIndex);
        m_names.erase(m_names.begin() + m_optionIndex);
        options->InsertString(0, moved);
        options->SetItemData(0, kMapCurrent);
        m_names.insert(m_names.begin(), moved);
        options->SetItemData(1, IsMapDefault(options->GetLBText(1)) ? kMapDefault : kNamedSet);
    }
    GeneralSettings::CopyFrom(m_mapCurrent, m_edited);
    m_optionIndex = 0;
    if (options != nullptr) options->SetCurSel(0);
    // Reloads the edited set from m_mapCurrent, which was updated just above, and disables Delete
    // for the entry now on top.
    SelectSet(0);
    if (m_applyMirror != 0 && GetSheet() != nullptr) CancelToClose();
    m_applyMirror = 0;
    SetModified(false);
    pf::PropertyPage::OnOK();
}

void GeneralOptionsPage::Apply() {
    WfBusProcess* process = Process();
    if (m_initialised == 0 || process == nullptr) return;
    // No selection, -1, counts as entry 0, the map's current set.
    const int selected = std::max(0, m_optionIndex);
    if (m_model != nullptr) m_model->Options().CopyDisplayFrom(m_edited);
    process->GetDisplayOptions().CopyDisplayFrom(m_edited);
    process->SetModified(1, 0);
    AppOptions* app = m_model != nullptr ? &m_model->Options() : nullptr;
    // The model's list is emptied and built again from m_names in the loop below. This is how
    // names deleted on the page disappear from it and new ones get in.
    if (app != nullptr) app->ClearOptionSetNames();
    // Stays 0 when the map default is chosen; for a named set it becomes the name's place in the
    // model's list, counted from 1. With the map default, A and B in m_names and entry 2 selected,
    // B is the second name added, so this is 2 and chosen is B.
    int defaultOption = 0;
    std::string chosen;
    bool privateRemains = false;
    for (size_t i = 0; i < m_names.size(); ++i) {
        const std::string name = Trimmed(m_names[i]);
        if (IsMapDefault(name)) {
            if (static_cast<int>(i) == selected) {
                defaultOption = 0;
                chosen.clear();
            } else {
                privateRemains = true;
                if (i == 0) {
                    // As entry 0 the map default has its values in m_mapCurrent, and m_mapDefault
                    // may never have been filled. They are copied before m_mapCurrent takes the
                    // new set after the loop; swapping the two would store the wrong values as the
                    // private default.
                    m_mapDefault.CopyDisplayFrom(m_mapCurrent);
                }
                m_mapDefault.name.Assign(MapDefaultName().c_str());
                process->SetGeneralSettings(m_mapDefault);
                if (m_model != nullptr) m_model->SaveOptionSet(m_mapDefault);
            }
        } else if (app != nullptr) {
            app->AddOptionSetName(name.c_str());
            if (static_cast<int>(i) == selected) {
                defaultOption = app->optionSetNames.GetCount();
                chosen = name;
            }
        } else if (static_cast<int>(i) == selected) {
            chosen = name;
        }
    }
    GeneralSettings::CopyFrom(m_mapCurrent, m_edited);
    // The private set counts as present only if the map default is still listed but not chosen.
    // When it is chosen, its values are already the process's display options.
    if (!privateRemains) process->SetGeneralSettingsPresent(0);
    if (app != nullptr) {
        app->DefaultOption = static_cast<uint16_t>(defaultOption);
        m_model->SaveOptionSet(m_edited);
        // Both numbers are set before SaveOptions, so that the saved options agree with the
        // rebuilt list.
        app->NumberOfOptions = static_cast<uint16_t>(app->optionSetNames.GetCount());
        m_model->SaveOptions();
    }
    // Empty for the map default, which OnInitDialog reads back as such.
    process->GetDisplaySetName().Assign(chosen.c_str());
    // The view gets the earlier set for comparison, so m_atStart may take the new values only
    // after this call. The flag passes on whether the apply box is ticked.
    if (m_view != nullptr) m_view->ApplyDisplayOptions(m_atStart, m_apply != 0);
    GeneralSettings::CopyFrom(m_atStart, m_edited);
    m_atStart.name.Assign(chosen.c_str());
}

// =============================================================== Default Fonts

namespace {

struct TextType {
    int textId;
    ShapeView::FontKind kind;
};
// The position here is the line in the list of text types and also the index into the page's font,
// description and flag arrays. Apply picks the setters by kind, so the order may change as long as
// text and kind stay paired.
constexpr TextType kTypes[DefaultFontsPage::kTypeCount] = {
    {3512, ShapeView::kTextFont},      {3503, ShapeView::kNamesFont},
    {3531, ShapeView::kRolesFont},     {3502, ShapeView::kConditionsFont},
    {3507, ShapeView::kLinkLabelFont}, {3513, ShapeView::kCycleFont},
};

}  // namespace

DefaultFontsPage::DefaultFontsPage(MapView* view, WfAppModel* model)
    : pf::PropertyPage(kTemplateId), m_view(view), m_model(model), m_font(CreateDialogFont()) {}

DefaultFontsPage::~DefaultFontsPage() = default;

std::string DefaultFontsPage::DescribeFont(const MapFont& font) {
    // Room enough for a blank, the longest 32-bit number with its sign and the closing zero, 13
    // characters in all.
    char size[16];
    std::snprintf(size, sizeof size, " %d", static_cast<int>(font.GetSize()));
    std::string text = font.GetFaceName() + size;
    if (font.IsBold()) text += " " + pf::LoadString(8228);
    if (font.IsItalic()) text += " " + pf::LoadString(8229);
    return text;
}

bool DefaultFontsPage::OnInitDialog() {
    SetDialogFont(*this, m_font.get());
    pf::PropertyPage::OnInitDialog();
    SetDialogFont(*this, m_font.get());
    pf::ListBox* types = GetDlgItemAs<pf::ListBox>(kTextTypes);
    if (types != nullptr) types->ResetContent();
    for (int i = 0; i < kTypeCount; ++i) {
        const auto at = static_cast<size_t>(i);
        if (types != nullptr) types->AddString(pf::LoadString(kTypes[i].textId));
        // The page works on its own copies, so a font picked here does not touch the map before
        // Apply. Arial 10 remains only where the view has no font for the kind.
        m_owned[at] = std::make_unique<MapFont>("Arial", 10);
        // m_fonts is the pointer the page works with, m_owned the ownership. They name the same
        // object until Apply passes the font to the view, after which m_owned is empty and m_fonts
        // still points to it.
        m_fonts[at] = m_owned[at].get();
        if (m_view != nullptr)
            if (MapFont* current = m_view->GetDefaultFont(kTypes[i].kind))
                current->CopyTo(m_fonts[at]);
        m_descriptions[at] = DescribeFont(*m_fonts[at]);
    }
    if (m_type >= 0 && m_type < kTypeCount)
        m_description = m_descriptions[static_cast<size_t>(m_type)];
    UpdateData(false);
    m_initialised = 1;
    return true;
}

void DefaultFontsPage::DoDataExchange(pf::DataExchange* dx) {
    pf::DDX_LBIndex(dx, kTextTypes, m_type);
    pf::DDX_Text(dx, kDescription, m_description);
    pf::DDX_Check(dx, kApplyCheck, m_apply);
}

void DefaultFontsPage::OnSelectFont() {
    UpdateData(true);
    if (m_type < 0 || m_type >= kTypeCount) return;
    const auto at = static_cast<size_t>(m_type);
    // A font the view took at an earlier Apply Now is the view's: the
    // choice goes into a new copy the page owns until the next apply.
    if (m_handedOver[at] != 0 && m_fonts[at] != nullptr) {
        m_owned[at] = std::make_unique<MapFont>("Arial", 10);
        m_fonts[at]->CopyTo(m_owned[at].get());
        m_fonts[at] = m_owned[at].get();
        m_handedOver[at] = 0;
    }
    MapFont* font = m_fonts[at];
    // If no font is picked, the description and the changed flag stay as they were. After an
    // earlier apply the fresh copy made above stays in use; it equals the view's font, and the
    // next apply hands it over.
    if (font == nullptr || !SelectFont(*font, this, 4, 72, static_cast<int32_t>(font->GetSize())))
        return;
    m_descriptions[at] = DescribeFont(*m_fonts[at]);
    m_description = m_descriptions[at];
    m_changed[at] = 1;
    UpdateData(false);
}

void DefaultFontsPage::OnTextTypeChange() {
    UpdateData(true);
    if (m_type >= 0 && m_type < kTypeCount) {
        m_description = m_descriptions[static_cast<size_t>(m_type)];
        UpdateData(false);
    }
}

bool DefaultFontsPage::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    const int id = pf::LoWord(wParam);
    const unsigned code = pf::HiWord(wParam);
    if (id == kSelect && code == pf::bn::kClicked) {
        OnSelectFont();
        return true;
    }
    if (id == kTextTypes && code == pf::lbn::kSelChange) {
        OnTextTypeChange();
        return true;
    }
    if (id == kApplyCheck && code == pf::bn::kClicked) {
        UpdateData(true);
        m_applyMirror = m_apply;
        if (m_applyMirror != 0) SetModified(true);
        return true;
    }
    return pf::PropertyPage::OnCommand(wParam, lParam);
}

bool DefaultFontsPage::OnSetActive() {
    SetModified(m_applyMirror != 0);
    return pf::PropertyPage::OnSetActive();
}

bool DefaultFontsPage::OnKillActive() {
    SetModified(false);
    return pf::PropertyPage::OnKillActive();
}

void DefaultFontsPage::OnOK() {
    UpdateData(true);
    Apply();
    if (m_applyMirror != 0 && GetSheet() != nullptr) CancelToClose();
    m_applyMirror = 0;
    SetModified(false);
    pf::PropertyPage::OnOK();
}

void DefaultFontsPage::Apply() {
    if (m_initialised == 0) return;
    for (int i = 0; i < kTypeCount; ++i) {
        const auto at = static_cast<size_t>(i);
        MapFont* font = m_fonts[at];
        // The model receives the fonts of all types, changed or not, because SaveFonts below
        // stores them as the defaults. The view gets only those picked on this page.
        if (m_model != nullptr) {
            switch (kTypes[i].kind) {
                case ShapeView::kTextFont:
                    m_model->SetDefaultTextFont(font);
                    break;
                case ShapeView::kNamesFont:
                    m_model->SetDefaultFont(font);
                    break;
                case ShapeView::kRolesFont:
                    m_model->SetDefaultRoleFont(font);
                    break;
                case ShapeView::kConditionsFont:
                    m_model->SetDefaultCosFont(font);
                    break;
                case ShapeView::kLinkLabelFont:
                    m_model->SetDefaultLabelFont(font);
                    break;
                case ShapeView::kCycleFont:
                    m_model->SetDefaultCycleFont(font);
                    break;
            }
        }
        // Skipping here also skips the release further down, so a font that the view did not get
        // stays owned by the page and is freed with it.
        if (m_changed[at] == 0 || m_view == nullptr) continue;
        // The view takes the font over; a second apply hands it the same
        // object again, which it keeps.
        switch (kTypes[i].kind) {
            case ShapeView::kTextFont:
                m_view->SetAnnotationFont(font);
                break;
            case ShapeView::kNamesFont:
                m_view->SetComponentNameFont(font);
                break;
            case ShapeView::kRolesFont:
                m_view->SetWorkflowRoleFont(font);
                break;
            case ShapeView::kConditionsFont:
                m_view->SetConditionFont(font);
                break;
            case ShapeView::kLinkLabelFont:
                m_view->SetLinkLabelFont(font);
                break;
            case ShapeView::kCycleFont:
                m_view->SetCycleTimeFont(font);
                break;
        }
        (void)m_owned[at].release();
        m_handedOver[at] = 1;
    }
    if (m_model != nullptr) m_model->SaveFonts();
    if (m_view != nullptr && m_view->GetProcess() != nullptr)
        m_view->GetProcess()->SetModified(1, 0);
    if (m_apply != 0 && m_view != nullptr) m_view->ApplyDefaultFonts();
}

// =========================================================== Workflow Defaults

WorkflowDefaultsPage::WorkflowDefaultsPage(MapView* view, WfAppModel* model)
    : pf::PropertyPage(kTemplateId), m_model(model), m_view(view), m_font(CreateDialogFont()) {
    WfBusProcess* process = view != nullptr ? view->GetProcess() : nullptr;
    if (process != nullptr) {
        m_primaryWidth = process->GetPWfWidth();
        m_primaryHeight = process->GetPWfHeight();
        m_otherWidth = process->GetNWfWidth();
        m_otherHeight = process->GetNWfHeight();
        const int16_t style = process->GetWfStyle();
        // The stored style and the radio position run opposite ways: style 1 is button 0 and style
        // 0 is button 1. Any other style gives -1, which matches neither button. Apply turns the
        // position back.
        m_style = style == 1 ? 0 : style == 0 ? 1 : -1;
    }
}

WorkflowDefaultsPage::~WorkflowDefaultsPage() = default;

bool WorkflowDefaultsPage::OnInitDialog() {
    pf::PropertyPage::OnInitDialog();
    SetDialogFont(*this, m_font.get());
    m_initialised = 1;
    return true;
}

// The widths must lie between 80 and 800. A failed check makes UpdateData return false, and OnOK
// then stops before anything is applied.
void WorkflowDefaultsPage::DoDataExchange(pf::DataExchange* dx) {
    pf::DDX_Text(dx, kPrimaryWidth, m_primaryWidth);
    pf::DDV_MinMaxInt(dx, m_primaryWidth, 80, 800);
    pf::DDX_Text(dx, kOtherWidth, m_otherWidth);
    pf::DDV_MinMaxInt(dx, m_otherWidth, 80, 800);
    pf::DDX_Text(dx, kPrimaryHeight, m_primaryHeight);
    pf::DDX_Text(dx, kOtherHeight, m_otherHeight);
    pf::DDX_Radio(dx, kIconic, m_style);
    pf::DDX_Check(dx, kApplySize, m_applySize);
    pf::DDX_Check(dx, kApplyStyle, m_applyStyle);
}

void WorkflowDefaultsPage::OnWidthKillFocus() {
    // The heights follow the widths as typed; the range is checked when the
    // page is left or applied, so leaving a field asks nothing.
    auto width = [this](int id, int fallback) {
        const std::string text = Trimmed(GetDlgItemText(id));
        char* end = nullptr;
        const long value = std::strtol(text.c_str(), &end, 10);
        // The text counts only if all of it is a number: "120" gives 120, while "12a" or an empty
        // field gives the fallback, the width held so far.
        return !text.empty() && end != nullptr && *end == '\0' ? static_cast<int>(value) : fallback;
    };
    m_primaryWidth = width(kPrimaryWidth, m_primaryWidth);
    m_otherWidth = width(kOtherWidth, m_otherWidth);
    // The height is half the width, rounded down: 175 * 80 is 14000, and divided by 160 gives 87.
    // The multiplication has to come first, as 80 / 160 in whole numbers is 0.
    m_primaryHeight = m_primaryWidth * 80 / 160;
    m_otherHeight = m_otherWidth * 80 / 160;
    SetDlgItemText(kPrimaryHeight, std::to_string(m_primaryHeight));
    SetDlgItemText(kOtherHeight, std::to_string(m_otherHeight));
}

void WorkflowDefaultsPage::OnApplyCheck() {
    // The two boxes are read directly, because UpdateData would run the width checks as well and a
    // tick could then fail over a half-typed width.
    m_applySize = IsDlgButtonChecked(kApplySize) != 0 ? 1 : 0;
    m_applyStyle = IsDlgButtonChecked(kApplyStyle) != 0 ? 1 : 0;
    // One mirror serves both boxes: the page counts as modified on its return if either of them is
    // ticked.
    m_applyMirror = m_applySize != 0 || m_applyStyle != 0 ? 1 : 0;
    if (m_applyMirror != 0) SetModified(true);
}

bool WorkflowDefaultsPage::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    const int id = pf::LoWord(wParam);
    const unsigned code = pf::HiWord(wParam);
    if ((id == kPrimaryWidth || id == kOtherWidth) && code == pf::en::kKillFocus) {
        OnWidthKillFocus();
        return true;
    }
    if ((id == kApplySize || id == kApplyStyle) && code == pf::bn::kClicked) {
        OnApplyCheck();
        return true;
    }
    return pf::PropertyPage::OnCommand(wParam, lParam);
}

bool WorkflowDefaultsPage::OnSetActive() {
    SetModified(m_applyMirror != 0);
    return pf::PropertyPage::OnSetActive();
}

bool WorkflowDefaultsPage::OnKillActive() {
    SetModified(false);
    return pf::PropertyPage::OnKillActive();
}

void WorkflowDefaultsPage::OnOK() {
    // With a width out of range the page leaves at once: nothing is written, the flags stay, and
    // the base class's OnOK is not reached.
    if (!UpdateData(true)) return;
    Apply();
    if (m_applyMirror != 0 && GetSheet() != nullptr) CancelToClose();
    m_applyMirror = 0;
    SetModified(false);
    pf::PropertyPage::OnOK();
}

void WorkflowDefaultsPage::Apply() {
    if (m_initialised == 0) return;
    // Button 0 is stored as style 1; any other position, -1 included, is stored as style 0.
    const int16_t style = m_style == 0 ? 1 : 0;
    // The sizes are kept in 16 bits. The widths have passed the range check in OnOK, at most 800,
    // so they fit.
    const auto pw = static_cast<int16_t>(m_primaryWidth),
               ph = static_cast<int16_t>(m_primaryHeight);
    const auto nw = static_cast<int16_t>(m_otherWidth), nh = static_cast<int16_t>(m_otherHeight);
    if (m_model != nullptr) {
        AppOptions& app = m_model->Options();
        app.PWfWidth = pw;
        app.PWfHeight = ph;
        app.NWfWidth = nw;
        app.NWfHeight = nh;
        app.WfStyle = style;
    }
    WfBusProcess* process = m_view != nullptr ? m_view->GetProcess() : nullptr;
    if (process != nullptr) {
        // The new defaults go to the process whether or not a box is ticked. The boxes decide only
        // whether the view is asked to apply size, style or both.
        process->SetWorkflowDefaults(pw, ph, nw, nh, style);
        process->SetModified(1, 0);
    }
    if ((m_applySize != 0 || m_applyStyle != 0) && m_view != nullptr)
        m_view->ApplyWorkflowDefaults(m_applySize != 0, m_applyStyle != 0);
}
