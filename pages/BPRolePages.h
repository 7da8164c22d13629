#pragma once
// "Roles" (dialog 256), the only page of the "Business Process Roles"
// sheet, and "Definition" (dialog 257), the only page of the "Role
// Properties" sheet that the Roles page opens for New and Modify. Roles
// are added, renamed and deleted in the process's role table at once.
#include <cstdint>
#include <memory>
#include <string>

#include "pages/WorkflowNameChecks.h"
#include "platform/PropertySheet.h"

class BPRole;
class DialogEdit;
class RoleTable;
class WfBusProcess;

namespace pf {
class Font;
class ListBox;
}  // namespace pf

// What the Roles page asks of the window that opened it, once the sheet
// is closed after roles were deleted or renamed: the workflow loops lay out
// their role labels again and the data page shows the new role names.
class RolesPageHost {
public:
    virtual void RoleNamesChanged() = 0;

protected:
    ~RolesPageHost() = default;
};

class BPRoleDefDlg : public pf::PropertyPage {
public:
    static constexpr int kTemplateId = 257;
    enum Control { kDescription = 1011, kName = 1075, kShortName = 1081 };
    static constexpr int kNameLimit = 64;
    // Role short names may be longer than the short names of components.
    static constexpr int kShortNameLimit = 30;
    static constexpr int kDescriptionLimit = 254;
    // Strings.
    static constexpr int kDuplicated = 193;
    static constexpr int kErrorCaption = 7002;
    static constexpr int kAnyone = 11200;

    // The role belongs, or will belong, to the table.
    BPRoleDefDlg(BPRole* role, RoleTable* table);
    ~BPRoleDefDlg() override;

    void DoDataExchange(pf::DataExchange* dx) override;
    bool OnInitDialog() override;
    bool OnSetActive() override;
    // Checks the names and writes them into the role; false keeps the page.
    bool OnKillActive() override;
    void OnOK() override;
    // Puts the role back as it was, its id included.
    void OnCancel() override;

private:
    std::string m_name;
    std::string m_description;
    std::string m_shortName;
    std::unique_ptr<DialogEdit> m_descriptionField;
    std::unique_ptr<pf::Font> m_font;
    BPRole* m_role;  // not owned
    std::unique_ptr<BPRole> m_saved;
    RoleTable* m_table;  // not owned
    std::unique_ptr<ProcessNameChecks> m_names;
};

class BPRolesDlg : public pf::PropertyPage {
public:
    static constexpr int kTemplateId = 256;
    enum Control {
        kList = 1126,
        kNew = 1127,
        kModify = 1128,
        kDelete = 1130,
        kNames = 1163,
        kShortNames = 1164,
    };
    // Strings.
    static constexpr int kRoleSheetCaption = 189;
    static constexpr int kAskDelete = 194;
    static constexpr int kAskDeleteUsed = 215;
    static constexpr int kRolePrefix = 216;
    static constexpr int kWarningCaption = 7008;
    static constexpr int kAnyone = 11200;

    // `host` may be null.
    BPRolesDlg(WfBusProcess* process, RolesPageHost* host);
    ~BPRolesDlg() override;

    bool HaveRolesChanged() const { return m_rolesChanged; }

    void DoDataExchange(pf::DataExchange* dx) override;
    bool OnInitDialog() override;
    void OnOK() override;

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;

private:
    std::string ListedText(const BPRole* role) const;
    int ListRole(BPRole* role);
    void FillList();
    void UpdateButtons();
    BPRole* SelectedRole() const;
    bool RunRoleSheet(BPRole* role);
    void OnNew();
    void OnModify();
    void OnDelete();
    void OnShowChanged();
    void RoleTableChanged();
    pf::ListBox* List() const;

    std::string m_selectedText;
    int m_displayIndex = 0;  // 0 names, 1 short names
    std::unique_ptr<pf::Font> m_font;
    WfBusProcess* m_process;  // not owned
    RoleTable* m_table;       // not owned
    RolesPageHost* m_host;    // not owned; may be null
    bool m_rolesChanged = false;
};
