#pragma once
// A frame around other map elements. The group knows its members by
// identifier (kept sorted, so that membership is a binary search) and, while
// they are up to date, by pointer. It can be collapsed into an icon, which
// hides its members, expanded again, or shown in a window of its own; it
// carries the icon, the colours and the border of its collapsed form and the
// identifier of its title label. Members are never owned by the group.
//
// Every element keeps a hidden depth: the number of collapsed groups that
// enclose it. Collapsing and expanding, with or without the groups nested
// inside, keep that count exact. A group moved while it is collapsed or
// hidden keeps the move as a pending offset; its members follow it when it
// is expanded.
//
// Record (sequence id 1045): the anchor's, then title label 3230, state
// 3232, border colour 3236, border style 3234, icon colour 3254, icon
// background 3256, icon width 3244 and height 3246, description 3248, icon
// index 3250, icon file 3252, and 3240, a nested sequence of the member
// identifiers (3242 each, ascending).

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "MODEL/WfAnchor.h"
#include "MODEL/WfLink.h"
#include "foundation/VLocation.h"
#include "foundation/VOrdCollect.h"
#include "foundation/VString.h"

class WfPosition;

// What a group shown in a window of its own needs of that window: the map
// view of the window keeps the record and the group deletes it when it is
// collapsed or destroyed.
class GroupWindowRecord {
public:
    virtual ~GroupWindowRecord() = default;
    // Appends, in the order of the window's shapes, the model elements of
    // the shapes that are not themselves inside a group shown in that
    // window; answers the number of shapes the window holds.
    virtual int32_t CollectWindowMembers(VOrdCollect& elements) = 0;
};

class WfGroup : public WfAnchor, public LinkGroup {
    QUARVIN_DECLARE_CLASS(WfGroup)

public:
    static constexpr int16_t kSeqId = 1045;
    static constexpr int32_t kTagTitleLabel = 3230;
    static constexpr int32_t kTagState = 3232;
    static constexpr int32_t kTagBorderStyle = 3234;
    static constexpr int32_t kTagBorderColour = 3236;
    static constexpr int32_t kTagMembers = 3240;
    static constexpr int32_t kTagMember = 3242;
    static constexpr int32_t kTagIconWidth = 3244;
    static constexpr int32_t kTagIconHeight = 3246;
    static constexpr int32_t kTagDescription = 3248;
    static constexpr int32_t kTagIconIndex = 3250;
    static constexpr int32_t kTagIconFile = 3252;
    static constexpr int32_t kTagIconColour = 3254;
    static constexpr int32_t kTagIconBackground = 3256;
    // How far either side of the middle of a side the side points lie.
    static constexpr int16_t kSideSpread = 3;

    // An element about to be loaded.
    WfGroup();
    // A new group of the map (no name gives the empty name).
    explicit WfGroup(const char* name);
    // Deletes the window record; the members stay.
    ~WfGroup() override;

    int32_t Free() override;
    void Store(StorageSeq* seq) override;
    int32_t Load(StorageSeq* seq) override;

    // Moving while collapsed or hidden adds the move to the pending offset.
    void SetPosition(int16_t x, int16_t y) override;
    void GetPosition(VLocation& point) const override;
    int32_t GetX() const override;
    int32_t GetY() const override;
    // The icon size while collapsed or in a window, the frame size while
    // expanded.
    void SetWidth(int16_t width) override;
    int16_t GetWidth() override;
    void SetHeight(int16_t height) override;
    int16_t GetHeight() override;

    int32_t GetState() const override { return m_state; }

