// The business process record (sequence 1004): every field of the process,
// its roles, components, stored bitmaps, data items, forms, templates and
// procedures, and for object files the dependency table; and what loading
// does after the record: binding, repairs of identifiers and names, and the
// conversions of files older than format 0x300.

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "MODEL/AppOptions.h"
#include "MODEL/BDFieldAttrib.h"
#include "MODEL/BPRole.h"
#include "MODEL/BoundData.h"
#include "MODEL/GroupDepths.h"
#include "MODEL/OtherBmp.h"
#include "MODEL/RoleSet.h"
#include "MODEL/RoleTable.h"
#include "MODEL/WfAnchor.h"
#include "MODEL/WfAppModel.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfComponent.h"
#include "MODEL/WfConditional.h"
#include "MODEL/WfEmbedded.h"
#include "MODEL/WfExtFunction.h"
#include "MODEL/WfFreeText.h"
#include "MODEL/WfGroup.h"
#include "MODEL/WfLabel.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfRendezvous.h"
#include "MODEL/WfSplitter.h"
#include "MODEL/WfTemplate.h"
#include "MODEL/WfWorkflow.h"
#include "MODEL/WfWorkflowRecord.h"
#include "foundation/KelFile.h"
#include "foundation/SeqItem.h"
#include "foundation/StorageSeq.h"
#include "foundation/TextCase.h"
#include "foundation/VOrdCollect.h"
#include "foundation/VString.h"
#include "fsm/FuncDesc.h"
#include "fsm/MolInterface.h"
#include "platform/Prompt.h"

namespace {

// Tags of the record, in the order they are written.
constexpr int32_t kTagMagic = 3003;
constexpr int32_t kTagVersion = 3004;
constexpr int32_t kTagLastComponentId = 3005;
constexpr int32_t kTagTemplateCounter = 3006;
constexpr int32_t kTagPrimaryId = 3010;
constexpr int32_t kTagPath = 3015;
constexpr int32_t kTagName = 3020;
constexpr int32_t kTagText3025 = 3025;
constexpr int32_t kTagCreationDate = 3030;
constexpr int32_t kTagText3035 = 3035;
constexpr int32_t kTagSuite = 3037;
constexpr int32_t kTagHoursPerDay = 3038;
constexpr int32_t kTagText3039 = 3039;
constexpr int32_t kTagMapAuthor = 3040;
constexpr int32_t kTagText3041 = 3041;
constexpr int32_t kTagVersion1Protocols = 3170;
constexpr int32_t kTagKeepInProgress = 4185;
// The thirteen display options, in DisplayOptions order.
constexpr int32_t kDisplayTags[13] = {3043, 3046, 3047, 3048, 3049, 3051, 3042,
                                      3053, 3054, 3056, 3052, 3061, 3057};
constexpr int32_t kTagOldCycleA = 3145;
constexpr int32_t kTagOldCycleB = 3150;
constexpr int32_t kTagSettingsPresent = 3185;
constexpr int32_t kSettingsTags[13] = {3186, 3187, 3188, 3189, 3190, 3191, 3192,
                                       3193, 3194, 3195, 3196, 3197, 3198};
constexpr int32_t kTagPWfWidth = 3175;
constexpr int32_t kTagPWfHeight = 3176;
constexpr int32_t kTagNWfWidth = 3177;
constexpr int32_t kTagNWfHeight = 3178;
constexpr int32_t kTagWfStyle = 3180;
constexpr int32_t kTagRoleNamesLong = 3058;
constexpr int32_t kTagBorder = 3050;
constexpr int32_t kTagHeader = 3055;
constexpr int32_t kTagFooter = 3060;
constexpr int32_t kTagTopMargin = 3065;
constexpr int32_t kTagLeftMargin = 3070;
constexpr int32_t kTagBottomMargin = 3075;
constexpr int32_t kTagRightMargin = 3080;
constexpr int32_t kTagPrintZoom = 3082;
constexpr int32_t kTagHeaderText = 3085;
constexpr int32_t kTagFooterText = 3090;
// Face, size, bold, italic of the six default fonts, in the order written.
struct FontTags {
    int kind;
    int32_t face, size, bold, italic;
};
constexpr FontTags kFontTags[6] = {
    {kDefaultFont, 3095, 3100, 3105, 3110}, {kTextFont, 3115, 3120, 3125, 3130},
    {kCosFont, 3111, 3112, 3113, 3114},     {kRoleFont, 3121, 3122, 3123, 3124},
    {kLabelFont, 3131, 3132, 3133, 3134},   {kCycleFont, 3141, 3142, 3143, 3144}};
constexpr int32_t kTagValueDisplay = 3140;
constexpr int32_t kTagInputCompletion = 3155;
constexpr int32_t kTagValue3135 = 3135;
constexpr int32_t kTagCurrencySymbol = 4161;
constexpr int32_t kTagCurrencyPosition = 4162;
constexpr int32_t kTagCurrencyDecimals = 4163;
constexpr int32_t kTagNegativeCurrency = 4164;
constexpr int32_t kTagUseCurrency = 4165;
constexpr int32_t kTagRoleIdentityItems = 4131;
constexpr int32_t kTagDataItem = 2035;
constexpr int32_t kTagFunctionDescriptions = 5510;
constexpr int32_t kTagFunctionDescription = 5511;
constexpr int32_t kTagStoredBitmaps = 5705;
constexpr int32_t kTagStoredBitmap = 5706;
constexpr int32_t kTagWorkflowCounter = 4110;
constexpr int32_t kTagComponentCounter = 4111;
constexpr int32_t kTagGroupCounter = 4113;
constexpr int32_t kTagText4156 = 4156;
constexpr int32_t kTagPolicyDocument = 4115;
constexpr int32_t kTagSpecifiedCycleTime = 4120;
constexpr int32_t kTagProjectedCycleTime = 4125;
constexpr int32_t kTagDataItems = 4130;
constexpr int32_t kTagBaseForm = 4170;
constexpr int32_t kTagInitialForm = 4171;
constexpr int32_t kTagCurrentTemplate = 4140;
constexpr int32_t kTagCurrentTemplateName = 4900;
constexpr int32_t kTagLastDataItemId = 4145;
constexpr int32_t kTagDeclarations = 5624;
constexpr int32_t kTagLoadProcedure = 5629;
constexpr int32_t kTagUnloadProcedure = 5630;
constexpr int32_t kTagProcedures = 5625;
constexpr int32_t kTagProcedure = 5626;
constexpr int32_t kTagDependency = 8320;
constexpr int32_t kTagDependencyStop = 8321;
constexpr int32_t kTagDependencyOn = 8322;
// In an old workflow record: the primary flag and the old form record.
constexpr int32_t kTagOldPrimary = 3700;
constexpr int32_t kTagOldForm = 4735;

// Template kind whose base template is cleared after binding.
constexpr int32_t kStandaloneTemplateKind = 2;

// String ids.
constexpr int32_t kStrRoleClash = 7218;
constexpr int32_t kStrWarning = 7008;
constexpr int32_t kStrScriptsNotTranslated = 7291;
constexpr int32_t kStrPrimaryShort = 152;
constexpr int32_t kStrWorkflowShort = 153;

// A 16-bit item read zero-extended into a wider field; false (field
// untouched) when absent.
template <class Field>
bool ReadU16(StorageSeq* seq, int32_t tag, Field& field) {
    int16_t value = 0;
    if (seq->GetShort(value, tag) != 1) return false;
    field = static_cast<Field>(static_cast<uint16_t>(value));
    return true;
}

template <class Field>
bool ReadS16(StorageSeq* seq, int32_t tag, Field& field) {
    int16_t value = 0;
    if (seq->GetShort(value, tag) != 1) return false;
    field = static_cast<Field>(value);
    return true;
}

// The thirteen values of a display-option record, in tag order.
void StoreDisplay(StorageSeq* seq, const DisplayOptions& d, const int32_t (&tags)[13]) {
    const int32_t values[13] = {d.ShowCOS,        d.ShowTitle,       d.ShowCustomer,
                                d.ShowPerformer,  d.ShowObservers,   d.ShowRoleNames,
                                d.ShowLinkLabels, d.ShowNormalLinks, d.ShowExceptionLinks,
                                d.CycleTimes,     d.ShowTextObjects, d.PageBreaks,
                                d.DataIndicator};
    for (int i = 0; i < 13; ++i) seq->PutShort(values[i], tags[i]);
}

// The values of absent items, then each item present.
void LoadDisplay(StorageSeq* seq, DisplayOptions& d, const int32_t (&tags)[13]) {
    d.ShowCOS = 1;
    d.ShowTitle = 2;
    d.ShowCustomer = 1;
    d.ShowPerformer = 1;
    d.ShowObservers = 0;
    d.ShowRoleNames = 2;
    d.ShowLinkLabels = 1;
    d.ShowNormalLinks = 1;
    d.ShowExceptionLinks = 1;
    d.CycleTimes = 0;
    d.ShowTextObjects = 1;
    d.PageBreaks = 1;
    d.DataIndicator = 0;
    ReadU16(seq, tags[0], d.ShowCOS);
    ReadU16(seq, tags[1], d.ShowTitle);
    ReadU16(seq, tags[2], d.ShowCustomer);
    ReadU16(seq, tags[3], d.ShowPerformer);
    ReadU16(seq, tags[4], d.ShowObservers);
    ReadU16(seq, tags[5], d.ShowRoleNames);
    ReadU16(seq, tags[6], d.ShowLinkLabels);
    ReadU16(seq, tags[7], d.ShowNormalLinks);
    ReadU16(seq, tags[8], d.ShowExceptionLinks);
    ReadU16(seq, tags[9], d.CycleTimes);
    ReadU16(seq, tags[10], d.ShowTextObjects);
    ReadU16(seq, tags[11], d.PageBreaks);
    ReadU16(seq, tags[12], d.DataIndicator);
}

// "%Y%m%d" of a date (seconds since 1970, UTC); the empty text for no date,
// so that no date is ever invented on the way back.
std::string FormatDate(int64_t date) {
    if (date == 0) return std::string();
    const auto seconds = static_cast<std::time_t>(date);
    std::tm parts{};
    if (gmtime_r(&seconds, &parts) == nullptr) return std::string();
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday);
    return text;
}

