// The process's side of the consistency check: its own checks (name,
// components, data items, scripts, name clashes), the hand-over to the walk
// over the map, the two error lists and their queries, the conversion of
// older protocols and the change of the input model.

#include <string>
#include <unordered_map>
#include <vector>

#include "MODEL/LinkError.h"
#include "MODEL/WfAnchor.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfWorkflow.h"
#include "foundation/TextCase.h"
#include "fsm/WfFSM.h"

namespace {

constexpr int32_t kStrProcessNameSubject = 21410;
constexpr int32_t kStrIs = 22138;
constexpr int32_t kStrNotSpecified = 22146;

// Codes of the process's own findings.
constexpr int32_t kEmptyText = 18;
constexpr int32_t kWorkflowNameClash = 27;
constexpr int32_t kWorkflowShortNameClash = 28;
constexpr int32_t kReservedDataName = 54;
constexpr int32_t kComponentNameClash = 55;
constexpr int32_t kComponentShortNameClash = 56;
constexpr int32_t kIndexedTypeClash = 59;
constexpr int32_t kIndexedMultipleIdentity = 60;

bool IsBlank(const std::string& text) {
    for (const char c : text)
        if (c != ' ' && c != '\t') return false;
    return true;
}

bool IsProcessComponent(int32_t type) {
    return type == WfComponent::kExtFunction || type == WfComponent::kEmbedded;
}

bool TakesPartInNameClashes(int32_t type) {
    return type == WfComponent::kWorkflow || IsProcessComponent(type) ||
           type == WfComponent::kSplitter || type == WfComponent::kRendezvous;
}

LinkError* Finding(int32_t code, WfComponent* object, const char* argument) {
    auto* error = new LinkError(code, object, LinkError::kFatal, 0);
    error->AddArgument(argument);
    return error;
}

int32_t CountBySeverity(const VOwnedCollect<LinkError>* errors, bool blocking) {
    if (errors == nullptr) return 0;
    int32_t count = 0;
    for (int32_t i = 0; i < errors->GetCount(); ++i) {
        const LinkError* error = errors->At(i);
        if ((error->GetSeverity() == LinkError::kFatal) == blocking) ++count;
    }
    return count;
}

}  // namespace

// ------------------------------------------------------- the whole check

int32_t WfBusProcess::CheckConsistency(int32_t generate) {
    auto* primary = dynamic_cast<WfWorkflow*>(FindComponent(m_primaryWorkflowId));
    ClearErrors();
    CheckProcess();

    // Without the walk (or without the primary workflow it starts from)
    // the map is not checked, and the check must not pass as clean.
    int32_t walkFailed = 1;
    if (primary != nullptr && m_services.walk != nullptr)
        walkFailed = m_services.walk->Walk(*this, *primary, generate);

    CheckScripts(1, nullptr, nullptr);

    // Indexed data items of one name must have one type throughout the map.
    // Only lists with items take part: every pair of lists is compared,
    // and on a large map most workflows have none.
    std::vector<BoundDataTable*> lists;
    if (m_dataItems.GetCount() > 0) lists.push_back(&m_dataItems);
    for (int32_t i = 0; i < m_components.GetCount(); ++i) {
        auto* component = m_components.At(i);
        if (component->GetType() != WfComponent::kWorkflow) continue;
        if (auto* workflow = dynamic_cast<WfWorkflow*>(component))
            if (workflow->GetDataTable()->GetCount() > 0) lists.push_back(workflow->GetDataTable());
    }
    for (size_t a = 0; a < lists.size(); ++a) {
        for (size_t b = a + 1; b < lists.size(); ++b) {
            for (int32_t i = 0; i < lists[a]->GetCount(); ++i) {
                const BoundData* x = lists[a]->GetAt(i);
                if (x == nullptr) continue;
                for (int32_t j = 0; j < lists[b]->GetCount(); ++j) {
                    const BoundData* y = lists[b]->GetAt(j);
                    if (y == nullptr || !EqualNoCase(x->GetName().Str(), y->GetName().Str()))
                        continue;
                    if (x->GetIndexed() != 0 && y->GetIndexed() != 0 &&
                        x->GetType() != y->GetType()) {
                        AddError(Finding(kIndexedTypeClash, nullptr, x->GetName().GetText()));
                        break;
                    }
                }
            }
        }
    }
    for (BoundDataTable* list : lists) {
        for (int32_t i = 0; i < list->GetCount(); ++i) {
            const BoundData* item = list->GetAt(i);
            if (item != nullptr && item->GetIndexed() != 0 && item->GetMultiple() != 0 &&
                item->GetType() == BoundData::kIdentity)
                AddError(Finding(kIndexedMultipleIdentity, nullptr, item->GetName().GetText()));
        }
    }

    m_needsCheck = 0;
    RemoveDuplicateErrors();
    if (m_errors != nullptr && m_errors->GetCount() > 1) m_errors->Sort(1);
    return walkFailed != 0 || CountErrors() > 0 ? 1 : 0;
}

