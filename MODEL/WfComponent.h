#pragma once
// The base of every element drawn on a map: workflows, links, conditionals,
// groups, rendezvous, splitters, process components, free text and labels.
// It holds what every element has: its kind (the type code, which never
// changes after construction), its 16-bit identifier within the process,
// the process that owns it, its name, position, group, visibility marks and
// text font.
//
// The business process owns every component, hands out the identifiers and
// creates the right class for each stored record by the record's sequence
// id. Map shapes present components and never own them; they reach
// position, size, marks and font only through the operations below.

#include <cstdint>

#include "foundation/WfStorableObject.h"
#include "foundation/VLocation.h"
#include "foundation/VString.h"

class LinkError;
class StorageSeq;
class VOrdCollect;
class WfBusProcess;
class WfGroup;

class WfComponent : public WfStorableObject {
    QUARVIN_DECLARE_CLASS(WfComponent)

public:
    // Type codes of the kinds of elements.
    static constexpr int32_t kWorkflow = 0;
    static constexpr int32_t kLink = 1;
    static constexpr int32_t kConditional = 2;
    static constexpr int32_t kFreeText = 3;
    static constexpr int32_t kExtFunction = 6;
    static constexpr int32_t kEmbedded = 8;
    static constexpr int32_t kLinkLabel = 9;
    static constexpr int32_t kLoopLabel = 10;
    static constexpr int32_t kRendezvous = 11;
    static constexpr int32_t kSplitter = 12;
    static constexpr int32_t kGroup = 13;
    static constexpr int32_t kGroupLabel = 14;
    static constexpr int32_t kComponentLabel = 15;
    static constexpr int32_t kUnloaded = 9999;  // constructed empty, before its record is read

    // Sequence ids of the records, by which the process creates each class.
    static constexpr int16_t kWorkflowSeqId = 1005;
    static constexpr int16_t kLinkSeqId = 1010;
    static constexpr int16_t kConditionalSeqId = 1020;
    static constexpr int16_t kFreeTextSeqId = 1025;
    static constexpr int16_t kLabelSeqId = 1030;
    static constexpr int16_t kRendezvousSeqId = 1035;
    static constexpr int16_t kSplitterSeqId = 1040;
    static constexpr int16_t kGroupSeqId = 1045;

    // Tags of the record.
    static constexpr int32_t kTagId = 3200;
    static constexpr int32_t kTagType = 3205;
    static constexpr int32_t kTagName = 3210;
    static constexpr int32_t kTagX = 3215;
    static constexpr int32_t kTagY = 3216;
    static constexpr int32_t kTagGroup = 3217;
    static constexpr int32_t kTagHiddenDepth = 3218;
    static constexpr int32_t kTagShown = 3219;
    static constexpr int32_t kTagFontFace = 3415;
    static constexpr int32_t kTagFontSize = 3420;
    static constexpr int32_t kTagBold = 3425;
    static constexpr int32_t kTagItalic = 3430;
    static constexpr int32_t kTagUnderline = 3435;
    static constexpr int32_t kTagStrikeOut = 3440;

    // Shown marks: follow the process's display option for the kind, or not
    // shown, or shown.
    static constexpr int16_t kShownByOption = -1;

    // String id of the default display name of a type code.
    static int32_t DefaultNameId(int32_t type);

    // Type 9999 and the name "Undefined": a component about to be loaded.
    WfComponent();
    // A new element of that kind; no name gives the empty name.
    WfComponent(const char* name, int32_t type);
    WfComponent(const WfComponent&) = delete;
    WfComponent& operator=(const WfComponent&) = delete;
    ~WfComponent() override;

    int32_t Free() override;

    void Store(StorageSeq* seq) override;
    int32_t Load(StorageSeq* seq) override;