bool IsLeapYear(int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The date of "yyyymmdd" at 00:00:00; 0 (no date) for a text that is not a
// real date of that form, so a damaged field never becomes a wrong date.
int64_t ParseDate(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    int64_t n = 0;
    size_t digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 9; ++i, ++digits)
        n = n * 10 + (text[i] - '0');
    if (digits != 8) return 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i != text.size()) return 0;
    const int64_t year = n / 10000;
    const int64_t month = (n % 10000) / 100;
    const int64_t day = n % 100;
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || month < 1 || month > 12 || day < 1) return 0;
    const int last = kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
    if (day > last) return 0;
    std::tm parts{};
    parts.tm_year = static_cast<int>(year - 1900);
    parts.tm_mon = static_cast<int>(month - 1);
    parts.tm_mday = static_cast<int>(day);
    const int64_t seconds = static_cast<int64_t>(timegm(&parts));
    // 1970-01-01 itself would read as no date; it is kept one second on.
    return seconds == 0 ? 1 : seconds;
}

// The nested sequences under the tag, in order. A list holds nothing but
// its records (`list`): whatever else it holds is counted as damage.
std::vector<StorageSeq*> Records(StorageSeq* seq, int32_t tag, bool list = false) {
    VOrdCollect found;
    if (list)
        seq->GetList(found, tag);
    else
        seq->GetAll(found, tag);
    std::vector<StorageSeq*> records;
    records.reserve(static_cast<size_t>(found.GetCount()));
    for (int32_t i = 0; i < found.GetCount(); ++i) {
        if (auto* record = dynamic_cast<StorageSeq*>(found.At(i))) records.push_back(record);
    }
    return records;
}

// The tags of the component records LoadComponents reads.
bool IsComponentRecordTag(int32_t tag) {
    switch (tag) {
        case WfComponent::kLabelSeqId:
        case WfComponent::kWorkflowSeqId:
        case WfComponent::kConditionalSeqId:
        case MolInterface::kSequenceId:
        case WfExtFunction::kSeqId:
        case WfComponent::kRendezvousSeqId:
        case WfComponent::kSplitterSeqId:
        case WfComponent::kFreeTextSeqId:
        case WfEmbedded::kSeqId:
        case WfComponent::kLinkSeqId:
        case WfComponent::kGroupSeqId:
            return true;
        default:
            return false;
    }
}

