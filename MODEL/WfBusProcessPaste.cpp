// Pasting: the components read from a clipboard block get identifiers that
// collide with none of the process's, every reference among them follows,
// and what lost an end or an owner is dropped before they are entered.

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "MODEL/BDFieldAttrib.h"
#include "MODEL/FieldAttrTable.h"
#include "MODEL/GroupDepths.h"
#include "MODEL/Participant.h"
#include "MODEL/SpecName.h"
#include "MODEL/WfAnchor.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfConditional.h"
#include "MODEL/WfExtFunction.h"
#include "MODEL/WfFreeText.h"
#include "MODEL/WfGroup.h"
#include "MODEL/WfLabel.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfMolecule.h"
#include "MODEL/WfSource.h"
#include "MODEL/WfWorkflow.h"

namespace {

// Hands out the identifiers that the used ones leave free, lowest gap
// first, then above the largest.
class FreeIds {
public:
    explicit FreeIds(std::vector<uint16_t> used) : m_ids(std::move(used)) {
        std::sort(m_ids.begin(), m_ids.end());
        // The spare last slot repeats the largest, so the walk ends on it.
        m_ids.push_back(m_ids.empty() ? 0 : m_ids.back());
    }

    uint32_t Next() {
        const size_t count = m_ids.size();
        while (m_cursor + 1 < count) {
            const uint32_t here = m_ids[m_cursor];
            const uint32_t next = m_ids[m_cursor + 1];
            if (here >= m_high) m_high = here;
            if (next > here + 1 && next > m_high + 1) break;
            ++m_cursor;
        }
        return ++m_high;
    }

    uint32_t High() const { return m_high; }

    // How many identifiers of 1..65535 the walk can hand out before it
    // would pass the last one a map can store.
    size_t Room() const {
        size_t taken = 0;
        uint32_t last = 0;
        for (size_t i = 0; i + 1 < m_ids.size(); ++i) {
            const uint32_t id = m_ids[i];
            if (id != 0 && id != last) ++taken;
            last = id;
        }
        return kLastId - taken;
    }

    static constexpr size_t kLastId = 0xFFFF;

private:
    std::vector<uint16_t> m_ids;
    size_t m_cursor = 0;
    uint32_t m_high = 0;
};

WfComponent* Element(const VOrdCollect& elements, int32_t index) {
    return dynamic_cast<WfComponent*>(elements.At(index));
}

// The number of groups around each group, following group fields through
// the pasted elements and the process: each found once, through a map of
// the pasted elements by identifier made once (the first of an identifier
// answers, as a search of the list would). A damaged block whose groups
// enclose each other still ends.
std::unordered_map<const WfGroup*, int32_t> Depths(const std::vector<WfGroup*>& groups,
                                                   WfBusProcess& process,
                                                   const VOrdCollect& pasted) {
    std::unordered_map<uint16_t, WfComponent*> byId;
    byId.reserve(static_cast<size_t>(pasted.GetCount()));
    for (int32_t i = 0; i < pasted.GetCount(); ++i)
        if (WfComponent* element = Element(pasted, i)) byId.emplace(element->GetId(), element);
    return groupdepth::Depths(groups, [&](const WfGroup* group) -> const WfGroup* {
        const uint16_t id = group->GetGroupId();
        if (id == 0) return nullptr;
        const auto found = byId.find(id);
        WfComponent* enclosing = found != byId.end() ? found->second : process.FindComponent(id);
        return dynamic_cast<const WfGroup*>(enclosing);
    });
}

void DropAt(VOrdCollect& pasted, int32_t index) {
    if (VObject* element = pasted.RemoveAt(index)) element->Free();
}

// The pasted elements by identifier: an identifier is answered by the
// first element of the list that has it, as a search of the list would.
// It follows the elements as they are renumbered and dropped, so that a
// paste looks each reference up once instead of walking the whole list
// for it.
class PastedById {
public:
    explicit PastedById(const VOrdCollect& pasted) {
        m_position.reserve(static_cast<size_t>(pasted.GetCount()));
        m_byId.reserve(static_cast<size_t>(pasted.GetCount()));
        for (int32_t i = 0; i < pasted.GetCount(); ++i) {
            WfComponent* element = Element(pasted, i);
            if (element == nullptr || !m_position.emplace(element, i).second) continue;
            m_byId[element->GetId()].emplace_back(i, element);
        }
    }

    WfComponent* Find(uint16_t id) const {
        const auto found = m_byId.find(id);
        return found != m_byId.end() ? found->second.front().second : nullptr;
    }

    bool Holds(const WfComponent* element) const {
        return element != nullptr && m_position.count(element) > 0;
    }

