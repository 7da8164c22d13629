/*
 * Lists named elements in a sorted list box and hands back the address of the chosen one. The
 * derived class's Fill adds the entries and names the element to select; OnInitDialog finds its
 * row, and OnOK turns the selected row back into an address. Each row carries its element as item
 * data, so sorting cannot separate text and element. m_result serves both ways: the current
 * element before OK, the chosen one after it. The elements stay the caller's and are never
 * dereferenced here.
 */
#include "app/common/SelectObjectDlg.h"

#include "app/common/DialogHelpers.h"
#include "platform/Font.h"
#include "platform/ListBox.h"

// The group's name and the count matter only for a hidden shape; a visible one gets its bare long
// name even inside groups.
std::string SelectShapeText(const SelectableShape& shape) {
    std::string text = shape.longName;
    if (shape.hidden)
        text += " (" + shape.outermostGroupName + (shape.enclosingGroups >= 2 ? " *)" : ")");
    return text;
}

SelectObjectDlg::SelectObjectDlg(pf::Window* parent, void* current, bool okFollowsSelection)
    : pf::Dialog(kTemplateId, parent),
      m_result(current),
      m_font(CreateDialogFont()),
      m_okFollowsSelection(okFollowsSelection) {}

// Defined here because the header only declares pf::Font, and unique_ptr needs the complete type
// to delete it.
SelectObjectDlg::~SelectObjectDlg() = default;

// A negative index means the entry was not added, so there is no row to attach the element to.
int SelectObjectDlg::Add(pf::ListBox& list, const std::string& text, void* element) {
    const int index = list.AddString(text);
    if (index >= 0) list.SetItemData(index, reinterpret_cast<std::uintptr_t>(element));
    return index;
}

bool SelectObjectDlg::OnInitDialog() {
    pf::Dialog::OnInitDialog();
    SetDialogFont(*this, m_font.get());
    auto* list = GetDlgItemAs<pf::ListBox>(kList);
    if (list == nullptr) return true;
    // Fill is called here and not in the constructor, where the derived part would not exist yet
    // and the virtual call could not reach it.
    void* select = Fill(*list);
    // The list is sorted: an index taken while adding moves as later entries
    // sort before it, so the element is looked up once all are in.
    int at = -1;
    // Without an element to select, `at` stays -1, which clears the selection. If an element is
    // listed twice, the later row wins.
    if (select != nullptr) {
        for (int i = 0; i < list->GetCount(); ++i)
            if (list->GetItemData(i) == reinterpret_cast<std::uintptr_t>(select)) at = i;
    }
    list->SetCurSel(at);
    if (m_okFollowsSelection)
        if (pf::Window* ok = GetDlgItem(pf::dlgid::kOk)) ok->EnableWindow(list->GetCurSel() >= 0);
    return true;
}

bool SelectObjectDlg::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    if (pf::LoWord(wParam) == kList) {
        auto* list = GetDlgItemAs<pf::ListBox>(kList);
        // A double click counts as OK only with a row selected; otherwise it goes on to the base.
        if (pf::HiWord(wParam) == pf::lbn::kDblClk && list != nullptr && list->GetCurSel() >= 0) {
            OnOK();
            return true;
        }
        if (pf::HiWord(wParam) == pf::lbn::kSelChange && m_okFollowsSelection && list != nullptr) {
            if (pf::Window* ok = GetDlgItem(pf::dlgid::kOk))
                ok->EnableWindow(list->GetCurSel() >= 0);
            return true;
        }
    }
    return pf::Dialog::OnCommand(wParam, lParam);
}

// m_result is set before the base closes the dialog. OK without a selected row gives null, not the
// former element.
void SelectObjectDlg::OnOK() {
    auto* list = GetDlgItemAs<pf::ListBox>(kList);
    const int sel = list != nullptr ? list->GetCurSel() : -1;
    m_result = sel >= 0 ? reinterpret_cast<void*>(list->GetItemData(sel)) : nullptr;
    pf::Dialog::OnOK();
}

namespace {
// Adds the named elements; answers the current one when it was listed.
void* FillNamed(pf::ListBox& list, const std::vector<SelectableObject>& objects, void* current,
                bool onlyKindOne, int (*add)(pf::ListBox&, const std::string&, void*)) {
    void* listed = nullptr;
    for (const SelectableObject& o : objects) {
        // A current element that is filtered out is not reported as listed: with a current entry
        // of kind 2 the data view opens with no selection and OK disabled.
        if (onlyKindOne && o.kind != 1) continue;
        add(list, o.name, o.element);
        if (o.element != nullptr && o.element == current) listed = current;
    }
    return listed;
}
// Does the work of SelectObjectDlg::Add as a free function, because FillNamed takes a plain
// function pointer and a member function cannot be passed as one.
int AddEntry(pf::ListBox& list, const std::string& text, void* element) {
    const int index = list.AddString(text);
    if (index >= 0) list.SetItemData(index, reinterpret_cast<std::uintptr_t>(element));
    return index;
}
}  // namespace

DataSelectObjectDlg::DataSelectObjectDlg(pf::Window* parent, std::vector<SelectableObject> entries,
                                         void* current)
    : SelectObjectDlg(parent, current, true), m_entries(std::move(entries)) {}

// m_result still holds the constructor's `current` here, since Fill runs before OnOK can replace
// it.
void* DataSelectObjectDlg::Fill(pf::ListBox& list) {
    return FillNamed(list, m_entries, m_result, true, &AddEntry);
}

SettingsSelectObjectDlg::SettingsSelectObjectDlg(pf::Window* parent,
                                                 std::vector<SelectableObject> objects,
                                                 void* current)
    : SelectObjectDlg(parent, current, true), m_objects(std::move(objects)) {}

void* SettingsSelectObjectDlg::Fill(pf::ListBox& list) {
    return FillNamed(list, m_objects, m_result, false, &AddEntry);
}

ScriptSelectObjectDlg::ScriptSelectObjectDlg(pf::Window* parent,
                                             std::vector<SelectableObject> objects, void* current)
    : SelectObjectDlg(parent, current, true), m_objects(std::move(objects)) {}

void* ScriptSelectObjectDlg::Fill(pf::ListBox& list) {
    return FillNamed(list, m_objects, m_result, false, &AddEntry);
}

MapSelectObjectDlg::MapSelectObjectDlg(pf::Window* mapView, std::vector<SelectableShape> shapes)
    : SelectObjectDlg(mapView, nullptr, false), m_shapes(std::move(shapes)) {}

// Row 0 is read only after all shapes are in: with "Review" added before "Approve", it is
// "Approve" that gets selected. An empty list selects nothing.
void* MapSelectObjectDlg::Fill(pf::ListBox& list) {
    for (const SelectableShape& s : m_shapes)
        if (s.listed) Add(list, SelectShapeText(s), s.shape);
    // The first entry in sort order.
    return list.GetCount() > 0 ? reinterpret_cast<void*>(list.GetItemData(0)) : nullptr;
}