// Every tag the process record is written with (Store), and those only
// read (the old cycle-time pair): an item under any other tag is one no
// reader takes.
const std::unordered_set<int32_t>& ProcessRecordTags() {
    static const std::unordered_set<int32_t> tags = [] {
        std::unordered_set<int32_t> t = {
            kTagMagic, kTagVersion, kTagLastComponentId, kTagTemplateCounter, kTagPrimaryId,
            kTagPath, kTagName, kTagText3025, kTagCreationDate, kTagText3035, kTagSuite,
            kTagHoursPerDay, kTagText3039, kTagMapAuthor, kTagText3041, kTagVersion1Protocols,
            kTagKeepInProgress, kTagOldCycleA, kTagOldCycleB, kTagSettingsPresent, kTagPWfWidth,
            kTagPWfHeight, kTagNWfWidth, kTagNWfHeight, kTagWfStyle, kTagRoleNamesLong,
            kTagBorder, kTagHeader, kTagFooter, kTagTopMargin, kTagLeftMargin, kTagBottomMargin,
            kTagRightMargin, kTagPrintZoom, kTagHeaderText, kTagFooterText, kTagValueDisplay,
            kTagInputCompletion, kTagValue3135, kTagCurrencySymbol, kTagCurrencyPosition,
            kTagCurrencyDecimals, kTagNegativeCurrency, kTagUseCurrency, kTagRoleIdentityItems,
            kTagFunctionDescriptions, kTagStoredBitmaps, kTagWorkflowCounter,
            kTagComponentCounter, kTagGroupCounter, kTagText4156, kTagPolicyDocument,
            kTagSpecifiedCycleTime, kTagProjectedCycleTime, kTagDataItems, kTagBaseForm,
            kTagInitialForm, WfBusProcess::kTagTemplates, kTagCurrentTemplate,
            kTagLastDataItemId, kTagDeclarations, kTagLoadProcedure, kTagUnloadProcedure,
            kTagProcedures, kTagDependency, RoleTable::kTagTable};
        for (int32_t tag : kDisplayTags) t.insert(tag);
        for (int32_t tag : kSettingsTags) t.insert(tag);
        for (const FontTags& font : kFontTags) t.insert({font.face, font.size, font.bold, font.italic});
        // The script library sections, written for the run time only.
        for (int32_t tag : WfBusProcess::kScriptLibraryTags) t.insert(tag);
        return t;
    }();
    return tags;
}

// The component as one of the component class given, or null. The loops
// over every component of a read map ask the class record, at a fraction
// of a dynamic_cast's cost (a class derived from one of these is one of
// them by its record too).
template <class Component>
Component* As(WfComponent* component) {
    return component != nullptr && component->IsKindOf(QUARVIN_CLASS(Component))
               ? static_cast<Component*>(component)
               : nullptr;
}

WfWorkflow* AsWorkflow(WfComponent* component) {
    return As<WfWorkflow>(component);
}

// A component record read into a new object of its class.
template <class Component>
Component* LoadNew(Component* component, StorageSeq* record) {
    component->Load(record);
    return component;
}

}  // namespace

// ------------------------------------------------------------------ store

