#pragma once
// What every dialog and property page shares: its 8-point "Helv" font on
// every control, and the data exchange of the names users type for
// procedures, process components and roles. On a failure the routines show
// the message (captioned "Error" with the exclamation icon, owned by the
// dialog), put the focus on the control and fail the exchange, so the dialog
// stays open. The name checks also serve the process model without a dialog,
// to make default names unique.
#include <memory>
#include <string>
#include <vector>

#include "platform/DDX.h"
#include "platform/Font.h"

namespace pf {
class Window;
}

// Results of CheckShortName and CheckComponentName.
constexpr int kNameValid = 0;
constexpr int kNameEmpty = -1;
constexpr int kNameTooLong = -2;
constexpr int kNameUsedByComponent = -3;
constexpr int kNameUsedByRole = -4;
constexpr int kNameUsedByData = -5;
constexpr int kNameReserved = -6;
constexpr int kNameIllegal = -7;

// The process as the name checks see it: the names of its components
// (anchors), of the roles of its role table and of its data items, and its
// script interface's judgement of a name (0 usable, 1 rejected by the
// compiler, 2 reserved).
class NameCheckProcess {
public:
    struct Named {
        const void* object = nullptr;  // compared with the object to skip
        std::string name;
        std::string shortName;
    };
    virtual ~NameCheckProcess() = default;
    virtual std::vector<Named> Anchors() const = 0;
    virtual std::vector<Named> Roles() const = 0;
    virtual std::vector<Named> DataItems() const = 0;  // name only
    virtual int CheckVariableName(const std::string& name) = 0;
    virtual int CheckProcedureName(const std::string& name) = 0;
};

// What the role-list exchange needs of a role table and of a role set bound
// to it.
class RoleNameTable {
public:
    virtual ~RoleNameTable() = default;
    // 1 when every comma-separated name is a role of the table (the indexes
    // in order); 0 with the unknown entry as error text, or with an empty
    // error text when a role is named twice.
    virtual int ParseRoleList(const std::string& text, std::vector<int>& indices,
                              std::string& errorText) = 0;
    virtual int LastId() const = 0;
    // Adds a new role (its id becomes the table's last id); 0 when its names
    // clash with a role of the table.
    virtual int Add(const std::string& name, int id, const std::string& shortName,
                    const std::string& description) = 0;
};

class RoleNameSet {
public:
    virtual ~RoleNameSet() = default;
    virtual RoleNameTable* Table() = 0;
    // Empties the list (without putting "Anyone" back).
    virtual void EmptyList() = 0;
    // Adds the table's role at the index; 1 when added.
    virtual int AddRole(int tableIndex) = 0;
    // Index in the set by short name, then name; -1 when absent.
    virtual int FindIndex(const std::string& text) const = 0;
    virtual int RemoveAt(int index) = 0;
};

// The dialog font: "Helv", 8 points, regular.
std::unique_ptr<pf::Font> CreateDialogFont();
// Gives the font to every control of the dialog (pages included), without
// redrawing.
void SetDialogFont(pf::Window& dialog, const pf::Font* font);

// Name checks. The text is trimmed in place; `process` may be null (then
// only the form is checked); names of `skip` do not count as clashes.
int CheckShortName(std::string& text, NameCheckProcess* process, const void* skip, int maxLength);
int CheckComponentName(std::string& text, NameCheckProcess* process, const void* skip,
                       int maxLength);

// Data-exchange checks (each only when saving). `controlId` > 0 is an edit,
// < 0 another control (the id negated), 0 none.
void DDV_ProcedureName(pf::DataExchange* dx, const std::string& name, NameCheckProcess* process,
                       int controlId);
void DDV_ShortName(pf::DataExchange* dx, std::string& text, NameCheckProcess* process,
                   const void* skip, int controlId, int maxLength);
void DDV_ComponentName(pf::DataExchange* dx, std::string& text, NameCheckProcess* process,
                       const void* skip, int controlId, int maxLength);
// A comma-separated role list into the set: offers to add an unknown role,
// refuses repeats, and drops "Anyone" when other roles are listed.
void DDX_RoleNames(pf::DataExchange* dx, const std::string& text, RoleNameSet& roles);
