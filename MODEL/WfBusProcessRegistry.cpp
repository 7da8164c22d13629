// The registry of the process's components: adding with unique default
// names, taking out and putting back, finding by identifier, and the link
// and workflow queries built on it.

#include <algorithm>
#include <string>
#include <vector>

#include "MODEL/BPRole.h"
#include "MODEL/WfAnchor.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfComponent.h"
#include "MODEL/WfConditional.h"
#include "MODEL/WfEmbedded.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfMolecule.h"
#include "MODEL/WfSplitter.h"
#include "MODEL/WfWorkflow.h"
#include "foundation/TextCase.h"
#include "fsm/MolInterface.h"

namespace {

constexpr int32_t kStrComponentName = 145;
constexpr int32_t kStrWorkflowShort = 153;
constexpr int32_t kStrComponentShort = 154;
constexpr int32_t kStrWorkflowName = 9910;
constexpr int32_t kStrGroupName = 9912;
constexpr int32_t kStrSplitterName = 9914;
constexpr int32_t kStrRendezvousName = 9916;
constexpr int32_t kStrGroupShort = 9918;
constexpr int32_t kStrSplitterShort = 9920;
constexpr int32_t kStrRendezvousShort = 9922;

constexpr int32_t kNameValid = 0;
constexpr int32_t kNameEmpty = -1;
constexpr int32_t kNameTooLong = -2;
constexpr int32_t kNameUsedByComponent = -3;
constexpr int32_t kNameUsedByRole = -4;
constexpr int32_t kNameUsedByData = -5;
constexpr int32_t kNameIllegal = -7;

constexpr uint32_t kLastNumber = 65535;

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsIdentifier(const std::string& text) {
    if (text.empty() || !IsAsciiLetter(text[0])) return false;
    for (size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (!IsAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '_') return false;
    }
    return true;
}

// Kinds whose names the process keeps unique, and kinds whose changes call
// for a new consistency check.
bool IsNamedKind(int32_t type) {
    return type == WfComponent::kWorkflow || type == WfComponent::kExtFunction ||
           type == WfComponent::kEmbedded || type == WfComponent::kRendezvous ||
           type == WfComponent::kSplitter || type == WfComponent::kGroup;
}

bool IsCheckedKind(int32_t type) {
    return type == WfComponent::kWorkflow || type == WfComponent::kLink ||
           type == WfComponent::kConditional || type == WfComponent::kExtFunction ||
           type == WfComponent::kEmbedded || type == WfComponent::kRendezvous ||
           type == WfComponent::kSplitter;
}

VString Numbered(int32_t textId, uint32_t number) {
    VString text = LoadedString(textId);
    text.AppendFormat("%u", number);
    return text;
}

VString SixDigits(int32_t textId, uint32_t number) {
    VString text;
    text.Format("%s%6.6u", LoadedString(textId).GetText(), number);
    return text;
}

// ------------------------------------------------------------ names

std::string NameKey(const std::string& name) {
    return FoldCase(Trimmed(name));
}

}  // namespace

void WfBusProcess::EnsureNameIndex() {
    if (m_nameIndex.valid && m_nameIndex.listCount == ListedCount()) return;
    m_nameIndex = NameIndex();
    for (int32_t i = 0; i < m_components.GetCount(); ++i) IndexNames(m_components.At(i), 1);
    m_nameIndex.listCount = ListedCount();
    m_nameIndex.valid = true;
}

// Enters (change 1) or takes out (change -1) the names of an anchor.
void WfBusProcess::IndexNames(const WfComponent* component, int32_t change) {
    const auto* anchor = dynamic_cast<const WfAnchor*>(component);
    if (anchor == nullptr) return;
    if (change > 0 ? !m_nameIndex.members.insert(anchor) : m_nameIndex.members.erase(anchor) == 0) {
        return;
    }
    const auto count = [change](std::unordered_map<std::string, int32_t>& keys,
                                const std::string& key) {
        auto entry = keys.try_emplace(key, 0).first;
        entry->second += change;
        if (entry->second <= 0) keys.erase(entry);
    };
    count(m_nameIndex.names, NameKey(anchor->GetName().Str()));
    count(m_nameIndex.shortNames, NameKey(anchor->GetShortName().Str()));
}