bool WfBusProcess::PrepareGenerate() {
    ClearErrors();
    return CheckConsistency(1) == 1;
}

void WfBusProcess::Recalculate() {
    CheckConsistency(0);
}

int32_t WfBusProcess::CheckProcess() {
    int32_t result = 1;
    RebuildCheckInterface();
    RebuildGenerationInterface();

    if (m_name.IsEmpty()) {
        std::string argument = LoadedString(kStrProcessNameSubject).Str() + " " +
                               LoadedString(kStrIs).Str() + " " +
                               LoadedString(kStrNotSpecified).Str();
        if (!argument.empty()) argument[0] = UpperCase(argument[0]);
        AddError(Finding(kEmptyText, nullptr, argument.c_str()));
        result = 0;
    }

    for (int32_t i = 0; i < m_components.GetCount(); ++i)
        if (m_components.At(i)->Check(0, 1) != 0) result = 0;

    ScriptContext* names = GetScriptEngine();
    for (int32_t i = 0; i < m_dataItems.GetCount(); ++i) {
        const BoundData* item = m_dataItems.GetAt(i);
        if (item == nullptr) continue;
        if (names->CheckDataName(item->GetName().GetText(), 1) != 0) {
            AddError(Finding(kReservedDataName, nullptr, item->GetName().GetText()));
            result = 0;
        }
    }
    return result;
}

WfComponent* WfBusProcess::CheckNameClashes(WfComponent* component) {
    auto* anchor = dynamic_cast<WfAnchor*>(component);
    if (anchor == nullptr) return nullptr;
    if (anchor->IsNameBlank() && anchor->IsShortNameBlank()) return nullptr;
    const std::string name = component->GetDisplayText(1);
    const std::string shortName = anchor->GetShortName().Str();
    const bool nameBlank = IsBlank(name);
    const bool shortBlank = IsBlank(shortName);

    // The message names the kind of the component reported: a workflow or
    // a rendezvous gets the workflow messages, a process component or a
    // splitter the component messages.
    const int32_t type = component->GetType();
    const bool workflowKind = type == WfComponent::kWorkflow || type == WfComponent::kRendezvous;
    const int32_t nameCode = workflowKind ? kWorkflowNameClash : kComponentNameClash;
    const int32_t shortCode = workflowKind ? kWorkflowShortNameClash : kComponentShortNameClash;

    bool nameReported = false;
    bool shortReported = false;
    WfComponent* first = nullptr;
    for (int32_t i = 0; i < m_components.GetCount() && !(nameReported && shortReported); ++i) {
        auto* other = m_components.At(i);
        if (other == component || !TakesPartInNameClashes(other->GetType())) continue;
        auto* otherAnchor = dynamic_cast<WfAnchor*>(other);
        if (otherAnchor == nullptr) continue;
        const bool otherNameBlank = otherAnchor->IsNameBlank();
        const std::string otherName = otherNameBlank ? std::string() : other->GetDisplayText(1);
        const bool otherShortBlank = otherAnchor->IsShortNameBlank();
        const std::string& otherShort = otherAnchor->GetShortName().Str();
        const auto clashes = [&](const std::string& text) {
            return (!otherNameBlank && EqualNoCase(otherName, text)) ||
                   (!otherShortBlank && EqualNoCase(otherShort, text));
        };
        bool reported = false;
        if (!nameReported && !nameBlank && clashes(name)) {
            AddError(Finding(nameCode, component, name.c_str()));
            nameReported = true;
            reported = true;
        }
        if (!shortReported && !shortBlank && clashes(shortName)) {
            AddError(Finding(shortCode, component, shortName.c_str()));
            shortReported = true;
            reported = true;
        }
        if (reported && first == nullptr) first = other;
    }
    return first;
}

