/*
 * Sets up, resets and tears down the model of one map, and answers small questions about its
 * templates, roles and errors. Every constructor first ties the members that need a way back to
 * the process and then runs Reset, which fills the settings from the options of the given model,
 * or of the application without one. The constructor for a new map builds on that state, so its
 * own values, the primary workflow and the file's templates must come after Reset. Changes are
 * reported through SetModified, which passes the flag on to the document. Owned objects enter
 * through adders and setters that take the pointer over.
 */
#include "MODEL/WfBusProcess.h"

#include <ctime>

#include "MODEL/WfAppModel.h"
#include "MODEL/WfComponent.h"
#include "MODEL/WfWorkflow.h"
#include "MODEL/LinkError.h"
#include "foundation/IniFile.h"
#include "foundation/KelFile.h"
#include "foundation/StorageSeq.h"
#include "foundation/VStack.h"
#include "fsm/FuncDesc.h"
#include "fsm/MolInterface.h"

QUARVIN_IMPLEMENT_CLASS(WfBusProcess, WfStorableObject)

namespace {

constexpr int32_t kStrProcedureTemplate = 139;
constexpr int32_t kStrLoadName = 229;
constexpr int32_t kStrUnloadName = 230;
constexpr int32_t kStrPlatformSettings = 1500;
constexpr int32_t kStrPlatformSection = 1501;
constexpr int32_t kStrCurrentMapDefault = 3501;
constexpr int32_t kStrPrimaryWorkflow = 4074;
constexpr int32_t kStrPrimaryShort = 152;
constexpr int16_t kPrimaryFirstWidth = 160;
constexpr int16_t kPrimaryFirstHeight = 80;

// An empty Sub of that name, as the process's Load and Unload procedures
// start.
VString EmptyProcedure(int32_t nameId) {
    VString text;
    // The loaded template serves as the format string and the loaded name as its one argument, so
    // the template must hold exactly one text placeholder.
    text.Format(LoadedString(kStrProcedureTemplate).GetText(), LoadedString(nameId).GetText());
    return text;
}

// A decimal setting of the platform profile, or the default when it is
// missing, empty or not a number.
uint16_t ReadNumber(const IniFile& settings, const char* section, const char* key,
                    uint16_t fallback) {
    VString value;
    if (settings.GetString(section, key, value) != 1) return fallback;
    const std::string& text = value.Str();
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    // The index steps past either sign, but only a minus is remembered.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    // Catches an empty value, a lone sign and text that does not start with a digit.
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return fallback;
    uint32_t number = 0;
    // Reading stops at the first character that is no digit, so "2x" gives 2. The mask at each
    // step keeps the value within 16 bits and the product far from overflow: 70000 ends as 4464.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        number = (number * 10 + static_cast<uint32_t>(text[i] - '0')) & 0xFFFFu;
    // A negative number wraps around in 16 bits: "-1" becomes 65535.
    return static_cast<uint16_t>(negative ? 0u - number : number);
}

void ReadText(const IniFile& settings, const char* section, const char* key, VString& out,
              const char* fallback) {
    if (settings.GetString(section, key, out) != 1) out.Assign(fallback);
}

}  // namespace

// ------------------------------------------------------------ life cycle

WfBusProcess::WfBusProcess() {
    // m_document is still null here, so the SetModified call inside Reset reaches no document.
    ConstructMembers();
    Reset(nullptr);
}

// The document is stored before Reset runs, because Reset clears the modified flag and passes that
// on: the document must already be able to take SetModifiedFlag during this constructor.
WfBusProcess::WfBusProcess(ProcessDocument* document, WfAppModel* model) : m_document(document) {
    ConstructMembers();
    Reset(model);
}