    // The elements become the members (each gets this group as its group);
    // the old members are forgotten.
    void SetMembers(const VOrdCollect& elements);
    // The elements whose group is this group become the members.
    void SetMembersFromList(const VOrdCollect& elements);
    // Ungrouping: the members move into this group's own group (or out of
    // any) and are forgotten. Nothing while collapsed.
    void ReleaseMembers();
    // Appends the members (with nested, those of member groups as well) to
    // the collection when one is given; answers how many there were.
    int32_t CollectMembers(VOrdCollect* elements, int32_t nested);
    bool ContainsId(uint16_t id, int32_t nested);
    // Whether a member (with nested, of a member group too) is the primary
    // workflow; such a group may not be deleted.
    bool ContainsPrimaryWorkflow(int32_t nested);
    // Collapses into the icon (nested: the expanded member groups too).
    void Collapse(int32_t nested);
    // Expands again and lets the members follow the pending offset (nested:
    // the collapsed member groups too).
    void Expand(int32_t nested);
    // Takes the record over and shows the group in its window (state 2); 0
    // when it already has one.
    int32_t SetGroupWindow(GroupWindowRecord* record);
    // The two points either side of the middle of the side of the frame
    // that the link-end position names (0 top, 1 left, 2 bottom, 3 right),
    // and the direction of that side as the other anchors number them (0
    // top, 1 bottom, 2 right, 3 left). False for any other side, the outputs
    // untouched.
    bool GetSidePoints(const WfPosition& position, VLocation& first, VLocation& second,
                       int32_t* direction);
    // Brings the members up to date: from the group's window while it is
    // shown there, else from the identifiers (skipping those no component
    // has).
    void UpdateMembers();

    const VString& GetDescription() const { return m_description; }
    void SetDescription(const char* text) { m_description.Assign(text); }
    uint16_t GetTitleLabelId() const { return m_titleLabelId; }
    void SetTitleLabelId(uint16_t id) { m_titleLabelId = id; }
    void SetState(int32_t state) { m_state = state; }
    int32_t GetBorderColour() const { return m_borderColour; }
    void SetBorderColour(int32_t colour) { m_borderColour = colour; }
    int32_t GetBorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(int32_t style) { m_borderStyle = style; }
    uint16_t GetIconBackground() const { return m_iconBackground; }
    void SetIconBackground(uint16_t colour) { m_iconBackground = colour; }
    uint16_t GetIconColour() const { return m_iconColour; }
    void SetIconColour(uint16_t colour) { m_iconColour = colour; }
    uint16_t GetIconIndex() const { return m_iconIndex; }
    void SetIconIndex(uint16_t index) { m_iconIndex = index; }
    const VString& GetIconFile() const { return m_iconFile; }
    void SetIconFile(const char* file) { m_iconFile.Assign(file); }
    // The members as last brought up to date (not owned).
    const VOrdCollect& GetMembers() const { return m_members; }
    const std::vector<uint16_t>& GetMemberIds() const { return m_memberIds; }
    GroupWindowRecord* GetGroupWindow() const { return m_window.get(); }
    int32_t GetPendingX() const { return m_pendingX; }
    int32_t GetPendingY() const { return m_pendingY; }

private:
    bool IsExpandedFrame() const { return m_state == kExpanded; }
    void ForgetMembers();
    void SortIds();
    void DeleteWindow();
    // The walks below member groups visit each group once, so the groups of
    // a damaged map that enclose each other still end them (a set: deeply
    // nested groups are asked at every level).
    using Visited = std::unordered_set<const WfGroup*>;
    static bool FirstVisit(Visited& visited, const WfGroup* group);
    int32_t CollectMembers(VOrdCollect* elements, int32_t nested, Visited& visited);
    bool ContainsId(uint16_t id, int32_t nested, Visited& visited);
    bool ContainsPrimaryWorkflow(int32_t nested, Visited& visited);
    static void CollapseMember(WfComponent* member, int32_t level, int32_t nested,
                               Visited& visited);
    static void ExpandMember(WfComponent* member, int32_t level, int32_t nested, int32_t dx,
                             int32_t dy, Visited& visited);

    VString m_description;
    uint16_t m_titleLabelId = 0;
    int32_t m_state = kExpanded;
    int32_t m_borderColour = 10;
    int32_t m_borderStyle = 2;
    uint16_t m_iconBackground = 0;
    uint16_t m_iconColour = 0;
    uint16_t m_iconWidth = 0;
    uint16_t m_iconHeight = 0;
    uint16_t m_iconIndex = 3;
    VString m_iconFile;
    VOrdCollect m_members;  // not owned
    std::vector<uint16_t> m_memberIds;
    std::unique_ptr<GroupWindowRecord> m_window;
    int32_t m_pendingX = 0;
    int32_t m_pendingY = 0;
};
