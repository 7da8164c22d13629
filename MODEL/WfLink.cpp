/*
 * Joins two anchors of a process map by identifier, and saves, loads and checks that connection.
 * The link holds no pointers to its ends: each use looks the identifiers up through the process,
 * so a link without a process, or with an identifier that is not in it, has no anchors. The name
 * stored for each end is matched against the anchor's state machine to give an act or a state, and
 * from that follow the connection point, the side and the kind of the link. Loading therefore runs
 * in a fixed order: identifiers, names, conversion of older records, positions, then the values
 * that depend on them.
 */
#include "MODEL/WfLink.h"

#include <string>
#include <vector>

#include "MODEL/AppOptions.h"
#include "MODEL/WfAnchor.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfPosition.h"
#include "MODEL/WfWorkflow.h"
#include "MODEL/LinkError.h"
#include "foundation/SeqItem.h"
#include "foundation/StorageSeq.h"
#include "foundation/TextCase.h"
#include "foundation/VLocation.h"

// Makes the class known to the IsKindOf tests, on which Compare relies before it casts.
QUARVIN_IMPLEMENT_CLASS(WfLink, WfComponent)

namespace {

// Error codes of the link's own check.
constexpr int32_t kActDataError = 57;
constexpr int32_t kConditionError = 37;

// String ids of the pieces of the act-data finding.
constexpr int32_t kAndId = 22113;
constexpr int32_t kIsId = 22138;
constexpr int32_t kAreId = 22139;
constexpr int32_t kCompleteById = 22442;
constexpr int32_t kRespondById = 22443;
constexpr int32_t kBodyId = 22444;
constexpr int32_t kExpressionId = 22445;
constexpr int32_t kExpressionsId = 22446;

// The temporary procedure in which an act-data expression is compiled.
constexpr const char* kProcedureStart = "Sub foo\r\nDim a as actdata\r\n";
constexpr const char* kProcedureEnd = "End Sub\r\n";

// Colour indexes of records older than format 0x300, in today's table.
constexpr int32_t kOldColours[16] = {9, 15, 0, 8, 8, 7, 10, 11, 12, 13, 14, 0, 0, 1, 2, 3};

// A group chain longer than this is a damaged map (groups enclosing each
// other in a ring); the walk stops there.
constexpr int32_t kMaxGroupDepth = 0xFFFF;

// The component must not be null here, unlike in IsWorkflow; Load tests its anchor before asking.
bool IsProcessComponent(const WfComponent* component) {
    return component->GetType() == WfComponent::kExtFunction ||
           component->GetType() == WfComponent::kEmbedded;
}

// Accepts null and answers false for it, so the result of an anchor lookup can be passed straight
// in.
bool IsWorkflow(const WfComponent* component) {
    return component != nullptr && component->IsKindOf(QUARVIN_CLASS(WfWorkflow));
}

}  // namespace

// Puts y in the high and x in the low 16 bits. The casts through uint16_t keep the sign of a
// negative x from spreading into y: x = -1, y = 2 gives 0x0002FFFF, and UnpackPoint turns that
// back into -1 and 2.
uint32_t WfLink::PackPoint(int16_t x, int16_t y) {
    return (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) | static_cast<uint16_t>(x);
}

VLocation WfLink::UnpackPoint(uint32_t value) {
    return VLocation(static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF)),
                     static_cast<int16_t>(static_cast<uint16_t>(value >> 16)));
}

// An index outside the table becomes the normal colour. The mapping cannot be turned round, as
// several old indexes share a new one: 3 and 4 both give 8, while 2, 11 and 12 all give 0. So a
// colour may be converted only once, when its record is loaded.
int32_t WfLink::ConvertOldColour(int32_t oldIndex) {
    if (oldIndex < 0 || oldIndex > 15) return kNormalColour;
    return kOldColours[oldIndex];
}

// Expert mode starts from the user's option; Load replaces it when the record holds a mode of its
// own.
WfLink::WfLink() : WfComponent("", kLink), m_expertMode(GetAppOptions().ActDataExpertMode) {}

WfLink::WfLink(WfBusProcess* process) : WfLink() {
    SetProcess(process);
}

WfLink::~WfLink() = default;

// The link must have been created with new, and must not be touched after this call.
int32_t WfLink::Free() {
    delete this;
    return 1;
}

