// What the views, pages and model objects ask of the process of one map:
// the process-level script texts and their distribution over the process
// and its anchors, the three script-engine contexts, data-item and form
// queries, default fonts, margins, display settings, icon bitmaps, currency
// formatting and the title text.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "MODEL/GeneratedNames.h"
#include "MODEL/OtherBmp.h"
#include "MODEL/Participant.h"
#include "MODEL/WfAnchor.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfMolecule.h"
#include "MODEL/WfRendezvous.h"
#include "MODEL/WfWorkflow.h"
#include "foundation/IniFile.h"
#include "foundation/TextCase.h"
#include "foundation/VFont.h"
#include "foundation/VYesNo.h"
#include "fsm/FSM.h"

namespace {

// Answers for one map by combining the process's own texts and settings with what its components
// hold. Script contexts are built on first use through a host object that reads the process back,
// and stay cached until rebuilt or until the services change. Edited script text is scanned into
// procedures, marked for conflicts, and then spread over declarations, load and unload texts,
// numbered slots and anchors. Data-item queries walk the two process forms and the workflows. The
// remaining methods copy fonts, margins and display settings, look up icons, and turn stored
// currency settings into text.
constexpr int32_t kStrPositiveFormats = 1600;
constexpr int32_t kStrNegativeFormats = 1610;
constexpr int32_t kStrCurrencyDiffers = 7005;
constexpr int32_t kStrOverflow = 7007;
constexpr int32_t kStrReadOnly = 7060;
constexpr int32_t kStrNewFile = 7061;
constexpr int32_t kStrModifiedMark = 7062;
constexpr int32_t kStrWarningCaption = 8020;
constexpr int32_t kStrPlatformSettings = 1500;
constexpr int32_t kStrPlatformSection = 1501;
constexpr int32_t kStrLoadName = 229;
constexpr int32_t kStrUnloadName = 230;

// The formatted digits never need more than this; a longer text (a value
// too large to write) counts as an overflow.
constexpr size_t kMaxDigitsText = 36;

// The text from its first character that is no blank, tab or line end.
const char* SkipLeadingSpace(const char* text) {
    while (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n') ++text;
    // The result points into the text passed in, so callers must keep that string alive while they
    // use it.
    return text;
}

// Appends to the declarations, on a line of its own.
void AppendToDeclarations(VString& declarations, const char* text) {
    // The test for empty text comes first because back() needs at least one character. Adding "Dim
    // b" to "Dim a" puts a line break between them; a text that already ends in a line end gets no
    // second one.
    if (!declarations.IsEmpty()) {
        const char last = declarations.Str().back();
        if (last != '\r' && last != '\n') declarations.Append("\r\n");
    }
    declarations.Append(text);
}

// Gives null for a component that is not an anchor, which is how the loops below pick anchors out
// of the mixed component list.
WfAnchor* AsAnchor(VObject* object) {
    return dynamic_cast<WfAnchor*>(object);
}

}  // namespace

// ---------------------------------------------------------------- contexts

// What the script contexts ask of the process: its declarations, its
// procedure slots, and the owner of a procedure name.
class WfBusProcess::ProcessScriptHost : public BasicProcess {
public:
    explicit ProcessScriptHost(WfBusProcess* process) : m_process(process) {}

    const VString& GetDeclarationsText() override { return m_process->GetDeclarations(); }
    int32_t GetProcedureSlotCount() override { return WfBusProcess::kProcedureSlots; }
    // The index must lie from 0 to GetProcedureSlotCount() - 1; it is not checked here.
    const VString& GetProcedureSlot(int32_t index) override {
        return m_process->GetProcedures()[static_cast<size_t>(index)];
    }