WfBusProcess::WfBusProcess(ProcessDocument* document, const char* baseName, WfAppModel* model)
    : m_document(document) {
    ConstructMembers();
    Reset(model);
    // Assigned only now because Reset empties m_baseName.
    m_baseName.Assign(baseName);
    m_creationDate = static_cast<int64_t>(std::time(nullptr));
    CreatePrimaryWorkflow();
    const AppOptions& options = model != nullptr ? model->Options() : GetAppOptions();
    // Replaces the 1 that Reset put there; any option value other than 0 counts as 1.
    m_inputCompletion = options.InputCompletion != 0 ? 1 : 0;
    // The primary workflow is the new map itself, not a change of it.
    SetModified(0, 0);
    // Written directly, since SetModified can raise this flag but never lowers it, and Reset left
    // it at 1.
    m_needsCheck = 0;
    if (!options.TemplateFile.IsEmpty()) ReadTemplateFile(options.TemplateFile);
}

void WfBusProcess::ConstructMembers() {
    m_roleTable.SetOwner(this);
    m_baseForm.SetProcess(this);
    m_initialForm.SetProcess(this);
}

WfBusProcess::~WfBusProcess() {
    // Components first: their destructors may still reach the role table
    // and the forms, which live until the members go. The role lists they
    // hold are let go of the table in one step first, so that each list's
    // destructor does not renumber every list registered after it.
    m_roleTable.UnbindAll();
    // The map refers to components without owning them, so it is emptied before they are deleted.
    m_idMap.clear();
    m_components.DeleteAll();
    m_functionDescriptions.DeleteAll();
    m_bitmapsToWrite.DeleteAll();
    m_bitmapsRead.DeleteAll();
    m_libraries.DeleteAll();
    m_baseForm.RemoveAll();
    m_initialForm.RemoveAll();
    m_roleTable.DeleteAll();
    m_dataItems.DeleteAll();
    SetRoleIdentityItems(nullptr);
    m_templates.DeleteAll();
    ClearErrors();
    ClearScriptErrors();
    m_operationObject.reset();
    DeleteCheckRun();
}

uint16_t WfBusProcess::GetWorkingDayLength() const {
    const AppOptions& options = m_appModel != nullptr ? m_appModel->Options() : GetAppOptions();
    return CycleTime::WorkingDayLength(m_hoursPerDay, options.HoursPerDay);
}

FuncDesc* WfBusProcess::AddFunctionDescription(std::unique_ptr<FuncDesc> description) {
    return m_functionDescriptions.Add(std::move(description));
}

std::unique_ptr<FuncDesc> WfBusProcess::RemoveFunctionDescription(FuncDesc* description) {
    const int32_t at = m_functionDescriptions.IndexOf(description);
    // The test for null also covers a null entry that the search might have found in the list.
    if (at < 0 || description == nullptr) return nullptr;
    return m_functionDescriptions.Take(at);
}

void WfBusProcess::SetFunctionDescriptions(VOrdCollect& descriptions) {
    // The old descriptions are deleted before the new ones are looked at, so the collection passed
    // in must hold none of those the process already owns.
    m_functionDescriptions.DeleteAll();
    // What is not a description stays with the caller.
    VOrdCollect rest;
    for (int32_t i = 0; i < descriptions.GetCount(); ++i) {
        if (auto* description = dynamic_cast<FuncDesc*>(descriptions.At(i)))
            m_functionDescriptions.Add(description);
        else
            rest.Add(descriptions.At(i));
    }
    // The caller's collection shrinks to what was not taken, so no description is listed there as
    // well as owned here. From a description, another object and a second description, only the
    // middle one stays.
    descriptions = rest;
}

MolInterface* WfBusProcess::GetLibraryAt(int32_t index) const {
    return m_libraries.At(index);
}

int32_t WfBusProcess::Free() {
    // The process must have been created with new, and nobody may touch it after this call; the
    // answer is a constant and reads no member.
    delete this;
    return 1;
}