// Orders links by the low byte of the act or state code at their origin: codes 3 and 5 give -2.
// Links with different ends but the same code compare as equal, so 0 does not mean the same link.
// Null or an object of another class gives 1. The casts remove const because looking up the code
// is not a const operation.
int32_t WfLink::Compare(const VObject* other) const {
    if (other == nullptr || !other->IsKindOf(QUARVIN_CLASS(WfLink))) return 1;
    auto* self = const_cast<WfLink*>(this);
    auto* link = const_cast<WfLink*>(static_cast<const WfLink*>(other));
    return static_cast<int32_t>(self->GetFromCode() & 0xFF) -
           static_cast<int32_t>(link->GetFromCode() & 0xFF);
}

// ------------------------------------------------------------ the process

LinkProcess* WfLink::GetLinkProcess() const {
    // Answers null both when the link has no process and when its process does not offer the
    // LinkProcess interface; callers treat the two alike.
    return dynamic_cast<LinkProcess*>(GetProcess());
}

namespace {
// Counts end changes of all links together, not of one link or one process.
uint64_t g_endChanges = 0;
}  // namespace

uint64_t WfLink::GetEndChangeCount() {
    return g_endChanges;
}

// Every change of an end identifier passes here; the process hears of it,
// for its index of links by their ends.
void WfLink::SetEnds(uint16_t from, uint16_t to) {
    // Unchanged ends return early, so neither the counter moves nor the process is told.
    if (from == m_fromId && to == m_toId) return;
    m_fromId = from;
    m_toId = to;
    // The counter also advances when there is no process to tell. The process receives the value
    // from before this change, so it can compare that with the count it last saw and notice
    // changes it did not hear of.
    const uint64_t before = g_endChanges++;
    if (LinkProcess* process = GetLinkProcess()) process->LinkEndsChanged(*this, before);
}

WfAnchor* WfLink::FindAnchor(uint16_t id) const {
    LinkProcess* process = GetLinkProcess();
    if (process == nullptr) return nullptr;
    WfComponent* component = process->FindComponent(id);
    // The class test must come before the static cast, since an identifier can belong to a
    // component that is not an anchor.
    if (component == nullptr || !component->IsKindOf(QUARVIN_CLASS(WfAnchor))) return nullptr;
    return static_cast<WfAnchor*>(component);
}

// Finds the element at which the link is to be shown. An anchor that is visible, and whose group
// is not in a window of its own, stands for itself. Otherwise the walk climbs from group to group
// until one is not hidden: for element 5 in hidden group 7 inside visible group 9, the answer is
// group 9.
WfAnchor* WfLink::VisibleEnd(WfAnchor* anchor) const {
    if (anchor == nullptr || anchor->GetGroupId() == 0) return anchor;
    WfAnchor* group = FindAnchor(anchor->GetGroupId());
    const auto* groupState = dynamic_cast<const LinkGroup*>(group);
    const bool inOwnWindow =
        groupState != nullptr && groupState->GetState() == LinkGroup::kInOwnWindow;
    if (!anchor->IsHidden() && !inOwnWindow) return anchor;
    for (int32_t depth = 0; group != nullptr && group->IsHidden(); ++depth) {
        if (depth == kMaxGroupDepth || group->GetGroupId() == 0) return anchor;
        group = FindAnchor(group->GetGroupId());
    }
    return group != nullptr ? group : anchor;
}

// With exact set, the answer is the element whose identifier is stored; without it, a group may be
// returned in its place. Names, codes and records need the exact anchor, because the end's name
// belongs to that anchor's machine and not to the group's.
WfAnchor* WfLink::GetFromAnchor(int32_t exact) {
    WfAnchor* anchor = FindAnchor(m_fromId);
    return exact ? anchor : VisibleEnd(anchor);
}

WfAnchor* WfLink::GetToAnchor(int32_t exact) {
    WfAnchor* anchor = FindAnchor(m_toId);
    return exact ? anchor : VisibleEnd(anchor);
}

// Label identifier 0 means that the link has no label at this end, so it is not looked up.
WfComponent* WfLink::GetOriginLabel() {
    LinkProcess* process = GetLinkProcess();
    return process != nullptr && m_fromLabelId != 0 ? process->FindComponent(m_fromLabelId)
                                                    : nullptr;
}