    // An anchor's procedure is named by its short name, an underscore and the name of one of its
    // codes. With short name "Order" and code name "Start", "order_start" resolves to that anchor,
    // and the kind and code found are returned in list and code. The first match in component
    // order wins.
    void ResolveProcedureOwner(const VString& name, WfAnchor*& owner, WfComponent*& ownerObject,
                               uint16_t& list, uint8_t& code) override {
        owner = nullptr;
        ownerObject = nullptr;
        code = 0;
        const VOrdCollect& components = m_process->GetComponents();
        for (int32_t i = 0; i < components.GetCount(); ++i) {
            WfAnchor* anchor = AsAnchor(components.At(i));
            if (anchor == nullptr || anchor->GetShortName().IsEmpty()) continue;
            // The prefix test only saves work: a name that starts with the short name may still
            // belong to another anchor, so a failed full comparison goes on with the search
            // instead of ending it.
            const std::string& shortName = anchor->GetShortName().Str();
            // Procedure names are words of the script language, which folds
            // A-Z only; the procedure searches below follow the engine.
            if (!StartsWithNoCase(name.Str(), shortName, CaseRule::kAscii)) continue;
            FSM* machine = anchor->GetMachine();
            if (machine == nullptr) continue;
            // Kinds 0, 1 and 2 select acts, states and schedules. The limit of 3 matters because
            // the choice below treats whatever is neither 0 nor 1 as schedules.
            for (int32_t kind = 0; kind < anchor->GetProcListCount() && kind < 3; ++kind) {
                uint16_t count = 0;
                CodeList codes = kind == 0   ? machine->GetActs(count)
                                 : kind == 1 ? machine->GetStates(count)
                                             : machine->GetSchedules(count);
                if (codes == nullptr) continue;
                for (uint16_t c = 0; c < count; ++c) {
                    VString moment;
                    // A code without a name has no procedure of its own.
                    if (anchor->GetCodeShortText(kind, codes[c], moment) == 0 || moment.IsEmpty())
                        continue;
                    if (EqualNoCase(shortName + "_" + moment.Str(), name.Str(), CaseRule::kAscii)) {
                        owner = anchor;
                        ownerObject = anchor;
                        list = static_cast<uint16_t>(kind);
                        code = codes[c];
                        return;
                    }
                }
            }
        }
        // Reached only when no anchor owns the name. The owner stays null and list then says which
        // process text is meant: 1 for load, 2 for unload, 3 for the numbered slots.
        if (EqualNoCase(name.Str(), LoadedString(kStrLoadName).Str(), CaseRule::kAscii))
            list = 1;
        else if (EqualNoCase(name.Str(), LoadedString(kStrUnloadName).Str(), CaseRule::kAscii))
            list = 2;
        else
            list = 3;
    }

