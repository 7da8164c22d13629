/*
 * Sizes, shows, drags and edits small text shapes that belong to another shape, and caches work
 * shared between them while many are being made. A fit measures the model's name through a port,
 * adds margins, writes the size to the model and shifts its place so that the aligned edge stays
 * put. While a making pass is open, copies of fonts come from it and a fit asks it for a known
 * size before measuring. The pass is reached through one static pointer, so passes must close in
 * the reverse order of opening. An owner drives its label's drag through begin, move and end
 * calls, and the latter two do nothing unless the begin was accepted.
 */
#include "shapes/MapLabel.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "MODEL/WfBusProcess.h"
#include "MODEL/WfLabel.h"
#include "foundation/UndoMgr.h"
#include "platform/DC.h"
#include "shapes/MapPort.h"
#include "shapes/ShapeCast.h"

QUARVIN_IMPLEMENT_CLASS(MapLabel, MapFreeText)

namespace {

// A null text counts as empty. Blanks inside the text are kept.
std::string Trimmed(const char* text) {
    std::string s = text != nullptr ? text : "";
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.back())) s.pop_back();
    size_t start = 0;
    while (start < s.size() && blank(s[start])) ++start;
    return s.substr(start);
}

// The name a label set to the text takes: the text trimmed, with one space
// on each side; nothing for blanks only.
std::string PaddedName(const char* text) {
    // For example "\tStart \r\n" becomes " Start ", while "   " becomes an empty string and not
    // two spaces, so that the emptiness tests on the name still work.
    const std::string trimmed = Trimmed(text);
    return trimmed.empty() ? trimmed : " " + trimmed + " ";
}

// What a label's fit measures for its name in a font, italic or not: room
// for the slant of the last letter with it.
std::string MeasuredText(std::string name, bool italic) {
    // The extra letter exists in the measured string alone; the model's name never gets it.
    if (italic) name += "A";
    return name;
}

}  // namespace

// --------------------------------------------------------- making pass

LabelMakingPass* LabelMakingPass::s_current = nullptr;

// The pass open before is remembered as the outer one. If the port is null or not yet open, m_dc
// stays null and no measure is kept, though fonts and end texts are still shared.
LabelMakingPass::LabelMakingPass(MapPort* port)
    : m_outer(s_current),
      m_port(port),
      m_dc(port != nullptr && port->IsOpen() ? port->GetDC() : nullptr) {
    s_current = this;
}

LabelMakingPass::~LabelMakingPass() {
    s_current = m_outer;
}

std::shared_ptr<MapFont> LabelMakingPass::FontLike(const MapFont& font) {
    // The copy each label would make is made of the face, size and styles
    // alone: a label given a font with the same ones takes the same copy.
    // The face is compared where the font keeps it, as its name reads it.
    const pf::LogFont& record = font.GetLogFont();
    // The length is bounded because a face that fills its array may lack a terminator. The view
    // points into the given font's record, so it serves for comparing here and is copied into a
    // string before being stored.
    const std::string_view face(record.faceName,
                                strnlen(record.faceName, sizeof record.faceName - 1));
    const int32_t size = font.GetSize();
    const bool bold = font.IsBold(), italic = font.IsItalic(), underline = font.IsUnderline(),
               strikeOut = font.IsStrikeOut();
    for (const auto& [made, copy] : m_fonts)
        if (made.size == size && made.bold == bold && made.italic == italic &&
            made.underline == underline && made.strikeOut == strikeOut && made.face == face)
            return copy;
    FontInputs inputs{std::string(face), size, bold, italic, underline, strikeOut};
    std::shared_ptr<MapFont> copy = MadeLike(font);
    // The pass holds a reference of its own, so a shared font lives at least as long as the pass,
    // and longer while a label still uses it.
    m_fonts.emplace_back(std::move(inputs), copy);
    return copy;
}

std::unique_ptr<MapFont> LabelMakingPass::MadeLike(const MapFont& font) {
    const pf::LogFont& record = font.GetLogFont();
    const std::string face(record.faceName, strnlen(record.faceName, sizeof record.faceName - 1));
    return std::make_unique<MapFont>(face.c_str(), font.GetSize(), font.IsBold(), font.IsItalic(),
                                     font.IsUnderline(), font.IsStrikeOut());
}