WfComponent* WfLink::GetTargetLabel() {
    LinkProcess* process = GetLinkProcess();
    return process != nullptr && m_toLabelId != 0 ? process->FindComponent(m_toLabelId) : nullptr;
}

void WfLink::SetNeedsCheck(int32_t flag) {
    if (LinkProcess* process = GetLinkProcess()) process->SetNeedsCheck(flag);
}

// ------------------------------------------------------------ ends

int32_t WfLink::Connect(WfAnchor* origin, WfPosition* originPosition, WfAnchor* target,
                        WfPosition* targetPosition, int32_t end, int32_t both) {
    // On this early return the positions have not been taken over, so they still belong to the
    // caller. After success the link owns them.
    if (origin == nullptr || target == nullptr) return 0;
    SetNeedsCheck(1);
    SetEnds(origin->GetId(), target->GetId());
    ReplacePositions(originPosition, targetPosition);
    // The anchor chooses the moment for the end being connected, or for both when both is set; the
    // name of the other end stays as it was. The origin goes first, so the target is handed the
    // link kind as the origin left it.
    if ((end == kOriginEnd || both) && m_fromPosition != nullptr) {
        int16_t kind = m_linkKind;
        origin->GetOriginMoment(m_fromName, kind, *m_fromPosition);
        m_linkKind = kind;
    }
    if ((end == kTargetEnd || both) && m_toPosition != nullptr) {
        int16_t kind = m_linkKind;
        target->GetTargetMoment(m_toName, kind, *m_toPosition);
        m_linkKind = kind;
    }
    return 1;
}

// Takes ownership of both positions. The comparison matters when a position the link already holds
// is passed in again: resetting the pointer to itself would delete the object and keep a dangling
// pointer.
void WfLink::ReplacePositions(WfPosition* origin, WfPosition* target) {
    if (m_fromPosition.get() != origin) m_fromPosition.reset(origin);
    if (m_toPosition.get() != target) m_toPosition.reset(target);
}

// Setting the identifier the end already has does nothing, so it does not mark the process as
// needing a check.
void WfLink::SetFromId(uint16_t id) {
    if (id == m_fromId) return;
    SetEnds(id, m_toId);
    SetNeedsCheck(1);
}

void WfLink::SetToId(uint16_t id) {
    if (id == m_toId) return;
    SetEnds(m_fromId, id);
    SetNeedsCheck(1);
}

// The text must be compared before it is assigned, or a change could not be seen. The link kind is
// worked out afterwards from the new name: leaving an act if the origin's machine knows it as an
// act, otherwise leaving a state, which includes a name the machine does not know.
void WfLink::SetFromEndName(const char* text) {
    if (VString::CompareTexts(text, m_fromName.GetText()) != 0) SetNeedsCheck(1);
    m_fromName.Assign(text);
    m_linkKind = ActOf(GetFromAnchor(1), m_fromName.GetText(), 1) != 0 ? kLeavesAct : kLeavesState;
}

void WfLink::SetToEndName(const char* text) {
    if (VString::CompareTexts(text, m_toName.GetText()) != 0) SetNeedsCheck(1);
    m_toName.Assign(text);
}

// Both names are cleared first, so an end without an anchor gives an empty text and not what the
// caller's string held before.
void WfLink::GetAnchorNames(VString& origin, VString& target) {
    origin.Clear();
    target.Clear();
    if (WfAnchor* anchor = GetFromAnchor(1)) origin.Assign(anchor->GetDisplayText(1));
    if (WfAnchor* anchor = GetToAnchor(1)) target.Assign(anchor->GetDisplayText(1));
}

// Answers 0 for no anchor, no machine, no text or an unknown name. Callers read 0 as "not an act",
// so act codes are expected to be non-zero.
uint8_t WfLink::ActOf(WfAnchor* anchor, const char* text, int32_t style) {
    if (anchor == nullptr || anchor->GetMachine() == nullptr || text == nullptr) return 0;
    return anchor->GetMachine()->FindAct(text, style);
}

uint8_t WfLink::StateOf(WfAnchor* anchor, const char* text, int32_t style) {
    if (anchor == nullptr || anchor->GetMachine() == nullptr || text == nullptr) return 0;
    return anchor->GetMachine()->FindState(text, style);
}