    void CollectScriptComponents(VOrdCollect& components) override {
        const VOrdCollect& all = m_process->GetComponents();
        for (int32_t i = 0; i < all.GetCount(); ++i) {
            VObject* component = all.At(i);
            // Most of a map's components are links and labels: one cast
            // tells them apart before the three.
            if (dynamic_cast<WfAnchor*>(component) == nullptr) continue;
            // The component pointers themselves are added, not copies, so the list must not be
            // emptied by deleting its elements.
            if (dynamic_cast<WfWorkflow*>(component) != nullptr ||
                dynamic_cast<WfMolecule*>(component) != nullptr ||
                dynamic_cast<WfRendezvous*>(component) != nullptr)
                components.Add(component);
        }
    }
    BoundDataTable* GetScriptDataItems() override { return m_process->GetDataItems(); }
    RoleTable* GetScriptRoles() override { return m_process->GetRoleTable(); }
    int32_t GetNonMomentDeclarations(VString& out) override {
        return GenDeclarations(*m_process, out);
    }

private:
    // Not owned. The process holds this host in m_scriptHost, so the pointer stays valid for the
    // host's lifetime.
    WfBusProcess* m_process;
};

// One host is made on first use and then shared by the contexts and by the procedure scans.
BasicProcess* WfBusProcess::GetScriptHost() {
    if (m_scriptHost == nullptr) m_scriptHost = std::make_unique<ProcessScriptHost>(this);
    return m_scriptHost.get();
}

// Falls back to the switched-off context both when there is no engine and when the engine makes
// none. Callers rely on getting an object and do not test for null.
std::unique_ptr<ScriptContext> WfBusProcess::MakeScripts(int32_t mode, const char* text,
                                                         int32_t fullContext) {
    if (m_services.scripts != nullptr) {
        std::unique_ptr<ScriptContext> context =
            m_services.scripts->MakeContext(GetScriptHost(), mode, text, fullContext);
        if (context != nullptr) return context;
    }
    return std::make_unique<ScriptsSwitchedOff>();
}

void WfBusProcess::SetServices(const ModelServices& services) {
    // The cached contexts belong to the previous services, including a fallback made while there
    // was no engine. Dropping them before the services are replaced makes the next request build
    // new ones.
    m_scriptContexts = ScriptContexts();
    m_services = services;
}

VBitMap* WfBusProcess::GetBuiltInIcon(int32_t index) {
    return m_services.icons != nullptr ? m_services.icons->GetBuiltInIcon(index) : nullptr;
}

// Mode 1 is the generation context, mode 0 the check context. The pointer returned stays owned by
// the process.
ScriptContext* WfBusProcess::GetGenerationInterface() {
    if (m_scriptContexts.generation == nullptr)
        m_scriptContexts.generation = MakeScripts(1, nullptr, 1);
    return m_scriptContexts.generation.get();
}

ScriptContext* WfBusProcess::RebuildGenerationInterface() {
    // Without the reset the getter would hand back the cached context. Pointers obtained earlier
    // are invalid after this, so callers must take the one returned.
    m_scriptContexts.generation.reset();
    return GetGenerationInterface();
}

ScriptContext* WfBusProcess::GetCheckEngine() {
    if (m_scriptContexts.check == nullptr) m_scriptContexts.check = MakeScripts(0, nullptr, 1);
    return m_scriptContexts.check.get();
}

ScriptContext* WfBusProcess::RebuildCheckInterface() {
    m_scriptContexts.check.reset();
    return GetCheckEngine();
}

ScriptContext* WfBusProcess::GetScriptEngine() {
    // A third context, kept apart from the check context although both use mode 0, because it is
    // made without the full context.
    if (m_scriptContexts.names == nullptr) m_scriptContexts.names = MakeScripts(0, "", 0);
    return m_scriptContexts.names.get();
}

ScriptContext* WfBusProcess::RebuildScriptInterface() {
    m_scriptContexts.names.reset();
    return GetScriptEngine();
}

// The same cached object as GetCheckEngine, seen through its checking interface; rebuilding the
// check context invalidates this pointer too.
ScriptChecks* WfBusProcess::GetCheckInterface() {
    return GetCheckEngine();
}

ScriptChecks* WfBusProcess::GetScriptInterface() {
    return GetScriptEngine();
}

// ------------------------------------------------------ process scripts

void WfBusProcess::SetDeclarations(const char* text) {
    m_declarations.Assign(text);
    SetModified(1, 0);
}

void WfBusProcess::SetLoadProcedure(const char* text) {
    m_loadProcedure.Assign(text);
    SetModified(1, 0);
}

void WfBusProcess::SetUnloadProcedure(const char* text) {
    m_unloadProcedure.Assign(text);
    SetModified(1, 0);
}

// Joins load, unload, the filled slots and then the anchors' procedures. The declarations are not
// included, so a search through this text does not see what stands there. The result is 0 in every
// case.
int32_t WfBusProcess::GetFullScriptText(VString& out) {
    out.Clear();
    out.Append(m_loadProcedure);
    out.Append(m_unloadProcedure);
    for (const VString& slot : m_procedures)
        if (!slot.IsEmpty()) out.Append(slot);
    for (int32_t i = 0; i < m_components.GetCount(); ++i) {
        WfAnchor* anchor = AsAnchor(m_components.At(i));
        if (anchor == nullptr) continue;
        VString scripts;
        if (anchor->CollectProcScripts(scripts)) out.Append(scripts);
    }
    return 0;
}

// Does not mark the map as modified; StoreScriptText has already done that when it calls this.
void WfBusProcess::ClearAllScripts() {
    for (VString& slot : m_procedures) slot.Clear();
    m_declarations.Clear();
    m_loadProcedure.Clear();
    m_unloadProcedure.Clear();
    for (int32_t i = 0; i < m_components.GetCount(); ++i)
        if (WfAnchor* anchor = AsAnchor(m_components.At(i))) anchor->ClearProcScripts();
}

// Fills the list with the procedures found in the text and marks those that clash, either with
// each other or with text already stored. True means at least one was marked. The list is emptied
// first, so null or empty text leaves it empty and gives false.
bool WfBusProcess::FindConflictingSubs(const char* text, VOrdCollect& procedures,
                                       const char* interfaceText) {
    procedures.DeleteAll();
    if (text == nullptr || *text == '\0') return false;
    // The scan needs no engine context: the interface text only stands
    // around the text when it is compiled.
    FindProcedures(GetScriptHost(), text, procedures);
    bool marked = false;
    for (int32_t i = 0; i < procedures.GetCount(); ++i) {
        auto* sub = static_cast<SubInfo*>(procedures.At(i));
        // A procedure already marked as duplicate needs no second pass, since the first of its
        // name marked the later ones. For A, B, a the first pass marks entries 0 and 2, and entry
        // 2 is then skipped.
        if ((sub->mark & SubInfo::kDuplicate) == 0) {
            for (int32_t j = i + 1; j < procedures.GetCount(); ++j) {
                auto* later = static_cast<SubInfo*>(procedures.At(j));
                if (EqualNoCase(later->name.Str(), sub->name.Str(), CaseRule::kAscii)) {
                    later->mark |= SubInfo::kDuplicate;
                    sub->mark |= SubInfo::kDuplicate;
                    marked = true;
                }
            }
        }
        const VString* target = nullptr;
        // Finds the text where this procedure would be stored: the anchor's script when it has an
        // owner, otherwise the process text chosen by list.
        if (sub->owner != nullptr) {
            target = sub->owner->GetProcScript(sub->list, sub->code);
        } else {
            switch (sub->list) {
                case 0:
                    target = &m_declarations;
                    break;
                case 1:
                    target = &m_loadProcedure;
                    break;
                case 2:
                    target = &m_unloadProcedure;
                    break;
                case 3:
                    for (int32_t slot = 0; slot < kProcedureSlots; ++slot) {
                        // A slot has no fixed name, so it is found by the procedure it currently
                        // holds. If no slot holds this name, target stays null and nothing counts
                        // as taken.
                        if (IsProcedureNamed(m_procedures[slot].GetText(), sub->name.GetText())) {
                            target = &m_procedures[slot];
                            sub->code = static_cast<uint8_t>(slot);
                            break;
                        }
                    }
                    break;
                default:
                    break;
            }
        }
        // A place that exists but is empty is free, so only a non-empty target marks the procedure
        // as taken.
        if (target != nullptr && !target->IsEmpty()) {
            sub->mark |= SubInfo::kTaken;
            marked = true;
        }
    }
    return marked;
}

// Replaces the text of one node and distributes the procedures found in it to the places their
// names call for. The result is true when something was stored outside the edited node, so that a
// caller can tell that other nodes changed. Null text counts as empty and simply clears the node.
bool WfBusProcess::StoreScriptText(const char* text, WfAnchor* owner, uint16_t listKind,
                                   uint8_t key, VOrdCollect* procedures,
                                   const char* interfaceText) {
    const char* source = text != nullptr ? text : "";
    std::unique_ptr<VOrdCollect> built;
    // A list handed in must come from a scan of this same text, because its offsets are used to
    // cut the text up. Without one the scan runs here, before the clearing below, so its marks
    // describe what was stored until now.
    if (procedures == nullptr) {
        built = std::make_unique<VOrdCollect>();
        FindConflictingSubs(source, *built, interfaceText);
        procedures = built.get();
    }
    SetModified(1, 0);

    // The edited node loses what it held; the text fills it again below.
    if (owner != nullptr) {
        // The whole anchor loses its general scripts and its procedures; otherwise just the one
        // script under key goes, and nothing happens if the anchor has no list of that kind.
        if (listKind == kWholeNode) {
            if (VString* general = owner->GetGeneralScripts()) general->Clear();
            owner->ClearProcScripts();
        } else if (ScriptList* list = owner->GetProcList(listKind)) {
            list->RemoveScript(key);
        }
    } else {
        switch (listKind) {
            case 0:
                m_declarations.Clear();
                break;
            case 1:
                m_loadProcedure.Clear();
                break;
            case 2:
                m_unloadProcedure.Clear();
                break;
            case 3:
                // Key 0 means all slots and keys from 1 up name a single one, so key 3 clears
                // m_procedures[2]. Keys beyond the slot count clear nothing.
                if (key == 0) {
                    for (VString& slot : m_procedures) slot.Clear();
                } else if (key <= kProcedureSlots) {
                    m_procedures[key - 1u].Clear();
                }
                break;
            case kWholeNode:
                m_scratchText.Clear();
                ClearAllScripts();
                break;
            default:
                break;
        }
    }

    bool elsewhere = false;
    const int32_t count = procedures->GetCount();
    const auto* first = count > 0 ? static_cast<const SubInfo*>(procedures->At(0)) : nullptr;
    const bool declarationsNode = owner == nullptr && (listKind == 0 || listKind == kWholeNode);
    const bool firstToProcess = first != nullptr && first->owner == nullptr && first->list <= 2;
    // Text in front of the first procedure goes to the declarations when there is no procedure at
    // all, when the declarations are being edited, or when the first procedure belongs to the
    // process with a list of at most 2.
    if (first == nullptr || declarationsNode || firstToProcess) {
        // With a first procedure at offset 12 this is the first 12 characters; with none it is the
        // whole text. The minimum keeps an offset past the end from reading beyond the text.
        const std::string leading(
            source, first != nullptr
                        ? std::min<size_t>(static_cast<size_t>(first->offset), std::strlen(source))
                        : std::strlen(source));
        const char* kept = SkipLeadingSpace(leading.c_str());
        if (*kept != '\0') {
            AppendToDeclarations(m_declarations, kept);
            if (owner != nullptr || (listKind == 3 && key != 0)) elsewhere = true;
        }
    }

    const size_t sourceLength = std::strlen(source);
    for (int32_t i = 0; i < count; ++i) {
        const auto* sub = static_cast<const SubInfo*>(procedures->At(i));
        if (sub->owner != owner || sub->list != listKind || sub->code != key) elsewhere = true;
        VString* target = nullptr;
        if (sub->owner != nullptr) {
            target = sub->owner->GetProcScript(sub->list, sub->code);
            // An anchor may have no entry yet for this code. An empty one is created and then
            // fetched again, so that there is a string to write into. Without a list of that kind
            // target stays null and the text goes to the declarations.
            if (target == nullptr) {
                if (ScriptList* list = sub->owner->GetProcList(sub->list)) {
                    list->SetScript(sub->code, "");
                    target = sub->owner->GetProcScript(sub->list, sub->code);
                }
            }
        } else if (sub->list == 1) {
            target = &m_loadProcedure;
        } else if (sub->list == 2) {
            target = &m_unloadProcedure;
        } else if (sub->list == 3) {
            // A slot that already holds this procedure is preferred over an empty one, so a name
            // does not end up in two slots. When neither is found the text falls through to the
            // declarations.
            for (VString& slot : m_procedures)
                if (IsProcedureNamed(slot.GetText(), sub->name.GetText())) {
                    target = &slot;
                    break;
                }
            if (target == nullptr)
                for (VString& slot : m_procedures)
                    if (slot.IsEmpty()) {
                        target = &slot;
                        break;
                    }
        }
        // Both values are cut to the text, start first, so that the subtraction cannot wrap
        // around. In a text of 100 characters, offset 90 with length 30 gives start 90 and length
        // 10.
        const size_t start = std::min(static_cast<size_t>(sub->offset), sourceLength);
        const size_t length = std::min(static_cast<size_t>(sub->totalLength), sourceLength - start);
        const std::string body(source + start, length);
        const char* procedureText = SkipLeadingSpace(body.c_str());
        // Marked procedures are appended so that nothing is lost: when a name occurs twice,
        // assigning the second would wipe out the first. Where the clearing above already emptied
        // the target, appending gives the same result as assigning.
        if (target == nullptr)
            AppendToDeclarations(m_declarations, procedureText);
        else if ((sub->mark & (SubInfo::kDuplicate | SubInfo::kTaken)) != 0)
            target->Append(procedureText);
        else
            target->Assign(procedureText);

        // What stands between this procedure and the next (or after the
        // last) belongs to no procedure; it is kept with the declarations
        // rather than dropped.
        const size_t gapStart = start + length;
        // A procedure at 0 with length 40 followed by one at 50 leaves the gap from 40 to 50.
        // After the last procedure the gap runs to the end of the text, and entries that touch or
        // overlap leave none.
        const size_t gapEnd =
            i + 1 < count
                ? std::min(static_cast<size_t>(
                               static_cast<const SubInfo*>(procedures->At(i + 1))->offset),
                           sourceLength)
                : sourceLength;
        if (gapStart < gapEnd) {
            const std::string gap(source + gapStart, gapEnd - gapStart);
            const char* kept = SkipLeadingSpace(gap.c_str());
            if (*kept != '\0') {
                AppendToDeclarations(m_declarations, kept);
                if (!declarationsNode) elsewhere = true;
            }
        }
    }
    // Only a list built here is deleted; one passed in stays with the caller.
    if (built) built->DeleteAll();
    return elsewhere;
}

// Succeeds only if the text holds exactly one procedure. With none or several, out is left empty
// and the result is 0.
int32_t WfBusProcess::GetSubName(const char* text, VString& out) {
    out.Clear();
    VOrdCollect found;
    FindProcedures(GetScriptHost(), text, found);
    const bool one = found.GetCount() == 1;
    // The name must be copied before DeleteAll destroys the entry that holds it.
    if (one) out = static_cast<SubInfo*>(found.At(0))->name;
    found.DeleteAll();
    return one ? 1 : 0;
}

// Searches the given list, or the process's full script text when there is none. Passing a list
// saves collecting and scanning everything again for each name.
int32_t WfBusProcess::IsProcedureDefined(const char* name, VOrdCollect* procedures) {
    if (name == nullptr) return 0;
    VOrdCollect found;
    VOrdCollect* list = procedures;
    if (list == nullptr) {
        VString full;
        GetFullScriptText(full);
        FindProcedures(GetScriptHost(), full.GetText(), found);
        list = &found;
    }
    int32_t defined = 0;
    for (int32_t i = 0; i < list->GetCount() && defined == 0; ++i)
        if (EqualNoCase(static_cast<SubInfo*>(list->At(i))->name.Str(), name, CaseRule::kAscii))
            defined = 1;
    // Empty when the caller gave a list, so this frees only entries found here.
    found.DeleteAll();
    return defined;
}

// Empties the two system lists of each workflow and leaves the anchors' ordinary procedures and
// the process texts as they are.
void WfBusProcess::ClearWorkflowSysScripts() {
    for (int32_t i = 0; i < m_components.GetCount(); ++i) {
        auto* workflow = dynamic_cast<WfWorkflow*>(m_components.At(i));
        if (workflow == nullptr) continue;
        for (int32_t list = 0; list < 2; ++list)
            if (ScriptList* scripts = workflow->GetSysList(list)) scripts->RemoveAllScripts();
    }
}

// -------------------------------------------------- data items and forms

namespace {

// Compares by pointer, so it finds uses of this very object; an equal item held in another object
// does not count.
bool TableNames(FieldAttrTable& table, const BoundData* item) {
    for (int32_t i = 0; i < table.GetCount(); ++i)
        if (table.GetSpec(i) != nullptr && table.GetSpec(i)->GetDataItem() == item) return true;
    return false;
}

}  // namespace

void WfBusProcess::RemoveFieldSpecsOfDataItem(BoundData* item) {
    m_baseForm.RemoveSpecsOfDataItem(item);
    m_initialForm.RemoveSpecsOfDataItem(item);
    for (int32_t i = 0; i < m_components.GetCount(); ++i)
        if (auto* workflow = dynamic_cast<WfWorkflow*>(m_components.At(i)))
            workflow->GetFieldSpecs().RemoveSpecsOfDataItem(item);
}

// Looks in the same places that RemoveFieldSpecsOfDataItem cleans: both process forms and the
// field table of each workflow.
int32_t WfBusProcess::IsDataItemUsedInFieldSpecs(BoundData* item) {
    if (TableNames(m_baseForm, item) || TableNames(m_initialForm, item)) return 1;
    for (int32_t i = 0; i < m_components.GetCount(); ++i)
        if (auto* workflow = dynamic_cast<WfWorkflow*>(m_components.At(i)))
            if (TableNames(workflow->GetFieldSpecs(), item)) return 1;
    return 0;
}

int32_t WfBusProcess::IsDataItemSpecifiedInWorkflows(BoundData* item) {
    if (item == nullptr) return 0;
    for (int32_t i = 0; i < m_components.GetCount(); ++i) {
        auto* workflow = dynamic_cast<WfWorkflow*>(m_components.At(i));
        // Workflows that belong to a group are left out here, unlike in the query above, and the
        // process forms are not looked at either.
        if (workflow == nullptr || workflow->GetGroup() != nullptr) continue;
        FieldAttrTable& specs = workflow->GetFieldSpecs();
        for (int32_t s = 0; s < specs.GetCount(); ++s) {
            const BDFieldAttrib* spec = specs.GetSpec(s);
            if (spec != nullptr && spec->GetDataItem() != nullptr &&
                spec->GetDataItem()->GetId() == item->GetId())
                return 1;
        }
    }
    return 0;
}

void WfBusProcess::RemoveSourcesOfDataItem(BoundData* item, WfComponent* owner) {
    for (int32_t i = 0; i < m_components.GetCount(); ++i) {
        auto* workflow = dynamic_cast<WfWorkflow*>(m_components.At(i));
        if (workflow == nullptr) continue;
        // The loop runs over the participant constants from customer to observers, both included,
        // and so needs them to be consecutive. A workflow may lack some of them.
        for (int32_t part = Participant::kCustomer; part <= Participant::kObservers; ++part)
            if (Participant* participant = workflow->GetParticipant(part))
                participant->RemoveSourcesOfDataItem(owner, item);
    }
}

// Walks the same participants as RemoveSourcesOfDataItem, so it reports a use that a removal with
// the same arguments would address. It stops at the first hit.
int32_t WfBusProcess::IsDataItemUsedAsSource(BoundData* item, WfComponent* owner) {
    for (int32_t i = 0; i < m_components.GetCount(); ++i) {
        auto* workflow = dynamic_cast<WfWorkflow*>(m_components.At(i));
        if (workflow == nullptr) continue;
        for (int32_t part = Participant::kCustomer; part <= Participant::kObservers; ++part) {
            Participant* participant = workflow->GetParticipant(part);
            if (participant != nullptr && participant->UsesDataItem(owner, item)) return 1;
        }
    }
    return 0;
}

void WfBusProcess::SetBaseFieldSpecs(FieldAttrTable& table) {
    m_baseForm.CopyFrom(table);
}

void WfBusProcess::SetInitialFieldSpecs(FieldAttrTable& table) {
    m_initialForm.CopyFrom(table);
}

// --------------------------------------------- fonts, page and settings

int32_t WfBusProcess::SetDefaultFont(int kind, VFont* font) {
    // A null font or a kind out of range changes nothing and returns 0.
    if (font == nullptr || kind < 0 || kind >= kDefaultFontCount) return 0;
    FontSetting& record = m_fonts[static_cast<size_t>(kind)];
    record.face.Assign(font->GetFaceName());
    record.size = static_cast<uint16_t>(font->GetSize());
    record.bold = font->IsBold() ? 1 : 0;
    record.italic = font->IsItalic() ? 1 : 0;
    return 1;
}

int32_t WfBusProcess::GetDefaultFont(int kind, VFont* font) {
    if (font == nullptr || kind < 0 || kind >= kDefaultFontCount) return 0;
    const FontSetting& record = m_fonts[static_cast<size_t>(kind)];
    // An empty face name means that no font was set for this kind. The caller's font then keeps
    // its own values.
    if (record.face.IsEmpty()) return 0;
    font->SetFace(record.face.GetText());
    font->SetSize(record.size);
    font->SetBold(record.bold != 0);
    font->SetItalic(record.italic != 0);
    return 1;
}

// The indices run top, left, bottom, right. An unknown index gives 0, which cannot be told from a
// margin that is really zero.
float WfBusProcess::GetMargin(int32_t index) const {
    switch (index) {
        case 0:
            return m_topMargin;
        case 1:
            return m_leftMargin;
        case 2:
            return m_bottomMargin;
        case 3:
            return m_rightMargin;
        default:
            return 0.0f;
    }
}

// Returns the margin that was replaced, which lets a caller put it back. An unknown index stores
// nothing and returns 0.
float WfBusProcess::SetMargin(int32_t index, float value) {
    float* margin = nullptr;
    switch (index) {
        case 0:
            margin = &m_topMargin;
            break;
        case 1:
            margin = &m_leftMargin;
            break;
        case 2:
            margin = &m_bottomMargin;
            break;
        case 3:
            margin = &m_rightMargin;
            break;
        default:
            return 0.0f;
    }
    const float previous = *margin;
    *margin = value;
    return previous;
}

void WfBusProcess::SetGeneralSettings(const GeneralSettings& settings) {
    // The flag tells settings that were stored from the initial ones; while it is 0,
    // GetGeneralSettings returns 0 and leaves the caller's object untouched.
    m_generalSettingsPresent = 1;
    m_generalSettings.CopyDisplayFrom(settings);
}

int32_t WfBusProcess::GetGeneralSettings(GeneralSettings& settings) const {
    if (m_generalSettingsPresent == 0) return 0;
    static_cast<DisplayOptions&>(settings).CopyDisplayFrom(m_generalSettings);
    return 1;
}

void WfBusProcess::SetProjectedCycleTime(const CycleTime& time) {
    m_projectedCycleTime = time;
}

// ---------------------------------------------------------- icon bitmaps

VBitMap* WfBusProcess::GetIconBitmap(int32_t index, const VString& name) {
    // Indices 1 to 7 are built in and ignore the name. For other indices only the name counts,
    // compared exactly, including case.
    if (index >= 1 && index <= 7) return GetBuiltInIcon(index);
    for (int32_t i = 0; i < m_bitmapsRead.GetCount(); ++i) {
        auto* stored = m_bitmapsRead.At(i);
        if (stored != nullptr && stored->GetName().Str() == name.Str()) return stored->GetBitmap();
    }
    return nullptr;
}

// Takes over the bitmap in every case, so the caller must not use the pointer afterwards: a name
// already known deletes it. Index 0 passes by the built-in icons, so the lookup goes by name
// alone.
void WfBusProcess::AddStoredBitmap(OtherBmp* bitmap) {
    if (bitmap == nullptr) return;
    // The list owns what it holds; one not taken in is not kept anywhere.
    if (GetIconBitmap(0, bitmap->GetName()) == nullptr)
        m_bitmapsToWrite.Add(bitmap);
    else
        delete bitmap;
}

// ----------------------------------------------------- currency and title

int32_t WfBusProcess::InsertChar(std::string& text, int32_t position, char character) {
    // A position outside the text is moved to its start or end. Inserting a comma at 1 into "123"
    // gives "1,23", and the result is 5, the new length plus one.
    const size_t at = std::min(static_cast<size_t>(std::max(position, 0)), text.size());
    text.insert(at, 1, character);
    return static_cast<int32_t>(text.size()) + 1;
}

int32_t WfBusProcess::FormatDigits(double value, VString& out) {
    const int32_t decimals = m_useCurrency != 0 ? m_currencyDecimals : m_numberDecimals;
    double scaled = value;
    // The value is turned into a whole number of the smallest unit, so that the digits can be
    // printed without a decimal point and split by hand: 1234.5 with 2 decimals becomes 123450.
    // Round takes halves away from zero.
    if (decimals != 0) scaled = value * std::pow(10.0, decimals);
    scaled = std::round(scaled);
    char buffer[400];
    // Scaling can push a very large value to infinity, which has no digits to print; it ends in
    // the overflow text and 0, as NaN does.
    if (std::isinf(scaled) || std::isnan(scaled) ||
        std::snprintf(buffer, sizeof buffer, "%.0f", std::fabs(scaled)) >=
            static_cast<int>(sizeof buffer)) {
        out = LoadedString(kStrOverflow);
        return 0;
    }
    // There must be at least as many digits as decimals, or the separator's position would be
    // negative. With 2 decimals, 0.05 becomes "5" and then "05".
    std::string text(buffer);
    while (static_cast<int32_t>(text.size()) < decimals) text.insert(0, 1, '0');

    const char decimalSeparator = m_decimalSeparator.IsEmpty() ? '\0' : m_decimalSeparator.Str()[0];
    const char thousands = m_thousandSeparator.IsEmpty() ? '\0' : m_thousandSeparator.Str()[0];
    // Walk the digits from the end: the decimal separator after d of them,
    // the thousands separator before every third further digit.
    int32_t position = static_cast<int32_t>(text.size());
    if (decimals > 0) {
        position -= decimals;
        if (decimalSeparator != '\0') {
            InsertChar(text, position, decimalSeparator);
            // No integer digit stands before the separator. Continuing the example, ".05" becomes
            // "0.05" if a leading zero is wanted, and position moves on to stay at the separator.
            if (position == 0 && m_leadingZero != 0) {
                InsertChar(text, 0, '0');
                ++position;
            }
        }
    }
    int32_t integerDigits = 0;
    // Inserting moves only what lies to the right, so position stays valid on its way left.
    // "12345.67" starts at 5, gets its separator at 2 and becomes "12,345.67". The test for
    // position > 0 prevents a separator in front of the first digit.
    while (position > 0) {
        --position;
        ++integerDigits;
        if (integerDigits % 3 == 0 && position > 0 && thousands != '\0')
            InsertChar(text, position, thousands);
    }
    // The limit counts separators as well as digits.
    if (text.size() > kMaxDigitsText) {
        out = LoadedString(kStrOverflow);
        return 0;
    }
    out.Assign(text.c_str());
    return 1;
}

// Returns 1 in every case; when the digits do not fit, out carries the overflow text, without a
// currency symbol.
int32_t WfBusProcess::FormatAmount(double value, VString& out) {
    if (m_useCurrency == 0) {
        FormatDigits(value, out);
        return 1;
    }
    VString digits;
    // The digits are made from the absolute value because the negative format string supplies the
    // sign or brackets.
    if (FormatDigits(std::fabs(value), digits) == 0) {
        out = LoadedString(kStrOverflow);
        return 1;
    }
    bool symbolFirst = false;
    VString format;
    if (value >= 0) {
        // A stored position above 3 has no format string and falls back to 0. Positions 0 and 2
        // put the symbol before the digits, 1 and 3 after them.
        const uint16_t position = m_currencyPosition <= 3 ? m_currencyPosition : 0;
        format = LoadedString(kStrPositiveFormats + position);
        symbolFirst = position == 0 || position == 2;
    } else {
        const uint16_t negative = m_negativeCurrency <= 10 ? m_negativeCurrency : 0;
        format = LoadedString(kStrNegativeFormats + negative);
        // Must agree with the order in the loaded format strings, which only contain two %s and do
        // not say which is the symbol. Setting 9 loads string 1619 and puts the symbol first,
        // while 4 puts the digits first.
        symbolFirst = negative <= 3 || negative == 9;
    }
    // The format comes from our own string table; the texts go in as
    // arguments, never as formats.
    const char* first = symbolFirst ? m_currencySymbol.GetText() : digits.GetText();
    const char* second = symbolFirst ? digits.GetText() : m_currencySymbol.GetText();
    std::string result;
    int placed = 0;
    const std::string& pattern = format.Str();
    for (size_t i = 0; i < pattern.size(); ++i) {
        // Only the pattern is scanned, so a "%s" inside the currency symbol is copied as it is. A
        // third placeholder yields nothing, and other percent signs are kept.
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's') {
            result += placed == 0 ? first : (placed == 1 ? second : "");
            ++placed;
            ++i;
        } else {
            result += pattern[i];
        }
    }
    out.Assign(result.c_str());
    return 1;
}

