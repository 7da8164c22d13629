#pragma once
// The tabbed view of a process document: the pages "Map", "Data",
// "Scripts", "Protocol" and "Fields" under one tab strip, sharing the
// document's undo manager. It counts as the document's map view for the
// limit of open maps: it tells the application when it is set up and when
// it goes.
#include <memory>

#include "app/TabView.h"
#include "check/ErrorListDlg.h"
#include "dataforms/DataView.h"
#include "foundation/UndoMgr.h"
#include "mapview/MapView.h"
#include "protocol/SettingsView.h"

class CQuarvinApp;
class DataView;
class FormsView;
class MapShapeRegistry;
class ConditionalSheets;
class WorkflowSheets;
class MapView;
class ProcessUndo;
class ScriptView;

class CQuarvinView : public CTabView,
                     public SettingsHost,
                     public UndoViews,
                     public ErrorObjectTarget,
                     public DataViewHost {
public:
    enum PageIndex { kMapTab = 0, kDataTab = 1, kScriptsTab = 2, kProtocolTab = 3, kFieldsTab = 4 };
    static constexpr int kTabWidth = 100;
    static constexpr int kToolBoxRoom = 56;  // the map's tool box beside the page

    CQuarvinView();
    ~CQuarvinView() override;

    void OnInitialUpdate() override;
    // The tab view has nothing of its own to redraw on document changes.
    void OnUpdate(pf::View* sender, pf::LParam hint, void* hintObject) override;

    MapView* GetMapPage() const { return m_mapPage; }
    DataView* GetDataPage() const { return m_dataPage; }
    ScriptView* GetScriptsPage() const { return m_scriptsPage; }
    SettingsView* GetProtocolPage() const { return m_protocolPage; }
    FormsView* GetFieldsPage() const { return m_fieldsPage; }
    UndoMgr* GetUndoManager() const { return m_undo.get(); }
    // The document's shapes, whichever of its views shows them.
    MapShapeRegistry* GetShapeRegistry() const { return m_registry.get(); }

    // What the undo manager reaches through the tabbed view.
    UndoMapView* GetUndoMapView() override;
    void DiscardDataUndo(int32_t operation) override;
    void EmptyFormsUndo() override {}
    // The protocol page's undo snapshot goes with the settings undo.
    void EmptySettingsUndo() override;
    // The data page refused its pending rows: the tab stays, the save waits.
    void RefuseTabSwitch() override { RefuseSwitch(); }
    void RefuseSave() override;
    // The Business Process Definition page to open next (0 General).
    int GetDefinitionPage() const { return m_definitionPage; }

    // Process commands of the menus and bars that the pages leave to it.
    static constexpr int kCheckConsistency = 32850;
    static constexpr int kGenerate = 32852;
    static constexpr int kLanguageReference = 33052;
    static constexpr int kLanguageSearch = 33053;
    static constexpr int kPrint = 57607;
    bool OnCmdMsg(int id, pf::CmdUI* ui) override;

    // What the protocol page asks of its tabbed view.
    WfBusProcess* GetSettingsProcess() override;
    void RefreshLinkLabels(WfWorkflow* workflow) override;
    // The protocol page's protocol changes and template styles, through the
    // workflow's loop on the map.
    int32_t ApplyProtocol(WfWorkflow& workflow, int32_t type, uint8_t protocol, WfFSM& machine,
                          int32_t templateEdit) override;
    void RefreshWorkflowStyle(WfWorkflow& workflow, bool layout) override;
    // Update hint to the map page: select and show the shape of the model
    // object handed with it (Go to Object of the error list).
    static constexpr pf::LParam kHintShowObject = MapView::kHintShowObject;
    // Go to Object: the map page comes to the front and shows the object.
    void GoToObject(WfComponent* object) override;

protected:
    void OnDestroy() override;

private:
    // Hint 16 to the other views; false when one of them refused (a pending
    // edit that is not valid), so nothing runs on stale data.
    bool CommitPendingEdits();
    void CheckConsistency();
    void Generate();
    void LanguageHelp(unsigned command);

    MapView* m_mapPage = nullptr;
    FormsView* m_fieldsPage = nullptr;
    DataView* m_dataPage = nullptr;
    ScriptView* m_scriptsPage = nullptr;
    SettingsView* m_protocolPage = nullptr;
    // The undo history goes before the shapes it may keep, and the shapes
    // before the process they show.
    std::unique_ptr<ProcessUndo> m_processUndo;
    std::unique_ptr<UndoMgr> m_undo;
    std::unique_ptr<MapShapeRegistry> m_registry;
    // The property sheets the map page's shapes open.
    std::unique_ptr<ConditionalSheets> m_conditionalSheets;
    std::unique_ptr<WorkflowSheets> m_sheets;
    int m_definitionPage = 0;
    CQuarvinApp* m_app = nullptr;
};