bool WfLink::FromIsAct() {
    return ActOf(GetFromAnchor(1), m_fromName.GetText(), 1) != 0;
}

bool WfLink::ToIsAct() {
    return ActOf(GetToAnchor(1), m_toName.GetText(), 1) != 0;
}

// Tries the name as an act first and as a state only when that fails, so an act wins if both exist
// under one name. The code alone does not tell which it was; FromIsAct does.
uint8_t WfLink::GetFromCode() {
    WfAnchor* anchor = GetFromAnchor(1);
    const uint8_t act = ActOf(anchor, m_fromName.GetText(), 1);
    return act != 0 ? act : StateOf(anchor, m_fromName.GetText(), 1);
}

uint8_t WfLink::GetToCode() {
    WfAnchor* anchor = GetToAnchor(1);
    const uint8_t act = ActOf(anchor, m_toName.GetText(), 1);
    return act != 0 ? act : StateOf(anchor, m_toName.GetText(), 1);
}

bool WfLink::IsTargetException() {
    WfAnchor* target = GetToAnchor(1);
    return target != nullptr && target->IsExceptionMoment(m_toName.GetText(), 1) != 0;
}

bool WfLink::TargetIsConditional() {
    WfAnchor* target = GetToAnchor(1);
    return target != nullptr && target->GetType() == kConditional;
}

// One exception moment at either end is enough; the target is looked at only when the origin has
// none.
int32_t WfLink::IsException() {
    WfAnchor* origin = GetFromAnchor(1);
    if (origin != nullptr && origin->IsExceptionMoment(m_fromName.GetText(), 1) != 0) return 1;
    WfAnchor* target = GetToAnchor(1);
    return target != nullptr && target->IsExceptionMoment(m_toName.GetText(), 1) != 0 ? 1 : 0;
}

// Derives the connection point of each end from its moment name. Ends without an anchor, a machine
// or a position are passed over, so one end can be resolved while the other is left alone.
void WfLink::ResolveEndPositions() {
    for (int32_t end = 0; end < 2; ++end) {
        const bool origin = end == 0;
        WfAnchor* anchor = origin ? GetFromAnchor(1) : GetToAnchor(1);
        WfPosition* position = origin ? m_fromPosition.get() : m_toPosition.get();
        if (anchor == nullptr || position == nullptr || anchor->GetMachine() == nullptr) continue;
        FSM* machine = anchor->GetMachine();
        const char* moment = origin ? m_fromName.GetText() : m_toName.GetText();
        uint8_t connection = 0;
        if (const uint8_t act = machine->FindAct(moment, 1)) {
            // The same act can be attached at different points depending on the direction, hence
            // the separate lookups for a link that leaves and one that arrives.
            connection = origin ? machine->FindStatusOfAct(act) : machine->FindStatusOfActAlt(act);
        } else if (const uint8_t state = machine->FindState(moment, 1)) {
            connection = machine->GetStatusOfState(state);
        }
        // Connection 0 means the name gave no result; the index already in the position is then
        // kept.
        if (connection != 0) position->SetConnectionIndex(connection);
        // For a workflow in display mode 0 the side follows from the connection index and replaces
        // the stored side. This must come after the index has been set.
        if (IsWorkflow(anchor) && static_cast<WfWorkflow*>(anchor)->GetDisplayMode() == 0) {
            position->SetSide(machine->GetStatusIndex(position->GetConnectionIndex()));
        }
    }
}

// True when the target's moment is an act that can be triggered and the origin workflow is not in
// a closing state at that point. Texts that are passed in are tried in place of the stored names,
// without changing the link; null means the stored name, which is looked up with style 1 whatever
// style was given.
bool WfLink::CheckEndStates(const char* originText, const char* targetText, int32_t style) {
    WfAnchor* origin = GetFromAnchor(1);
    WfAnchor* target = GetToAnchor(1);
    if (!IsWorkflow(origin) || target == nullptr || origin->GetMachine() == nullptr) return false;
    const int32_t originStyle = originText != nullptr ? style : 1;
    const int32_t targetStyle = targetText != nullptr ? style : 1;
    if (originText == nullptr) originText = m_fromName.GetText();
    if (targetText == nullptr) targetText = m_toName.GetText();
    const uint8_t act = ActOf(target, targetText, targetStyle);
    if (act == 0 || target->IsTriggerableAct(act) == 0) return false;
    uint8_t state = 0;
    if (const uint8_t originAct = ActOf(origin, originText, originStyle)) {
        // An act is judged by the state it leads to, whereas a state is judged directly.
        state = origin->GetMachine()->GetTargetState(originAct);
    } else {
        state = StateOf(origin, originText, originStyle);
    }
    return origin->IsClosingState(state) == 0;
}