bool WfBusProcess::CheckAllNameClashes() {
    // The findings are those of CheckNameClashes for each workflow and
    // process component in turn, in the same order; but instead of comparing
    // every component with every other one, one pass indexes the folded
    // names and short names of the components that take part, and each
    // component looks up the first other one that clashes.
    const int32_t count = m_components.GetCount();
    std::unordered_map<std::string, std::vector<int32_t>> byText;
    for (int32_t i = 0; i < count; ++i) {
        auto* other = m_components.At(i);
        if (!TakesPartInNameClashes(other->GetType())) continue;
        auto* otherAnchor = dynamic_cast<WfAnchor*>(other);
        if (otherAnchor == nullptr) continue;
        std::string name;
        if (!otherAnchor->IsNameBlank()) {
            name = FoldCase(other->GetDisplayText(1));
            byText[name].push_back(i);
        }
        if (!otherAnchor->IsShortNameBlank()) {
            std::string shortName = FoldCase(otherAnchor->GetShortName().Str());
            // Listed once when both of its texts are the same.
            if (otherAnchor->IsNameBlank() || shortName != name) byText[shortName].push_back(i);
        }
    }
    // The first component other than the one at `self` that has the text as
    // its name or short name; -1 when none.
    const auto firstOther = [&](const std::string& text, int32_t self) {
        const auto found = byText.find(FoldCase(text));
        if (found == byText.end()) return -1;
        for (const int32_t at : found->second)
            if (at != self) return at;
        return -1;
    };
    bool any = false;
    for (int32_t i = 0; i < count; ++i) {
        auto* component = m_components.At(i);
        const int32_t type = component->GetType();
        if (type != WfComponent::kWorkflow && !IsProcessComponent(type)) continue;
        auto* anchor = dynamic_cast<WfAnchor*>(component);
        if (anchor == nullptr || (anchor->IsNameBlank() && anchor->IsShortNameBlank())) continue;
        const std::string name = component->GetDisplayText(1);
        const std::string shortName = anchor->GetShortName().Str();
        const int32_t nameAt = IsBlank(name) ? -1 : firstOther(name, i);
        const int32_t shortAt = IsBlank(shortName) ? -1 : firstOther(shortName, i);
        // A process component gets the component messages (a workflow the
        // workflow messages), as in CheckNameClashes.
        const bool workflowKind = type == WfComponent::kWorkflow;
        const auto reportName = [&] {
            AddError(Finding(workflowKind ? kWorkflowNameClash : kComponentNameClash, component,
                             name.c_str()));
        };
        const auto reportShort = [&] {
            AddError(Finding(workflowKind ? kWorkflowShortNameClash : kComponentShortNameClash,
                             component, shortName.c_str()));
        };
        // The one met first while going through the others is told first;
        // met by the same other one, the name before the short name.
        if (nameAt >= 0 && (shortAt < 0 || nameAt <= shortAt)) {
            reportName();
            if (shortAt >= 0) reportShort();
        } else if (shortAt >= 0) {
            reportShort();
            if (nameAt >= 0) reportName();
        }
        if (nameAt >= 0 || shortAt >= 0) any = true;
    }
    return any;
}

namespace {

// A hash of the fields two findings are compared by (LinkError::IsEqual):
// the code and the object; then, when there are arguments (a finding's
// argument list is made with its first argument), the path flag and each
// argument text. Equal findings hash alike; the comparison itself decides.
uint64_t DuplicateHash(const LinkError& error) {
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](uint64_t value) {
        hash ^= value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
    };
    mix(static_cast<uint32_t>(error.GetCode()));
    mix(reinterpret_cast<uintptr_t>(error.GetObject()));
    const int32_t count = error.GetArgumentCount();
    mix(static_cast<uint32_t>(count));
    if (count == 0) return hash;
    mix(static_cast<uint32_t>(error.GetPathFlag()));
    for (int32_t i = 0; i < count; ++i) {
        const VString* argument = error.GetArgument(i);
        mix(argument != nullptr ? std::hash<std::string>()(argument->Str()) : 0);
    }
    return hash;
}

}  // namespace