// The list gained (1) or lost (-1) the component: an index that was valid
// for the list before stays valid for it after.
void WfBusProcess::NoteListChanged(const WfComponent* component, int32_t change) {
    if (!m_nameIndex.valid || m_nameIndex.listCount != ListedCount() - change) {
        m_nameIndex.valid = false;
        return;
    }
    IndexNames(component, change);
    m_nameIndex.listCount = ListedCount();
}

namespace {

// The number of anchors other than `except` that hold the key.
int32_t OthersHolding(const std::unordered_map<std::string, int32_t>& keys,
                      const FlatSet<const WfComponent*>& members, const std::string& key,
                      const std::string& exceptKey, const WfComponent* except) {
    auto entry = keys.find(key);
    int32_t holders = entry != keys.end() ? entry->second : 0;
    if (except != nullptr && exceptKey == key && members.count(except) > 0) --holders;
    return holders;
}

}  // namespace

int32_t WfBusProcess::CheckName(const VString& name, const WfComponent* except) const {
    const std::string text = Trimmed(name.Str());
    if (text.empty()) return kNameEmpty;
    if (static_cast<int32_t>(text.size()) > kMaxNameLength) return kNameTooLong;
    if (text.find(',') != std::string::npos) return kNameIllegal;
    const auto* exceptAnchor = dynamic_cast<const WfAnchor*>(except);
    const std::string exceptKey =
        exceptAnchor != nullptr ? NameKey(exceptAnchor->GetName().Str()) : std::string();
    if (OthersHolding(m_nameIndex.names, m_nameIndex.members, FoldCase(text), exceptKey,
                      exceptAnchor) > 0) {
        return kNameUsedByComponent;
    }
    for (int32_t i = 0; i < m_roleTable.GetCount(); ++i) {
        const BPRole* role = m_roleTable.GetAt(i);
        if (role != nullptr && EqualNoCase(Trimmed(role->GetName()), text)) return kNameUsedByRole;
    }
    return kNameValid;
}

int32_t WfBusProcess::CheckShort(const VString& shortName, const WfComponent* except) const {
    const std::string text = Trimmed(shortName.Str());
    if (text.empty()) return kNameEmpty;
    if (static_cast<int32_t>(text.size()) > kMaxShortNameLength) return kNameTooLong;
    if (!IsIdentifier(text)) return kNameIllegal;
    const auto* exceptAnchor = dynamic_cast<const WfAnchor*>(except);
    const std::string exceptKey =
        exceptAnchor != nullptr ? NameKey(exceptAnchor->GetShortName().Str()) : std::string();
    if (OthersHolding(m_nameIndex.shortNames, m_nameIndex.members, FoldCase(text), exceptKey,
                      exceptAnchor) > 0) {
        return kNameUsedByComponent;
    }
    for (int32_t i = 0; i < m_roleTable.GetCount(); ++i) {
        const BPRole* role = m_roleTable.GetAt(i);
        if (role != nullptr && EqualNoCase(Trimmed(role->GetShortName()), text))
            return kNameUsedByRole;
    }
    for (int32_t i = 0; i < m_dataItems.GetCount(); ++i) {
        const BoundData* item = m_dataItems.GetAt(i);
        if (item != nullptr && EqualNoCase(Trimmed(item->GetName().Str()), text))
            return kNameUsedByData;
    }
    return kNameValid;
}

