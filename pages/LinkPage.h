#pragma once
// What the three forms of a link's General page share: the link, its shape
// and view, the two ends, the dialog font, the page's initialised and dirty
// flags, and the rules every form follows (the list mode of an iconic
// workflow's end, a mode change that keeps the act or state, the condition
// check, the status of an iconic workflow's end, the end name written back).
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/VString.h"
#include "platform/PropertySheet.h"

class FSM;
class LinkActListBox;
class LnkActDataDlg;
class MapLink;
class ShapeView;
class WfAnchor;
class WfLink;
class WfPosition;
namespace pf {
class Font;
}

// Control ids of the General pages.
namespace linkpage {
constexpr int kOriginName = 1040;
constexpr int kTargetName = 1041;
constexpr int kOriginList = 1003;
constexpr int kTargetList = 1039;
constexpr int kDone = 1269;
constexpr int kOriginOtherActs = 1008;
constexpr int kOriginOtherStates = 1009;
constexpr int kStart = 1268;
constexpr int kTargetOtherActs = 1006;
constexpr int kTargetOtherStates = 1007;
constexpr int kStop = 1036;
constexpr int kConditional = 1055;
constexpr int kCondition = 1246;
constexpr int kBranchCondition = 1043;
constexpr int kConditionLabel = 1247;
constexpr int kListLabel = 1279;
constexpr int kEdit = 1005;
constexpr int kValidate = 1010;
constexpr int kPreview = 0xFFFF;
// Texts of the condition check.
constexpr int kAppTitle = 128;
constexpr int kNoErrors = 280;
constexpr int kBadCondition = 401;
constexpr int kSyntaxError = 11565;
// The kind words of the ends that name no act.
constexpr int kConditionalWord = 8601;
constexpr int kRendezvousWord = 8607;
constexpr int kSplitterWord = 8608;
// Names in lists and in links.
constexpr int32_t kStored = 1;
constexpr int32_t kLabel = 3;
}  // namespace linkpage

class LinkPage : public pf::PropertyPage {
public:
    ~LinkPage() override;

    // The sheet's act data page, set by the opener (not owned).
    void SetActDataPage(LnkActDataDlg* page) { m_actData = page; }
    bool IsInitialised() const { return m_initialised != 0; }
    bool IsDirty() const { return m_dirty != 0; }

    bool OnSetActive() override;
    bool OnKillActive() override;

    // Whether the anchor is a workflow drawn as an icon (its ends then name
    // acts and states through the radio buttons' modes).
    static bool IsIconicWorkflow(WfAnchor* anchor);
    // The list mode (and radio, 0 done or start, 1 other acts, 2 other
    // states) for an end's label: mode 0 and radio -1 unless the anchor is
    // an iconic workflow.
    static int32_t ChooseMode(WfAnchor* anchor, const VString& label, bool origin, int32_t& radio);
    // The entry to select after the list was refilled: the act or state
    // that the old text named, completed into a pair of act and state, and
    // found by its act's label, else its state's; 0 otherwise.
    static int32_t IndexAfterModeChange(FSM* machine, const std::string& oldText,
                                        LinkActListBox& list);
    // The status of an iconic workflow's end after its end name (stored
    // form) changed.
    static void RecomputeEndStatus(WfAnchor* anchor, WfPosition* position, const VString& endName,
                                   bool origin);
    // The stored form of a list's label; empty when the machine does not
    // know it.
    static VString StoredName(WfAnchor* anchor, const std::string& label);
    // The first "%s" of the stop check's text replaced by the origin's name.
    static std::string StopText(const std::string& format, const std::string& name);

protected:
    LinkPage(int templateId, ShapeView* view, MapLink* shape);

    // The page has changed: modified and dirty (not while the page fills or
    // loads its controls).
    void Touch();
    // Loads the controls from the fields without counting it as a change.
    void Load();
    // Checks the condition text with the process's script engine and tells
    // the result.
    void ValidateCondition(const std::string& condition);
    // Looks up the ends, makes and measures the font.
    void SetUpEnds();
    void ShowControl(int id, bool show);
    void EnableControl(int id, bool enable);
    // Moves the list down by `down` pixels and its bottom by `bottomDown`.
    void MoveList(pf::Window* list, int32_t down, int32_t bottomDown);
    // The selected entry's text, empty for none.
    static std::string Selected(LinkActListBox& list);
    // The page's index in the sheet, recorded in the shape when shown.
    virtual int32_t PageIndex() const { return 0; }

    ShapeView* m_view = nullptr;
    WfLink* m_link = nullptr;
    MapLink* m_shape = nullptr;
    LnkActDataDlg* m_actData = nullptr;
    WfPosition* m_originPosition = nullptr;
    WfPosition* m_targetPosition = nullptr;
    WfAnchor* m_originAnchor = nullptr;
    WfAnchor* m_targetAnchor = nullptr;
    std::unique_ptr<pf::Font> m_font;
    int32_t m_textHeight = 0;
    int32_t m_initialised = 0;
    int32_t m_dirty = 0;
    int32_t m_loading = 0;
};