// Puts the settings back to their starting values. The component list is not emptied although the
// identifier count returns to 0, so this suits a process that holds no components yet.
void WfBusProcess::Reset(WfAppModel* model) {
    const AppOptions& options = model != nullptr ? model->Options() : GetAppOptions();
    // New workflows take their protocol from the model's built-in request
    // or offer template, by the type of new workflows.
    if (model != nullptr)
        m_currentTemplate = options.WorkflowType == 1 ? &model->GetRequestTemplate()
                                                      : &model->GetOfferTemplate();
    m_lastDataItemId = 0;
    m_appModel = model;
    if (model != nullptr) SetServices(model->GetServices());
    m_workflowNameCounter = 0;
    m_componentNameCounter = 0;
    m_groupNameCounter = 0;
    m_lastComponentId = 0;
    // NextTemplateNumber counts up before it answers, so the first number it gives out is 3, clear
    // of the built-in 0 and 1.
    m_templateCounter = 2;
    m_notYetSaved = 0;
    SetModified(0, 0);
    m_readOnly = 0;
    // Set by hand, because the SetModified call above with two zeros leaves this flag as it was.
    m_needsCheck = 1;

    m_text3025.Clear();
    m_text3039.Clear();
    m_name.Clear();
    m_baseName.Clear();
    m_text3035.Clear();
    m_suite.Clear();
    m_mapAuthor.Clear();
    m_policyDocument.Clear();
    m_titleText.Clear();
    m_text3041.Clear();
    m_headerText.Clear();
    m_footerText.Clear();
    m_hoursPerDay = static_cast<uint16_t>(options.HoursPerDay);
    m_version1Protocols = 0;
    m_keepInProgress = 0;

    m_workflowValueDisplay = static_cast<uint16_t>(options.WorkflowValueDisplay);
    m_display.CopyDisplayFrom(options);
    m_pWfWidth = options.PWfWidth;
    m_pWfHeight = options.PWfHeight;
    m_nWfWidth = options.NWfWidth;
    m_nWfHeight = options.NWfHeight;
    m_wfStyle = options.WfStyle;
    m_roleNamesLong = options.RolesDlgNames;
    m_border = options.Border;
    m_footer = options.Footer;
    m_header = options.Header;
    m_topMargin = options.TopMargin;
    m_leftMargin = options.LeftMargin;
    m_bottomMargin = options.BottomMargin;
    m_rightMargin = options.RightMargin;
    m_printZoom = options.PrintZoom;
    // The loop runs over the process's own fonts, so the options must hold at least as many
    // entries, in the same order.
    for (size_t i = 0; i < m_fonts.size(); ++i) {
        m_fonts[i].face = options.fonts[i].face;
        m_fonts[i].size = options.fonts[i].size;
        m_fonts[i].bold = options.fonts[i].bold;
        m_fonts[i].italic = options.fonts[i].italic;
    }
    m_value3135 = 0;

    // Stays 0 unless the model can load the option set of that name; m_generalSettings is then
    // left untouched, and this flag tells whether it was filled from the set.
    m_generalSettingsPresent = 0;
    if (model != nullptr) {
        GeneralSettings current(LoadedString(kStrCurrentMapDefault).GetText());
        if (model->LoadOptionSet(current) == 1) {
            m_generalSettingsPresent = 1;
            m_generalSettings.CopyDisplayFrom(current);
        }
    }

    m_useCurrency = options.UseCurrency;
    ReadCurrencySettings();
    m_projectedCycleTime = CycleTime();
    m_roleTable.SetOwner(this);
    m_loadProcedure = EmptyProcedure(kStrLoadName);
    m_unloadProcedure = EmptyProcedure(kStrUnloadName);

    m_magic = kMagicMap;
    m_version = kEditorVersion;
    ClearErrors();
    ClearScriptErrors();
    // Must come before the assignment below: replacing the record directly would destroy its stack
    // while that still holds pointers into the model.
    DeleteCheckRun();
    m_checkRun = std::make_unique<CheckRunRecord>();
    m_inputCompletion = 1;
    m_operationObject.reset();
    m_currentOperation = kOperationNone;
    m_baseForm.SetProcess(this);
    m_initialForm.SetProcess(this);
}