bool WfBusProcess::MakeNamesUnique(WfComponent* component) {
    auto* anchor = dynamic_cast<WfAnchor*>(component);
    if (anchor == nullptr) return false;
    EnsureNameIndex();
    // A component already in the list is checked against the others; the
    // index follows its new names.
    const bool indexed = m_nameIndex.members.count(component) > 0;
    const int32_t type = component->GetType();
    VString name(component->GetDisplayText(0));
    VString shortName(anchor->GetShortName());
    const bool splitter = dynamic_cast<WfSplitter*>(component) != nullptr;
    uint32_t number = component->GetId();
    bool renamed = false;
    while (CheckName(name, component) != kNameValid ||
           CheckShort(shortName, component) != kNameValid) {
        switch (type) {
            case WfComponent::kWorkflow:
                if (m_workflowNameCounter >= kLastNumber) return renamed;
                ++m_workflowNameCounter;
                name = Numbered(kStrWorkflowName, m_workflowNameCounter);
                shortName = Numbered(kStrWorkflowShort, m_workflowNameCounter);
                break;
            case WfComponent::kExtFunction:
            case WfComponent::kEmbedded: {
                // The library's own names, numbered; a library without
                // them (or a node without one) gets the general ones.
                if (m_componentNameCounter >= kLastNumber) return renamed;
                ++m_componentNameCounter;
                auto* node = dynamic_cast<WfMolecule*>(component);
                const MolInterface* library = node != nullptr ? node->GetInterface() : nullptr;
                if (library != nullptr && !library->GetName().IsEmpty()) {
                    name = library->GetName();
                    name.AppendFormat("%u", static_cast<unsigned>(m_componentNameCounter));
                } else {
                    name = Numbered(kStrComponentName, m_componentNameCounter);
                }
                if (library != nullptr && !library->GetShortName().IsEmpty()) {
                    shortName = library->GetShortName();
                    shortName.AppendFormat("%u", static_cast<unsigned>(m_componentNameCounter));
                } else {
                    shortName = Numbered(kStrComponentShort, m_componentNameCounter);
                }
                break;
            }
            case WfComponent::kGroup:
                if (m_groupNameCounter >= kLastNumber) return renamed;
                ++m_groupNameCounter;
                name = Numbered(kStrGroupName, m_groupNameCounter);
                shortName = Numbered(kStrGroupShort, m_groupNameCounter);
                break;
            default:
                if (number > kLastNumber) return renamed;
                name = Numbered(splitter ? kStrSplitterName : kStrRendezvousName, number);
                shortName = SixDigits(splitter ? kStrSplitterShort : kStrRendezvousShort, number);
                ++number;
                break;
        }
        if (indexed) IndexNames(component, -1);
        component->SetName(name.GetText());
        anchor->SetShortName(shortName.GetText());
        // The renaming is the registry's own: the index stays valid.
        m_nameIndex.valid = true;
        if (indexed) IndexNames(component, 1);
        renamed = true;
    }
    return renamed;
}

// ---------------------------------------------------------- registry

int32_t WfBusProcess::AddComponent(WfComponent* component, uint16_t id) {
    if (component == nullptr) return 0;
    component->SetId(id);
    component->SetProcess(this);
    if (FindComponent(id) != nullptr) return 0;
    if (IsNamedKind(component->GetType()) && MakeNamesUnique(component)) {
        // A component library hears of the names the process gave.
        if (auto* embedded = dynamic_cast<WfEmbedded*>(component)) embedded->UpdateFromLibrary();
    }
    m_idMap.assign(id, component);
    const bool linksInSync = LinkIndexInSync();
    m_components.Add(component);
    component->SetListPlace(m_components.GetCount() - 1);
    if (m_positionsKnown) NotePlace(component, m_components.GetCount() - 1);
    NoteLinkAdded(component, linksInSync);
    NoteListChanged(component, 1);
    if (IsCheckedKind(component->GetType())) m_needsCheck = 1;
    // Through SetModified, so that the document hears of it: a flag of the
    // process's own that the document never sees lets Close throw the new
    // component away without asking.
    SetModified(1, 0);
    return 1;
}

int32_t WfBusProcess::AddNewComponent(WfComponent* component) {
    if (component == nullptr) return 0;
    // Identifiers are 16 bits in the file: counting on past the last one
    // would wrap onto identifiers in use, and the component would be
    // silently not kept while its owner still named it.
    if (m_lastComponentId == 0xFFFF) {
        m_idsRanOut = 1;
        return 0;
    }
    ++m_lastComponentId;
    return AddComponent(component, m_lastComponentId);
}