    // Call before the element takes the new identifier.
    void Renumber(WfComponent* element, uint16_t newId) {
        const auto position = m_position.find(element);
        if (position == m_position.end()) return;
        Take(element);
        auto& entries = m_byId[newId];
        const Entry entry(position->second, element);
        entries.insert(
            std::lower_bound(entries.begin(), entries.end(), entry,
                             [](const Entry& a, const Entry& b) { return a.first < b.first; }),
            entry);
    }

    // Call before the element is dropped from the list.
    void Forget(WfComponent* element) {
        if (m_position.count(element) == 0) return;
        Take(element);
        m_position.erase(element);
    }

private:
    using Entry = std::pair<int32_t, WfComponent*>;

    void Take(WfComponent* element) {
        const auto found = m_byId.find(element->GetId());
        if (found == m_byId.end()) return;
        auto& entries = found->second;
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [element](const Entry& e) { return e.second == element; }),
                      entries.end());
        if (entries.empty()) m_byId.erase(found);
    }

    std::unordered_map<const WfComponent*, int32_t> m_position;
    std::unordered_map<uint16_t, std::vector<Entry>> m_byId;
};

// The references among the pasted elements to other elements, filed by the
// identifier each holds now. Renumbering an identifier changes every
// reference that holds it, as a walk of all the elements per identifier
// did, but visits only those references; one renumbered to an identifier
// that a later step renumbers again follows that step too, as it did.
class References {
public:
    enum Kind { kFrom, kTo, kOwner, kSpec, kSpecName, kSource, kGroup };

    struct Reference {
        Kind kind;
        void* holder;
        int32_t position;  // of the element in the pasted list
    };

    void Add(uint16_t id, Kind kind, void* holder, int32_t position) {
        m_byId[id].push_back(Reference{kind, holder, position});
    }

    void Renumber(uint16_t oldId, uint16_t newId) {
        const auto found = m_byId.find(oldId);
        if (found == m_byId.end()) return;
        std::vector<Reference> moved = std::move(found->second);
        m_byId.erase(found);
        for (const Reference& reference : moved) Set(reference, newId);
        auto& into = m_byId[newId];
        into.insert(into.end(), moved.begin(), moved.end());
    }

    // The elements whose group field holds the identifier, in the order of
    // the pasted list.
    VOrdCollect GroupedIn(uint16_t id) const {
        std::vector<std::pair<int32_t, WfComponent*>> members;
        if (const auto found = m_byId.find(id); found != m_byId.end()) {
            for (const Reference& reference : found->second)
                if (reference.kind == kGroup)
                    members.emplace_back(reference.position,
                                         static_cast<WfComponent*>(reference.holder));
        }
        std::stable_sort(members.begin(), members.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        VOrdCollect list;
        for (const auto& member : members) list.Add(member.second);
        return list;
    }

private:
    static void Set(const Reference& reference, uint16_t id) {
        switch (reference.kind) {
            case kFrom:
                static_cast<WfLink*>(reference.holder)->SetFromId(id);
                break;
            case kTo:
                static_cast<WfLink*>(reference.holder)->SetToId(id);
                break;
            case kOwner:
                static_cast<WfLabel*>(reference.holder)->SetOwnerId(id);
                break;
            case kSpec:
                static_cast<BDFieldAttrib*>(reference.holder)
                    ->RenumberStoredWorkflow(static_cast<int16_t>(id));
                break;
            case kSpecName:
                static_cast<SpecName*>(reference.holder)
                    ->RenumberStoredWorkflow(static_cast<int16_t>(id));
                break;
            case kSource:
                static_cast<WfSource*>(reference.holder)->SetComponentId(id);
                break;
            case kGroup:
                static_cast<WfComponent*>(reference.holder)->SetGroupId(id);
                break;
        }
    }

    std::unordered_map<uint16_t, std::vector<Reference>> m_byId;
};

// What names an anchor among the pasted elements: link ends, label owners,
// and of a workflow its form field specifications, the first list of their
// names and the sources of its participants.
References AnchorReferences(const VOrdCollect& pasted) {
    References references;
    for (int32_t j = 0; j < pasted.GetCount(); ++j) {
        WfComponent* other = Element(pasted, j);
        if (auto* link = dynamic_cast<WfLink*>(other)) {
            // Both ends: a link may lead back to the anchor it leaves.
            references.Add(link->GetFromId(), References::kFrom, link, j);
            references.Add(link->GetToId(), References::kTo, link, j);
        } else if (auto* label = dynamic_cast<WfLabel*>(other)) {
            references.Add(label->GetOwnerId(), References::kOwner, label, j);
        } else if (auto* workflow = dynamic_cast<WfWorkflow*>(other)) {
            FieldAttrTable& specs = workflow->GetFieldSpecs();
            for (int32_t k = 0; k < specs.GetCount(); ++k) {
                if (BDFieldAttrib* spec = specs.GetSpec(k))
                    references.Add(static_cast<uint16_t>(spec->GetStoredWorkflowId()),
                                   References::kSpec, spec, j);
            }
            VOrdCollect& names = specs.GetSpareNames();
            for (int32_t k = 0; k < names.GetCount(); ++k) {
                if (auto* name = static_cast<SpecName*>(names.At(k)))
                    references.Add(static_cast<uint16_t>(name->GetStoredWorkflowId()),
                                   References::kSpecName, name, j);
            }
            for (Participant* participant :
                 {&workflow->GetCustomer(), &workflow->GetPerformer(), &workflow->GetObservers()}) {
                if (participant->GetMode() != Participant::kFromSources) continue;
                for (int32_t k = 0; k < participant->GetSourceCount(); ++k) {
                    WfSource* source = participant->GetSourceAt(k);
                    if (source != nullptr && source->GetKind() != WfSource::kOfProcess)
                        references.Add(source->GetComponentId(), References::kSource, source, j);
                }
            }
        }
    }
    return references;
}

// What names a group among the pasted elements: label owners and the group
// field of every element.
References GroupReferences(const VOrdCollect& pasted) {
    References references;
    for (int32_t j = 0; j < pasted.GetCount(); ++j) {
        WfComponent* other = Element(pasted, j);
        if (other == nullptr) continue;
        if (auto* label = dynamic_cast<WfLabel*>(other))
            references.Add(label->GetOwnerId(), References::kOwner, label, j);
        references.Add(other->GetGroupId(), References::kGroup, other, j);
    }
    return references;
}

}  // namespace