void WfBusProcess::Store(StorageSeq* seq) {
    if (seq == nullptr) return;
    seq->SetId(kRecordId);
    seq->PutShort(m_magic, kTagMagic);
    seq->PutShort(m_version, kTagVersion);
    seq->PutShort(m_lastComponentId, kTagLastComponentId);
    seq->PutShort(m_templateCounter, kTagTemplateCounter);
    seq->PutShort(m_primaryWorkflowId, kTagPrimaryId);
    seq->PutString(m_path, kTagPath);
    seq->PutString(m_name, kTagName);
    seq->PutString(m_text3025, kTagText3025);
    seq->PutCString(FormatDate(m_creationDate), kTagCreationDate);
    seq->PutString(m_text3035, kTagText3035);
    seq->PutString(m_suite, kTagSuite);
    seq->PutShort(m_hoursPerDay, kTagHoursPerDay);
    seq->PutString(m_text3039, kTagText3039);
    seq->PutString(m_mapAuthor, kTagMapAuthor);
    seq->PutString(m_text3041, kTagText3041);
    seq->PutShort(m_version1Protocols, kTagVersion1Protocols);
    seq->PutShort(m_keepInProgress, kTagKeepInProgress);
    StoreDisplay(seq, m_display, kDisplayTags);
    seq->PutShort(m_generalSettingsPresent, kTagSettingsPresent);
    StoreDisplay(seq, m_generalSettings, kSettingsTags);
    seq->PutShort(m_pWfWidth, kTagPWfWidth);
    seq->PutShort(m_pWfHeight, kTagPWfHeight);
    seq->PutShort(m_nWfWidth, kTagNWfWidth);
    seq->PutShort(m_nWfHeight, kTagNWfHeight);
    seq->PutShort(m_wfStyle, kTagWfStyle);
    seq->PutShort(m_roleNamesLong, kTagRoleNamesLong);
    seq->PutShort(m_border, kTagBorder);
    seq->PutShort(m_header, kTagHeader);
    seq->PutShort(m_footer, kTagFooter);
    seq->PutFloat(m_topMargin, kTagTopMargin);
    seq->PutFloat(m_leftMargin, kTagLeftMargin);
    seq->PutFloat(m_bottomMargin, kTagBottomMargin);
    seq->PutFloat(m_rightMargin, kTagRightMargin);
    seq->PutShort(m_printZoom, kTagPrintZoom);
    seq->PutString(m_headerText, kTagHeaderText);
    seq->PutString(m_footerText, kTagFooterText);
    for (const FontTags& tags : kFontTags) {
        const FontSetting& font = m_fonts[static_cast<size_t>(tags.kind)];
        seq->PutString(font.face, tags.face);
        seq->PutShort(font.size, tags.size);
        seq->PutShort(font.bold, tags.bold);
        seq->PutShort(font.italic, tags.italic);
    }
    seq->PutShort(m_workflowValueDisplay, kTagValueDisplay);
    seq->PutShort(m_inputCompletion, kTagInputCompletion);
    seq->PutShort(m_value3135, kTagValue3135);
    seq->PutString(m_currencySymbol, kTagCurrencySymbol);
    seq->PutShort(m_currencyPosition, kTagCurrencyPosition);
    seq->PutShort(m_currencyDecimals, kTagCurrencyDecimals);
    seq->PutShort(m_negativeCurrency, kTagNegativeCurrency);
    seq->PutShort(m_useCurrency, kTagUseCurrency);

    m_roleTable.StoreRoles(seq);

    // Identity items of the roles: written for the readers of the file,
    // numbered after the data items without using up their numbers.
    const uint16_t lastDataItemId = m_lastDataItemId;
    BuildRoleIdentityItems(m_roleTable);
    StorageSeq* identities = seq->NewSequence();
    if (m_roleIdentityItems != nullptr) {
        for (int32_t i = 0; i < m_roleIdentityItems->GetCount(); ++i) {
            if (BoundData* item = m_roleIdentityItems->GetAt(i))
                identities->PutObject(item, kTagDataItem);
        }
    }
    seq->PutSeq(identities, kTagRoleIdentityItems);
    m_lastDataItemId = lastDataItemId;

    // The components register their icon files while they are written,
    // which rebuilds the bitmaps to write.
    m_bitmapsToWrite.DeleteAll();
    for (int32_t i = 0; i < m_components.GetCount(); ++i) {
        auto* component = m_components.At(i);
        if (component == nullptr) continue;
        // A component library is told what its data is saved for.
        if (auto* embedded = dynamic_cast<WfEmbedded*>(component);
            embedded != nullptr && m_currentOperation != kOperationNone)
            embedded->SetSaveKind(m_currentOperation);
        StorageSeq* record = seq->NewSequence();
        if (auto* workflow = dynamic_cast<WfWorkflow*>(component)) {
            WfWorkflowRecord::Store(*workflow, record);
        } else {
            component->Store(record);
        }
        seq->PutSeq(record, record->GetId());
    }

    // One record per distinct library of the process components, in the
    // order of first use.
    std::vector<MolInterface*> libraries;
    for (int32_t i = 0; i < m_components.GetCount(); ++i) {
        if (AddLibraryOf(libraries, m_components.At(i)) == 1)
            seq->PutObject(libraries.back(), MolInterface::kSequenceId);
    }

    StorageSeq* descriptions = seq->NewSequence();
    for (int32_t i = 0; i < m_functionDescriptions.GetCount(); ++i) {
        if (auto* description = dynamic_cast<WfStorableObject*>(m_functionDescriptions.At(i)))
            descriptions->PutObject(description, kTagFunctionDescription);
    }
    seq->PutSeq(descriptions, kTagFunctionDescriptions);
    StorageSeq* bitmaps = seq->NewSequence();
    for (int32_t i = 0; i < m_bitmapsToWrite.GetCount(); ++i) {
        if (auto* bitmap = m_bitmapsToWrite.At(i)) bitmaps->PutObject(bitmap, kTagStoredBitmap);
    }
    seq->PutSeq(bitmaps, kTagStoredBitmaps);

    seq->PutShort(m_workflowNameCounter, kTagWorkflowCounter);
    seq->PutShort(m_componentNameCounter, kTagComponentCounter);
    seq->PutShort(m_groupNameCounter, kTagGroupCounter);
    seq->PutString(m_text4156, kTagText4156);
    seq->PutString(m_policyDocument, kTagPolicyDocument);
    seq->PutObject(&m_specifiedCycleTime, kTagSpecifiedCycleTime);
    seq->PutObject(&m_projectedCycleTime, kTagProjectedCycleTime);
    StorageSeq* items = seq->NewSequence();
    for (int32_t i = 0; i < m_dataItems.GetCount(); ++i) {
        if (BoundData* item = m_dataItems.GetAt(i)) items->PutObject(item, kTagDataItem);
    }
    seq->PutSeq(items, kTagDataItems);
    if (!m_baseForm.IsEmpty()) seq->PutObject(&m_baseForm, kTagBaseForm);
    if (!m_initialForm.IsEmpty()) seq->PutObject(&m_initialForm, kTagInitialForm);
    for (int32_t i = 0; i < m_templates.GetCount(); ++i) {
        if (auto* pattern = m_templates.At(i)) seq->PutObject(pattern, kTagTemplates);
    }
    seq->PutShort(m_currentTemplate != nullptr ? m_currentTemplate->GetNumber() : 0,
                  kTagCurrentTemplate);
    seq->PutShort(m_lastDataItemId, kTagLastDataItemId);

    StoreScriptLibrary(seq, libraries);

    seq->PutString(m_declarations, kTagDeclarations);
    seq->PutString(m_loadProcedure, kTagLoadProcedure);
    seq->PutString(m_unloadProcedure, kTagUnloadProcedure);
    StorageSeq* procedures = seq->NewSequence();
    for (const VString& procedure : m_procedures) {
        if (!procedure.IsEmpty()) procedures->PutString(procedure, kTagProcedure);
    }
    for (const VString& procedure : m_extraProcedures) {
        if (!procedure.IsEmpty()) procedures->PutString(procedure, kTagProcedure);
    }
    seq->PutSeq(procedures, kTagProcedures);

    if (m_currentOperation == kOperationObjectFile) {
        for (int32_t i = 0; i < m_components.GetCount(); ++i) {
            auto* anchor = dynamic_cast<WfAnchor*>(m_components.At(i));
            if (anchor == nullptr || anchor->StopsDependencyWalk() == 0) continue;
            VOrdCollect dependents;
            anchor->CollectDependents(dependents);
            for (int32_t k = 0; k < dependents.GetCount(); ++k) {
                auto* dependent = dynamic_cast<WfAnchor*>(dependents.At(k));
                if (dependent == nullptr) continue;
                StorageSeq* entry = seq->NewSequence();
                entry->PutShort(anchor->GetId(), kTagDependencyStop);
                entry->PutShort(dependent->GetId(), kTagDependencyOn);
                seq->PutSeq(entry, kTagDependency);
            }
        }
    }

    SetRoleIdentityItems(nullptr);
}

void WfBusProcess::BuildRoleIdentityItems(RoleTable& table) {
    auto* items = new BoundDataTable;
    for (int32_t i = 0; i < table.GetCount(); ++i) {
        BPRole* role = table.GetAt(i);
        if (role == nullptr) continue;
        auto* item = new BoundData;
        item->SetName(role->GetShortName().c_str());
        item->SetType(BoundData::kIdentity);
        item->SetId(static_cast<int16_t>(++m_lastDataItemId));
        item->GetRoles().Attach(&table);
        item->GetRoles().AddRole(role);
        items->Add(item);
    }
    SetRoleIdentityItems(items);
}

// ------------------------------------------------------------------- load