// ------------------------------------------------------------ bend points

void WfLink::ClearPoints() {
    m_points.DeleteAll();
}

// Copies the points, so the caller keeps its own. The old points are deleted before the copying
// starts, so the collection passed in must not be the link's own list.
void WfLink::SetPoints(const VOrdCollect& points) {
    ClearPoints();
    for (int32_t i = 0; i < points.GetCount(); ++i) {
        if (const auto* point = static_cast<const VLocation*>(points.At(i))) {
            m_points.Add(new VLocation(point->GetX(), point->GetY()));
        }
    }
}

void WfLink::OffsetPoints(int16_t dx, int16_t dy) {
    for (int32_t i = 0; i < m_points.GetCount(); ++i) {
        VLocation* point = m_points.At(i);
        if (point == nullptr) continue;
        // The sum is formed in int and narrowed again, because points are stored with 16 bits for
        // each coordinate.
        point->Set(static_cast<int16_t>(point->GetX() + dx),
                   static_cast<int16_t>(point->GetY() + dy));
    }
}

// ------------------------------------------------------------ record

void WfLink::Store(StorageSeq* seq) {
    WfComponent::Store(seq);
    // The base class writes its part first; the sequence id set afterwards marks the record as a
    // link.
    seq->SetId(kLinkSeqId);
    seq->PutShort(m_fromId, kTagFromId);
    seq->PutShort(m_toId, kTagToId);
    seq->PutShort(m_fromLabelId, kTagFromLabel);
    seq->PutShort(m_toLabelId, kTagToLabel);
    // An end without a position is written as connection 0 and side 0. The tag is written in any
    // case, and its presence is how Load recognises the current form of the record.
    seq->PutChar(static_cast<char>(m_fromPosition ? m_fromPosition->GetConnectionIndex() : 0),
                 kTagFromConnection);
    seq->PutChar(static_cast<char>(m_toPosition ? m_toPosition->GetConnectionIndex() : 0),
                 kTagToConnection);
    seq->PutChar(static_cast<char>(m_fromPosition ? m_fromPosition->GetSide() : 0), kTagFromSide);
    seq->PutChar(static_cast<char>(m_toPosition ? m_toPosition->GetSide() : 0), kTagToSide);
    seq->PutShort(m_linkKind, kTagKind);
    seq->PutString(m_fromName, kTagFromName);
    seq->PutString(m_toName, kTagToName);
    seq->PutChar(static_cast<char>(m_conditional), kTagConditional);
    seq->PutLong(m_colour, kTagColour);
    seq->PutShort(m_lineStyle, kTagLineStyle);
    seq->PutShort(m_curve, kTagCurve);
    seq->PutChar(static_cast<char>(m_else), kTagElse);

    // The marker goes ahead of the points. A list that was loaded holds the
    // marker as its first point; it is not written a second time, so that
    // saving a map that was only opened keeps its lines as they were.
    StorageSeq* points = seq->NewSequence();
    points->PutLong(static_cast<int32_t>(kPointMarker), kTagPoint);
    for (int32_t i = 0; i < m_points.GetCount(); ++i) {
        const VLocation* point = m_points.At(i);
        if (point == nullptr) continue;
        const uint32_t value = PackPoint(point->GetX(), point->GetY());
        // Only the first point is compared with the marker; an equal value further on is an
        // ordinary bend and is written.
        if (i == 0 && value == kPointMarker) continue;
        points->PutLong(static_cast<int32_t>(value), kTagPoint);
    }
    seq->PutSeq(points, kTagPoints);

    seq->PutString(m_condition, kTagCondition);
    seq->PutShort(m_carried, kTagCarried);
    seq->PutShort(m_stop, kTagStop);
    LinkProcess* process = GetLinkProcess();
    // For operation kind 3 the record also names ends that look past conditionals. With links 4 to
    // 6 and 6 to 8, where 6 is a conditional, the first stores 4 and 0 and the second stores 4 and
    // 8.
    if (process != nullptr && process->GetOperationKind() == 3) {
        uint16_t genFrom = m_fromId;
        WfAnchor* origin = GetFromAnchor(1);
        if (origin != nullptr && origin->GetType() == kConditional) {
            VOrdCollect incoming;
            process->GetIncomingLinks(origin, incoming);
            const auto* first = static_cast<const WfLink*>(incoming.At(0));
            // Only the first incoming link counts, and only one step back is taken: if that link
            // itself starts at a conditional, the conditional's identifier is stored. Without an
            // incoming link the value is 0.
            genFrom = incoming.GetCount() > 0 && first != nullptr ? first->GetFromId() : 0;
            // The collection only borrows the links, so it is emptied without deleting them.
            incoming.RemoveAll();
        }
        WfAnchor* target = GetToAnchor(1);
        const uint16_t genTo = target != nullptr && target->GetType() == kConditional ? 0 : m_toId;
        seq->PutShort(genFrom, kTagGenFromId);
        seq->PutShort(genTo, kTagGenToId);
    }
    seq->PutChar(static_cast<char>(m_actData), kTagActData);
    // The expressions are saved only while act data is switched on; texts still held by a link
    // with it switched off do not reach the record.
    if (m_actData) {
        seq->PutString(m_noviceCompleteBy, kTagNoviceCompleteBy);
        seq->PutString(m_expertCompleteBy, kTagExpertCompleteBy);
        seq->PutString(m_noviceRespondBy, kTagNoviceRespondBy);
        seq->PutString(m_expertRespondBy, kTagExpertRespondBy);
        seq->PutString(m_body, kTagBody);
    }
    seq->PutChar(static_cast<char>(m_expertMode), kTagExpertMode);
}