// Relies on Reset having set the default sizes and the identifier and name counters.
void WfBusProcess::CreatePrimaryWorkflow() {
    auto* primary = new WfWorkflow(LoadedString(kStrPrimaryWorkflow).GetText(), this);
    primary->SetPrimary(1);
    // The qualified calls run the setters of WfAnchor itself, giving the anchor a first size
    // before it is placed; the plain calls after SetPosition then apply the map's default size for
    // primary workflows.
    primary->WfAnchor::SetWidth(kPrimaryFirstWidth);
    primary->WfAnchor::SetHeight(kPrimaryFirstHeight);
    primary->SetPosition(kPrimaryX, kPrimaryY);
    primary->SetWidth(m_pWfWidth);
    primary->SetHeight(m_pWfHeight);
    primary->SetShortName(LoadedString(kStrPrimaryShort).GetText());
    AddNewComponent(primary);
    // Read only after AddNewComponent, which is what gives the workflow its identifier.
    m_primaryWorkflowId = primary->GetId();
    // Its name and short name were valid at once, so no counter was used;
    // the first numbered workflow is still number 1.
    m_workflowNameCounter = 0;
    m_componentNameCounter = 0;
    m_groupNameCounter = 0;
}

void WfBusProcess::ReadCurrencySettings() {
    const IniFile settings(LoadedString(kStrPlatformSettings).GetText(), nullptr);
    const VString section = LoadedString(kStrPlatformSection);
    // This pointer refers to the text of section, which therefore has to live until the last read
    // below.
    const char* intl = section.GetText();
    // Each setting falls back on its own, so a profile that has only some of the keys still yields
    // a full set.
    ReadText(settings, intl, "sCurrency", m_currencySymbol, "$");
    m_currencyPosition = ReadNumber(settings, intl, "iCurrency", 0);
    m_currencyDecimals = ReadNumber(settings, intl, "iCurrDigits", 2);
    m_negativeCurrency = ReadNumber(settings, intl, "iNegCurr", 0);
    ReadText(settings, intl, "sThousand", m_thousandSeparator, ",");
    ReadText(settings, intl, "sDecimal", m_decimalSeparator, ".");
    m_numberDecimals = ReadNumber(settings, intl, "iDigits", 2);
    m_leadingZero = ReadNumber(settings, intl, "iLzero", 1);
}

void WfBusProcess::ReadTemplateFile(const VString& path) {
    KelFile file(path.GetText(), KelFile::kRead);
    // A file that cannot be opened is passed over silently: the new map simply starts without
    // templates from it.
    if (file.Open(0) != 1 || file.GetError() != 0) return;
    StorageSeq* root = file.GetSequence();
    StorageSeq* list = root != nullptr ? root->GetSeq(kTagTemplates) : nullptr;
    if (list != nullptr) {
        VOrdCollect records;
        list->GetAll(records, kTagTemplate);
        for (int32_t i = 0; i < records.GetCount(); ++i) {
            auto* record = dynamic_cast<StorageSeq*>(records.At(i));
            // Entries under the tag that are no nested sequence are skipped.
            if (record == nullptr) continue;
            auto* added = new WfTemplate(this);
            added->Load(record);
            added->BindToProcess(this);
            // The list owns the template from here on. Loading and binding come first, so a
            // template is complete when it is entered.
            m_templates.Add(added);
        }
    }
    file.Close();
}

void WfBusProcess::DeleteCheckRun() {
    // Nothing to do on the first Reset, which runs before any record was made.
    if (m_checkRun == nullptr) return;
    // The stack holds pointers into the model; emptied first so that it
    // deletes none of them.
    if (m_checkRun->stack != nullptr) m_checkRun->stack->RemoveAll();
    m_checkRun.reset();
}

// ------------------------------------------------- flags and operations

void WfBusProcess::SetModified(int32_t modified, int32_t needsCheck) {
    m_modified = modified;
    // Both arguments must be nonzero: (1, 0) marks a change that needs no new check, and (0, 1)
    // leaves the check flag as it is.
    if (modified != 0 && needsCheck != 0) m_needsCheck = 1;
    if (m_document != nullptr) m_document->SetModifiedFlag(modified);
}

void WfBusProcess::EndLoadSave() {
    m_operationObject.reset();
    m_currentOperation = kOperationNone;
}

void WfBusProcess::SetOperationObject(VObject* object) {
    // Handing in the object already held must do nothing: reset would delete it and keep the
    // dangling pointer.
    if (object == m_operationObject.get()) return;
    m_operationObject.reset(object);
}