WfComponent* WfBusProcess::FindInProcessOrPasted(uint16_t id, const VOrdCollect& pasted) {
    if (WfComponent* found = FindComponent(id, &pasted)) return found;
    return FindComponent(id);
}

int32_t WfBusProcess::RenumberPasted(VOrdCollect& pasted) {
    int32_t result = 0;
    std::vector<uint16_t> used;
    used.reserve(static_cast<size_t>(m_components.GetCount() + pasted.GetCount()));
    for (int32_t i = 0; i < m_components.GetCount(); ++i)
        if (WfComponent* component = Element(m_components, i)) used.push_back(component->GetId());
    for (int32_t i = 0; i < pasted.GetCount(); ++i)
        if (WfComponent* element = Element(pasted, i)) used.push_back(element->GetId());
    FreeIds ids(std::move(used));
    // Checked before anything changes: past 65535 the identifiers would
    // wrap onto 0 and onto those in use, and the block would lose links and
    // labels whose ends were all there.
    size_t needed = 0;
    for (int32_t i = 0; i < pasted.GetCount(); ++i)
        if (Element(pasted, i) != nullptr) ++needed;
    if (needed > ids.Room()) return kPasteNoRoom;

    // First the anchors, so that links, labels and sources can follow them.
    std::vector<WfGroup*> groups;
    References anchorReferences = AnchorReferences(pasted);
    for (int32_t i = 0; i < pasted.GetCount(); ++i) {
        WfComponent* element = Element(pasted, i);
        if (auto* group = dynamic_cast<WfGroup*>(element)) {
            groups.push_back(group);
            continue;
        }
        auto* anchor = dynamic_cast<WfAnchor*>(element);
        if (anchor == nullptr) continue;
        const uint16_t oldId = anchor->GetId();
        const auto newId = static_cast<uint16_t>(ids.Next());
        anchorReferences.Renumber(oldId, newId);
        anchor->SetId(newId);
    }

    PastedById byId(pasted);
    auto find = [&](uint16_t id) -> WfComponent* {
        if (WfComponent* found = byId.Find(id)) return found;
        return FindComponent(id);
    };
    auto drop = [&](int32_t index) {
        byId.Forget(Element(pasted, index));
        DropAt(pasted, index);
    };

    // Then links, labels and free text, from the last to the first.
    for (int32_t i = pasted.GetCount() - 1; i >= 0; --i) {
        WfComponent* element = Element(pasted, i);
        if (element == nullptr || dynamic_cast<WfAnchor*>(element) != nullptr) continue;
        const uint16_t oldId = element->GetId();
        const auto newId = static_cast<uint16_t>(ids.Next());
        if (auto* link = dynamic_cast<WfLink*>(element)) {
            auto* origin = dynamic_cast<WfAnchor*>(find(link->GetFromId()));
            auto* target = dynamic_cast<WfAnchor*>(find(link->GetToId()));
            auto* conditional = dynamic_cast<WfConditional*>(origin);
            if (conditional != nullptr && byId.Holds(conditional)) {
                for (uint16_t& branch : conditional->GetPendingBranchIds()) {
                    if (branch == oldId) branch = target != nullptr ? newId : 0;
                }
            }
            if (origin == nullptr || target == nullptr) {
                drop(i);
                result = kPasteDropped;
                continue;
            }
            auto follow = [&](uint16_t labelId, void (WfLink::*set)(uint16_t)) {
                if (labelId == 0) return;
                auto* label = dynamic_cast<WfLabel*>(byId.Find(labelId));
                if (label != nullptr) {
                    label->SetOwnerId(newId);
                } else {
                    (link->*set)(0);
                }
            };
            follow(link->GetFromLabelId(), &WfLink::SetFromLabelId);
            follow(link->GetToLabelId(), &WfLink::SetToLabelId);
        } else if (auto* label = dynamic_cast<WfLabel*>(element)) {
            WfComponent* owner = find(label->GetOwnerId());
            if (owner == nullptr) {
                drop(i);
                result = kPasteDropped;
                continue;
            }
            if (auto* workflow = dynamic_cast<WfWorkflow*>(owner)) {
                for (int32_t k = 0; k < WfWorkflow::kLabelCount; ++k)
                    if (workflow->GetLabelId(k) == oldId) workflow->SetLabelId(k, newId);
            } else if (auto* ownerLink = dynamic_cast<WfLink*>(owner)) {
                if (ownerLink->GetFromLabelId() == oldId) ownerLink->SetFromLabelId(newId);
                if (ownerLink->GetToLabelId() == oldId) ownerLink->SetToLabelId(newId);
            } else if (auto* group = dynamic_cast<WfGroup*>(owner)) {
                if (group->GetTitleLabelId() == oldId) group->SetTitleLabelId(newId);
            } else if (auto* component = dynamic_cast<WfMolecule*>(owner)) {
                if (component->GetTitleLabelId() == oldId) component->SetTitleLabelId(newId);
            }
        }
        byId.Renumber(element, newId);
        element->SetId(newId);
    }

    // Groups last, outer ones first.
    std::vector<std::pair<int32_t, WfGroup*>> byDepth;
    const auto depths = Depths(groups, *this, pasted);
    for (WfGroup* group : groups) byDepth.emplace_back(depths.at(group), group);
    std::stable_sort(byDepth.begin(), byDepth.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    References groupReferences = GroupReferences(pasted);
    for (const auto& [depth, group] : byDepth) {
        (void)depth;
        const uint16_t oldId = group->GetId();
        const auto newId = static_cast<uint16_t>(ids.Next());
        groupReferences.Renumber(oldId, newId);
        byId.Renumber(group, newId);
        group->SetId(newId);
    }
    // Each group registers its members once every group has its new
    // identifier: registered in the loop above, an outer group kept the old
    // identifier of a member group renumbered after it, which named
    // another component of the map or none.
    for (const auto& [depth, group] : byDepth) {
        (void)depth;
        group->SetMembersFromList(groupReferences.GroupedIn(group->GetId()));
    }

    // A branch must still name a link that leaves its conditional.
    for (int32_t i = 0; i < pasted.GetCount(); ++i) {
        auto* conditional = dynamic_cast<WfConditional*>(pasted.At(i));
        if (conditional == nullptr) continue;
        for (uint16_t& branch : conditional->GetPendingBranchIds()) {
            if (branch == 0) continue;
            auto* link = dynamic_cast<WfLink*>(find(branch));
            if (link == nullptr || link->GetFromId() != conditional->GetId()) branch = 0;
        }
    }

    if (!pasted.IsEmpty()) {
        m_lastComponentId = static_cast<uint16_t>(
            std::max<uint32_t>(m_lastComponentId, std::min<uint32_t>(ids.High(), 0xFFFF)));
    }
    return result;
}

int32_t WfBusProcess::PasteComponents(VOrdCollect& pasted) {
    int32_t result = RenumberPasted(pasted);
    if (result == kPasteNoRoom) return result;
    PastedById byId(pasted);
    auto known = [&](uint16_t id) {
        return id != 0 && (byId.Find(id) != nullptr || FindComponent(id) != nullptr);
    };
    for (int32_t i = 0; i < pasted.GetCount(); ++i) {
        WfComponent* element = Element(pasted, i);
        if (element == nullptr) continue;
        if (element->IsGrouped() && !known(element->GetGroupId())) element->SetGroupId(0);
        if (auto* workflow = dynamic_cast<WfWorkflow*>(element)) {
            for (int32_t k = 0; k < WfWorkflow::kLabelCount; ++k)
                if (workflow->GetLabelId(k) != 0 && !known(workflow->GetLabelId(k)))
                    workflow->SetLabelId(k, 0);
            workflow->SetPrimary(0);
        } else if (auto* group = dynamic_cast<WfGroup*>(element)) {
            if (group->GetTitleLabelId() != 0 && !known(group->GetTitleLabelId()))
                group->SetTitleLabelId(0);
        } else if (auto* component = dynamic_cast<WfMolecule*>(element)) {
            if (component->GetTitleLabelId() != 0 && !known(component->GetTitleLabelId()))
                component->SetTitleLabelId(0);
        }
        // A pasted external function's data items are new to this process.
        if (auto* function = dynamic_cast<WfExtFunction*>(element))
            function->ForgetPropertyItemIds();
        const VString before(element->GetName());
        if (AddComponent(element, element->GetId()) == 0) {
            // Only an identifier that is still in use is refused; the
            // element cannot be kept without one of its own.
            byId.Forget(element);
            DropAt(pasted, i--);
            result |= kPasteDropped;
            continue;
        }
        if (VString::CompareTexts(before.GetText(), element->GetName().GetText()) != 0)
            result |= kPasteRenamed;
        AddPastedRoles(element);
        // The pasted moment scripts follow the short name the element has
        // now.
        if (dynamic_cast<WfWorkflow*>(element) != nullptr ||
            dynamic_cast<WfMolecule*>(element) != nullptr)
            static_cast<WfAnchor*>(element)->NormaliseScriptNames(nullptr, nullptr,
                                                                  GetScriptHost());
    }
    for (int32_t i = 0; i < pasted.GetCount(); ++i) {
        auto* group = dynamic_cast<WfGroup*>(pasted.At(i));
        if (group != nullptr && group->GetState() != LinkGroup::kExpanded) group->Collapse(0);
    }
    return result;
}

int32_t WfBusProcess::AddPastedRoles(WfComponent* component) {
    auto* workflow = dynamic_cast<WfWorkflow*>(component);
    if (workflow == nullptr) return 0;
    int32_t made = 0;
    for (Participant* participant :
         {&workflow->GetCustomer(), &workflow->GetPerformer(), &workflow->GetObservers()})
        made += participant->AddPastedRoles();
    return made;
}

void WfBusProcess::TakeOutPastedRoles(WfComponent* component) {
    auto* workflow = dynamic_cast<WfWorkflow*>(component);
    if (workflow == nullptr) return;
    for (Participant* participant :
         {&workflow->GetCustomer(), &workflow->GetPerformer(), &workflow->GetObservers()})
        participant->TakeOutPastedRoles();
}

void WfBusProcess::OrderByKind(VOrdCollect& components) {
    VOrdCollect labels;
    VOrdCollect nodes;
    VOrdCollect links;
    VOrdCollect others;
    std::vector<std::pair<int32_t, WfGroup*>> groups;
    for (int32_t i = components.GetCount() - 1; i >= 0; --i) {
        VObject* element = components.At(i);
        if (dynamic_cast<WfLabel*>(element) != nullptr) {
            labels.Add(element);
        } else if (auto* group = dynamic_cast<WfGroup*>(element)) {
            groups.emplace_back(0, group);
        } else if (dynamic_cast<WfAnchor*>(element) != nullptr ||
                   dynamic_cast<WfFreeText*>(element) != nullptr) {
            nodes.Add(element);
        } else if (dynamic_cast<WfLink*>(element) != nullptr) {
            links.Add(element);
        } else {
            others.InsertAt(0, element);
        }
    }
    // Groups were met last first; put them back in collection order before
    // the stable sort, deepest first.
    std::reverse(groups.begin(), groups.end());
    std::vector<WfGroup*> found;
    found.reserve(groups.size());
    for (const auto& entry : groups) found.push_back(entry.second);
    const auto depths = Depths(found, *this, components);
    for (auto& [depth, group] : groups) depth = depths.at(group);
    std::stable_sort(groups.begin(), groups.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    components.RemoveAll();
    for (const VOrdCollect* part : {&labels, &nodes, &links})
        for (int32_t i = 0; i < part->GetCount(); ++i) components.Add(part->At(i));
    for (const auto& entry : groups) components.Add(entry.second);
    for (int32_t i = 0; i < others.GetCount(); ++i) components.Add(others.At(i));
}
