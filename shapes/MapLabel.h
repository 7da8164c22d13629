#pragma once
// A label: a small text shape owned by another shape (a group's title, a
// component icon's title, the two labels of a link, the five labels round a
// workflow loop). It fits its size to its text, moves along with its owner,
// can follow a display option of the process, and has the "Label
// Properties" sheet. Each label presents its own label model object.
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Font.h"
#include "platform/Gdi.h"
#include "shapes/MapFreeText.h"

class WfLabel;
namespace pf {
class DC;
}  // namespace pf

// While one lives, the labels made and fitted share what is the same among
// them: the copy of each font they are given (equal fonts, one object; a
// label that hands its font out for a change makes it its own first), and
// the size each text takes in each font through the port given. A view makes
// one while it makes the shapes of a whole map: about nine labels a
// workflow, most of them the same few texts in the same three fonts. A fit
// measures anew where the port's mapping scales, since there the size a
// text takes may change with its place by a rounding.
class LabelMakingPass {
public:
    explicit LabelMakingPass(MapPort* port);
    ~LabelMakingPass();
    LabelMakingPass(const LabelMakingPass&) = delete;
    LabelMakingPass& operator=(const LabelMakingPass&) = delete;

    // The pass open now, or null.
    static LabelMakingPass* Current() { return s_current; }

    // The copy of the font that a label made now keeps.
    std::shared_ptr<MapFont> FontLike(const MapFont& font);
    // A font as FontLike makes its copies: of the face, size and styles
    // alone.
    static std::unique_ptr<MapFont> MadeLike(const MapFont& font);

    // The size a label's fit measured for the text in the font selected for
    // it, within the limits, with the format flags, through the port: false
    // when it was not measured in this pass (or cannot be kept: another
    // port, a scaling mapping). Remember keeps one measured.
    struct Measure {
        int32_t width = 0;
        int32_t height = 0;
    };
    bool Recall(MapPort* port, const pf::Font* font, const std::string& text, uint32_t flags,
                int32_t maxWidth, int32_t maxHeight, Measure& measure);
    void Remember(Measure measure);

    // The text a link end's name gives in a state machine (the machine is
    // only named: compared by address, never asked), as looked up before in
    // this pass: the links of a map name the same few acts and states over
    // and over. Null when not looked up yet; Keep notes one.
    const std::string* KnownEndText(const void* machine, std::string_view name);
    void KeepEndText(const void* machine, std::string_view name, std::string text);

private:
    // Makes the key of a measure but for its text (the font's record and
    // the mapping, by number, the flags and limits); false when none can be
    // kept.
    bool MakeKey(MapPort* port, const pf::Font* font, uint32_t flags, int32_t maxWidth,
                 int32_t maxHeight);

    struct FontInputs {
        std::string face;
        int32_t size = 0;
        bool bold = false, italic = false, underline = false, strikeOut = false;
        bool operator==(const FontInputs&) const = default;
    };

    // A font record and a mapping measures were taken in.
    struct Setting {
        pf::LogFont font;
        int mode = 0;
        pf::Size window, viewport;
        bool Same(const Setting& other) const {
            return std::memcmp(&font, &other.font, sizeof(font)) == 0 && mode == other.mode &&
                   window == other.window && viewport == other.viewport;
        }
    };

    struct EndName {
        const void* machine = nullptr;
        std::string_view name;
        bool operator==(const EndName&) const = default;
    };
    struct EndNameHash {
        size_t operator()(const EndName& key) const {
            return std::hash<std::string_view>()(key.name) ^
                   (std::hash<const void*>()(key.machine) * 31);
        }
    };
    // A pass's end names: the views point into the names kept alongside.
    static constexpr size_t kMostEndNames = 4096;
    std::deque<std::string> m_endNames;
    std::unordered_map<EndName, std::string, EndNameHash> m_endTexts;
    // The end names kept that were looked up last, looked at before the
    // table: a link's ends come again a few links later (a workflow's links
    // out are made one after another, and the link into it a few before),
    // and a look through a few in a row is quicker than the table's walk
    // through memory that no other lookup touched lately.
    struct RecentEnd {
        const void* machine = nullptr;
        std::string_view name;
        const std::string* text = nullptr;
    };
    static constexpr size_t kRecentEnds = 32;
    std::array<RecentEnd, kRecentEnds> m_recentEnds{};
    size_t m_nextRecentEnd = 0;
    void NoteRecentEnd(const EndName& key, const std::string* text);

