#pragma once
// The one modeless find (or find and replace) dialog of the data, script,
// protocol settings and form fields views. Beside the text, the letter case
// and the whole-word box it offers a search scope (radio buttons per owner
// kind) and, for protocols, whether inherited settings are searched too.
// The owning view keeps at most one, hears its requests through
// FindReplaceOwner and reads the scope and options from the dialog.
#include <memory>
#include <string>
#include <string_view>

#include "platform/Dialog.h"

namespace pf {
class Font;
}

class FindReplaceDlg;

namespace findreplace {
// Owner kinds.
constexpr int kDataView = 1;
constexpr int kScriptView = 2;
constexpr int kSettingsView = 3;
constexpr int kFormFieldsView = 4;
// Scopes.
constexpr int kCurrentScript = 0;  // "Current Script Only" / "Current Protocol Only"
constexpr int kCurrentObject =
    1;                   // "Current Object Scripts" / "Current Workflow Protocols" / "... Specs"
constexpr int kAll = 2;  // "All Scripts" / "All Protocols"
constexpr int kCurrentTable = 3;
constexpr int kAllTables = 4;
constexpr int kCurrentSpec = 5;
constexpr int kAllSpecs = 6;
// Control ids of the templates.
constexpr int kFindWhat = 1152;
constexpr int kReplaceWith = 1153;
constexpr int kMatchCase = 1041;
constexpr int kWholeWord = 1040;
constexpr int kIncludeInherited = 1047;
constexpr int kReplace = 1024;
constexpr int kReplaceAll = 1025;
enum class Request { kFindNext, kReplace, kReplaceAll, kTerminate };
// The template of an owner kind for find or replace; empty when the kind has
// none (the form fields view has no replace dialog).
std::string TemplateName(int ownerKind, bool findOnly);
}  // namespace findreplace

// What the owning view implements: one call per request, the dialog's
// fields read from it then. After kTerminate the dialog is closed; the view
// may delete it once the call has returned.
class FindReplaceOwner {
public:
    virtual void OnFindReplace(FindReplaceDlg& dialog, findreplace::Request request) = 0;

protected:
    ~FindReplaceOwner() = default;
};

class FindReplaceDlg : public pf::Dialog {
public:
    FindReplaceDlg(int ownerKind, bool currentOnly);
    ~FindReplaceDlg() override;

    // Opens the dialog of the owner's kind, modeless, over `parent`.
    bool Create(bool findOnly, std::string_view findWhat, pf::Window* parent,
                FindReplaceOwner* owner);
    // The Cancel button reads "Close" (after the first search).
    void SetCloseCaption();

    int GetScope() const { return m_scope; }
    int GetIncludeInherited() const { return m_includeInherited; }
    int GetOwnerKind() const { return m_ownerKind; }
    bool IsFindOnly() const { return m_findOnly; }
    std::string GetFindString() const;
    std::string GetReplaceString() const;
    bool MatchCase() const;
    bool MatchWholeWord() const;
    bool SearchDown() const { return true; }

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;

private:
    void Tell(findreplace::Request request);

    int m_ownerKind;
    int m_scope = 0;
    std::unique_ptr<pf::Font> m_font;
    int m_includeInherited = 0;
    bool m_currentOnly;
    bool m_findOnly = true;
    std::string m_initialText;
    FindReplaceOwner* m_owner = nullptr;
};