int32_t WfBusProcess::ReinsertComponent(WfComponent* component) {
    if (component == nullptr) return 0;
    m_idMap.assign(component->GetId(), component);
    const bool linksInSync = LinkIndexInSync();
    m_components.Add(component);
    component->SetListPlace(m_components.GetCount() - 1);
    if (m_positionsKnown) NotePlace(component, m_components.GetCount() - 1);
    NoteLinkAdded(component, linksInSync);
    NoteListChanged(component, 1);
    component->SetProcess(this);
    if (IsCheckedKind(component->GetType())) m_needsCheck = 1;
    // An undo or redo that puts a component back makes the map differ from
    // its file as much as the first change did.
    SetModified(1, 0);
    return 1;
}

int32_t WfBusProcess::RemoveComponent(WfComponent* component) {
    if (component == nullptr) return 0;
    m_idMap.erase_if_is(component->GetId(), component);
    const bool linksInSync = LinkIndexInSync();
    if (m_removalRuns > 0) {
        if (!LeaveHole(component)) return 0;
    } else {
        // The last component first: what is taken out again, last made
        // first, lies there (a component is listed once).
        int32_t at = m_components.GetCount() - 1;
        if (at < 0 || m_components.At(at) != component) at = ListedPlace(component);
        if (at < 0) at = m_components.IndexOf(component);
        if (at < 0 || m_components.RemoveAt(at) == nullptr) return 0;
    }
    NoteLinkRemoved(component, linksInSync);
    NoteListChanged(component, -1);
    if (IsCheckedKind(component->GetType())) m_needsCheck = 1;
    SetModified(1, 0);
    component->SetProcess(nullptr);
    RemoveErrorsOf(m_errors.get(), component);
    RemoveErrorsOf(m_scriptErrors.get(), component);
    return 1;
}

void WfBusProcess::PrefetchRemoval(const WfComponent* component) const {
    if (component == nullptr) return;
    if (m_linkIndex.valid) m_linkIndex.filed.prefetch(component);
    if (m_nameIndex.valid) m_nameIndex.members.prefetch(component);
}

void WfBusProcess::PrefetchById(const WfComponent* component) const {
    if (component == nullptr) return;
    m_idMap.prefetch(component->GetId());
}

void WfBusProcess::BeginRemovals() {
    ++m_removalRuns;
}

void WfBusProcess::EndRemovals() {
    if (m_removalRuns == 0) return;
    if (--m_removalRuns > 0) return;
    CloseHoles();
    m_positions.clear();
    m_positionsKnown = false;
}

void WfBusProcess::NotePlace(const WfComponent* component, int32_t at) {
    // An entry of a place the component left is replaced; one of a place
    // it still holds stays (the first of two, as a search finds).
    auto [entry, added] = m_positions.emplace(component, at);
    if (!added && m_components.At(*entry) != component) *entry = at;
}

int32_t WfBusProcess::ListedPlace(const WfComponent* component) const {
    const int32_t given = component->GetListPlace();
    return given >= 0 && given < m_components.GetCount() && m_components.At(given) == component
               ? given
               : -1;
}

bool WfBusProcess::LeaveHole(WfComponent* component) {
    // Where it was listed, unless others have left before it since (a
    // component is listed once, so the place where it stands is its place).
    int32_t at = ListedPlace(component);
    // A selection goes mostly in list order, from its end, a few kinds
    // side by side (links, their labels): the component lies next to one of
    // the last holes, and is found there without the map of places (a
    // component is listed once).
    const size_t holes = m_holes.size();
    for (size_t h = holes; at < 0 && h > 0 && h + 4 > holes; --h) {
        const int32_t last = m_holes[h - 1];
        for (int32_t near : {last - 1, last + 1, last - 2, last + 2}) {
            if (near >= 0 && near < m_components.GetCount() && m_components.At(near) == component) {
                at = near;
                break;
            }
        }
    }
    if (at < 0 && !m_positionsKnown) {
        m_positions.clear();
        m_positions.reserve(static_cast<size_t>(m_components.GetCount()));
        // The first place of a component listed twice, as a search finds.
        for (int32_t i = 0; i < m_components.GetCount(); ++i)
            if (const WfComponent* listed = m_components.At(i)) m_positions.emplace(listed, i);
        m_positionsKnown = true;
    }
    if (at < 0 && m_positionsKnown) {
        // An entry left for a component found near a hole is never taken
        // for it: a place is looked at before it is trusted.
        m_positions.erase(component, &at);
    }
    if (at < 0 || m_components.At(at) != component) at = m_components.IndexOf(component);
    if (at < 0) return false;
    m_components.SetAt(at, nullptr);
    m_holes.push_back(at);
    return true;
}

