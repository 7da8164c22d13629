#pragma once
// The model seen through the small interfaces of the shared dialog helpers:
// the process for the name checks, a participant's role set for the role
// lists, and the process's icons for the icon list.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/common/DialogHelpers.h"
#include "app/common/IconListBox.h"

class RoleSet;
class RoleTable;
class WfBusProcess;

class ProcessNameChecks : public NameCheckProcess {
public:
    explicit ProcessNameChecks(WfBusProcess* process) : m_process(process) {}
    std::vector<Named> Anchors() const override;
    std::vector<Named> Roles() const override;
    std::vector<Named> DataItems() const override;
    int CheckVariableName(const std::string& name) override;
    int CheckProcedureName(const std::string& name) override;

private:
    WfBusProcess* m_process;  // not owned
};

class RoleTableNames : public RoleNameTable {
public:
    explicit RoleTableNames(RoleTable* table) : m_table(table) {}
    int ParseRoleList(const std::string& text, std::vector<int>& indices,
                      std::string& errorText) override;
    int LastId() const override;
    int Add(const std::string& name, int id, const std::string& shortName,
            const std::string& description) override;

private:
    RoleTable* m_table;  // not owned
};

class RoleSetNames : public RoleNameSet {
public:
    explicit RoleSetNames(RoleSet* set);
    RoleNameTable* Table() override { return &m_table; }
    void EmptyList() override;
    int AddRole(int tableIndex) override;
    int FindIndex(const std::string& text) const override;
    int RemoveAt(int index) override;

private:
    RoleSet* m_set;  // not owned
    RoleTableNames m_table;
};

class ProcessIcons : public IconSource {
public:
    explicit ProcessIcons(WfBusProcess* process) : m_process(process) {}
    virtual ~ProcessIcons() = default;
    VBitMap* GetBuiltInIcon(int number) override;
    std::vector<std::pair<std::string, VBitMap*>> GetStoredBitmaps() override;
    std::unique_ptr<VBitMap> LoadIconBitmap(const std::string& fileName) override;
    std::string IconFolder() override;

private:
    WfBusProcess* m_process;  // not owned
};