int32_t WfBusProcess::Load(StorageSeq* seq) {
    if (seq == nullptr) return 1;
    const int32_t fileVersion = StorageSeq::LoadVersion;
    const bool old = fileVersion < StorageSeq::kConversionVersion;
    m_fileFormatVersion = fileVersion;
    // Items no reader takes are damage in a file of the current format (an
    // older one may hold items this version no longer reads).
    m_untakenItems = old ? 0 : CountUntakenItems(seq, ProcessRecordTags());

    ReadU16(seq, kTagMagic, m_magic);
    ReadU16(seq, kTagVersion, m_version);
    ReadU16(seq, kTagLastComponentId, m_lastComponentId);
    ReadU16(seq, kTagTemplateCounter, m_templateCounter);
    const uint16_t storedCounter = m_templateCounter;
    ReadU16(seq, kTagPrimaryId, m_primaryWorkflowId);
    seq->GetString(m_path, kTagPath);
    seq->GetString(m_name, kTagName);
    seq->GetString(m_text3025, kTagText3025);
    std::string date;
    seq->GetCString(date, kTagCreationDate);
    m_creationDate = ParseDate(date);
    seq->GetString(m_text3035, kTagText3035);
    seq->GetString(m_suite, kTagSuite);
    ReadU16(seq, kTagHoursPerDay, m_hoursPerDay);
    seq->GetString(m_text3039, kTagText3039);
    seq->GetString(m_mapAuthor, kTagMapAuthor);
    seq->GetString(m_text3041, kTagText3041);

    m_version1Protocols = old ? 1 : 0;
    ReadU16(seq, kTagVersion1Protocols, m_version1Protocols);
    ReadU16(seq, kTagKeepInProgress, m_keepInProgress);

    LoadDisplay(seq, m_display, kDisplayTags);
    // Asked by value, not with FindItem: the record holds every component,
    // and an item asked for as an object makes the objects of them all.
    int16_t cycleTimes = 0;
    if (seq->GetShort(cycleTimes, kDisplayTags[9]) == 0) {
        int32_t a = 0;
        int32_t b = 0;
        ReadU16(seq, kTagOldCycleA, a);
        ReadU16(seq, kTagOldCycleB, b);
        m_display.CycleTimes = a != 0 && b != 0 ? 3 : a != 0 ? 1 : b != 0 ? 2 : 0;
    }
    m_generalSettingsPresent = 1;
    ReadU16(seq, kTagSettingsPresent, m_generalSettingsPresent);
    LoadDisplay(seq, m_generalSettings, kSettingsTags);

    ReadS16(seq, kTagPWfWidth, m_pWfWidth);
    ReadS16(seq, kTagPWfHeight, m_pWfHeight);
    ReadS16(seq, kTagNWfWidth, m_nWfWidth);
    ReadS16(seq, kTagNWfHeight, m_nWfHeight);
    ReadS16(seq, kTagWfStyle, m_wfStyle);
    ReadU16(seq, kTagRoleNamesLong, m_roleNamesLong);
    ReadU16(seq, kTagBorder, m_border);
    ReadU16(seq, kTagHeader, m_header);
    ReadU16(seq, kTagFooter, m_footer);
    seq->GetFloat(m_topMargin, kTagTopMargin);
    seq->GetFloat(m_leftMargin, kTagLeftMargin);
    seq->GetFloat(m_bottomMargin, kTagBottomMargin);
    seq->GetFloat(m_rightMargin, kTagRightMargin);
    ReadS16(seq, kTagPrintZoom, m_printZoom);
    seq->GetString(m_headerText, kTagHeaderText);
    seq->GetString(m_footerText, kTagFooterText);
    for (const FontTags& tags : kFontTags) {
        FontSetting& font = m_fonts[static_cast<size_t>(tags.kind)];
        // Without its face the record is not read at all.
        if (seq->GetString(font.face, tags.face) != 1) continue;
        ReadU16(seq, tags.size, font.size);
        ReadU16(seq, tags.bold, font.bold);
        ReadU16(seq, tags.italic, font.italic);
    }

    m_workflowValueDisplay = 1;
    m_inputCompletion = 1;
    ReadS16(seq, kTagInputCompletion, m_inputCompletion);
    ReadU16(seq, kTagValue3135, m_value3135);
    seq->GetString(m_currencySymbol, kTagCurrencySymbol);
    ReadU16(seq, kTagCurrencyPosition, m_currencyPosition);
    ReadU16(seq, kTagCurrencyDecimals, m_currencyDecimals);
    ReadU16(seq, kTagNegativeCurrency, m_negativeCurrency);
    ReadU16(seq, kTagUseCurrency, m_useCurrency);
    ReadU16(seq, kTagWorkflowCounter, m_workflowNameCounter);
    ReadU16(seq, kTagComponentCounter, m_componentNameCounter);
    ReadU16(seq, kTagGroupCounter, m_groupNameCounter);
    seq->GetString(m_text4156, kTagText4156);

    m_roleTable.LoadRoles(seq);

    if (StorageSeq* descriptions = seq->GetSeq(kTagFunctionDescriptions)) {
        for (StorageSeq* record : Records(descriptions, kTagFunctionDescription, true)) {
            auto* description = new FuncDesc;
            description->Load(record);
            m_functionDescriptions.Add(description);
        }
    }
    if (StorageSeq* bitmaps = seq->GetSeq(kTagStoredBitmaps)) {
        for (StorageSeq* record : Records(bitmaps, kTagStoredBitmap, true)) {
            auto* bitmap = new OtherBmp(this);
            bitmap->Load(record);
            m_bitmapsRead.Add(bitmap);
        }
    }

    LoadComponents(m_components, seq);
    bool roleClash = false;
    for (int32_t i = 0; i < m_components.GetCount(); ++i) {
        auto* workflow = AsWorkflow(m_components.At(i));
        if (workflow != nullptr && workflow->GetRoleClash() != 0) roleClash = true;
    }
    if (roleClash) {
        pf::MessageBox(nullptr, LoadedString(kStrRoleClash).Str(), LoadedString(kStrWarning).Str(),
                       pf::kMbOk);
    }
    for (int32_t i = 0; i < m_components.GetCount(); ++i) {
        auto* group = As<WfGroup>(m_components.At(i));
        if (group == nullptr) continue;
        // A group that was shown in a window of its own has no window after
        // loading: it goes back into its icon.
        group->SetProcess(this);
        if (group->GetState() != LinkGroup::kExpanded) group->Collapse(0);
    }

    seq->GetString(m_policyDocument, kTagPolicyDocument);
    const uint16_t hoursPerDay = GetWorkingDayLength();
    if (StorageSeq* nested = seq->GetSeq(kTagSpecifiedCycleTime))
        m_specifiedCycleTime.Load(nested, hoursPerDay);
    if (StorageSeq* nested = seq->GetSeq(kTagProjectedCycleTime))
        m_projectedCycleTime.Load(nested, hoursPerDay);

    if (StorageSeq* items = seq->GetSeq(kTagDataItems)) {
        for (StorageSeq* record : Records(items, kTagDataItem, true)) {
            auto* item = new BoundData;
            item->Load(record);
            if (old) item->SetIndexed(1);
            item->BindRoles(&m_roleTable, false);
            m_dataItems.Add(item);
        }
    }

    if (StorageSeq* form = seq->GetSeq(kTagBaseForm)) m_baseForm.Load(form);
    if (StorageSeq* form = seq->GetSeq(kTagInitialForm)) m_initialForm.Load(form);

    for (StorageSeq* record : Records(seq, kTagTemplates)) {
        auto* pattern = new WfTemplate(this);
        pattern->Load(record);
        m_templates.Add(pattern);
    }

    bool selectTemplate = false;
    uint16_t templateNumber = 0;
    int16_t currentTemplate = 0;
    if (seq->GetShort(currentTemplate, kTagCurrentTemplate) == 1) {
        // The search leaves the cursor on the item.
        int16_t type = 0;
        int32_t tag = 0;
        seq->GetTypeAndTag(seq->GetCursor(), type, tag);
        if (type == SeqItem::kSequence) {
            StorageSeq* named = seq->GetSeq(kTagCurrentTemplate);
            VString name;
            if (named != nullptr && named->GetString(name, kTagCurrentTemplateName) == 1) {
                if (name.Str() == "REQUEST") {
                    selectTemplate = true;
                    templateNumber = 0;
                } else if (name.Str() == "OFFER") {
                    selectTemplate = true;
                    templateNumber = 1;
                } else {
                    for (int32_t i = 0; i < m_templates.GetCount() && !selectTemplate; ++i) {
                        auto* pattern = m_templates.At(i);
                        if (pattern != nullptr && pattern->GetName().Str() == name.Str()) {
                            selectTemplate = true;
                            templateNumber = static_cast<uint16_t>(pattern->GetNumber());
                        }
                    }
                }
            }
        } else {
            selectTemplate = true;
            templateNumber = static_cast<uint16_t>(currentTemplate);
        }
    }

    const AppOptions& options = m_appModel != nullptr ? m_appModel->Options() : GetAppOptions();
    if (!options.TemplateFile.IsEmpty()) {
        // The templates of the template file that the map lacks by name.
        const int32_t before = m_templates.GetCount();
        VOrdCollect fileTemplates;
        {
            KelFile file(options.TemplateFile.GetText(), KelFile::kRead);
            const int16_t mapVersion = StorageSeq::LoadVersion;
            if (file.Open(0) == 1 && file.GetError() == 0) {
                StorageSeq* root = file.GetSequence();
                StorageSeq* list = root != nullptr ? root->GetSeq(kTagTemplates) : nullptr;
                if (list != nullptr) {
                    for (StorageSeq* record : Records(list, kTagTemplate)) {
                        auto* pattern = new WfTemplate(this);
                        pattern->Load(record);
                        pattern->BindToProcess(this);
                        fileTemplates.Add(pattern);
                    }
                }
            }
            file.Close();
            // The rest of the map is read at the map's own version.
            StorageSeq::LoadVersion = mapVersion;
        }
        for (int32_t i = fileTemplates.GetCount() - 1; i >= 0; --i) {
            auto* pattern = static_cast<WfTemplate*>(fileTemplates.At(i));
            bool known = false;
            for (int32_t k = 0; k < before && !known; ++k) {
                auto* existing = m_templates.At(k);
                known =
                    existing != nullptr && existing->GetName().Str() == pattern->GetName().Str();
            }
            if (known) {
                delete pattern;
            } else {
                m_templates.Add(pattern);
            }
        }
        fileTemplates.RemoveAll();
    }

    // Every template made while reading took a number from the counter;
    // the stored counter comes back (raised past any number in use), so
    // that opening a map does not change it.
    uint16_t counter = storedCounter;
    for (int32_t i = 0; i < m_templates.GetCount(); ++i) {
        if (auto* pattern = m_templates.At(i))
            counter = std::max(counter, static_cast<uint16_t>(pattern->GetNumber()));
    }
    for (int32_t i = 0; i < m_components.GetCount(); ++i) {
        if (auto* workflow = AsWorkflow(m_components.At(i)))
            counter = std::max(counter, static_cast<uint16_t>(workflow->GetTemplate().GetNumber()));
    }
    m_templateCounter = counter;

    seq->GetString(m_declarations, kTagDeclarations);
    seq->GetString(m_loadProcedure, kTagLoadProcedure);
    seq->GetString(m_unloadProcedure, kTagUnloadProcedure);
    if (StorageSeq* procedures = seq->GetSeq(kTagProcedures)) {
        std::vector<std::string> texts;
        procedures->GetAllTexts(texts, kTagProcedure);
        size_t slot = 0;
        m_extraProcedures.clear();
        for (const std::string& text : texts) {
            if (slot < m_procedures.size()) {
                m_procedures[slot++].Assign(text.c_str());
            } else {
                // Every procedure of the file is kept: the designer's
                // scripts are never dropped for want of a slot.
                m_extraProcedures.emplace_back(text.c_str());
            }
        }
    }

    if (old) ConvertInitialForm(seq);

    BindAll();
    if (selectTemplate) {
        WfTemplate* found = FindTemplate(templateNumber);
        // Numbers 0 and 1 are the model's own request and offer templates.
        if (found == nullptr && templateNumber <= 1 && m_appModel != nullptr) {
            found = templateNumber == 0 ? &m_appModel->GetRequestTemplate()
                                        : &m_appModel->GetOfferTemplate();
        }
        if (found != nullptr) {
            m_currentTemplate = found;
            if (templateNumber > 1) found->BindToProcess(this);
        }
    }

    FixDataItemIds();
    // The property data items of external functions keep their identifiers
    // from save to save, so the counter stays above them too.
    for (int32_t i = 0; i < m_components.GetCount(); ++i) {
        auto* node = As<WfExtFunction>(m_components.At(i));
        if (node == nullptr) continue;
        for (int16_t id : node->GetPropertyItemIds()) {
            if (id > 0 && static_cast<uint16_t>(id) > m_lastDataItemId)
                m_lastDataItemId = static_cast<uint16_t>(id);
        }
    }
    FixNames();
    if (old) {
        // Scripts of the older form: what cannot be translated keeps its text
        // and is announced (conditions by the translation itself).
        WfWorkflow* failedWorkflow = nullptr;
        const int32_t failed = TranslateScripts(&failedWorkflow, nullptr);
        if (failed > 0 && failedWorkflow != nullptr) {
            VString text;
            text.Format(LoadedString(kStrScriptsNotTranslated).GetText(), failed,
                        failedWorkflow->GetName().GetText());
            pf::MessageBox(nullptr, text.Str(), LoadedString(kStrWarning).Str(), pf::kMbOk);
        }
    } else {
        // An embedded component's scripts follow its short name, which its
        // library may have given it anew.
        for (int32_t i = 0; i < m_components.GetCount(); ++i)
            if (auto* node = As<WfEmbedded>(m_components.At(i)))
                node->NormaliseScriptNames(nullptr, nullptr, GetScriptHost());
    }
    return 1;
}