void WfBusProcess::CloseHolesNow() {
    // Nothing listed or taken out changes: an index true before stays true.
    const bool linksInSync = LinkIndexInSync();
    // The places left are marked, not sorted: a run of thousands of
    // removals is closed in one pass over the list behind its first hole.
    const int32_t count = m_components.GetCount();
    const int32_t first = *std::min_element(m_holes.begin(), m_holes.end());
    std::vector<uint8_t> isHole(first < count ? static_cast<size_t>(count - first) : 0, 0);
    for (const int32_t at : m_holes)
        if (at < count) isHole[static_cast<size_t>(at - first)] = 1;
    int32_t kept = first;
    for (int32_t i = first; i < count; ++i) {
        // A place filled again since it was left stays (only what a removal
        // emptied goes).
        if (isHole[static_cast<size_t>(i - first)] != 0 && m_components.At(i) == nullptr) continue;
        if (kept != i) m_components.SetAt(kept, m_components.At(i));
        ++kept;
    }
    m_components.SetSize(kept);
    m_holes.clear();
    // The places behind the first hole moved: found again when next needed.
    m_positions.clear();
    m_positionsKnown = false;
    if (linksInSync) m_linkIndex.listChanges = m_components.GetChangeCount();
}

WfComponent* WfBusProcess::FindComponent(uint16_t id, const VOrdCollect* collection) {
    if (collection == nullptr) return FindComponent(id);
    for (int32_t i = 0; i < collection->GetCount(); ++i) {
        auto* element = dynamic_cast<WfComponent*>(collection->At(i));
        if (element != nullptr && element->GetId() == id) return element;
    }
    return nullptr;
}

WfComponent* WfBusProcess::FindComponent(uint16_t id) {
    if (static_cast<int32_t>(m_idMap.size()) != ListedCount()) RebuildIdMap();
    return m_idMap.find(id);
}

void WfBusProcess::RebuildIdMap() {
    m_idMap.clear();
    for (int32_t i = 0; i < m_components.GetCount(); ++i) {
        auto* component = m_components.At(i);
        // The first of two components with one identifier answers, as a
        // search of the list would.
        if (component != nullptr) m_idMap.emplace(component->GetId(), component);
    }
}

// ----------------------------------------------------------- queries

std::unique_ptr<VOrdCollect> WfBusProcess::GetWorkflows() const {
    auto workflows = std::make_unique<VOrdCollect>();
    for (int32_t i = 0; i < m_components.GetCount(); ++i) {
        auto* component = m_components.At(i);
        if (component != nullptr && component->GetType() == WfComponent::kWorkflow)
            workflows->Add(component);
    }
    return workflows;
}

bool WfBusProcess::LinkIndexInSync() const {
    return m_linkIndex.valid && m_linkIndex.listChanges == m_components.GetChangeCount() &&
           m_linkIndex.endChanges == WfLink::GetEndChangeCount();
}