bool LabelMakingPass::MakeKey(MapPort* port, const pf::Font* font, uint32_t flags, int32_t maxWidth,
                              int32_t maxHeight) {
    // Cleared before any test, so that after a refused key the Remember that follows stores
    // nothing under an older key.
    m_pending = false;
    if (port != m_port || m_dc == nullptr || font == nullptr || !port->IsOpen() ||
        port->GetDC() != m_dc)
        return false;
    // Without a scale, a logical length is the same number of pixels at any
    // place; under a scale the rounding of a place to pixels may add one.
    Setting setting{font->GetLogFont(), m_dc->GetMapMode(), m_dc->GetWindowExt(),
                    m_dc->GetViewportExt()};
    const bool scaled = setting.mode == pf::mm::kIsotropic || setting.mode == pf::mm::kAnisotropic;
    // Equal window and viewport extents map one unit to one pixel, so such a mapping counts as
    // unscaled and its measures may be kept.
    if (scaled && !(setting.window == setting.viewport)) return false;
    // The font and mapping are numbered: a map's labels use a few.
    uint32_t number = 0;
    while (number < m_settings.size() && !m_settings[number].Same(setting)) ++number;
    // Settings are never removed, so a number stored in a key stays valid for the whole pass. Font
    // records that differ in any byte get separate numbers, which costs at most another measuring.
    if (number == m_settings.size()) m_settings.push_back(setting);
    m_key.setting = number;
    m_key.flags = flags;
    m_key.maxWidth = maxWidth;
    m_key.maxHeight = maxHeight;
    return true;
}

// A miss leaves the full key waiting in m_key. The caller must measure and call Remember before
// the next Recall, which overwrites that key.
bool LabelMakingPass::Recall(MapPort* port, const pf::Font* font, const std::string& text,
                             uint32_t flags, int32_t maxWidth, int32_t maxHeight,
                             Measure& measure) {
    if (!MakeKey(port, font, flags, maxWidth, maxHeight)) return false;
    // The text is compared where it stands; it is copied into the key only
    // for a measure to be remembered.
    for (Entry& entry : m_measures) {
        const Key& key = entry.key;
        if (key.setting == m_key.setting && key.flags == m_key.flags &&
            key.maxWidth == m_key.maxWidth && key.maxHeight == m_key.maxHeight &&
            key.text == text) {
            entry.used = ++m_clock;
            measure = entry.measure;
            return true;
        }
    }
    m_key.text = text;
    m_pending = true;
    return false;
}

// Takes no key because it completes the last missed Recall; after a hit or a refusal it does
// nothing. Since it follows a miss, it adds no duplicate entry.
void LabelMakingPass::Remember(Measure measure) {
    if (!m_pending) return;
    m_pending = false;
    // The texts that come again (roles, the conditions, empty labels) come
    // again with every workflow: the one used longest ago, most often a
    // name met once, makes room.
    Entry* room = nullptr;
    if (m_measures.size() < kKept) {
        room = &m_measures.emplace_back();
    } else {
        // With all 16 places taken and use marks 5 to 20, the entry marked 5 is overwritten and
        // the new one is marked 21.
        room = &m_measures.front();
        for (Entry& entry : m_measures)
            if (entry.used < room->used) room = &entry;
    }
    room->key = m_key;
    room->measure = measure;
    room->used = ++m_clock;
}

const std::string* LabelMakingPass::KnownEndText(const void* machine, std::string_view name) {
    // The test for a null text skips slots not yet filled, which would otherwise match a null
    // machine with an empty name.
    for (const RecentEnd& recent : m_recentEnds)
        if (recent.machine == machine && recent.text != nullptr && recent.name == name)
            return recent.text;
    const auto at = m_endTexts.find(EndName{machine, name});
    if (at == m_endTexts.end()) return nullptr;
    // Notes the table's own key, whose view points into m_endNames; the caller's view may not
    // outlive this call.
    NoteRecentEnd(at->first, &at->second);
    return &at->second;
}

void LabelMakingPass::KeepEndText(const void* machine, std::string_view name, std::string text) {
    // Past the limit the text is dropped, so a caller can't count on KnownEndText finding what it
    // has just handed over.
    if (m_endTexts.size() >= kMostEndNames) return;
    // A deque doesn't move its strings when it grows at the end, so views into them stay valid. In
    // a vector, short strings stored inside the object would move and leave the table's keys
    // dangling.
    const std::string& kept = m_endNames.emplace_back(name);
    const auto at = m_endTexts.emplace(EndName{machine, kept}, std::move(text)).first;
    NoteRecentEnd(at->first, &at->second);
}

void LabelMakingPass::NoteRecentEnd(const EndName& key, const std::string* text) {
    // The names and texts stay where the table keeps them for the pass.
    m_recentEnds[m_nextRecentEnd] = RecentEnd{key.machine, key.name, text};
    // The slots form a ring: after slot 31 comes slot 0, and the oldest note is overwritten.
    m_nextRecentEnd = (m_nextRecentEnd + 1) % kRecentEnds;
}