// Translates one end of an older record into a moment name and a side. The side is set before the
// anchor is looked up, so it survives even when the anchor or its machine cannot be found.
void WfLink::ConvertOldEnd(StorageSeq* seq, bool origin, uint8_t& side) {
    int32_t oldSide = 0;
    seq->GetLong(oldSide, origin ? kTagOldFromSide : kTagOldToSide);
    side = static_cast<uint8_t>(oldSide & 0xFF);
    WfAnchor* anchor = origin ? GetFromAnchor(1) : GetToAnchor(1);
    if (anchor == nullptr || anchor->GetMachine() == nullptr) return;
    FSM* machine = anchor->GetMachine();
    VString& moment = origin ? m_fromName : m_toName;
    if (IsWorkflow(anchor)) {
        int16_t oldCode = 0;
        if (seq->GetShort(oldCode, origin ? kTagOldFromMoment : kTagOldToMoment) != 0) {
            int32_t kind = 0;
            const uint8_t code = machine->GetIdOfCode(static_cast<uint16_t>(oldCode), kind);
            // The number type returned with the code decides which table names it: 0 an act, 1 a
            // state. With another kind the name is left unchanged.
            if (kind == 0) {
                moment.Assign(machine->GetActText(code, 1));
            } else if (kind == 1) {
                moment.Assign(machine->GetStateText(code, 1));
            }
        }
    } else if (anchor->GetType() == kConditional) {
        // Older records number the sides of a conditional from 5, so 5 becomes 0 and 8 becomes 3.
        // The moment is not read for a conditional; it takes the first act name the anchor offers
        // for this direction.
        side = static_cast<uint8_t>(side - 5);
        TextList names = origin ? anchor->GetOriginActNames(0, 1) : anchor->GetTargetActNames(0, 1);
        if (names != nullptr && names[0] != nullptr) moment.Assign(names[0]);
    }
}