    virtual uint16_t SetId(uint16_t id);
    virtual bool IsGrouped() const;
    // Fills the display-text cache through GetDisplayName and answers it.
    virtual const char* GetDisplayText(int32_t withDefault);
    // The name, or, when it is empty and withDefault is set, the default
    // name of the kind; 1 when the name was used, 0 for the default.
    virtual int32_t GetDisplayName(VString& out, int32_t withDefault);
    virtual int32_t GetNameLength() const;
    virtual void SetPosition(int16_t x, int16_t y);
    virtual void GetPosition(VLocation& point) const;
    virtual int32_t GetX() const;
    virtual int32_t GetY() const;
    // Whether the map view may delete the element.
    virtual int32_t CanDelete();
    // Whether the element belongs to the exception traffic of the map.
    virtual int32_t IsException();
    // The element's own consistency check; findings go through AddError.
    virtual int16_t Check(int32_t first, int32_t second);
    // Hands the record to the owning process, which keeps it. Without a
    // process there is no list to keep it, and the record is deleted.
    virtual void AddError(LinkError* error);
    // The element's generated procedures; nothing to emit here.
    virtual int32_t EmitProcedures();
    virtual WfBusProcess* SetProcess(WfBusProcess* process);
    // Sizes: only elements with a size keep them.
    virtual void SetWidth(int16_t width);
    virtual int16_t GetWidth();
    virtual void SetHeight(int16_t height);
    virtual int16_t GetHeight();
    virtual int16_t GetShown() const;
    virtual void Hide();
    virtual void Show();
    virtual int16_t SetShown(int16_t shown);
    // True while a collapsed group encloses the element.
    virtual bool IsHidden() const;
    virtual int32_t GetFilterMark() const;
    virtual void SetFilterMark();
    virtual void ClearFilterMark();

    // The six font fields together, as the shapes set them.
    void SetFont(const char* face, int16_t size, int32_t bold, int32_t italic, int32_t underline,
                 int32_t strikeOut);

    // The group the element is a member of, found by the group field
    // through the process; null when it is not grouped or the group is gone.
    WfGroup* GetGroup() const;
    // Appends every enclosing group, from the nearest outward, to the
    // collection when one is given; answers the nesting depth. A group
    // met twice (a damaged map) ends the walk.
    int32_t CollectEnclosingGroups(VOrdCollect* collection) const;

    int32_t GetType() const { return m_type; }
    uint16_t GetId() const { return m_id; }
    WfBusProcess* GetProcess() const { return m_process; }
    const VString& GetName() const { return m_name; }
    // Tells the process, which keeps an index of its components' names.
    void SetName(const char* name);
    uint16_t GetGroupId() const { return m_group; }
    void SetGroupId(uint16_t group) { m_group = group; }
    uint16_t GetHiddenDepth() const { return m_hiddenDepth; }
    void SetHiddenDepth(uint16_t depth) { m_hiddenDepth = depth; }
    const VString& GetFontFace() const { return m_fontFace; }
    int16_t GetFontSize() const { return m_fontSize; }
    int32_t GetBold() const { return m_bold; }
    int32_t GetItalic() const { return m_italic; }
    int32_t GetUnderline() const { return m_underline; }
    int32_t GetStrikeOut() const { return m_strikeOut; }

    // The place its process's list gave the component when it was listed:
    // what a removal looks at first (a hint: places shift as others leave,
    // so it is trusted only where the component stands; -1: none).
    int32_t GetListPlace() const { return m_listPlace; }
    void SetListPlace(int32_t place) { m_listPlace = place; }

    // The working-day length for the durations of this element: that of its
    // own process (the application-wide default when it has none).
    uint16_t GetHoursPerDay() const;

private:
    int32_t m_type;
    uint16_t m_id = 0;
    int32_t m_listPlace = -1;
    WfBusProcess* m_process = nullptr;  // not owned
    VString m_name;
    VString m_displayText;  // cache of GetDisplayText
    VLocation m_position;
    uint16_t m_group = 0;
    int16_t m_shown = kShownByOption;
    int32_t m_filterMark = 0;
    uint16_t m_hiddenDepth = 0;
    VString m_fontFace;
    int16_t m_fontSize = 0;
    int32_t m_bold = 0;
    int32_t m_italic = 0;
    int32_t m_underline = 0;
    int32_t m_strikeOut = 0;
};