// --------------------------------------------------------------- label

MapLabel::MapLabel() = default;

MapLabel::MapLabel(ShapeView* view, WfComponent* model) : MapFreeText(view, model) {}

MapLabel::~MapLabel() = default;

WfLabel* MapLabel::GetLabel() const {
    return ShapeCast<WfLabel>(m_model);
}

// ------------------------------------------------------------ visibility

int32_t MapLabel::IsShownWithText() {
    return static_cast<uint16_t>(m_model->GetShown()) != 0 && !m_model->IsHidden() &&
                   !m_model->GetName().IsEmpty()
               ? 1
               : 0;
}

int32_t MapLabel::IsVisible() {
    return IsShownWithText();
}

int32_t MapLabel::FollowedOption() {
    WfBusProcess* process = m_model->GetProcess();
    return process != nullptr ? process->GetDisplayOptions().ShowTitle : 1;
}

// With the word 0x8000 the label disappears when the followed option is 0; with the word 1 that
// option isn't asked.
int32_t MapLabel::IsVisibleWithOwner() {
    if (IsShownWithText() == 0) return 0;
    MapShape* owner = GetOwner();
    if (owner == nullptr || owner->IsVisible() == 0) return 0;
    if ((static_cast<uint16_t>(m_model->GetShown()) & 0x8000) != 0 && FollowedOption() == 0)
        return 0;
    return 1;
}

// A following label gets a fixed word opposite to what the option now gives: with the option on,
// 0x8000 becomes 0, with it off, 1. Bit 0x8000 is lost, so the label stops following the option.
int32_t MapLabel::ToggleShown() {
    const int16_t shown = m_model->GetShown();
    int16_t value;
    if ((static_cast<uint16_t>(shown) & 0x8000) != 0)
        value = FollowedOption() != 0 ? 0 : 1;
    else
        value = shown == 0 ? 1 : 0;
    m_model->SetShown(value);
    // Even a word of 1 can leave the label unseen, through an empty name for instance, and an
    // unseen label must not stay selected.
    if (value == 0 || IsVisible() == 0) m_selected = 0;
    InvalidateSize();
    return 1;
}

// --------------------------------------------------------------- drawing

int32_t MapLabel::DrawTracking(MapPort* port) {
    // The drawing calls and HitTest share this guard, so a label that isn't visible is neither
    // drawn nor hit.
    return IsVisible() != 0 ? MapFreeText::DrawTracking(port) : 0;
}

int32_t MapLabel::DrawText(MapPort* port, const VRectangle& rect) {
    return IsVisible() != 0 ? MapFreeText::DrawText(port, rect) : 0;
}

int32_t MapLabel::DrawFrame(MapPort* port, const VRectangle& rect) {
    return IsVisible() != 0 ? MapFreeText::DrawFrame(port, rect) : 0;
}

int32_t MapLabel::DrawHandles(MapPort* port) {
    return IsVisible() != 0 ? MapFreeText::DrawHandles(port) : 0;
}

int32_t MapLabel::HitTest(int32_t x, int32_t y, int32_t part) {
    return IsVisible() != 0 ? MapFreeText::HitTest(x, y, part) : 0;
}

void MapLabel::UndoFontChange() {
    MapShape::UndoFontChange();
}

int32_t MapLabel::SetFont(const MapFont* font) {
    const int32_t answer = MapFreeText::SetFont(font);
    InvalidateSize();
    // The fit comes after the font is set because it measures with the label's current font.
    FitText(kNoLimit, kNoLimit, nullptr);
    return answer;
}

std::shared_ptr<MapFont> MapLabel::CopyOfFont(const MapFont& font) {
    if (LabelMakingPass* pass = LabelMakingPass::Current()) return pass->FontLike(font);
    return MapFreeText::CopyOfFont(font);
}

void MapLabel::SetFontUnfitted(const MapFont* font) {
    // The text's own setting, less its second telling of the size: one is
    // enough, nothing comes between them.
    MapShape::SetFont(font);
    InvalidateSize();
}

// --------------------------------------------------------------- fitting

void MapLabel::SetLabelText(const char* text, MapPort* port, bool fit) {
    const std::string name = PaddedName(text);
    m_model->SetName(name.c_str());
    // An emptied label isn't fitted and keeps its former size.
    if (!name.empty() && fit) FitText(kNoLimit, kNoLimit, port);
}

std::string MapLabel::FittedText(const char* text, bool italic) {
    return MeasuredText(PaddedName(text), italic);
}