// The link must already have its process, and the process must be able to find both end elements;
// otherwise names cannot be converted or checked and positions stay unresolved. Most values are
// replaced only when their tag is present, so a value absent from the record keeps what the link
// had.
int32_t WfLink::Load(StorageSeq* seq) {
    const int16_t version = StorageSeq::LoadVersion;
    WfComponent::Load(seq);
    int16_t value16 = 0;
    // The ends come first because the anchor lookups further down depend on them. Each goes
    // through SetEnds, so the process hears of them one at a time.
    if (seq->GetShort(value16, kTagFromId)) SetEnds(static_cast<uint16_t>(value16), m_toId);
    if (seq->GetShort(value16, kTagToId)) SetEnds(m_fromId, static_cast<uint16_t>(value16));
    m_fromLabelId = 0;
    m_toLabelId = 0;
    if (seq->GetShort(value16, kTagFromLabel)) m_fromLabelId = static_cast<uint16_t>(value16);
    if (seq->GetShort(value16, kTagToLabel)) m_toLabelId = static_cast<uint16_t>(value16);

    char byte = 0;
    uint8_t fromConnection = 0;
    uint8_t toConnection = 0;
    uint8_t fromSide = 0;
    uint8_t toSide = 0;
    // The form of the end data is recognised by this tag and not by the version number.
    const bool current = seq->GetChar(byte, kTagFromConnection) != 0;
    if (current) fromConnection = static_cast<uint8_t>(byte);
    if (seq->GetChar(byte, kTagToConnection)) toConnection = static_cast<uint8_t>(byte);
    if (seq->GetChar(byte, kTagFromSide)) fromSide = static_cast<uint8_t>(byte);
    if (seq->GetChar(byte, kTagToSide)) toSide = static_cast<uint8_t>(byte);
    seq->GetString(m_fromName, kTagFromName);
    seq->GetString(m_toName, kTagToName);

    if (!current) {
        ConvertOldEnd(seq, true, fromSide);
        ConvertOldEnd(seq, false, toSide);
        // A workflow's connection is cleared, so that ResolveEndPositions can set it from the
        // converted name.
        if (IsWorkflow(GetFromAnchor(1))) fromConnection = 0;
        if (IsWorkflow(GetToAnchor(1))) toConnection = 0;
    }
    // A component's moment must be one of its machine's acts; a name it
    // does not know (a library that changed) becomes its first act.
    for (int32_t end = 0; end < 2; ++end) {
        WfAnchor* anchor = end == 0 ? GetFromAnchor(1) : GetToAnchor(1);
        if (anchor == nullptr || !IsProcessComponent(anchor) || anchor->GetMachine() == nullptr) {
            continue;
        }
        VString& moment = end == 0 ? m_fromName : m_toName;
        if (anchor->GetMachine()->FindAct(moment.GetText(), 3) == 0) {
            moment.Assign(anchor->GetMachine()->FirstActText(1));
        }
    }
    // The names must be final by now, and the positions must exist before they can be resolved:
    // ResolveEndPositions reads the names and skips an end without a position.
    ReplacePositions(new WfPosition(fromSide, 1, fromConnection),
                     new WfPosition(toSide, 0, toConnection));
    ResolveEndPositions();

    if (seq->GetShort(value16, kTagKind)) m_linkKind = value16;
    if (seq->GetChar(byte, kTagConditional)) m_conditional = static_cast<uint8_t>(byte);
    // Only a colour that was really read is converted. The link's default is already an index of
    // today's table and would be changed wrongly.
    if (seq->GetLong(m_colour, kTagColour) && version < StorageSeq::kConversionVersion) {
        m_colour = ConvertOldColour(m_colour);
    }
    if (seq->GetShort(value16, kTagLineStyle)) m_lineStyle = value16;
    if (seq->GetShort(value16, kTagCurve)) m_curve = value16;
    if (seq->GetChar(byte, kTagElse)) m_else = static_cast<uint8_t>(byte);

    ClearPoints();
    // Records before the nested form keep their points directly in the link's own sequence. The
    // marker is loaded like any other value and becomes the first point of the list, which Store
    // allows for.
    StorageSeq* holder = version >= kNestedPointsVersion ? seq->GetSeq(kTagPoints) : seq;
    if (holder != nullptr) {
        std::vector<int32_t> values;
        holder->GetAllLongs(values, kTagPoint);
        for (const int32_t value : values) {
            const VLocation point = UnpackPoint(static_cast<uint32_t>(value));
            m_points.Add(new VLocation(point.GetX(), point.GetY()));
        }
    }

    seq->GetString(m_condition, kTagCondition);
    if (seq->GetShort(value16, kTagCarried)) m_carried = value16;
    // An older record loses the stop flag when its ends do not permit one. The test needs the
    // converted names, and a stop value in the record still overrides the result.
    if (!current && !CheckEndStates(nullptr, nullptr, 1)) m_stop = 0;
    if (seq->GetShort(value16, kTagStop)) m_stop = value16;
    // Keeps the stop value as it was loaded, beside the one that may change.
    m_stopCopy = m_stop;

    if (seq->GetChar(byte, kTagActData)) m_actData = static_cast<uint8_t>(byte);
    if (m_actData) {
        seq->GetString(m_noviceCompleteBy, kTagNoviceCompleteBy);
        seq->GetString(m_expertCompleteBy, kTagExpertCompleteBy);
        seq->GetString(m_noviceRespondBy, kTagNoviceRespondBy);
        seq->GetString(m_expertRespondBy, kTagExpertRespondBy);
        seq->GetString(m_body, kTagBody);
    }
    if (seq->GetChar(byte, kTagExpertMode)) m_expertMode = static_cast<uint8_t>(byte);
    return 1;
}