void WfBusProcess::LoadComponents(VOrdCollect& collection, StorageSeq* seq) {
    if (seq == nullptr) return;
    // Links find their ends through the process while they load: the
    // identifier map grows with the component list, instead of being built
    // again for every component appended.
    const bool own = &collection == &m_components;
    if (own && static_cast<int32_t>(m_idMap.size()) != m_components.GetCount()) RebuildIdMap();
    // A paste's block is read without changing the role table: the roles it
    // names that the process lacks are made when the paste takes them.
    struct DeferRoles {
        RoleTable& table;
        bool before;
        ~DeferRoles() { table.SetDeferAdditions(before); }
    } deferRoles{m_roleTable, m_roleTable.DefersAdditions()};
    if (m_currentOperation == kOperationPaste) m_roleTable.SetDeferAdditions(true);
    // Every item of the record may be a component: room for them all at once.
    collection.Reserve(collection.GetCount() + seq->GetCount());
    if (own) m_idMap.reserve(m_idMap.size() + static_cast<size_t>(seq->GetCount()));
    auto add = [&](WfComponent* component) {
        collection.Add(component);
        if (own) {
            m_idMap.emplace(component->GetId(), component);
            component->SetListPlace(collection.GetCount() - 1);
        }
    };
    for (StorageSeq* record : Records(seq, WfComponent::kLabelSeqId)) {
        auto* label = LoadNew(new WfLabel, record);
        if (label->GetOwnerId() == 0) {
            delete label;
        } else {
            add(label);
        }
    }
    for (StorageSeq* record : Records(seq, WfComponent::kWorkflowSeqId)) {
        auto* workflow = new WfWorkflow(this);
        WfWorkflowRecord::Load(*workflow, record);
        add(workflow);
    }
    for (StorageSeq* record : Records(seq, WfComponent::kConditionalSeqId))
        add(LoadNew(new WfConditional, record));
    // Component libraries are the process's own, never elements of the
    // collection. Reading a map replaces them; a paste keeps those the
    // process's components already point into.
    if (own) m_libraries.DeleteAll();
    for (StorageSeq* record : Records(seq, MolInterface::kSequenceId)) {
        auto* library = new MolInterface;
        library->Load(record);
        const bool loaded = m_appModel != nullptr && m_appModel->FindMolecule(library) != nullptr;
        if (loaded || AddUnique(m_libraries, library) == 0) delete library;
    }
    for (StorageSeq* record : Records(seq, WfExtFunction::kSeqId)) {
        // A description the application lacks stands in for by its first
        // component, as the node needs an interface for its machine.
        VString name;
        record->GetString(name, WfMolecule::kTagInterface);
        MolInterface* library = FindLibrary(name);
        if (library == nullptr && m_appModel != nullptr) library = m_appModel->GetMoleculeAt(0);
        add(LoadNew(new WfExtFunction(this, library), record));
    }
    for (StorageSeq* record : Records(seq, WfComponent::kRendezvousSeqId))
        add(LoadNew(new WfRendezvous, record));
    for (StorageSeq* record : Records(seq, WfComponent::kSplitterSeqId))
        add(LoadNew(new WfSplitter, record));
    for (StorageSeq* record : Records(seq, WfComponent::kFreeTextSeqId))
        add(LoadNew(new WfFreeText, record));
    for (StorageSeq* record : Records(seq, WfEmbedded::kSeqId)) {
        VString name;
        record->GetString(name, WfMolecule::kTagInterface);
        auto* node = new WfEmbedded(this, name.IsEmpty() ? nullptr : FindLibrary(name));
        node->SetSaveKind(m_currentOperation);
        add(LoadNew(node, record));
    }
    for (StorageSeq* record : Records(seq, WfComponent::kLinkSeqId))
        add(LoadNew(new WfLink(this), record));

    std::vector<std::pair<int32_t, WfGroup*>> groups;
    for (StorageSeq* record : Records(seq, WfComponent::kGroupSeqId)) {
        auto* group = LoadNew(new WfGroup, record);
        group->SetProcess(this);
        groups.emplace_back(0, group);
    }
    // Every enclosing group is itself among the groups read, so the depth
    // is counted along their group fields, through a map of the groups by
    // identifier made once (the first group of an identifier answers); a
    // chain that comes back to a group met before (a damaged map) ends
    // there.
    std::unordered_map<uint16_t, const WfGroup*> byId;
    byId.reserve(groups.size());
    std::vector<const WfGroup*> read;
    read.reserve(groups.size());
    for (const auto& entry : groups) {
        byId.emplace(entry.second->GetId(), entry.second);
        read.push_back(entry.second);
    }
    const auto depths = groupdepth::Depths(read, [&](const WfGroup* group) -> const WfGroup* {
        const uint16_t outer = group->GetGroupId();
        if (outer == 0) return nullptr;
        const auto found = byId.find(outer);
        return found != byId.end() ? found->second : nullptr;
    });
    for (auto& [depth, group] : groups) depth = depths.at(group);
    std::stable_sort(groups.begin(), groups.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) add(it->second);
}

