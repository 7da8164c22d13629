#pragma once
// A link joins two anchors of a map: an origin and a target. It names them
// by their 16-bit identifiers, never by pointer, so every question about an
// end goes through the owning process; and it names the moment at each end
// (the act or state of the anchor's machine at which the link leaves, or
// which it triggers) by its style-1 text. Each end also has a position: the
// side and connection point of the anchor's shape where the line attaches.
//
// A link carries what the designer sets on its pages: the stop flag (the
// origin's workflow waits until the subprocess is over), whether it is taken
// only under a condition and which, whether it is a conditional's else
// branch, the act data of the triggered act (complete-by, respond-by and
// body expressions in a novice and an expert form), line style, colour,
// curve, the identifiers of its two end labels, and its bend points.
//
// Record (sequence 1010, after the component's): see Store. A bend point is
// stored as one 32-bit value, y in the high half and x in the low half; the
// stored list starts with a marker point (-32768, -32768) that the link's
// shape drops when it builds its line.

#include <cstdint>
#include <memory>

#include "MODEL/ScriptEngine.h"
#include "MODEL/WfComponent.h"
#include "foundation/VOrdCollect.h"
#include "foundation/VOwnedCollect.h"
#include "foundation/VString.h"

class StorageSeq;
class VLocation;
class WfAnchor;
class WfLink;
class WfPosition;

// What a link asks of the process that owns it. The business process
// provides it; a link without such a process finds no anchors.
class LinkProcess {
public:
    virtual ~LinkProcess() = default;
    // The component with the identifier, or null.
    virtual WfComponent* FindComponent(uint16_t id) = 0;
    // Sets the process's needs-check flag to the value.
    virtual void SetNeedsCheck(int32_t flag) = 0;
    // Gives the component the next identifier and adopts it; answers 0 and
    // adopts nothing when the last identifier (65535) is handed out.
    virtual int32_t AddNewComponent(WfComponent* component) = 0;
    // 0 none, 1 paste, 2 map file read or save, 3 object file for Generate.
    virtual int32_t GetOperationKind() = 0;
    // Empties the collection and appends the links that end at the anchor;
    // true when one was found.
    virtual bool GetIncomingLinks(WfAnchor* anchor, VOrdCollect& links) = 0;
    // The script-engine context of the consistency check, or null.
    virtual ScriptChecks* GetCheckInterface() = 0;
    // The link's end identifiers changed; the end change count stood at
    // `changesBefore` just before (WfLink::GetEndChangeCount).
    virtual void LinkEndsChanged(WfLink& link, uint64_t changesBefore) {
        (void)link;
        (void)changesBefore;
    }
};

// What a link asks of a group that encloses one of its ends. Groups
// provide it.
class LinkGroup {
public:
    virtual ~LinkGroup() = default;
    static constexpr int32_t kExpanded = 0;
    static constexpr int32_t kCollapsed = 1;
    static constexpr int32_t kInOwnWindow = 2;
    virtual int32_t GetState() const = 0;
};

class WfLink : public WfComponent {
    QUARVIN_DECLARE_CLASS(WfLink)

public:
    // Link kinds.
    static constexpr int16_t kLeavesAct = 0;
    static constexpr int16_t kLeavesState = 1;
    static constexpr int16_t kExceptionLink = 2;
    // Defaults of a normal link; the exception link tools use their own.
    static constexpr int32_t kNormalColour = 15;
    static constexpr int32_t kExceptionColour = 12;
    static constexpr int16_t kNormalLineStyle = 0;
    static constexpr int16_t kExceptionLineStyle = 2;
    static constexpr int16_t kCurved = 2;
    // End arguments of Connect.
    static constexpr int32_t kOriginEnd = -2;
    static constexpr int32_t kTargetEnd = -3;

    // Record tags.
    static constexpr int32_t kTagFromId = 3300;
    static constexpr int32_t kTagToId = 3305;
    static constexpr int32_t kTagFromLabel = 3380;
    static constexpr int32_t kTagToLabel = 3385;
    static constexpr int32_t kTagFromConnection = 3390;
    static constexpr int32_t kTagToConnection = 3391;
    static constexpr int32_t kTagFromSide = 3395;
    static constexpr int32_t kTagToSide = 3396;
    static constexpr int32_t kTagKind = 3330;
    static constexpr int32_t kTagFromName = 3335;
    static constexpr int32_t kTagToName = 3340;
    static constexpr int32_t kTagConditional = 3357;
    static constexpr int32_t kTagColour = 3360;
    static constexpr int32_t kTagLineStyle = 3365;
    static constexpr int32_t kTagCurve = 3366;
    static constexpr int32_t kTagElse = 3358;
    static constexpr int32_t kTagPoints = 3355;
    static constexpr int32_t kTagPoint = 1015;
    static constexpr int32_t kTagCondition = 4310;
    static constexpr int32_t kTagCarried = 4300;
    static constexpr int32_t kTagStop = 4305;
    static constexpr int32_t kTagGenFromId = 5460;
    static constexpr int32_t kTagGenToId = 5461;
    static constexpr int32_t kTagActData = 3401;
    static constexpr int32_t kTagNoviceCompleteBy = 3402;
    static constexpr int32_t kTagExpertCompleteBy = 3403;
    static constexpr int32_t kTagNoviceRespondBy = 3404;
    static constexpr int32_t kTagExpertRespondBy = 3407;
    static constexpr int32_t kTagBody = 3406;
    static constexpr int32_t kTagExpertMode = 3408;
    // Items of records older than format 0x300, read only.
    static constexpr int32_t kTagOldFromSide = 3310;
    static constexpr int32_t kTagOldToSide = 3320;
    static constexpr int32_t kTagOldFromMoment = 3346;
    static constexpr int32_t kTagOldToMoment = 3351;