void MapLabel::FitText(int32_t maxWidth, int32_t maxHeight, MapPort* port) {
    Fit(maxWidth, maxHeight, port, true);
}

void MapLabel::SizeToText(int32_t maxWidth, int32_t maxHeight, MapPort* port) {
    Fit(maxWidth, maxHeight, port, false);
}

void MapLabel::Fit(int32_t maxWidth, int32_t maxHeight, MapPort* port, bool tellView) {
    // Tries the given port, then the view's, then the shape's own; with none, or one that won't
    // open, the size stays as it was.
    if (port == nullptr && m_view != nullptr) port = m_view->GetPort();
    if (port == nullptr) port = GetMapPort();
    if (port == nullptr) return;
    // Notes whether this call opened the port, so that a port already open on entry is left open
    // at the end.
    const bool opened = !port->IsOpen() && port->Open();
    if (!port->IsOpen()) return;
    pf::DC* dc = port->GetDC();
    // Taken once, before anything changes: the old area is invalidated here and the new one after
    // the move, so no remains of the larger or shifted label are left.
    const bool visible = tellView && IsVisible() != 0;
    if (visible) Invalidate(false, true);

    const std::string text =
        MeasuredText(m_model->GetName().GetText(), m_font != nullptr && m_font->IsItalic());

    WfFreeText* model = GetText();
    uint32_t flags = pf::dt::kNoPrefix | pf::dt::kCalcRect;
    const int32_t alignment = model != nullptr ? model->GetAlignment() : WfFreeText::kCentered;
    if (alignment == WfFreeText::kRight)
        flags |= pf::dt::kRight;
    else if (alignment == WfFreeText::kCentered)
        flags |= pf::dt::kCenter;
    if (model != nullptr && model->GetWordWrap() != 0)
        flags |= pf::dt::kWordBreak;
    else
        flags |= pf::dt::kSingleLine | pf::dt::kVCenter;

    // A text measured in this font and these limits before, in this pass,
    // takes the same size again.
    LabelMakingPass* pass = PlatformFont() != nullptr ? LabelMakingPass::Current() : nullptr;
    LabelMakingPass::Measure known;
    const bool recalled = pass != nullptr && pass->Recall(port, PlatformFont(), text, flags,
                                                          maxWidth, maxHeight, known);
    // The font is selected only when something will be measured; after a recall oldFont stays null
    // and nothing has to be put back.
    const pf::Font* oldFont =
        !recalled && PlatformFont() != nullptr ? dc->SelectFont(PlatformFont()) : nullptr;

    int32_t w = 0, h = 0;
    if (!recalled) port->GetTextSize(text.c_str(), &w, &h);
    VLocation at;
    m_model->GetPosition(at);
    int32_t x = at.GetX();
    const int32_t y = at.GetY();
    // Read before the new width is stored, since the shift for the aligned edge needs the old one.
    const int32_t oldHalf = m_model->GetWidth() / 2;

    if (recalled) {
        w = known.width;
        h = known.height;
    } else {
        // The box centred on the label's place, as a centred rectangle has it.
        const int32_t boxWidth = std::min(maxWidth, w), boxHeight = std::min(maxHeight, h);
        pf::Rect measured{x - (boxWidth >> 1), y - (boxHeight >> 1), x + (boxWidth >> 1),
                          y + (boxHeight >> 1)};
        // With the calculating flag this draws nothing and changes the rectangle to the size the
        // text needs. An empty text skips it and keeps the box made from GetTextSize.
        if (!text.empty()) dc->DrawText(text, measured, flags);
        w = measured.Width();
        h = measured.Height();
        // Remembered without margins, which are added afterwards for each label, so labels with
        // different margins can share a measure.
        if (pass != nullptr) pass->Remember({w, h});
    }

    w = std::min(w, maxWidth);
    // The limit holds for the text, not the whole label: a text 60 wide, limited to 50, gives a
    // width of 54 with the default margin of 4.
    const int32_t width = static_cast<int16_t>(m_horizontalMargin + w);
    h = std::min(h, maxHeight);
    const int32_t height = static_cast<int16_t>(m_verticalMargin + h);
    m_model->SetWidth(static_cast<int16_t>(width));
    m_model->SetHeight(static_cast<int16_t>(height));
    SetCachedSize(width, height);
    m_fittedWidth = width;
    m_fittedHeight = height;

    // The aligned edge stays where it was.
    if (alignment == WfFreeText::kLeft)
        x += m_fittedWidth / 2 - oldHalf;
    else if (alignment == WfFreeText::kRight)
        x += oldHalf - m_fittedWidth / 2;
    // The place is the label's centre. A left-aligned label 40 wide at x 100 starts at 80; grown
    // to 60 it moves to 100 + 30 - 20 = 110 and still starts at 80.
    MoveModelTo(x, y);

    InvalidateSize();
    if (visible) Invalidate(false, true);
    if (oldFont != nullptr) dc->SelectFont(oldFont);
    if (opened) port->Close();
}