// ------------------------------------------------------------ check

int16_t WfLink::Check(int32_t, int32_t report) {
    // Without a check interface nothing is tested and the answer is 0, the same as for a link
    // without findings.
    LinkProcess* process = GetLinkProcess();
    ScriptChecks* engine = process != nullptr ? process->GetCheckInterface() : nullptr;
    if (engine == nullptr) return 0;

    // Each expert expression is compiled inside a small procedure that
    // declares the act data it is assigned to.
    bool failed[3] = {false, false, false};
    // The slots stand for complete-by, respond-by and body in that order; the message below relies
    // on it.
    int32_t failures = 0;
    if (m_actData) {
        const VString* expressions[3] = {&m_expertCompleteBy, &m_expertRespondBy, &m_body};
        const char* formats[3] = {"%sa.completeby = %s\r\n%s", "%sa.respondby = %s\r\n%s",
                                  "%sa.body = %s\r\n%s"};
        for (int32_t i = 0; i < 3; ++i) {
            if (expressions[i]->IsEmpty()) continue;
            VString procedure;
            // For a complete-by expression x, the middle line of the procedure becomes
            // "a.completeby = x". Empty expressions are skipped, since an assignment with nothing
            // on its right could not compile.
            procedure.Format(formats[i], kProcedureStart, expressions[i]->GetText(), kProcedureEnd);
            if (engine->CompileText(procedure.GetText()) != 0) {
                failed[i] = true;
                ++failures;
            }
        }
    }
    // Joins the failed expressions into one finding. Three failures read "A, B and C", the first
    // two "A and B", the first and last "A and C"; the comma is used only when all three failed.
    // The noun and the verb follow the number of failures.
    if (failures > 0 && report) {
        const std::string andWord = " " + LoadedString(kAndId).Str() + " ";
        std::string names;
        if (failed[0]) names += LoadedString(kCompleteById).Str();
        if (failed[1]) {
            if (failures == 3) {
                names += ", ";
            } else if (failed[0]) {
                names += andWord;
            }
            names += LoadedString(kRespondById).Str();
        }
        if (failed[2]) {
            if (failed[0] || failed[1]) names += andWord;
            names += LoadedString(kBodyId).Str();
        }
        names += " " + LoadedString(failures == 1 ? kExpressionId : kExpressionsId).Str();
        // Any of the three pieces can come first, so the capital is set after the text is
        // complete.
        names[0] = UpperCase(names[0]);
        auto* error = new LinkError(kActDataError, this, LinkError::kFatal, 0);
        error->AddArgument(names.c_str())
            ->AddArgument(LoadedString(failures == 1 ? kIsId : kAreId).Str().c_str());
        AddError(error);
    }

    bool conditionFailed = false;
    if (m_conditional) {
        VString message;
        int32_t severity = LinkError::kFatal;
        // Any answer but 1 counts as a failure, even if no message came back. A message is
        // reported even when the condition passed, with the severity as the call leaves it.
        conditionFailed = engine->CheckCondition(m_condition.GetText(), message, severity, 0) != 1;
        if (!message.IsEmpty() && report) {
            auto* error = new LinkError(kConditionError, this, severity, 0);
            error->AddArgument(message.GetText());
            AddError(error);
        }
    }
    // The result does not depend on report, which only decides whether findings are added to the
    // link.
    return failures > 0 || conditionFailed ? 1 : 0;
}
