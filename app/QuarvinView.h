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
#include "script/views/Assistant.h"
#include "script/views/ScriptView.h"

class CQuarvinApp;
class GroupWindows;
class ShellWorkflowServices;
class DataView;
class FormsView;
class MapShapeRegistry;
class ComponentSheets;
class ConditionalSheets;
class WorkflowSheets;
class TextSheets;
class MapShape;
class MapView;
class ProcessUndo;
class ScriptView;

class CQuarvinView : public CTabView,
                     public SettingsHost,
                     public UndoViews,
                     public ErrorObjectTarget,
                     public DataViewHost,
                     public MapPageHost,
                     public ScriptViewHost {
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
    void EmptyFormsUndo() override;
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

    // The process's definition and roles sheets: the Process menu, the map
    // background's menu and the data page's Properties.
    static constexpr int kDefinition = 32847;
    static constexpr int kDefinitionGeneral = 32895;
    static constexpr int kDefinitionPolicy = 32896;
    static constexpr int kDefinitionInput = 32897;
    static constexpr int kRoles = 32848;
    // `page` 1..3 opens that page and remembers it, 0 the page last shown.
    void ShowDefinitionSheet(int32_t page);
    // The map page's Properties with nothing to show.
    void ShowMapProperties() override { ShowDefinitionSheet(0); }
    void ShowRolesSheet();
    // The data page's Properties: the workflow's shape sheet, or (null) the
    // definition sheet.
    void ShowProperties(WfWorkflow* workflow) override;
    // The data page's Participants: the "Participant Selection" sheet on an
    // Identity item.
    bool RunParticipantSheet(WfBusProcess* process, BoundData* item,
                             const std::string& sourceText) override;
    // Process > Print Report (always enabled): the process report through
    // the application's printer, the pages writing their own sections
    // (QuarvinViewReport.cpp). True for that command.
    static constexpr int kPrintReport = 32821;
    bool OnReportCommand(int id, pf::CmdUI* ui);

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
    // The process's own settings changed: the pages refresh what they show of it.
    static constexpr pf::LParam kHintProcessChanged = 1;
    // Go to Object: the map page comes to the front and shows the object.
    void GoToObject(WfComponent* object) override;
    // Error navigation: a script error goes to its script line, or, for an
    // external function's own script, to the component's properties; any
    // other error to its object (ProcessCommands.cpp).
    static constexpr int32_t kScriptErrorCode = 24;
    void GoToError(LinkError* error) override;

    // Group windows: the document's windows of groups, and what the
    // document's map page was handed (a group window's page shares it).
    GroupWindows* GetGroupWindows() const { return m_groupWindows.get(); }
    const MapViewParts& GetMapParts() const { return m_mapParts; }

    // Process commands with dialogs of their own (ProcessCommands.cpp).
    static constexpr int kWorkflowTemplates = 32849;
    static constexpr int kPageSetup = 32829;
    static constexpr int kViewLastErrors = 32851;
    static constexpr int kPrintPreview = 57608;
    // The application's printer prints (and previews) this view's map page.
    void SetPrinterMap();
    // The shape of a model object, from the document's registry.
    MapShape* FindShape(const WfComponent* model) const;

    // The Scripts tab's sheets and its Script Assistant (F6 and the page
    // commands), whose target is the Scripts tab's editor.
    static constexpr int kAssist = 32919;
    static constexpr int kAssistObjects = 32997;
    static constexpr int kAssistMethods = 33011;
    static constexpr int kAssistProperties = 32996;
    static constexpr int kAssistProtocol = 32998;
    bool ChooseNewScript(WfBusProcess& process, NewScriptChoice& choice) override;
    bool ChooseNewProcedure(WfBusProcess& process, std::string& name, std::string& text) override;
    bool OnAssistCommand(int id, pf::CmdUI* ui) override { return OnScriptAssistCommand(id, ui); }
    const AssistantFrame* GetAssistantFrame() const override {
        return m_scriptAssistant.GetFrame();
    }
    void ShowProperties(WfAnchor* object) override;
    void SelectTab(int index) override;
    const AssistantOpener& GetScriptAssistant() const { return m_scriptAssistant; }

protected:
    void OnDestroy() override;

private:
    // Hint 16 to the other views; false when one of them refused (a pending
    // edit that is not valid), so nothing runs on stale data.
    bool CommitPendingEdits();
    void CheckConsistency();
    void Generate();
    void LanguageHelp(unsigned command);
    // Process commands with dialogs of their own.
    bool OnProcessCommand(int id, pf::CmdUI* ui);
    void ShowWorkflowTemplates();
    void ShowPageSetup();
    void ShowPrintPreview();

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
    // The component icon's and the rendezvous's sheets, asked by the
    // conditional's sheets for what is not theirs.
    std::unique_ptr<class ProtocolSheets> m_protocolSheets;
    std::unique_ptr<ComponentSheets> m_componentSheets;
    std::unique_ptr<ConditionalSheets> m_conditionalSheets;
    std::unique_ptr<WorkflowSheets> m_sheets;
    // The display options' sheet and the map's font dialog.
    std::unique_ptr<class OptionsSheetHost> m_optionsHost;
    std::unique_ptr<class AppFontChooser> m_fontChooser;
    // The annotated texts', the labels' and the groups' sheets.
    std::unique_ptr<TextSheets> m_textSheets;
    int m_definitionPage = 0;
    CQuarvinApp* m_app = nullptr;
    // Group windows.
    std::unique_ptr<GroupWindows> m_groupWindows;
    // What the workflow sheets ask of the application.
    std::unique_ptr<ShellWorkflowServices> m_workflowServices;
    MapViewParts m_mapParts;
    // The Scripts tab's Script Assistant; destroyed before the pages go.
    bool OnScriptAssistCommand(int id, pf::CmdUI* ui);
    AssistantOpener m_scriptAssistant;
};