void WfBusProcess::SetWorkflowDefaults(int16_t pWidth, int16_t pHeight, int16_t nWidth,
                                       int16_t nHeight, int16_t style) {
    m_pWfWidth = pWidth;
    m_pWfHeight = pHeight;
    m_nWfWidth = nWidth;
    m_nWfHeight = nHeight;
    m_wfStyle = style;
}

void WfBusProcess::SetMarginValues(float top, float left, float bottom, float right) {
    m_topMargin = top;
    m_leftMargin = left;
    m_bottomMargin = bottom;
    m_rightMargin = right;
}

void WfBusProcess::SetRoleIdentityItems(BoundDataTable* items) {
    // The same guard as in SetOperationObject: resetting to the table already held would delete
    // it.
    if (items == m_roleIdentityItems.get()) return;
    m_roleIdentityItems.reset(items);
}

// ------------------------------------------------------------ errors

void WfBusProcess::AddError(LinkError* error) {
    if (error == nullptr) return;
    if (m_errors == nullptr) m_errors = std::make_unique<VOwnedCollect<LinkError>>();
    m_errors->Add(error);
}

void WfBusProcess::ClearErrors() {
    // The list itself goes, not just its records, so a pointer got earlier from GetErrors is no
    // longer valid and GetErrors answers null until the next AddError.
    m_errors.reset();
}

void WfBusProcess::AddScriptError(LinkError* error) {
    if (error == nullptr) return;
    if (m_scriptErrors == nullptr) m_scriptErrors = std::make_unique<VOwnedCollect<LinkError>>();
    m_scriptErrors->Add(error);
}

void WfBusProcess::ClearScriptErrors() {
    m_scriptErrors.reset();
}

void WfBusProcess::RemoveErrorsOf(VOwnedCollect<LinkError>* errors, const WfComponent* component) {
    if (errors == nullptr) return;
    // Runs from the end so that a removal shifts only entries already visited; going forward, the
    // second of two neighbouring matches would be skipped.
    for (int32_t i = errors->GetCount() - 1; i >= 0; --i) {
        LinkError* error = errors->At(i);
        // Compared by address alone, without reading the component. A null component would match
        // the records that name no object.
        if (error != nullptr && error->GetObject() == component) {
            errors->RemoveAt(i);
            delete error;
        }
    }
}

// --------------------------------------------------------- templates

int16_t WfBusProcess::NextTemplateNumber() {
    ++m_templateCounter;
    // From 32768 on the result is negative as a signed number; FindTemplate casts it back to
    // unsigned, so the template is still found.
    return static_cast<int16_t>(m_templateCounter);
}

WfTemplate* WfBusProcess::FindTemplate(uint16_t number) {
    // Numbers 0 and 1 are the model's built-in request and offer templates.
    if (number <= 1) {
        if (m_appModel == nullptr) return nullptr;
        return number == 0 ? &m_appModel->GetRequestTemplate() : &m_appModel->GetOfferTemplate();
    }
    for (int32_t i = 0; i < m_templates.GetCount(); ++i) {
        auto* found = m_templates.At(i);
        // The first match in list order wins if two templates share a number.
        if (found != nullptr && static_cast<uint16_t>(found->GetNumber()) == number) return found;
    }
    return nullptr;
}

// ------------------------------------------------- role-table owner

int32_t WfBusProcess::IsRoleUsedInForms(const BPRole* role) {
    // The process's two forms are asked first; the workflows are walked only when neither uses the
    // role.
    if (m_baseForm.UsesRole(role) || m_initialForm.UsesRole(role)) return 1;
    for (int32_t i = 0; i < m_components.GetCount(); ++i) {
        // The cast gives null for components of other kinds and for null entries, so both are
        // passed over.
        auto* workflow = dynamic_cast<WfWorkflow*>(m_components.At(i));
        if (workflow != nullptr && workflow->GetFieldSpecs().UsesRole(role)) return 1;
    }
    return 0;
}

WfComponent* WfBusProcess::GetComponentAt(int32_t index) {
    // Has to come first, so that the index counts only what is still listed: with A, B and C
    // listed and B taken out during a run of removals, index 1 answers C.
    CloseHoles();
    return m_components.At(index);
}