    // First format whose bend points lie in their own nested sequence.
    static constexpr int16_t kNestedPointsVersion = 0x101;
    // The point written ahead of the bend points.
    static constexpr uint32_t kPointMarker = 0x80008000u;

    // The stored form of a point, and back.
    static uint32_t PackPoint(int16_t x, int16_t y);
    static VLocation UnpackPoint(uint32_t value);
    // The colour index of records older than format 0x300 in today's
    // 16-colour table. An index outside 0..15 becomes the normal link colour.
    static int32_t ConvertOldColour(int32_t oldIndex);

    // Type 1, empty name, a normal link; expert mode from the application
    // options.
    WfLink();
    explicit WfLink(WfBusProcess* process);
    WfLink(const WfLink&) = delete;
    WfLink& operator=(const WfLink&) = delete;
    // Deletes both positions and the bend points.
    ~WfLink() override;

    int32_t Free() override;
    // The difference of the low bytes of the two origin codes: links sort by
    // the code of the moment they leave. 1 for anything that is not a link.
    int32_t Compare(const VObject* other) const override;
    void Store(StorageSeq* seq) override;
    int32_t Load(StorageSeq* seq) override;
    // True when the origin moment is an exception moment of the origin
    // anchor, or else the target moment one of the target anchor.
    int32_t IsException() override;
    // The link's own consistency check; the second argument is the report
    // flag. 1 when a problem was found.
    int16_t Check(int32_t ignored, int32_t report) override;

    // Attaches the link to the two anchors: identifiers, positions (the
    // link takes them over; an old position that is not the one given is
    // deleted), and, for the end asked (or both), the moment at the
    // position's connection point with the link kind. When both ends are
    // asked the target's kind stays. 1; 0 and no change without both
    // anchors.
    int32_t Connect(WfAnchor* origin, WfPosition* originPosition, WfAnchor* target,
                    WfPosition* targetPosition, int32_t end, int32_t both);

    // The anchor of the identifier. With exact, that anchor itself; without,
    // when it is hidden in a collapsed group or its group is shown in a
    // window of its own, the first enclosing group that is not hidden, when
    // there is one. Null when the process has no such anchor.
    WfAnchor* GetFromAnchor(int32_t exact);
    WfAnchor* GetToAnchor(int32_t exact);
    // The label components of the two label identifiers, or null.
    WfComponent* GetOriginLabel();
    WfComponent* GetTargetLabel();

    uint16_t GetFromId() const { return m_fromId; }
    uint16_t GetToId() const { return m_toId; }
    // Set the identifier; a change sets the process's needs-check flag.
    void SetFromId(uint16_t id);
    void SetToId(uint16_t id);
    // Grows whenever an end identifier of any link changes (set, connected,
    // read): an index of links by their ends compares it to tell whether it
    // is still true, whichever process or collection the link is in.
    static uint64_t GetEndChangeCount();
    const VString& GetFromEndName() const { return m_fromName; }
    const VString& GetToEndName() const { return m_toName; }
    // Store the moment text (a change sets the needs-check flag). The origin
    // also sets the kind: 0 when the origin's machine has an act of that
    // text, else 1.
    void SetFromEndName(const char* text);
    void SetToEndName(const char* text);
    // Both emptied, then the display texts (with default) of the two anchors.
    void GetAnchorNames(VString& origin, VString& target);
    // Sets the owning process's needs-check flag to the value.
    void SetNeedsCheck(int32_t flag);

    // Whether the moment at the end is an act of its anchor (else a state).
    bool FromIsAct();
    bool ToIsAct();
    // The act code of the moment, else its state code; 0 when none.
    uint8_t GetFromCode();
    uint8_t GetToCode();
    bool IsTargetException();
    bool TargetIsConditional();

    // Moves every bend point by the offset.
    void OffsetPoints(int16_t dx, int16_t dy);

    // Sets the connection index of each end from its moment (the
    // connection point of the act, else of the state), and at a workflow
    // drawn as a loop the side from the place of that point.
    void ResolveEndPositions();
    // True only when the origin is a workflow, the target's machine has an
    // act of the target text that a link may trigger, and the state the
    // origin leaves is not a closing state. Null texts are the link's own
    // moments, looked up in style 1; given texts in the given style.
    bool CheckEndStates(const char* originText, const char* targetText, int32_t style);