uint32_t WfBusProcess::CountUntakenItems(StorageSeq* seq,
                                        const std::unordered_set<int32_t>& alsoTaken) {
    if (seq == nullptr) return 0;
    uint32_t untaken = 0;
    for (int32_t i = 0; i < seq->GetCount(); ++i) {
        int16_t type = 0;
        int32_t tag = 0;
        if (!seq->GetTypeAndTag(i, type, tag)) continue;
        if (IsComponentRecordTag(tag)) {
            // A component is read only from a nested sequence.
            if (type != SeqItem::kSequence) ++untaken;
        } else if (alsoTaken.count(tag) == 0) {
            ++untaken;
        }
    }
    return untaken;
}

int32_t WfBusProcess::AddUnique(VOrdCollect& collection, VObject* object) {
    if (object == nullptr || collection.IndexOfEqual(object) >= 0) return 0;
    collection.Add(object);
    return 1;
}

MolInterface* WfBusProcess::FindLibrary(const VString& name) const {
    if (m_appModel != nullptr) {
        for (int32_t i = 0; i < m_appModel->GetMoleculeCount(); ++i) {
            MolInterface* library = m_appModel->GetMoleculeAt(i);
            if (library != nullptr && EqualNoCase(library->GetName().Str(), name.Str()))
                return library;
        }
    }
    for (int32_t i = 0; i < m_libraries.GetCount(); ++i) {
        MolInterface* library = m_libraries.At(i);
        if (library != nullptr && EqualNoCase(library->GetName().Str(), name.Str())) return library;
    }
    return nullptr;
}