    static LabelMakingPass* s_current;
    LabelMakingPass* m_outer;
    MapPort* m_port;
    pf::DC* m_dc;
    std::vector<std::pair<FontInputs, std::shared_ptr<MapFont>>> m_fonts;
    struct Key {
        uint32_t setting = 0;  // index in m_settings
        uint32_t flags = 0;
        int32_t maxWidth = 0;
        int32_t maxHeight = 0;
        std::string text;
        bool operator==(const Key&) const = default;
    };
    struct Entry {
        Key key;
        Measure measure;
        uint64_t used = 0;
    };
    // The measures kept: a few, looked through in a moment.
    static constexpr size_t kKept = 16;

    std::vector<Setting> m_settings;
    std::vector<Entry> m_measures;
    uint64_t m_clock = 0;
    Key m_key;  // of the last Recall that found nothing
    bool m_pending = false;
};

class MapLabel : public MapFreeText {
    QUARVIN_DECLARE_CLASS(MapLabel)

public:
    // The text's size is not limited.
    static constexpr int32_t kNoLimit = 0x7fffffff;

    MapLabel();
    MapLabel(ShapeView* view, WfComponent* model);
    ~MapLabel() override;

    int32_t DrawTracking(MapPort* port) override;
    int32_t DrawText(MapPort* port, const VRectangle& rect) override;
    int32_t DrawFrame(MapPort* port, const VRectangle& rect) override;
    int32_t DrawHandles(MapPort* port) override;
    int32_t HitTest(int32_t x, int32_t y, int32_t part) override;
    void UndoFontChange() override;
    int32_t IsVisible() override;
    int32_t ToggleShown() override;
    void ShowProperties(int32_t page) override;
    void ShowContextMenu(int32_t x, int32_t y) override;
    int32_t SetFont(const MapFont* font) override;
    // The font without the fitting, for an owner that fits the label right
    // after (a label being made): each fit measures the text again.
    void SetFontUnfitted(const MapFont* font);

    // Sizes the label to its text; kNoLimit for no limit; a null port means
    // the view's port.
    virtual void FitText(int32_t maxWidth, int32_t maxHeight, MapPort* port);
    // The label's own fit without telling the view: for a label made a moment
    // ago and not drawn yet, whose owner shows it once it is placed.
    void SizeToText(int32_t maxWidth, int32_t maxHeight, MapPort* port);
    virtual int32_t BeginOwnerDrag(int32_t x, int32_t y, int32_t unused);
    virtual int32_t OwnerDragTo(int32_t x, int32_t y, MapPort* port, bool noOutline);
    virtual int32_t EndOwnerDrag(int32_t x, int32_t y, MapPort* port);
    virtual MapShape* GetOwner() = 0;

    // The owners set every label text through this: trimmed, and padded
    // with one space on each side; blanks only empty the text.
    // fit false leaves the size to a fit the caller makes next.
    void SetLabelText(const char* text, MapPort* port, bool fit = true);
    // The text a label set to this text measures when it is fitted in a
    // font, italic or not.
    static std::string FittedText(const char* text, bool italic);

    WfLabel* GetLabel() const;
    bool IsOwnerDragging() const { return m_ownerDrag != 0; }
    uint16_t GetHorizontalMargin() const { return m_horizontalMargin; }
    uint16_t GetVerticalMargin() const { return m_verticalMargin; }
    uint16_t GetBorderGap() const { return m_borderGap; }

protected:
    // Made in a pass, a label shares the pass's copy.
    std::shared_ptr<MapFont> CopyOfFont(const MapFont& font) override;
    // The fit of FitText and SizeToText; tellView false leaves the view's
    // drawing alone.
    virtual void Fit(int32_t maxWidth, int32_t maxHeight, MapPort* port, bool tellView);
    // The process's display option that the label follows while its shown
    // word has bit 0x8000; 1 without a process.
    virtual int32_t FollowedOption();
    // The conditions every label needs to be seen: shown, not hidden, a text.
    int32_t IsShownWithText();
    // Those, a visible owner, and the followed option when the word asks.
    int32_t IsVisibleWithOwner();

    uint16_t m_horizontalMargin = 4;
    uint16_t m_verticalMargin = 2;
    uint16_t m_borderGap = 3;
    int32_t m_ownerDrag = 0;
    int32_t m_ownerOffsetX = 0;
    int32_t m_ownerOffsetY = 0;
};