bool WfBusProcess::EnsureLinkIndex() const {
    if (LinkIndexInSync()) return true;
    m_linkIndex = LinkIndex();
    for (int32_t i = 0; i < m_components.GetCount(); ++i) {
        auto* link = dynamic_cast<WfLink*>(m_components.At(i));
        if (link == nullptr) continue;
        // A link listed twice (never made by the registry) is answered
        // twice, as a walk of the list would; the index cannot keep that,
        // and the queries walk the list until the list is sound again.
        if (m_linkIndex.filed.count(link) > 0) {
            m_linkIndex = LinkIndex();
            return false;
        }
        FileLink(link, m_linkIndex.nextOrder++);
    }
    m_linkIndex.listChanges = m_components.GetChangeCount();
    m_linkIndex.endChanges = WfLink::GetEndChangeCount();
    m_linkIndex.valid = true;
    return true;
}

namespace {

template <class Entries>
void Enter(Entries& entries, uint64_t order, WfLink* link) {
    // Mostly the newest link, at the end.
    if (entries.empty() || entries.back().first < order) {
        entries.emplace_back(order, link);
        return;
    }
    const auto at =
        std::lower_bound(entries.begin(), entries.end(), std::make_pair(order, link),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    entries.insert(at, std::make_pair(order, link));
}

template <class Index>
void TakeOut(Index& index, uint16_t id, const WfComponent* link) {
    auto* entries = index.find(id);
    if (entries == nullptr) return;
    entries->erase(std::remove_if(entries->begin(), entries->end(),
                                  [link](const auto& e) {
                                      return static_cast<const WfComponent*>(e.second) == link;
                                  }),
                   entries->end());
    if (entries->empty()) index.erase(id);
}

}  // namespace

void WfBusProcess::FileLink(WfLink* link, uint64_t order) const {
    LinkIndex::Filed filed;
    filed.from = link->GetFromId();
    filed.to = link->GetToId();
    filed.order = order;
    Enter(m_linkIndex.outgoing[filed.from], order, link);
    Enter(m_linkIndex.incoming[filed.to], order, link);
    m_linkIndex.filed[link] = filed;
}

void WfBusProcess::UnfileLink(const WfComponent* link) const {
    LinkIndex::Filed filed;
    if (m_linkIndex.filed.erase(link, &filed) == 0) return;
    TakeOut(m_linkIndex.outgoing, filed.from, link);
    TakeOut(m_linkIndex.incoming, filed.to, link);
}

// The list gained the component at its end (in sync: whether the index was
// true for the list before).
void WfBusProcess::NoteLinkAdded(WfComponent* component, bool inSync) {
    if (!inSync) return;
    if (auto* link = dynamic_cast<WfLink*>(component)) {
        if (m_linkIndex.filed.count(link) > 0) {
            // Listed twice now: the next query walks the list.
            m_linkIndex.valid = false;
            return;
        }
        FileLink(link, m_linkIndex.nextOrder++);
    }
    m_linkIndex.listChanges = m_components.GetChangeCount();
}

// The list lost the component (it was there once, as the index was true).
void WfBusProcess::NoteLinkRemoved(const WfComponent* component, bool inSync) {
    if (!inSync) return;
    // Only a link is filed: any other component is not found there.
    UnfileLink(component);
    m_linkIndex.listChanges = m_components.GetChangeCount();
}

void WfBusProcess::LinkEndsChanged(WfLink& link, uint64_t changesBefore) {
    // Only a change that is the one since the index was last true can be
    // followed; after any other the next query builds the index again.
    if (!m_linkIndex.valid || m_linkIndex.endChanges != changesBefore ||
        m_linkIndex.listChanges != m_components.GetChangeCount())
        return;
    if (const LinkIndex::Filed* filed = m_linkIndex.filed.find(&link)) {
        const uint64_t order = filed->order;
        UnfileLink(&link);
        FileLink(&link, order);
    }
    // A link that is not in the list changes nothing the index answers.
    m_linkIndex.endChanges = WfLink::GetEndChangeCount();
}

namespace {

// The links of the entries, in their order.
template <class Index>
bool LinksOf(const Index& index, uint16_t id, VOrdCollect& links) {
    const auto* entries = index.find(id);
    if (entries == nullptr) return false;
    for (const auto& [order, link] : *entries) links.Add(link);
    return !links.IsEmpty();
}

// The same by a walk of the list.
bool WalkForLinks(const VOwnedCollect<WfComponent>& components, uint16_t id, bool outgoing,
                  VOrdCollect& links) {
    for (int32_t i = 0; i < components.GetCount(); ++i) {
        auto* link = dynamic_cast<WfLink*>(components.At(i));
        if (link != nullptr && (outgoing ? link->GetFromId() : link->GetToId()) == id)
            links.Add(link);
    }
    return !links.IsEmpty();
}

}  // namespace

bool WfBusProcess::GetOutgoingLinks(const WfAnchor* anchor, VOrdCollect& links) const {
    links.RemoveAll();
    if (anchor == nullptr) return false;
    if (!EnsureLinkIndex()) return WalkForLinks(m_components, anchor->GetId(), true, links);
    return LinksOf(m_linkIndex.outgoing, anchor->GetId(), links);
}

bool WfBusProcess::GetIncomingLinks(const WfAnchor* anchor, VOrdCollect& links) const {
    links.RemoveAll();
    if (anchor == nullptr) return false;
    if (!EnsureLinkIndex()) return WalkForLinks(m_components, anchor->GetId(), false, links);
    return LinksOf(m_linkIndex.incoming, anchor->GetId(), links);
}

bool WfBusProcess::GetIncomingLinks(WfAnchor* anchor, VOrdCollect& links) {
    return static_cast<const WfBusProcess*>(this)->GetIncomingLinks(
        static_cast<const WfAnchor*>(anchor), links);
}

bool WfBusProcess::GetOutgoingLinkPositions(const WfAnchor* anchor, VOrdCollect& links,
                                            int32_t* positions) const {
    links.RemoveAll();
    if (anchor == nullptr) return false;
    // The positions are those of the list without holes.
    const_cast<WfBusProcess*>(this)->CloseHoles();
    for (int32_t i = 0; i < m_components.GetCount(); ++i) {
        auto* link = dynamic_cast<WfLink*>(m_components.At(i));
        if (link == nullptr || link->GetFromId() != anchor->GetId()) continue;
        if (positions != nullptr) positions[links.GetCount()] = i;
        links.Add(link);
    }
    return !links.IsEmpty();
}

namespace {

void AddOnce(VOrdCollect& workflows, WfComponent* workflow) {
    if (workflow == nullptr || workflow->GetType() != WfComponent::kWorkflow) return;
    for (int32_t i = 0; i < workflows.GetCount(); ++i) {
        auto* present = static_cast<WfComponent*>(workflows.At(i));
        if (present != nullptr && present->GetId() == workflow->GetId()) return;
    }
    workflows.Add(workflow);
}

}  // namespace

bool WfBusProcess::GetAdjacentWorkflows(WfAnchor* anchor, VOrdCollect& workflows) {
    VOrdCollect links;
    if (anchor != nullptr && GetOutgoingLinks(anchor, links)) {
        for (int32_t i = 0; i < links.GetCount(); ++i) {
            WfComponent* target = FindComponent(static_cast<WfLink*>(links.At(i))->GetToId());
            if (auto* conditional = dynamic_cast<WfConditional*>(target)) {
                VOrdCollect branches;
                GetOutgoingLinks(conditional, branches);
                for (int32_t j = 0; j < branches.GetCount(); ++j)
                    AddOnce(workflows,
                            FindComponent(static_cast<WfLink*>(branches.At(j))->GetToId()));
            } else {
                AddOnce(workflows, target);
            }
        }
    }
    GetPrecedingWorkflows(anchor, workflows);
    return !workflows.IsEmpty();
}

bool WfBusProcess::GetPrecedingWorkflows(WfAnchor* anchor, VOrdCollect& workflows) {
    VOrdCollect links;
    if (anchor != nullptr && GetIncomingLinks(static_cast<const WfAnchor*>(anchor), links)) {
        for (int32_t i = 0; i < links.GetCount(); ++i) {
            WfComponent* origin = FindComponent(static_cast<WfLink*>(links.At(i))->GetFromId());
            if (auto* conditional = dynamic_cast<WfConditional*>(origin)) {
                VOrdCollect feeding;
                GetIncomingLinks(static_cast<const WfAnchor*>(conditional), feeding);
                for (int32_t j = 0; j < feeding.GetCount(); ++j)
                    AddOnce(workflows,
                            FindComponent(static_cast<WfLink*>(feeding.At(j))->GetFromId()));
            } else {
                AddOnce(workflows, origin);
            }
        }
    }
    return !workflows.IsEmpty();
}

void WfBusProcess::ApplyPermutation(const int32_t* oldPositions, const int32_t* newPositions,
                                    int32_t count) {
    if (oldPositions == nullptr || newPositions == nullptr || count <= 0) return;
    CloseHoles();
    const int32_t size = m_components.GetCount();
    auto inside = [size](int32_t position) { return position >= 0 && position < size; };
    for (int32_t i = 0; i < count; ++i) {
        if (!inside(oldPositions[i]) || !inside(newPositions[i])) return;
    }
    VObject* saved = m_components.At(oldPositions[0]);
    int32_t k = 0;
    // One cycle visits each position once at most.
    for (int32_t step = 0; step < count; ++step) {
        if (newPositions[k] == oldPositions[0]) {
            m_components.SetAt(oldPositions[k], saved);
            return;
        }
        m_components.SetAt(oldPositions[k], m_components.At(newPositions[k]));
        int32_t next = -1;
        for (int32_t j = 0; j < count; ++j) {
            if (oldPositions[j] == newPositions[k]) {
                next = j;
                break;
            }
        }
        if (next < 0) break;
        k = next;
    }
    // Not a closed cycle: the saved component is put where the walk ended,
    // so that no component is lost.
    m_components.SetAt(oldPositions[k], saved);
}

// ----------------------------------------------------------- filters

int32_t WfBusProcess::ApplyElementFilter(int32_t markFailures, int32_t filterNumber) {
    for (int32_t i = 0; i < m_components.GetCount(); ++i) {
        auto* component = m_components.At(i);
        if (component == nullptr) continue;
        if (component->IsHidden() && component->GetShown() == 0) continue;
        component->Show();
        component->ClearFilterMark();
        if (component->GetType() != WfComponent::kWorkflow) continue;
        auto* anchor = dynamic_cast<WfAnchor*>(component);
        if (anchor == nullptr) continue;
        int32_t passes = 1;
        if (filterNumber == 0) passes = anchor->PassesFirstFilter();
        if (filterNumber == 1) passes = anchor->PassesSecondFilter();
        if (passes == 0 && markFailures != 0) {
            component->SetFilterMark();
        } else {
            component->ClearFilterMark();
        }
    }
    return markFailures;
}

// -------------------------------------------------- workflow support

void WfBusProcess::GetDefaultWorkflowSize(int32_t primary, int16_t& width, int16_t& height) {
    width = primary != 0 ? m_pWfWidth : m_nWfWidth;
    height = primary != 0 ? m_pWfHeight : m_nWfHeight;
}

FieldSpecWorkflow* WfBusProcess::FindSpecWorkflow(uint16_t id) {
    return dynamic_cast<WfWorkflow*>(FindComponent(id));
}

int32_t WfBusProcess::GetSpecWorkflowCount() {
    int32_t count = 0;
    for (int32_t i = 0; i < m_components.GetCount(); ++i)
        if (dynamic_cast<WfWorkflow*>(m_components.At(i)) != nullptr) ++count;
    return count;
}

FieldSpecWorkflow* WfBusProcess::GetSpecWorkflowAt(int32_t index) {
    for (int32_t i = 0; i < m_components.GetCount(); ++i) {
        auto* workflow = dynamic_cast<WfWorkflow*>(m_components.At(i));
        if (workflow != nullptr && index-- == 0) return workflow;
    }
    return nullptr;
}

FieldSpecWorkflow* WfBusProcess::NewSpecWorkflow(const VString& name) {
    return new WfWorkflow(name.GetText(), this);
}