int32_t WfBusProcess::AddLibraryOf(std::vector<MolInterface*>& libraries, WfComponent* component) {
    auto* node = dynamic_cast<WfMolecule*>(component);
    MolInterface* library = node != nullptr ? node->GetInterface() : nullptr;
    if (library == nullptr) return 0;
    for (MolInterface* known : libraries) {
        if (known == library || known->GetName().Str() == library->GetName().Str()) return 0;
    }
    libraries.push_back(library);
    return 1;
}

int32_t WfBusProcess::RemoveAndDelete(VOrdCollect& collection, VObject* object) {
    const int32_t index = collection.IndexOf(object);
    if (object == nullptr || index < 0) return 0;
    collection.RemoveAt(index);
    delete object;
    return 1;
}

// ----------------------------------------------------- after the record

void WfBusProcess::BindAll() {
    for (int32_t i = 0; i < m_components.GetCount(); ++i) {
        if (auto* component = m_components.At(i)) component->SetProcess(this);
    }
    m_baseForm.Bind(this);
    m_initialForm.Bind(this);
    for (int32_t i = 0; i < m_templates.GetCount(); ++i) {
        if (auto* pattern = m_templates.At(i)) pattern->BindToProcess(this);
    }
    if (m_currentTemplate != nullptr &&
        m_currentTemplate->GetForceStyle() == kStandaloneTemplateKind)
        m_currentTemplate->SetBaseTemplate(nullptr);
}

bool WfBusProcess::FixDataItemIds() {
    std::vector<BoundDataTable*> tables{&m_dataItems};
    for (int32_t i = 0; i < m_components.GetCount(); ++i) {
        auto* workflow = AsWorkflow(m_components.At(i));
        if (workflow != nullptr) tables.push_back(workflow->GetDataTable());
    }
    std::vector<BoundData*> items;
    for (BoundDataTable* table : tables) {
        for (int32_t i = 0; i < table->GetCount(); ++i) {
            if (BoundData* item = table->GetAt(i)) items.push_back(item);
        }
    }
    bool changed = false;
    uint16_t last = 0;
    for (BoundData* item : items) last = std::max(last, static_cast<uint16_t>(item->GetId()));
    m_lastDataItemId = last;
    // Each identifier is seen once: a later item that repeats one already
    // seen gets the next free number.
    std::vector<bool> seen(65536, false);
    for (BoundData* item : items) {
        const auto id = static_cast<uint16_t>(item->GetId());
        if (seen[id]) {
            item->SetId(static_cast<int16_t>(++m_lastDataItemId));
            seen[static_cast<uint16_t>(item->GetId())] = true;
            changed = true;
        } else {
            seen[id] = true;
        }
    }

    for (int32_t i = 0; i < m_components.GetCount(); ++i) {
        auto* workflow = AsWorkflow(m_components.At(i));
        if (workflow == nullptr) continue;
        FieldAttrTable& specs = workflow->GetFieldSpecs();
        for (int32_t k = specs.GetCount() - 1; k >= 0; --k) {
            if (k >= specs.GetCount()) continue;
            BDFieldAttrib* spec = specs.GetSpec(k);
            if (spec == nullptr || spec->GetDataItem() == nullptr) continue;
            for (int32_t j = k - 1; j >= 0; --j) {
                BDFieldAttrib* earlier = specs.GetSpec(j);
                if (earlier != nullptr && earlier->GetDataItem() == spec->GetDataItem()) {
                    specs.RemoveAt(j);
                    delete earlier;
                    --k;
                    changed = true;
                }
            }
        }
    }
    return changed;
}

bool WfBusProcess::FixNames() {
    bool named = false;
    // The base name of a map read without one is given by the application
    // model once the map is open (WfAppModel::NameReadProcess), so that a
    // file the user declines takes no number of the run.
    for (int32_t i = 0; i < m_components.GetCount(); ++i) {
        auto* workflow = AsWorkflow(m_components.At(i));
        if (workflow == nullptr || !workflow->IsShortNameBlank()) continue;
        if (workflow->IsPrimary() != 0) {
            workflow->SetShortName(LoadedString(kStrPrimaryShort).GetText());
        } else {
            VString shortName;
            shortName.Format("%s%u", LoadedString(kStrWorkflowShort).GetText(),
                             static_cast<unsigned>(++m_workflowNameCounter));
            workflow->SetShortName(shortName.GetText());
        }
        named = true;
    }
    return named;
}

int32_t WfBusProcess::ConvertInitialForm(StorageSeq* seq) {
    m_initialForm.RemoveAll();
    if (seq == nullptr) return 1;
    StorageSeq* first = seq->GetSeq(WfComponent::kWorkflowSeqId);
    int16_t primary = 0;
    StorageSeq* oldForm = first != nullptr ? first->GetSeq(kTagOldForm) : nullptr;
    if (first != nullptr && first->GetShort(primary, kTagOldPrimary) == 1 && primary != 0 &&
        oldForm != nullptr) {
        VString workflowName;
        first->GetString(workflowName, WfComponent::kTagName);
        for (StorageSeq* record : Records(oldForm, FieldAttrTable::kTagSpec)) {
            auto* spec = new BDFieldAttrib(&m_initialForm);
            if (spec->LoadOldInitial(record, workflowName, this) == 0) {
                delete spec;
            } else {
                m_initialForm.Add(spec);
            }
        }
    }
    for (int32_t i = 0; i < m_roleTable.GetCount(); ++i) {
        BPRole* role = m_roleTable.GetAt(i);
        if (role == nullptr) continue;
        auto* spec = new BDFieldAttrib(&m_initialForm);
        spec->SetRole(role);
        spec->SetStoredRoleId(role->GetId());
        spec->SetDefaultAttr(BDFieldAttrib::kEditable);
        spec->SetCellDefined(BDFieldAttrib::kAllScope, 1);
        // Writing a specification takes its stored role names from the
        // role it refers to, by which the binding after loading finds the
        // role again.
        StorageSeq scratch;
        spec->Store(&scratch);
        m_initialForm.Add(spec);
    }
    return 1;
}
