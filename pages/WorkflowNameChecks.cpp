/*
 * Adapts the process model to the interfaces of the shared dialog helpers by forwarding each
 * question to the process, a role table or a role set and converting the answer. The wrapped
 * pointers are borrowed and may be null; a null one yields an empty list, 0, -1 or a null pointer,
 * so the helpers need no checks of their own. The lists are built afresh on each call, so they
 * follow changes in the model.
 */
#include "pages/WorkflowNameChecks.h"

#include "MODEL/BPRole.h"
#include "MODEL/BoundData.h"
#include "MODEL/OtherBmp.h"
#include "MODEL/RoleSet.h"
#include "MODEL/RoleTable.h"
#include "MODEL/ScriptEngine.h"
#include "MODEL/WfAnchor.h"
#include "MODEL/WfBusProcess.h"
#include "foundation/VBitMap.h"
#include "platform/FileSystem.h"

std::vector<NameCheckProcess::Named> ProcessNameChecks::Anchors() const {
    std::vector<Named> names;
    if (m_process == nullptr) return names;
    for (int32_t i = 0; i < m_process->GetComponentCount(); ++i) {
        // The component list mixes classes, so the cast picks out the anchors and passes over the
        // rest.
        auto* anchor = dynamic_cast<WfAnchor*>(m_process->GetComponentAt(i));
        if (anchor == nullptr) continue;
        names.push_back({anchor, anchor->GetName().Str(), anchor->GetShortName().Str()});
    }
    return names;
}

std::vector<NameCheckProcess::Named> ProcessNameChecks::Roles() const {
    std::vector<Named> names;
    RoleTable* table = m_process != nullptr ? m_process->GetRoleTable() : nullptr;
    if (table == nullptr) return names;
    // There is no count here: the first null from GetAt ends the walk, so a null in the middle
    // would hide the roles after it.
    for (int32_t i = 0; BPRole* role = table->GetAt(i); ++i)
        names.push_back({role, role->GetName(), role->GetShortName()});
    return names;
}

std::vector<NameCheckProcess::Named> ProcessNameChecks::DataItems() const {
    std::vector<Named> names;
    BoundDataTable* items = m_process != nullptr ? m_process->GetDataItems() : nullptr;
    if (items == nullptr) return names;
    // Null entries are skipped, and the short name is left blank because only a name is read from
    // a data item.
    for (int32_t i = 0; i < items->GetCount(); ++i)
        if (BoundData* item = items->GetAt(i)) names.push_back({item, item->GetName().Str(), ""});
    return names;
}

int ProcessNameChecks::CheckVariableName(const std::string& name) {
    ScriptChecks* checks = m_process != nullptr ? m_process->GetScriptInterface() : nullptr;
    // The second argument separates the two checks: 0 for a variable, 1 for a procedure. A process
    // without a script interface answers 0.
    return checks != nullptr ? checks->CheckDataName(name.c_str(), 0) : 0;
}

int ProcessNameChecks::CheckProcedureName(const std::string& name) {
    ScriptChecks* checks = m_process != nullptr ? m_process->GetScriptInterface() : nullptr;
    return checks != nullptr ? checks->CheckDataName(name.c_str(), 1) : 0;
}

int RoleTableNames::ParseRoleList(const std::string& text, std::vector<int>& indices,
                                  std::string& errorText) {
    // Without a table, indices and errorText keep what the caller had in them.
    if (m_table == nullptr) return 0;
    std::vector<int32_t> found;
    const int32_t answer = m_table->ParseRoleList(text.c_str(), found, errorText);
    // assign replaces earlier contents, so results of two calls don't add up.
    indices.assign(found.begin(), found.end());
    return answer;
}

int RoleTableNames::LastId() const {
    return m_table != nullptr ? m_table->GetLastId() : 0;
}

int RoleTableNames::Add(const std::string& name, int id, const std::string& shortName,
                        const std::string& description) {
    return m_table != nullptr ? m_table->AddRole(name, id, shortName, description) : 0;
}

// The table is looked up once here for Table(), whereas AddRole asks the set for it each time.
RoleSetNames::RoleSetNames(RoleSet* set)
    : m_set(set), m_table(set != nullptr ? set->GetTable() : nullptr) {}

void RoleSetNames::EmptyList() {
    if (m_set != nullptr) m_set->RemoveAll();
}

int RoleSetNames::AddRole(int tableIndex) {
    if (m_set == nullptr || m_set->GetTable() == nullptr) return 0;
    return m_set->AddRole(m_set->GetTable()->GetAt(tableIndex)) != 0 ? 1 : 0;
}

int RoleSetNames::FindIndex(const std::string& text) const {
    int32_t index = -1;
    // The index counts only when the set reports a match; otherwise the answer is -1, whatever the
    // search left in the variable.
    return m_set != nullptr && m_set->FindIndex(text.c_str(), index) ? index : -1;
}

int RoleSetNames::RemoveAt(int index) {
    return m_set != nullptr && m_set->RemoveAt(index) != nullptr ? 1 : 0;
}

VBitMap* ProcessIcons::GetBuiltInIcon(int number) {
    return m_process != nullptr ? m_process->GetBuiltInIcon(number) : nullptr;
}

std::vector<std::pair<std::string, VBitMap*>> ProcessIcons::GetStoredBitmaps() {
    std::vector<std::pair<std::string, VBitMap*>> stored;
    if (m_process == nullptr) return stored;
    for (int32_t i = 0; i < m_process->GetBitmapsRead().GetCount(); ++i) {
        OtherBmp* bitmap = m_process->GetBitmapsRead().At(i);
        // Entries without a picture are dropped, so positions can differ from the process's own:
        // if the second of three has none, the third lands at index 1.
        if (bitmap != nullptr && bitmap->GetBitmap() != nullptr)
            stored.emplace_back(bitmap->GetName().Str(), bitmap->GetBitmap());
    }
    return stored;
}

std::unique_ptr<VBitMap> ProcessIcons::LoadIconBitmap(const std::string& fileName) {
    if (m_process == nullptr) return nullptr;
    // The caller owns this bitmap, unlike those of GetBuiltInIcon and GetStoredBitmaps, which are
    // handed out as plain pointers.
    return std::unique_ptr<VBitMap>(m_process->LoadIconBitmap(VString(fileName.c_str())));
}

std::string ProcessIcons::IconFolder() {
    // The folder name is appended directly, so ProgramFolder has to end in a separator.
    return pf::ProgramFolder() + "ICONS/";
}
