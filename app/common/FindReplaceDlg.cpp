/*
 * Collects what to search for and hands each request to the owner, which does the searching.
 * Create picks a template by owner kind and stores the text and owner, and OnInitDialog fills the
 * controls from them. Radio buttons only change the stored scope, while the action buttons call
 * the owner at once, and it reads the fields back through the getters. The stored scope and the
 * checked radio button must agree from the start.
 */
#include "app/common/FindReplaceDlg.h"

#include "app/common/DialogHelpers.h"
#include "foundation/VString.h"
#include "platform/Font.h"
#include "platform/Resources.h"

namespace findreplace {

std::string TemplateName(int ownerKind, bool findOnly) {
    switch (ownerKind) {
        case kDataView:
            return findOnly ? "ZTSDATAFINDDLG" : "ZTSDATAREPLACEDLG";
        case kScriptView:
            return findOnly ? "ZTSFINDDLG" : "ZTSREPLACEDLG";
        case kSettingsView:
            return findOnly ? "ZTSPROTOFINDDLG" : "ZTSPROTOREPLACEDLG";
        case kFormFieldsView:
            return findOnly ? "ZTSSPECFINDDLG" : std::string();
        default:
            return {};
    }
}

}  // namespace findreplace

using namespace findreplace;

FindReplaceDlg::FindReplaceDlg(int ownerKind, bool currentOnly)
    : m_ownerKind(ownerKind), m_font(CreateDialogFont()), m_currentOnly(currentOnly) {}

FindReplaceDlg::~FindReplaceDlg() = default;

bool FindReplaceDlg::Create(bool findOnly, std::string_view findWhat, pf::Window* parent,
                            FindReplaceOwner* owner) {
    const std::string name = TemplateName(m_ownerKind, findOnly);
    // An unknown kind, or a replace dialog for the form fields view, ends here before any member
    // changes.
    if (name.empty()) return false;
    const pf::DialogTemplate* t = pf::FindDialog(pf::ResId(name));
    if (t == nullptr) return false;
    // These must be set before the window is created, because OnInitDialog runs during creation
    // and reads the text.
    m_findOnly = findOnly;
    m_initialText = findWhat;
    m_owner = owner;
    if (!CreateIndirect(*t, parent)) return false;
    ShowWindow(pf::sw::kShow);
    return true;
}

void FindReplaceDlg::SetCloseCaption() {
    // Only the caption changes; the button keeps its id and still ends in OnCancel.
    SetDlgItemText(pf::dlgid::kCancel, LoadedString(7042).Str());
}

std::string FindReplaceDlg::GetFindString() const {
    return GetDlgItemText(kFindWhat);
}
std::string FindReplaceDlg::GetReplaceString() const {
    // A template without the replace field gives an empty text.
    return GetDlgItem(kReplaceWith) != nullptr ? GetDlgItemText(kReplaceWith) : std::string();
}
bool FindReplaceDlg::MatchCase() const {
    return IsDlgButtonChecked(kMatchCase) == 1;
}
bool FindReplaceDlg::MatchWholeWord() const {
    return GetDlgItem(kWholeWord) != nullptr && IsDlgButtonChecked(kWholeWord) == 1;
}

bool FindReplaceDlg::OnInitDialog() {
    pf::Dialog::OnInitDialog();
    SetDialogFont(*this, m_font.get());
    SetDlgItemText(kFindWhat, m_initialText);
    // Checking a button from code sends no click, so the scope is set beside it by hand.
    switch (m_ownerKind) {
        case kDataView:
            m_scope = kCurrentTable;
            CheckRadioButton(1069, 1070, 1069);
            break;
        case kScriptView:
        case kSettingsView:
            m_scope = kCurrentScript;
            CheckRadioButton(1066, 1068, 1066);
            break;
        case kFormFieldsView:
            m_scope = kCurrentSpec;
            CheckRadioButton(1062, 1064, 1062);
            break;
        default:
            break;
    }
    // Leaves the first button of the script and settings group as the only choice. The scope needs
    // no change, since the switch has already set it to kCurrentScript for those kinds.
    if (m_currentOnly) {
        CheckRadioButton(1066, 1068, 1066);
        if (pf::Window* w = GetDlgItem(1067)) w->EnableWindow(false);
        if (pf::Window* w = GetDlgItem(1068)) w->EnableWindow(false);
    }
    return true;
}

void FindReplaceDlg::Tell(Request request) {
    // Without an owner the request is dropped.
    if (m_owner != nullptr) m_owner->OnFindReplace(*this, request);
}

void FindReplaceDlg::OnOK() {
    // The default button searches; the dialog stays open.
    Tell(Request::kFindNext);
}

void FindReplaceDlg::OnCancel() {
    // The dialog is ended first, so the owner finds it closed when it hears kTerminate. Nothing
    // may use the dialog's members after that call, since the owner is then free to delete it.
    EndDialog(pf::dlgid::kCancel);
    Tell(Request::kTerminate);
}

bool FindReplaceDlg::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    const int id = pf::LoWord(wParam);
    // Other notifications can carry the same ids, so only clicks are handled here and the rest go
    // to the base class.
    if (pf::HiWord(wParam) == pf::bn::kClicked) {
        switch (id) {
            case kIncludeInherited:
                m_includeInherited = IsDlgButtonChecked(kIncludeInherited);
                return true;
            case 1062:
                m_scope = kCurrentSpec;
                return true;
            case 1063:
            // The middle buttons of two groups, 1062 to 1064 and 1066 to 1068, share one scope;
            // the owner kind tells the owner which objects are meant.
            case 1067:
                m_scope = kCurrentObject;
                return true;
            case 1064:
                m_scope = kAllSpecs;
                return true;
            case 1066:
                m_scope = kCurrentScript;
                return true;
            case 1068:
                m_scope = kAll;
                return true;
            case 1069:
                m_scope = kCurrentTable;
                return true;
            case 1070:
                m_scope = kAllTables;
                return true;
            case kReplace:
                Tell(Request::kReplace);
                return true;
            case kReplaceAll:
                Tell(Request::kReplaceAll);
                return true;
            default:
                break;
        }
    }
    return pf::Dialog::OnCommand(wParam, lParam);
}