int32_t WfBusProcess::RemoveDuplicateErrors() {
    if (m_errors == nullptr) return 0;
    // Each finding is kept when no earlier one equals it: one pass, each
    // compared only with the kept ones of its hash, the kept ones closing up
    // in their order. Comparing each with every later one took minutes on a
    // long script's findings.
    std::unordered_multimap<uint64_t, const LinkError*> kept;
    kept.reserve(static_cast<size_t>(m_errors->GetCount()));
    const int32_t count = m_errors->GetCount();
    int32_t at = 0;
    for (int32_t i = 0; i < count; ++i) {
        LinkError* error = m_errors->At(i);
        if (error != nullptr) {
            const uint64_t hash = DuplicateHash(*error);
            bool earlier = false;
            for (auto [first, last] = kept.equal_range(hash); first != last && !earlier; ++first)
                earlier = first->second->IsEqual(error);
            if (earlier) {
                delete error;
                continue;
            }
            kept.emplace(hash, error);
        }
        if (at != i) m_errors->SetAt(at, error);
        ++at;
    }
    if (at == count) return 0;
    for (int32_t i = at; i < count; ++i) m_errors->SetAt(i, nullptr);
    m_errors->SetSize(at);
    return count - at;
}

int32_t WfBusProcess::CheckScripts(int32_t toErrors, int32_t* warnings, int32_t* informations) {
    VString text;
    GetFullScriptText(text);
    ScriptContext* engine = RebuildCheckInterface();
    engine->CompileText(text.GetText());
    std::unique_ptr<VOwnedCollect<LinkError>>& target = toErrors == 1 ? m_errors : m_scriptErrors;
    if (target == nullptr) target = std::make_unique<VOwnedCollect<LinkError>>();
    return engine->CollectErrors(target.get(), warnings, informations, toErrors == 0 ? 1 : 0);
}

bool WfBusProcess::HasVersion1Protocols(int32_t convert) {
    bool found = false;
    for (int32_t i = 0; i < m_components.GetCount(); ++i) {
        auto* workflow = dynamic_cast<WfWorkflow*>(m_components.At(i));
        if (workflow == nullptr) continue;
        WfFSM* machine = workflow->GetWorkflowMachine();
        if (machine == nullptr || machine->GetProtocol() != WfTemplate::kOldProtocol) continue;
        found = true;
        if (convert != 0) {
            machine->SetProtocol(WfTemplate::kCurrentProtocol);
            machine->SetOption(-1, 1);
        }
    }
    return found;
}

int32_t WfBusProcess::SetInputModel(int32_t completion) {
    if (HasNoBlockingErrors() == 0) return 0;
    if (completion == m_inputCompletion) return 1;
    m_inputCompletion = completion;
    // Every workflow's phase times follow the new model: under completion
    // the designer's third value is the negotiation and performance together.
    for (int32_t i = 0; i < m_components.GetCount(); ++i) {
        auto* component = m_components.At(i);
        if (component != nullptr && component->GetType() == WfComponent::kWorkflow)
            if (auto* workflow = dynamic_cast<WfWorkflow*>(component))
                workflow->RefreshLoopPhaseTimes();
    }
    CheckConsistency(0);
    return 1;
}

// ------------------------------------------------------------ error lists

int32_t WfBusProcess::CountErrors() const {
    return CountBySeverity(m_errors.get(), true);
}

int32_t WfBusProcess::CountWarnings() const {
    return CountBySeverity(m_errors.get(), false);
}

int32_t WfBusProcess::CountScriptErrors() const {
    return CountBySeverity(m_scriptErrors.get(), true);
}

int32_t WfBusProcess::CountScriptWarnings() const {
    return CountBySeverity(m_scriptErrors.get(), false);
}

int32_t WfBusProcess::HasNoBlockingErrors() const {
    if (m_errors == nullptr) return 1;
    for (int32_t i = 0; i < m_errors->GetCount(); ++i) {
        const LinkError* error = m_errors->At(i);
        if (error->GetSeverity() == LinkError::kFatal && error->GetPathFlag() != 0) return 0;
    }
    return 1;
}

int32_t WfBusProcess::HasErrorFor(const WfComponent* component) const {
    if (m_errors == nullptr) return 0;
    for (int32_t i = 0; i < m_errors->GetCount(); ++i)
        if (m_errors->At(i)->GetObject() == component) return 1;
    return 0;
}