    WfPosition* GetFromPosition() const { return m_fromPosition.get(); }
    WfPosition* GetToPosition() const { return m_toPosition.get(); }
    uint16_t GetFromLabelId() const { return m_fromLabelId; }
    void SetFromLabelId(uint16_t id) { m_fromLabelId = id; }
    uint16_t GetToLabelId() const { return m_toLabelId; }
    void SetToLabelId(uint16_t id) { m_toLabelId = id; }
    int16_t GetLinkKind() const { return m_linkKind; }
    void SetLinkKind(int16_t kind) { m_linkKind = kind; }
    int32_t GetWalkMark1() const { return m_walkMark1; }
    void SetWalkMark1(int32_t mark) { m_walkMark1 = mark; }
    int32_t GetWalkMark2() const { return m_walkMark2; }
    void SetWalkMark2(int32_t mark) { m_walkMark2 = mark; }
    int32_t GetElse() const { return m_else; }
    void SetElse(int32_t flag) { m_else = flag; }
    int32_t GetConditional() const { return m_conditional; }
    void SetConditional(int32_t flag) { m_conditional = flag; }
    int32_t GetActData() const { return m_actData; }
    void SetActData(int32_t flag) { m_actData = flag; }
    VString& GetNoviceCompleteBy() { return m_noviceCompleteBy; }
    VString& GetExpertCompleteBy() { return m_expertCompleteBy; }
    VString& GetNoviceRespondBy() { return m_noviceRespondBy; }
    VString& GetExpertRespondBy() { return m_expertRespondBy; }
    VString& GetBody() { return m_body; }
    int32_t GetExpertMode() const { return m_expertMode; }
    void SetExpertMode(int32_t mode) { m_expertMode = mode; }
    int32_t GetColour() const { return m_colour; }
    void SetColour(int32_t colour) { m_colour = colour; }
    int16_t GetLineStyle() const { return m_lineStyle; }
    void SetLineStyle(int16_t style) { m_lineStyle = style; }
    int16_t GetCurve() const { return m_curve; }
    void SetCurve(int16_t curve) { m_curve = curve; }
    int32_t GetStyled() const { return m_styled; }
    void SetStyled(int32_t flag) { m_styled = flag; }
    // The bend points (VLocation), owned by the link.
    VOwnedCollect<VLocation>& GetPoints() { return m_points; }
    // Replaces the bend points by copies of the given ones.
    void SetPoints(const VOrdCollect& points);
    int32_t GetCarriedValue() const { return m_carried; }
    void SetCarriedValue(int32_t value) { m_carried = value; }
    int32_t GetStop() const { return m_stop; }
    void SetStop(int32_t flag) { m_stop = flag; }
    // The stop flag as the link's pages last applied it; it starts as the
    // stop flag (on construction and on load).
    int32_t GetStopCopy() const { return m_stopCopy; }
    void SetStopCopy(int32_t flag) { m_stopCopy = flag; }
    const VString& GetCondition() const { return m_condition; }
    void SetCondition(const char* text) { m_condition.Assign(text); }

protected:
    // The process as the link sees it, or null.
    LinkProcess* GetLinkProcess() const;

private:
    WfAnchor* FindAnchor(uint16_t id) const;
    WfAnchor* VisibleEnd(WfAnchor* anchor) const;
    void ClearPoints();
    void ReplacePositions(WfPosition* origin, WfPosition* target);
    void ConvertOldEnd(StorageSeq* seq, bool origin, uint8_t& side);
    void SetEnds(uint16_t from, uint16_t to);
    // Whether the text names an act of the anchor's machine in the style.
    static uint8_t ActOf(WfAnchor* anchor, const char* text, int32_t style);
    static uint8_t StateOf(WfAnchor* anchor, const char* text, int32_t style);

    uint16_t m_fromId = 0;
    uint16_t m_toId = 0;
    std::unique_ptr<WfPosition> m_fromPosition;
    std::unique_ptr<WfPosition> m_toPosition;
    uint16_t m_fromLabelId = 0;
    uint16_t m_toLabelId = 0;
    int16_t m_linkKind = kLeavesAct;
    VString m_fromName;
    VString m_toName;
    int32_t m_walkMark1 = 0;
    int32_t m_walkMark2 = 0;
    int32_t m_else = 0;
    int32_t m_conditional = 0;
    int32_t m_actData = 0;
    VString m_noviceCompleteBy;
    VString m_expertCompleteBy;
    VString m_noviceRespondBy;
    VString m_expertRespondBy;
    VString m_body;
    int32_t m_expertMode;
    int32_t m_colour = kNormalColour;
    int16_t m_lineStyle = kNormalLineStyle;
    int16_t m_curve = kCurved;
    int32_t m_styled = 0;
    VOwnedCollect<VLocation> m_points;
    int32_t m_carried = 0;
    int32_t m_stop = 0;
    int32_t m_stopCopy = 0;
    VString m_condition;
};