int32_t WfBusProcess::CheckCurrencySettings() {
    const IniFile settings(LoadedString(kStrPlatformSettings).GetText(), nullptr);
    const VString section = LoadedString(kStrPlatformSection);
    const char* intl = section.GetText();
    bool differs = false;
    VString value;
    // A key missing from the platform settings does not count as a difference, here or in the
    // numeric comparisons below.
    if (settings.GetString(intl, "sCurrency", value) == 1 && value.Str() != m_currencySymbol.Str())
        differs = true;
    const auto numberDiffers = [&](const char* key, uint16_t current) {
        VString text;
        if (settings.GetString(intl, key, text) != 1) return false;
        // Text that is not a number reads as 0. The cast brings the value to the type of the
        // stored setting before comparing.
        return static_cast<uint16_t>(std::atoi(text.GetText())) != current;
    };
    if (numberDiffers("iCurrency", m_currencyPosition) ||
        numberDiffers("iCurrDigits", m_currencyDecimals) ||
        numberDiffers("iNegCurr", m_negativeCurrency))
        differs = true;
    if (!differs) return 1;
    const VString caption = LoadedString(kStrWarningCaption);
    const VString question = LoadedString(kStrCurrencyDiffers);
    // The question carries the path: formatted here, handed on as text.
    VString text;
    text.Format(question.GetText(), m_path.GetText());
    // Only answer 1 takes over the platform's settings and marks the map as modified. The method
    // returns 1 either way, so its result does not tell whether anything changed.
    if (VYesNo::AskWarning(false, 1, caption.GetText(), nullptr, "%s", text.GetText()) == 1) {
        ReadCurrencySettings();
        SetModified(1, 0);
    }
    return 1;
}

// Without a path the title text set earlier is returned as it stands. With one it is built anew on
// each call from the file name and the marks for read-only, new and modified, in that order. The
// reference is to a member, so a later call can change what it shows.
const VString& WfBusProcess::GetTitleText() {
    if (m_path.IsEmpty()) return m_titleText;
    VString name;
    m_path.GetFileName(name);
    m_titleText = name;
    if (m_readOnly != 0) m_titleText.Append(LoadedString(kStrReadOnly));
    if (m_notYetSaved != 0) m_titleText.Append(LoadedString(kStrNewFile));
    if (m_modified != 0) m_titleText.Append(LoadedString(kStrModifiedMark));
    return m_titleText;
}
