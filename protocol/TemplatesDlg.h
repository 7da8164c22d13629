#pragma once
// "Workflow Templates": the templates of the open process, with New, Edit,
// Delete, Export and Import. The dialog works on its own list; after OK the
// opener makes that list the process's (CommitTo). Changes made in place to
// existing templates and to the workflows that use them stay made after
// Cancel, as on the screen. Either kind of change marks the map modified.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Dialog.h"

class WalkerDll;
class WfAppModel;
class WfBusProcess;
class WfFSM;
class WfTemplate;
class WfWorkflow;

namespace pf {
class Font;
class ListBox;
}  // namespace pf

// What the dialog asks of the map the process's workflows are drawn on. The
// document's map view provides it.
class TemplateMap {
public:
    virtual ~TemplateMap() = default;
    // The workflow takes the protocol of the template it is based on, with
    // the map following (the protocol change confirmed by the user, link
    // ends renamed or removed); the flag is the template-edit flag of the
    // workflow's change. 1 applied or nothing to change; 0 declined or
    // failed.
    virtual int32_t ApplyTemplateProtocol(WfWorkflow& workflow, int32_t type, uint8_t protocol,
                                          WfFSM& machine, int32_t flag) = 0;
    // The workflow's shape measures itself again after its template's style
    // changed; with layout also its labels and link label positions.
    virtual void RefreshTemplateStyle(WfWorkflow& workflow, bool layout) = 0;
};

class TemplatesDlg : public pf::Dialog {
public:
    static constexpr int kTemplateId = 308;
    static constexpr int kList = 1002;
    static constexpr int kNew = 1005;
    static constexpr int kEdit = 1107;
    static constexpr int kDelete = 1007;
    static constexpr int kExport = 1009;
    static constexpr int kImport = 1010;

    TemplatesDlg(pf::Window* parent, WfAppModel* model, WfBusProcess* process, TemplateMap* map);
    ~TemplatesDlg() override;

    bool OnInitDialog() override;

    // The working list, in the order shown.
    const std::vector<WfTemplate*>& GetWorkingList() const { return m_working; }
    pf::ListBox* GetList() const;
    // Makes the working list the process's template list: the templates the
    // dialog made or read go to the process, the ones deleted are freed. A
    // list that differs from the process's marks the map modified.
    void CommitTo(WfBusProcess& process);

    // The editor sheet ("Workflow Template Editor") on a template: true for
    // OK.
    static bool RunTemplateEditor(pf::Window* parent, WfBusProcess* process, WfTemplate* pattern,
                                  WalkerDll* walker);

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;

private:
    WalkerDll* Walker() const;
    void UpdateButtons();
    void OnNew();
    void OnEdit();
    void OnDelete();
    void OnExport();
    void OnImport();
    void AddToList(WfTemplate* pattern, bool select);
    std::vector<WfTemplate*> Selected() const;
    std::vector<WfWorkflow*> WorkflowsBasedOn(const WfTemplate* pattern) const;
    // A change made in place (an edited template, workflows moved off a
    // deleted one) marks the map modified at once: Cancel keeps it.
    void MarkChanged();
    // The workflows based on the template take its protocol again.
    void ApplyToWorkflows(const std::vector<WfWorkflow*>& workflows, WfTemplate& pattern);

    WfAppModel* m_model;
    WfBusProcess* m_process;
    TemplateMap* m_map;
    std::vector<WfTemplate*> m_working;
    // Templates made or read here, not the process's yet.
    std::vector<std::unique_ptr<WfTemplate>> m_added;
    std::unique_ptr<pf::Font> m_font;
};
