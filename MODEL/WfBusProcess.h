#pragma once
// The business process of one map: the root of its model. It owns every
// element of the map (components), the role table, the process's data items,
// the templates, the stored bitmaps, the process-level script texts, its own
// copy of the display and page options, the six default fonts and the error
// lists of the consistency check. It hands out the 16-bit component
// identifiers, keeps the identifier map, gives new components unique default
// names and short names, and carries the modified and needs-check flags that
// the document and the consistency check rely on.
//
// Each document owns exactly one process; the application model builds it
// for a new map (with its primary workflow and the templates of the template
// file) or for a map about to be read.
//
// The process record, the consistency check and the services the views call
// are written in files of their own beside this one (WfBusProcess*.cpp).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include <unordered_map>
#include <unordered_set>

#include "MODEL/AppOptions.h"
#include "MODEL/BoundData.h"
#include "MODEL/CycleTime.h"
#include "MODEL/FieldAttrTable.h"
#include "MODEL/GeneralSettings.h"
#include "MODEL/ModelServices.h"
#include "MODEL/ProcedureScan.h"
#include "MODEL/RoleTable.h"
#include "MODEL/ScriptEngine.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfSource.h"
#include "MODEL/WfTemplate.h"
#include "MODEL/WfWorkflow.h"
#include "foundation/FlatHash.h"
#include "foundation/VOrdCollect.h"
#include "foundation/VOwnedCollect.h"
#include "foundation/VPathString.h"
#include "foundation/VString.h"
#include "foundation/WfStorableObject.h"

class FuncDesc;
class LinkError;
class MolInterface;
class OtherBmp;
class VFont;
class VStack;
class WfAnchor;
class WfAppModel;
class WfComponent;

// What the process needs of the document that owns it: the document's own
// modified flag, which the process writes whenever its own changes. The
// process's flag is written only by SetModified, which passes it on here:
// the document asks "Save changes?" from its own flag alone.
class ProcessDocument {
public:
    virtual ~ProcessDocument() = default;
    virtual void SetModifiedFlag(int32_t modified) = 0;
};

// Bookkeeping of the walks of the consistency check: the walk raises the run
// number, and each tracker remembers the number it was built in.
struct CheckRunRecord {
    int32_t runNumber = 0;
    int32_t second = 0;
    std::unique_ptr<VStack> stack;
};