// ------------------------------------------------------------ owner drag

int32_t MapLabel::BeginOwnerDrag(int32_t x, int32_t y, int32_t unused) {
    // A selected label is dragged by the view itself.
    if (m_ownerDrag != 0 || m_selected != 0) return 0;
    m_ownerDrag = 1;
    VLocation at;
    m_model->GetPosition(at);
    // The offset keeps the label's distance from the pointer: a label at 120 gripped through its
    // owner at 100 stores 20, and a move to 150 puts it at 170.
    m_ownerOffsetX = at.GetX() - x;
    m_ownerOffsetY = at.GetY() - y;
    MapFreeText::BeginDrag(at.GetX(), at.GetY(), unused, nullptr);
    return 1;
}

int32_t MapLabel::OwnerDragTo(int32_t x, int32_t y, MapPort* port, bool noOutline) {
    if (m_ownerDrag == 0) return 0;
    return MapFreeText::DragTo(x + m_ownerOffsetX, y + m_ownerOffsetY, port, noOutline);
}

int32_t MapLabel::EndOwnerDrag(int32_t x, int32_t y, MapPort* port) {
    if (m_ownerDrag == 0) return 0;
    // Cleared first, so a second end without a new begin returns 0 and records no second move.
    m_ownerDrag = 0;
    if (m_dragFresh == 0 && m_view != nullptr && m_view->GetUndoMgr() != nullptr)
        m_view->GetUndoMgr()->Record(undo::kMove, this);
    return MapFreeText::EndDrag(x + m_ownerOffsetX, y + m_ownerOffsetY, port);
}

// ----------------------------------------------------- sheet and menu

void MapLabel::ShowProperties(int32_t) {
    if (m_view == nullptr || m_view->GetSheets() == nullptr || GetLabel() == nullptr) return;
    std::vector<MapLabel*> labels;
    // A label whose model has a group id is edited alone; otherwise the whole selection is, and a
    // single shape in it that isn't a label cancels the sheet.
    if (m_model->GetGroupId() != 0) {
        labels.push_back(this);
    } else {
        std::vector<MapShape*> selection;
        m_view->GetSelection(selection);
        for (MapShape* shape : selection) {
            auto* label = dynamic_cast<MapLabel*>(shape);
            if (label == nullptr) return;
            labels.push_back(label);
        }
    }
    TextStyles styles;
    if (!m_view->GetSheets()->RunLabelSheet(m_view, GetLabel(), this, styles)) return;
    for (auto it = labels.rbegin(); it != labels.rend(); ++it) {
        MapLabel* label = *it;
        WfFreeText* model = label->GetText();
        // Invalidates the old area before the styles, visibility and size change.
        label->Invalidate(false, true);
        if (model != nullptr) {
            model->SetAlignment(styles.alignment);
            model->SetBorder(styles.border);
            model->SetWordWrap(styles.wordWrap);
        }
        // Writes a plain 0 or 1, so a label that followed a display option no longer does after
        // the sheet is accepted.
        label->GetModel()->SetShown(styles.hidden ? 0 : 1);
        if (styles.hidden || label->IsVisible() == 0) label->m_selected = 0;
        label->InvalidateSize();
        if (styles.font != nullptr) label->SetFont(styles.font);
        // Needed even when no font was chosen, because alignment and word wrap affect the fit too.
        label->FitText(kNoLimit, kNoLimit, nullptr);
        label->Invalidate(false, true);
    }
    if (m_model->GetProcess() != nullptr) m_model->GetProcess()->SetModified(1, 0);
    // These changes aren't recorded for undo here; the earlier history is discarded along with
    // them.
    if (m_view->GetUndoMgr() != nullptr) m_view->GetUndoMgr()->DiscardHistory();
}

void MapLabel::ShowContextMenu(int32_t x, int32_t y) {
    if (m_view == nullptr) return;
    std::vector<MapShape*> selection;
    m_view->GetSelection(selection);
    // The menu appears only if every selected shape is a label.
    for (MapShape* shape : selection)
        if (dynamic_cast<MapLabel*>(shape) == nullptr) return;
    m_view->TrackMenu(ShapeMenu{255, x, y, m_view->CanDeleteSelection() != 0});
}