class WfBusProcess : public WfStorableObject,
                     public TemplateProcess,
                     public RoleTableOwner,
                     public LinkProcess,
                     public FieldSpecProcess,
                     public WorkflowProcess,
                     public SourceProcess {
    QUARVIN_DECLARE_CLASS(WfBusProcess)

public:
    // File family marks and the editor's version mark.
    static constexpr uint16_t kMagicMap = 0xBB00;
    static constexpr uint16_t kMagicPellory = 0xAA00;
    static constexpr uint16_t kEditorVersion = 0xBBB0;
    // Kinds of the current operation.
    static constexpr int32_t kOperationNone = 0;
    static constexpr int32_t kOperationPaste = 1;
    static constexpr int32_t kOperationMapFile = 2;
    static constexpr int32_t kOperationObjectFile = 3;
    // Limits of the names that the process makes unique.
    static constexpr int32_t kMaxNameLength = 64;
    static constexpr int32_t kMaxShortNameLength = 16;
    static constexpr int32_t kProcedureSlots = 25;
    // Where the primary workflow of a new map stands, and its first size.
    static constexpr int16_t kPrimaryX = 400;
    static constexpr int16_t kPrimaryY = 200;
    // Tag of the template file's list of templates, and of one template.
    static constexpr int32_t kTagTemplates = 2000;
    static constexpr int32_t kTagTemplate = 4901;
    // Result bits of PasteComponents.
    static constexpr int32_t kPasteRenamed = 1;
    static constexpr int32_t kPasteDropped = 2;
    // Nothing was taken: the map cannot number the whole block.
    static constexpr int32_t kPasteNoRoom = 4;

    // Without document and model: the members and a reset without a model.
    WfBusProcess();
    // An empty process for a map about to be read.
    WfBusProcess(ProcessDocument* document, WfAppModel* model);
    // A new map: the primary workflow and the templates of the template
    // file.
    WfBusProcess(ProcessDocument* document, const char* baseName, WfAppModel* model);
    WfBusProcess(const WfBusProcess&) = delete;
    WfBusProcess& operator=(const WfBusProcess&) = delete;
    // Deletes everything the process owns; never the model, the document or
    // the current template.
    ~WfBusProcess() override;

    int32_t Free() override;

    // ------------------------------------------------------------ registry
    // Names the component when its kind is made unique, gives it the
    // identifier and this process, and enters it; 0 (nothing added) for no
    // component or an identifier in use. Adding, putting back and taking
    // out mark the process modified through SetModified, so the document's
    // flag follows every change of the component list.
    int32_t AddComponent(WfComponent* component, uint16_t id);
    // The last component identifier plus one, then AddComponent.
    int32_t AddNewComponent(WfComponent* component) override;
    // Puts a component taken out before back, as it is (undo): no naming,
    // no identifier test. 0 for none.
    int32_t ReinsertComponent(WfComponent* component);
    // Takes the component out (it is not deleted: the caller owns it now)
    // and deletes the errors that name it. 0 for none or one not in the
    // list.
    int32_t RemoveComponent(WfComponent* component);
    // A run of removals, as a delete of a whole selection or the undo of a
    // paste makes: each component taken out leaves a hole in the list (no
    // search, no shift), and the list closes up in one pass, the order of
    // what stays kept, when the outermost run ends or the list is next
    // asked for (GetComponents, GetComponentCount, GetComponentAt). The
    // registry answers as usual all along. Every Begin needs its End.
    // Starts reading what a removal of the component reads in the
    // process's tables (changes nothing): see FlatMap::prefetch. Those
    // found by the component's address, without reading the component; and
    // those found by its identifier, read from the component.
    void PrefetchRemoval(const WfComponent* component) const;
    void PrefetchById(const WfComponent* component) const;
    void BeginRemovals();
    void EndRemovals();
    // With a collection: its first element of that identifier (elements
    // being pasted). Without: the process's component, through the map.
    WfComponent* FindComponent(uint16_t id, const VOrdCollect* collection);
    WfComponent* FindComponent(uint16_t id) override;
    void RebuildIdMap();
    // Empties the collection and fills it with the links that start (end)
    // at the anchor, in list order; true when any was found.
    bool GetOutgoingLinks(const WfAnchor* anchor, VOrdCollect& links) const;
    bool GetIncomingLinks(const WfAnchor* anchor, VOrdCollect& links) const;
    bool GetIncomingLinks(WfAnchor* anchor, VOrdCollect& links) override;
    void LinkEndsChanged(WfLink& link, uint64_t changesBefore) override;
    // As GetOutgoingLinks, and the list position of each link found into the
    // array, which must hold one entry per link of the process.
    bool GetOutgoingLinkPositions(const WfAnchor* anchor, VOrdCollect& links,
                                  int32_t* positions) const;
    // Adds (never twice, without emptying the collection) the workflows the
    // anchor reaches by one link, or through one conditional; then those
    // that reach it. True when the collection is not empty.
    bool GetAdjacentWorkflows(WfAnchor* anchor, VOrdCollect& workflows) override;
    bool GetPrecedingWorkflows(WfAnchor* anchor, VOrdCollect& workflows);
    // Follows one cycle of a permutation of the component list: the element
    // at newPositions[k] moves to oldPositions[k].
    void ApplyPermutation(const int32_t* oldPositions, const int32_t* newPositions, int32_t count);
    // Labels, then anchors and free text, then links, then groups (deepest
    // first); the first three in reverse collection order.
    void OrderByKind(VOrdCollect& components);

    // Takes over the components read from a clipboard block: renumbers them,
    // drops what lost its ends, names them unique and enters them. Bit 0:
    // a name was changed; bit 1: an element was dropped. kPasteNoRoom
    // alone when the identifiers left cannot number every element: then
    // nothing is changed or entered, and the block stays the caller's.
    int32_t PasteComponents(VOrdCollect& pasted);
    // The roles a pasted workflow's participants name that the process
    // lacked, made at paste time (the paste's undo takes them out again,
    // its redo makes them anew); the number made.
    int32_t AddPastedRoles(WfComponent* component);
    void TakeOutPastedRoles(WfComponent* component);
    // Gives the pasted elements identifiers that collide with none of the
    // process, keeping every reference among them; drops links and labels
    // that lost an end or owner. 0, or kPasteDropped; kPasteNoRoom, with
    // nothing changed, when the free identifiers do not reach.
    int32_t RenumberPasted(VOrdCollect& pasted);

    // ---------------------------------------------------------- filters
    // Shows every component that is not hidden and marks the workflows
    // that fail the filter of that number (0 first, 1 second).
    int32_t ApplyElementFilter(int32_t markFailures, int32_t filterNumber);
    int32_t ApplyFirstFilter(int32_t markFailures) { return ApplyElementFilter(markFailures, 0); }
    int32_t ApplySecondFilter(int32_t markFailures) { return ApplyElementFilter(markFailures, 1); }

    // ------------------------------------------------- flags, operations
    // modified flag = modified; both set also sets the needs-check flag
    // (never cleared here); the document's flag follows.
    void SetModified(int32_t modified, int32_t needsCheck);
    // A component of the process was renamed or read again: the index of
    // component names is built anew when it is next asked.
    void NamesChanged() { m_nameIndex.valid = false; }
    int32_t IsModified() const { return m_modified; }
    int32_t NeedsCheck() const { return m_needsCheck; }
    void SetNeedsCheck(int32_t needsCheck) override { m_needsCheck = needsCheck; }
    // Deletes the operation object and sets the operation kind to none.
    void EndLoadSave();
    int32_t GetCurrentOperation() const { return m_currentOperation; }
    int32_t GetOperationKind() override { return m_currentOperation; }
    void SetCurrentOperation(int32_t kind) { m_currentOperation = kind; }
    VObject* GetOperationObject() const { return m_operationObject.get(); }
    // Takes the object over (the previous one is deleted).
    void SetOperationObject(VObject* object);
    // The initial settings; every constructor runs it.
    void Reset(WfAppModel* model);

    // ------------------------------------------------------- errors
    // Appends the record to the errors list (made on first use); the
    // process owns it from then on. Null adds nothing.
    void AddError(LinkError* error);
    // The errors list, or null while no error was added since the last
    // ClearErrors.
    VOwnedCollect<LinkError>* GetErrors() const { return m_errors.get(); }
    // Deletes the errors list with its records.
    void ClearErrors();
    // The same for the errors of the last script validation.
    void AddScriptError(LinkError* error);
    VOwnedCollect<LinkError>* GetScriptErrors() const { return m_scriptErrors.get(); }
    void ClearScriptErrors();

    // -------------------------------------------------- templates
    int16_t NextTemplateNumber() override;
    WfTemplate* FindTemplate(uint16_t number) override;
    VBitMap* LoadIconBitmap(const VString& fileName) override;
    void AddIconFile(const VString& path) override;
    VOwnedCollect<WfTemplate>& GetTemplates() { return m_templates; }
    WfTemplate* GetCurrentTemplate() override { return m_currentTemplate; }
    void SetCurrentTemplate(WfTemplate* current) { m_currentTemplate = current; }
    uint16_t GetTemplateCounter() const { return m_templateCounter; }
    void SetTemplateCounter(uint16_t counter) { m_templateCounter = counter; }

    // The script-engine context of the consistency check, built on first
    // use (WfBusProcessServices.cpp).
    ScriptChecks* GetCheckInterface() override;

    // ---------------------------------------------- workflow defaults
    int32_t GetDefaultDisplayMode() override { return m_wfStyle; }
    void GetDefaultWorkflowSize(int32_t primary, int16_t& width, int16_t& height) override;
    // The script-engine context of the name checks, built on first use
    // (WfBusProcessServices.cpp).
    ScriptChecks* GetScriptInterface() override;

    // ---------------------------------------------- form specifications
    FieldAttrTable& GetBaseForm() { return m_baseForm; }
    FieldAttrTable& GetInitialForm() { return m_initialForm; }
    RoleTable* GetSpecRoleTable() override { return &m_roleTable; }
    BoundDataTable* GetSpecDataItems() override { return &m_dataItems; }
    BoundDataTable* GetSpecRoleIdentityItems() override { return m_roleIdentityItems.get(); }
    FieldSpecWorkflow* FindSpecWorkflow(uint16_t id) override;
    int32_t GetSpecWorkflowCount() override;
    FieldSpecWorkflow* GetSpecWorkflowAt(int32_t index) override;
    FieldSpecWorkflow* NewSpecWorkflow(const VString& name) override;

    // ---------------------------------------------- role-table owner
    int32_t IsRoleUsedInForms(const BPRole* role) override;
    int32_t GetComponentCount() override {
        CloseHoles();
        return m_components.GetCount();
    }
    WfComponent* GetComponentAt(int32_t index) override;
    BoundDataTable* GetDataItems() override { return &m_dataItems; }

    // ------------------------------------------------------ fields
    WfAppModel* GetAppModel() const { return m_appModel; }
    ProcessDocument* GetDocument() const { return m_document; }
    void SetDocument(ProcessDocument* document) { m_document = document; }
    VOwnedCollect<WfComponent>& GetComponents() {
        CloseHoles();
        return m_components;
    }
    // Closing the holes changes neither what is listed nor its order.
    const VOwnedCollect<WfComponent>& GetComponents() const {
        const_cast<WfBusProcess*>(this)->CloseHoles();
        return m_components;
    }
    RoleTable* GetRoleTable() override { return &m_roleTable; }
    // The process's checks of a component name and a short name, as the
    // component libraries ask them: 0 valid, -1 empty, -2 too long, -3 used
    // by another component, -4 by a role, -5 by a data item (short names),
    // -7 a comma in the name or a short name that is no identifier. `except`
    // is the component whose own names do not count.
    int32_t CheckComponentName(const VString& name, const WfComponent* except) const {
        return CheckName(name, except);
    }
    int32_t CheckShortName(const VString& shortName, const WfComponent* except) const {
        return CheckShort(shortName, except);
    }
    uint16_t GetMagic() const { return m_magic; }
    void SetMagic(uint16_t magic) { m_magic = magic; }
    uint16_t GetVersion() const { return m_version; }
    void SetVersion(uint16_t version) { m_version = version; }
    int32_t GetNotYetSaved() const { return m_notYetSaved; }
    void SetNotYetSaved(int32_t mark) { m_notYetSaved = mark; }
    int32_t GetReadOnly() const { return m_readOnly; }
    void SetReadOnly(int32_t readOnly) { m_readOnly = readOnly; }
    int32_t GetVersion1Protocols() const { return m_version1Protocols; }
    void SetVersion1Protocols(int32_t allowed) { m_version1Protocols = allowed; }
    int32_t GetKeepInProgress() const { return m_keepInProgress; }
    void SetKeepInProgress(int32_t keep) { m_keepInProgress = keep; }
    uint16_t GetWorkflowValueDisplay() const { return m_workflowValueDisplay; }
    void SetWorkflowValueDisplay(uint16_t display) { m_workflowValueDisplay = display; }
    VOwnedCollect<MolInterface>& GetLibraries() { return m_libraries; }
    VPathString& GetPath() { return m_path; }
    VString& GetTitle() { return m_titleText; }
    const VString& GetName() const { return m_name; }
    void SetName(const char* name) { m_name.Assign(name); }
    const VString& GetBaseName() const { return m_baseName; }
    void SetBaseName(const char* name) { m_baseName.Assign(name); }
    VString& GetText3025() { return m_text3025; }
    VString& GetText4156() { return m_text4156; }
    VString& GetText3039() { return m_text3039; }
    VString& GetText3035() { return m_text3035; }
    VString& GetText3041() { return m_text3041; }
    const VString& GetMapAuthor() const { return m_mapAuthor; }
    void SetMapAuthor(const char* author) { m_mapAuthor.Assign(author); }
    const VString& GetSuite() const { return m_suite; }
    void SetSuite(const char* suite) { m_suite.Assign(suite); }
    // Length of a working day in hours, by which durations carry hours into
    // days (0: the application-wide default).
    uint16_t GetHoursPerDay() const { return m_hoursPerDay; }
    void SetHoursPerDay(uint16_t hours) { m_hoursPerDay = hours; }
    // The length every duration of the process computes with: its own
    // setting, or the default of its application model (of the application
    // when it has none) while the setting is 0.
    uint16_t GetWorkingDayLength() const;
    // Seconds since 1970-01-01 00:00 UTC; 0 for none.
    int64_t GetCreationDate() const { return m_creationDate; }
    void SetCreationDate(int64_t date) { m_creationDate = date; }
    uint16_t GetLastComponentId() const { return m_lastComponentId; }
    // 1 once a new component was refused because every identifier was
    // handed out; the owner tells the user.
    int32_t GetIdsRanOut() const { return m_idsRanOut; }
    void SetLastComponentId(uint16_t id) { m_lastComponentId = id; }
    uint16_t GetPrimaryWorkflowId() const { return m_primaryWorkflowId; }
    void SetPrimaryWorkflowId(uint16_t id) { m_primaryWorkflowId = id; }
    std::array<VString, kProcedureSlots>& GetProcedures() { return m_procedures; }
    VString& GetDeclarations() { return m_declarations; }
    VString& GetLoadProcedure() { return m_loadProcedure; }
    VString& GetUnloadProcedure() { return m_unloadProcedure; }
    VString& GetScratchText() { return m_scratchText; }
    DisplayOptions& GetDisplayOptions() { return m_display; }
    int32_t GetGeneralSettingsPresent() const { return m_generalSettingsPresent; }
    void SetGeneralSettingsPresent(int32_t present) { m_generalSettingsPresent = present; }
    DisplayOptions& GetGeneralSettings() { return m_generalSettings; }
    // The name of the display option set the map shows now; empty for the
    // map's own set ("Current Map Default"). Kept for the run, not stored.
    VString& GetDisplaySetName() { return m_displaySetName; }
    int16_t GetPWfWidth() const { return m_pWfWidth; }
    int16_t GetPWfHeight() const { return m_pWfHeight; }
    int16_t GetNWfWidth() const { return m_nWfWidth; }
    int16_t GetNWfHeight() const { return m_nWfHeight; }
    int16_t GetWfStyle() const { return m_wfStyle; }
    void SetWorkflowDefaults(int16_t pWidth, int16_t pHeight, int16_t nWidth, int16_t nHeight,
                             int16_t style);
    int32_t GetRoleNamesLong() const { return m_roleNamesLong; }
    void SetRoleNamesLong(int32_t isLong) { m_roleNamesLong = isLong; }
    int32_t GetBorder() const { return m_border; }
    void SetBorder(int32_t border) { m_border = border; }
    int32_t GetFooter() const { return m_footer; }
    void SetFooter(int32_t footer) { m_footer = footer; }
    int32_t GetHeader() const { return m_header; }
    void SetHeader(int32_t header) { m_header = header; }
    float GetTopMargin() const { return m_topMargin; }
    float GetLeftMargin() const { return m_leftMargin; }
    float GetBottomMargin() const { return m_bottomMargin; }
    float GetRightMargin() const { return m_rightMargin; }
    void SetMarginValues(float top, float left, float bottom, float right);
    int16_t GetPrintZoom() const { return m_printZoom; }
    void SetPrintZoom(int16_t zoom) { m_printZoom = zoom; }
    VString& GetHeaderText() { return m_headerText; }
    VString& GetFooterText() { return m_footerText; }
    // The six default fonts, indexed by DefaultFontKind (face, size, bold,
    // italic; the character set is not used).
    FontSetting& GetDefaultFontRecord(int kind) { return m_fonts[static_cast<size_t>(kind)]; }
    int32_t GetValue3135() const { return m_value3135; }
    void SetValue3135(int32_t value) { m_value3135 = value; }
    int32_t GetFileFormatVersion() override { return m_fileFormatVersion; }
    void SetFileFormatVersion(int32_t version) { m_fileFormatVersion = version; }
    VString& GetCurrencySymbol() { return m_currencySymbol; }
    uint16_t GetCurrencyPosition() const { return m_currencyPosition; }
    void SetCurrencyPosition(uint16_t position) { m_currencyPosition = position; }
    uint16_t GetCurrencyDecimals() const { return m_currencyDecimals; }
    void SetCurrencyDecimals(uint16_t decimals) { m_currencyDecimals = decimals; }
    uint16_t GetNegativeCurrency() const { return m_negativeCurrency; }
    void SetNegativeCurrency(uint16_t format) { m_negativeCurrency = format; }
    VString& GetThousandSeparator() { return m_thousandSeparator; }
    VString& GetDecimalSeparator() { return m_decimalSeparator; }
    uint16_t GetNumberDecimals() const { return m_numberDecimals; }
    uint16_t GetLeadingZero() const { return m_leadingZero; }
    int32_t GetUseCurrency() const { return m_useCurrency; }
    void SetUseCurrency(int32_t use) { m_useCurrency = use; }
    uint16_t GetWorkflowNameCounter() const { return m_workflowNameCounter; }
    void SetWorkflowNameCounter(uint16_t counter) { m_workflowNameCounter = counter; }
    uint16_t GetComponentNameCounter() const { return m_componentNameCounter; }
    void SetComponentNameCounter(uint16_t counter) { m_componentNameCounter = counter; }
    uint16_t GetGroupNameCounter() const { return m_groupNameCounter; }
    void SetGroupNameCounter(uint16_t counter) { m_groupNameCounter = counter; }
    VOwnedCollect<FuncDesc>& GetFunctionDescriptions() { return m_functionDescriptions; }
    // Appends the description, which the process owns from then on; answers
    // it.
    FuncDesc* AddFunctionDescription(std::unique_ptr<FuncDesc> description);
    // Takes the description out of the list (by identity) and hands it
    // back; null when it was not in the list.
    std::unique_ptr<FuncDesc> RemoveFunctionDescription(FuncDesc* description);
    // Deletes every description, then takes over the descriptions of the
    // collection in their order; they leave the collection.
    void SetFunctionDescriptions(VOrdCollect& descriptions);
    // The component library at that position of the process's own
    // libraries, or null.
    MolInterface* GetLibraryAt(int32_t index) const;
    VOwnedCollect<OtherBmp>& GetBitmapsToWrite() { return m_bitmapsToWrite; }
    VOwnedCollect<OtherBmp>& GetBitmapsRead() { return m_bitmapsRead; }
    int32_t GetInputCompletion() const { return m_inputCompletion; }
    void SetInputCompletion(int32_t completion) { m_inputCompletion = completion; }
    CycleTime& GetSpecifiedCycleTime() { return m_specifiedCycleTime; }
    CycleTime& GetProjectedCycleTime() { return m_projectedCycleTime; }
    BoundDataTable* GetRoleIdentityItems() const { return m_roleIdentityItems.get(); }
    // Takes the table over (the previous one is deleted with its items).
    void SetRoleIdentityItems(BoundDataTable* items);
    VString& GetPolicyDocument() { return m_policyDocument; }
    uint16_t GetLastDataItemId() const { return m_lastDataItemId; }
    void SetLastDataItemId(uint16_t id) { m_lastDataItemId = id; }
    CheckRunRecord* GetCheckRunRecord() const { return m_checkRun.get(); }
    // A new collection of every workflow in list order; it does not own its
    // elements.
    std::unique_ptr<VOrdCollect> GetWorkflows() const;
    // Expires when the process is destroyed: the interface objects handed
    // to outside libraries hold it weakly and go quiet after the document
    // is closed.
    std::weak_ptr<const void> GetLifeToken() const { return m_lifeToken; }

private:
    std::shared_ptr<const int> m_lifeToken = std::make_shared<const int>(0);

    void ConstructMembers();
    void CreatePrimaryWorkflow();
    void ReadTemplateFile(const VString& path);
    void ReadCurrencySettings();
    // Makes the name and short name of a workflow, process component,
    // rendezvous, splitter or group unique; true when they were changed.
    bool MakeNamesUnique(WfComponent* component);
    // The checks of a name and a short name against the process: 0 valid,
    // else the negative code of the first rule broken.
    int32_t CheckName(const VString& name, const WfComponent* except) const;
    int32_t CheckShort(const VString& shortName, const WfComponent* except) const;
    // The name index (below): built from the list when it is not valid,
    // kept up to date by the registry while it is.
    void EnsureNameIndex();
    void IndexNames(const WfComponent* component, int32_t change);
    void NoteListChanged(const WfComponent* component, int32_t change);
    // A run of removals (BeginRemovals): the component's place becomes a
    // hole; false when it is not listed.
    bool LeaveHole(WfComponent* component);
    // The place the component was given in the list, when it still stands
    // there; else -1.
    int32_t ListedPlace(const WfComponent* component) const;
    void NotePlace(const WfComponent* component, int32_t at);
    void CloseHoles() {
        if (!m_holes.empty()) CloseHolesNow();
    }
    void CloseHolesNow();
    // What the list holds, the holes of a run left out.
    int32_t ListedCount() const {
        return m_components.GetCount() - static_cast<int32_t>(m_holes.size());
    }
    void RemoveErrorsOf(VOwnedCollect<LinkError>* errors, const WfComponent* component);
    // The link index (below): built again when it is not true any more,
    // kept true by the registry and the links' ends while it is.
    bool LinkIndexInSync() const;
    // False when the list cannot be indexed (a link listed twice): the
    // queries walk it then.
    bool EnsureLinkIndex() const;
    void FileLink(WfLink* link, uint64_t order) const;
    // Takes the component out of the index if it is a link filed there.
    void UnfileLink(const WfComponent* link) const;
    void NoteLinkAdded(WfComponent* component, bool inSync);
    void NoteLinkRemoved(const WfComponent* component, bool inSync);
    void DeleteCheckRun();
    WfComponent* FindInProcessOrPasted(uint16_t id, const VOrdCollect& pasted);

    WfAppModel* m_appModel = nullptr;  // not owned
    uint16_t m_magic = kMagicMap;
    uint16_t m_version = kEditorVersion;
    int32_t m_notYetSaved = 0;
    int32_t m_modified = 0;
    int32_t m_needsCheck = 1;
    int32_t m_readOnly = 0;
    int32_t m_version1Protocols = 0;
    int32_t m_keepInProgress = 0;
    uint16_t m_workflowValueDisplay = 1;
    VOwnedCollect<WfComponent> m_components;
    IdIndexed<WfComponent> m_idMap;
    // A run of removals: how deep the runs are nested, the places its
    // removals left empty, and where each listed component stands (made at
    // the run's first removal, kept as components come and go).
    int32_t m_removalRuns = 0;
    std::vector<int32_t> m_holes;
    FlatMap<const WfComponent*, int32_t> m_positions;
    bool m_positionsKnown = false;
    // The names and short names of the anchors in the component list, folded
    // and trimmed, each with the number of anchors that hold it: what the
    // name checks of AddComponent ask, without a walk over every component.
    // A cache, like the identifier map: not valid after a component of the
    // process was renamed or reloaded (NamesChanged) or when the list's count
    // differs from the count it was built for.
    struct NameIndex {
        std::unordered_map<std::string, int32_t> names;
        std::unordered_map<std::string, int32_t> shortNames;
        FlatSet<const WfComponent*> members;
        int32_t listCount = -1;
        bool valid = false;
    };
    NameIndex m_nameIndex;
    // The links that start and that end at each anchor identifier, in list
    // order: what the link queries answer, without a walk over every
    // component per anchor. Each link is filed under its two ends with a
    // number that grows along the list (the list only grows at its end
    // through the registry, so a number given on adding keeps the order).
    // It is true for the list's change count and the links' end change
    // count it was last brought to: the registry's add, put back and take
    // out and a link's change of its ends (LinkEndsChanged) keep it so;
    // any other change of the list, or of the ends of a link that did not
    // tell this process, makes the next query build it again.
    struct LinkIndex {
        struct Filed {
            uint16_t from = 0;
            uint16_t to = 0;
            uint64_t order = 0;
        };
        using Entries = std::vector<std::pair<uint64_t, WfLink*>>;
        FlatMap<uint16_t, Entries> outgoing;
        FlatMap<uint16_t, Entries> incoming;
        // Filed by the link as a component, so that a component taken out
        // is looked for here without asking whether it is a link.
        FlatMap<const WfComponent*, Filed> filed;
        uint64_t nextOrder = 0;
        uint32_t listChanges = 0;
        uint64_t endChanges = 0;
        bool valid = false;
    };
    mutable LinkIndex m_linkIndex;
    VOwnedCollect<MolInterface> m_libraries;
    VPathString m_path;
    VString m_titleText;
    VString m_name;
    VString m_baseName;
    VString m_text3025;
    VString m_text4156;
    VString m_text3039;
    VString m_mapAuthor;
    VString m_suite;
    uint16_t m_hoursPerDay = 8;
    int64_t m_creationDate = 0;
    VString m_text3035;
    uint16_t m_lastComponentId = 0;
    int32_t m_idsRanOut = 0;
    uint16_t m_templateCounter = 2;
    uint16_t m_primaryWorkflowId = 0;
    std::array<VString, kProcedureSlots> m_procedures;
    VString m_declarations;
    VString m_loadProcedure;
    VString m_unloadProcedure;
    VString m_scratchText;
    VString m_text3041;
    DisplayOptions m_display;
    int32_t m_generalSettingsPresent = 0;
    DisplayOptions m_generalSettings;
    // The name of the display option set shown (GetDisplaySetName).
    VString m_displaySetName;
    int16_t m_pWfWidth = 160;
    int16_t m_pWfHeight = 80;
    int16_t m_nWfWidth = 120;
    int16_t m_nWfHeight = 60;
    int16_t m_wfStyle = 1;
    int32_t m_roleNamesLong = 1;
    int32_t m_border = 0;
    int32_t m_footer = 1;
    int32_t m_header = 1;
    float m_topMargin = 0.5f;
    float m_leftMargin = 0.5f;
    float m_bottomMargin = 0.5f;
    float m_rightMargin = 0.5f;
    int16_t m_printZoom = 100;
    VString m_headerText;
    VString m_footerText;
    std::array<FontSetting, kDefaultFontCount> m_fonts;
    int32_t m_value3135 = 0;
    int32_t m_fileFormatVersion = 784;
    uint32_t m_untakenItems = 0;
    RoleTable m_roleTable;
    VString m_currencySymbol;
    uint16_t m_currencyPosition = 0;
    uint16_t m_currencyDecimals = 2;
    uint16_t m_negativeCurrency = 0;
    VString m_thousandSeparator;
    VString m_decimalSeparator;
    uint16_t m_numberDecimals = 2;
    uint16_t m_leadingZero = 1;
    int32_t m_useCurrency = 1;
    uint16_t m_workflowNameCounter = 0;
    uint16_t m_componentNameCounter = 0;
    uint16_t m_groupNameCounter = 0;
    VOwnedCollect<FuncDesc> m_functionDescriptions;
    VOwnedCollect<OtherBmp> m_bitmapsToWrite;
    VOwnedCollect<OtherBmp> m_bitmapsRead;
    int32_t m_inputCompletion = 1;
    CycleTime m_specifiedCycleTime;
    CycleTime m_projectedCycleTime;
    BoundDataTable m_dataItems;
    std::unique_ptr<BoundDataTable> m_roleIdentityItems;
    FieldAttrTable m_baseForm;     // elements owned
    FieldAttrTable m_initialForm;  // elements owned
    VString m_policyDocument;
    VOwnedCollect<WfTemplate> m_templates;
    WfTemplate* m_currentTemplate = nullptr;  // not owned
    uint16_t m_lastDataItemId = 0;
    std::unique_ptr<VObject> m_operationObject;
    int32_t m_currentOperation = kOperationNone;
    ProcessDocument* m_document = nullptr;  // not owned
    std::unique_ptr<VOwnedCollect<LinkError>> m_errors;        // made on first use
    std::unique_ptr<VOwnedCollect<LinkError>> m_scriptErrors;  // made on first use
    std::unique_ptr<CheckRunRecord> m_checkRun;

    // ============================================ the process record
    // The process's record (sequence 1004) and what loading does after it:
    // bodies in WfBusProcessRecord.cpp.
public:
    static constexpr int16_t kRecordId = 1004;

    // Writes the whole record: fields, roles, components, bitmaps, data
    // items, forms, templates and procedures; for an object file (operation
    // kind 3) also the dependency table.
    void Store(StorageSeq* seq) override;
    // Reads a record into a process just constructed for it; absent items
    // keep their defaults, older files are converted, and what was read is
    // bound and repaired. Answers 1.
    int32_t Load(StorageSeq* seq) override;
    // Appends the components of the sequence's records to the collection,
    // kind after kind (labels first, groups last, deepest groups first).
    // The paste of the map view reads its clipboard block through it.
    void LoadComponents(VOrdCollect& collection, StorageSeq* seq);
    // The items of the sequence that no reader takes: those under a
    // component record's tag that are no nested sequence, and those under
    // any other tag not in alsoTaken. A record of this version holds none,
    // so any count is damage (a record under a damaged tag).
    static uint32_t CountUntakenItems(StorageSeq* seq, const std::unordered_set<int32_t>& alsoTaken);
    // Of the process record last loaded (0 for one of an older format).
    uint32_t GetUntakenItemCount() const { return m_untakenItems; }
    // The tags of the script library sections of the record.
    static constexpr int32_t kScriptLibraryTags[5] = {5620, 5621, 5622, 5623, 5628};
    // One Identity data item per role of the table, written with the record
    // and deleted after it.
    void BuildRoleIdentityItems(RoleTable& table);
    // 1 when the object was added; 0 for none or when an equal one is there.
    static int32_t AddUnique(VOrdCollect& collection, VObject* object);
    // Takes the object out by identity and deletes it; 1 when it was there.
    static int32_t RemoveAndDelete(VOrdCollect& collection, VObject* object);
    // The component library of that name (letter case aside): first among
    // the application's, then among the process's own; null when none.
    MolInterface* FindLibrary(const VString& name) const;
    // 1 when the process component's library was added to the collection,
    // 0 when it has none or one of that name is there already.
    static int32_t AddLibraryOf(std::vector<MolInterface*>& libraries, WfComponent* component);
    // The script library of the record (MODEL/WfBusProcessScriptLibrary.cpp):
    // the sections the run time reads, written only.
    void StoreScriptLibrary(StorageSeq* seq, const std::vector<MolInterface*>& libraries);
    // Tells every component its process and binds the forms and templates.
    void BindAll();
    // Gives duplicate data-item identifiers new numbers and keeps only the
    // latest field specification of each data item; true when it changed
    // anything.
    bool FixDataItemIds();
    // Gives blank workflow short names; true when a name was given.
    bool FixNames();
    // The initial form of a file older than format 0x300, from its primary
    // workflow's old form record and the role table. Answers 1.
    int32_t ConvertInitialForm(StorageSeq* seq);
    // Procedures read beyond the 25 slots, in file order: a file may hold
    // more, and none of them is dropped. They are written back after the
    // slots.
    std::vector<VString>& GetExtraProcedures() { return m_extraProcedures; }

private:
    std::vector<VString> m_extraProcedures;

    // ================= script texts, services, checks and error lists
    // Bodies in WfBusProcessServices.cpp and WfBusProcessChecks.cpp.
public:
    // -------- process-level scripts
    void SetDeclarations(const char* text);
    void SetLoadProcedure(const char* text);
    void SetUnloadProcedure(const char* text);
    // The text the script check compiles: load, unload, the procedure slots
    // that are not empty, then every anchor's procedure scripts. Answers 0.
    int32_t GetFullScriptText(VString& out);
    void ClearAllScripts();
    // Fills the collection (emptied first, elements deleted) with the
    // procedures of the text, marking case-duplicates (SubInfo::kDuplicate)
    // and procedures whose place already holds a script (SubInfo::kTaken);
    // true when one was marked.
    bool FindConflictingSubs(const char* text, VOrdCollect& procedures, const char* interfaceText);
    // Puts the edited text of a node back into the process and its anchors
    // (kind 0xFFFF: the whole process or all of an anchor's procedures);
    // true when some part of it went elsewhere than the edited node.
    static constexpr uint16_t kWholeNode = 0xFFFF;
    bool StoreScriptText(const char* text, WfAnchor* owner, uint16_t listKind, uint8_t key,
                         VOrdCollect* procedures, const char* interfaceText);
    // 1 and the name when the text holds exactly one procedure, else 0 and
    // the empty name.
    int32_t GetSubName(const char* text, VString& out);
    // 1 when a procedure of the name is among the records (or, without
    // records, among the procedures of the process's full script text).
    int32_t IsProcedureDefined(const char* name, VOrdCollect* procedures);
    void ClearWorkflowSysScripts();

    // -------- script-engine contexts (made on first use by the services'
    // script engine, deleted with the process; Rebuild replaces the old one;
    // without an engine, contexts with scripts switched off)
    ScriptContext* GetGenerationInterface();
    ScriptContext* RebuildGenerationInterface();
    ScriptContext* GetCheckEngine();
    ScriptContext* RebuildCheckInterface();
    ScriptContext* GetScriptEngine();
    ScriptContext* RebuildScriptInterface();

    // -------- services of the floors above (script engine, walk, icons):
    // those of the application model the process was made with, or those a
    // standalone process is handed. Setting them drops the contexts made so
    // far.
    const ModelServices& GetServices() const { return m_services; }
    void SetServices(const ModelServices& services);
    // What the script contexts and the procedure scan ask of the process;
    // made on first use, before any context, and kept with the process.
    BasicProcess* GetScriptHost();
    // The built-in icon of the index from the services, or null.
    VBitMap* GetBuiltInIcon(int32_t index) override;

    // -------- data items and forms
    void RemoveFieldSpecsOfDataItem(BoundData* item);
    int32_t IsDataItemUsedInFieldSpecs(BoundData* item);
    int32_t IsDataItemSpecifiedInWorkflows(BoundData* item);
    // The owner is the workflow whose item it is, or null for the process's.
    void RemoveSourcesOfDataItem(BoundData* item, WfComponent* owner);
    int32_t IsDataItemUsedAsSource(BoundData* item, WfComponent* owner);
    void SetBaseFieldSpecs(FieldAttrTable& table);
    void SetInitialFieldSpecs(FieldAttrTable& table);

    // -------- fonts (kinds of DefaultFontKind), page and settings
    int32_t SetDefaultFont(int kind, VFont* font);
    int32_t GetDefaultFont(int kind, VFont* font);
    int32_t SetDefaultFont1(VFont* font) { return SetDefaultFont(kDefaultFont, font); }
    int32_t SetDefaultFont2(VFont* font) { return SetDefaultFont(kTextFont, font); }
    int32_t SetDefaultFont3(VFont* font) { return SetDefaultFont(kCosFont, font); }
    int32_t SetDefaultFont4(VFont* font) { return SetDefaultFont(kRoleFont, font); }
    int32_t SetDefaultFont5(VFont* font) { return SetDefaultFont(kLabelFont, font); }
    int32_t SetDefaultFont6(VFont* font) { return SetDefaultFont(kCycleFont, font); }
    int32_t GetDefaultFont1(VFont* font) { return GetDefaultFont(kDefaultFont, font); }
    int32_t GetDefaultFont2(VFont* font) { return GetDefaultFont(kTextFont, font); }
    int32_t GetDefaultFont3(VFont* font) { return GetDefaultFont(kCosFont, font); }
    int32_t GetDefaultFont4(VFont* font) { return GetDefaultFont(kRoleFont, font); }
    int32_t GetDefaultFont5(VFont* font) { return GetDefaultFont(kLabelFont, font); }
    int32_t GetDefaultFont6(VFont* font) { return GetDefaultFont(kCycleFont, font); }
    // Index 0 top, 1 left, 2 bottom, 3 right; 0 (and no change) otherwise.
    float GetMargin(int32_t index) const;
    float SetMargin(int32_t index, float value);
    void SetGeneralSettings(const GeneralSettings& settings);
    int32_t GetGeneralSettings(GeneralSettings& settings) const;
    void SetProjectedCycleTime(const CycleTime& time);

    // -------- icon bitmaps
    // Index 1 to 7: the built-in icon of that index; else the stored bitmap
    // read with exactly that name, or null. Not owned by the caller.
    VBitMap* GetIconBitmap(int32_t index, const VString& name);
    // Appends the bitmap (taken over) to those to write when no stored
    // bitmap read has its name; otherwise deletes it.
    void AddStoredBitmap(OtherBmp* bitmap);

    // -------- currency and title
    int32_t FormatAmount(double value, VString& out);
    int32_t FormatDigits(double value, VString& out);
    static int32_t InsertChar(std::string& text, int32_t position, char character);
    int32_t CheckCurrencySettings();
    const VString& GetTitleText();

    // -------- the consistency check
    // The walk over the map runs from the primary workflow through the
    // services' CheckWalk; without one the walk counts as failed.
    int32_t CheckConsistency(int32_t generate);
    bool PrepareGenerate();
    void Recalculate();
    int32_t CheckProcess();
    WfComponent* CheckNameClashes(WfComponent* component);
    bool CheckAllNameClashes();
    int32_t RemoveDuplicateErrors();
    int32_t CheckScripts(int32_t toErrors, int32_t* warnings, int32_t* informations);
    // After a map below format 0x300 is read: every workflow translates its
    // scripts, and the conditions after a conditional reached from a
    // workflow are translated by that workflow (MODEL/WfWorkflowTranslate.cpp).
    // Answers the number of scripts that could not be translated; the first
    // workflow with one, and the first whose conditional kept one, go out.
    int32_t TranslateScripts(WfWorkflow** firstFailed, WfWorkflow** firstConditional);
    int32_t SetInputModel(int32_t completion);
    bool HasVersion1Protocols(int32_t convert);

    // -------- error-list queries
    int32_t CountErrors() const;
    int32_t CountWarnings() const;
    int32_t CountScriptErrors() const;
    int32_t CountScriptWarnings() const;
    int32_t HasNoBlockingErrors() const;
    int32_t HasErrorFor(const WfComponent* component) const;

private:
    class ProcessScriptHost;
    std::unique_ptr<ScriptContext> MakeScripts(int32_t mode, const char* text, int32_t fullContext);
    ModelServices m_services;
    std::unique_ptr<BasicProcess> m_scriptHost;
    // The three contexts.
    struct ScriptContexts {
        std::unique_ptr<ScriptContext> generation;
        std::unique_ptr<ScriptContext> check;
        std::unique_ptr<ScriptContext> names;
    };
    ScriptContexts m_scriptContexts;
};
