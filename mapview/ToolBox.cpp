/*
 * Lays out tool buttons in a small window beside a map view, paints the lines between them and
 * lets the user drag the whole box to the other side of its parent. Create comes first, as it
 * stores the owner and origin used later. AddButtons then turns a table into a group, with
 * AddButton making one child window per entry at the running row and column. Clicks come in
 * through OnCommand and go to the button; PressButton works the other way, marking a tool as
 * current without sending its command. A drag shares the sizes noted at button down until button
 * up.
 */
#include "mapview/ToolBox.h"

#include <algorithm>

#include "MODEL/AppOptions.h"
#include "mapview/MapView.h"
#include "platform/CursorResource.h"
#include "platform/DC.h"
#include "platform/Message.h"
#include "platform/Pen.h"
#include "platform/Resources.h"
#include "platform/ToolTip.h"

namespace {

constexpr int kDockCursor = 260;
constexpr int kMoveCursor = 261;
constexpr uint32_t kOwnerDrawButton = 0x0000000B;

// The tip of a command: its string after the first line feed, up to the
// next; empty when the string has none.
std::string TipOf(int command) {
    std::string text;
    if (!pf::FindString(command, text)) return {};
    const size_t feed = text.find('\n');
    if (feed == std::string::npos) return {};
    const size_t end = text.find('\n', feed + 1);
    // The tip may start just past the end of the string when the feed is its last character;
    // substr then gives an empty tip. With no second feed the count is npos and the rest is taken.
    return text.substr(feed + 1, end == std::string::npos ? std::string::npos : end - feed - 1);
}

// A face smaller than its button (a component's bitmap may be any size)
// drawn centred on the button's light grey, so the button shows whole: the
// raised and sunken looks take their size from the face, and a small face
// would leave the rest of the button unpainted.
pf::Bitmap FitToButton(const pf::Bitmap& face, int32_t width, int32_t height) {
    // A missing face comes back as it is, so a null pressed face stays null and the button draws
    // its sunken look itself.
    if (face.IsNull() || (face.Width() >= width && face.Height() >= height)) return face;
    constexpr pf::ColorRef kButtonGrey = 0xC0C0C0;
    pf::Bitmap fitted(width, height, false);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) fitted.SetPixel(x, y, kButtonGrey);
    // Centred inside the raised edge (one pixel at the top and left, two
    // at the bottom and right).
    const int32_t left = std::max(1, (width - 1 - face.Width()) / 2);
    // A 16 by 16 face on a 24 by 24 button gets offsets of (23 - 16) / 2 = 3 and fills rows and
    // columns 3 to 18. A face larger than the button in one direction gives a negative value
    // there, which the floor of 1 catches.
    const int32_t top = std::max(1, (height - 1 - face.Height()) / 2);
    // The limits crop such a face: on 24 pixels the last row and column written is 21.
    for (int32_t y = 0; y < face.Height() && top + y < height - 2; ++y)
        for (int32_t x = 0; x < face.Width() && left + x < width - 2; ++x)
            fitted.SetPixel(left + x, top + y, face.GetPixel(x, y));
    return fitted;
}

}  // namespace

// The entry with command -1 ends a table. Readers walk it by pointer with no length, so it must
// stay last.
const ToolEntry CToolBox::kNormalLinkStyles[] = {{32882, 160}, {32883, 233}, {32885, 232}, {-1}};
const ToolEntry CToolBox::kExceptionLinkStyles[] = {{32886, 158}, {32887, 237}, {32888, 236}, {-1}};
// The order here is the order on the box. An entry with a style table carries the same bitmap as
// the first style in it (160 and 158), because the button starts with that style chosen but takes
// its first face from here.
const ToolEntry CToolBox::kBuiltInTools[] = {{32800, 162, 0, 1},
                                             {32801, 166},
                                             {32802, 156},
                                             {33044, 160, 0, 0, 0, CToolBox::kNormalLinkStyles},
                                             {33045, 158, 0, 0, 0, CToolBox::kExceptionLinkStyles},
                                             {32804, 238},
                                             {32803, 239},
                                             {32807, 164, 0, 1},
                                             {-1}};

std::vector<ToolEntry> CToolBox::ComponentTable(const std::vector<ComponentFace>& components) {
    std::vector<ToolEntry> table;
    // With 12 components the first ten get commands 40000 to 40009 and the wide button below
    // stands for the rest; with exactly ten there is no wide button.
    for (size_t i = 0; i < components.size() && i < kMaxComponentButtons; ++i) {
        ToolEntry e;
        e.command = kFirstComponent + static_cast<int32_t>(i);
        e.face = components[i].face;
        e.pressedFace = components[i].pressedFace;
        e.text = components[i].text;
        e.tip = components[i].tip.substr(0, 32);
        table.push_back(e);
    }
    if (components.size() > kMaxComponentButtons) {
        ToolEntry other;
        other.command = kOtherComponent;
        other.bitmap = 349;
        other.wide = 1;
        std::string text;
        if (pf::FindString(281, text)) other.tip = text;
        table.push_back(other);
    }
    // The end entry is needed even when no component is listed, since AddButtons gets only a
    // pointer to the table.
    table.push_back(ToolEntry{});
    return table;
}

CToolBox::CToolBox() = default;

CToolBox::~CToolBox() {
    // The buttons' windows go with the box's; the objects after.
    if (IsWindow()) DestroyWindow();
}

bool CToolBox::Create(pf::Window* parent, MapView* owner, int32_t x, int32_t y, uint32_t style) {
    m_owner = owner;
    m_origin = pf::Point{x, y};
    return pf::Window::Create(parent, kChildId, pf::Rect{x, y, x + kWidth, y + kHeight}, style);
}

// Must run before AddButton, which appends to the last group. The tip control is made once, with
// the first group, and shared by the later ones.
void CToolBox::BeginGroup() {
    if (!m_tips) {
        m_tips = std::make_unique<pf::ToolTipCtrl>();
        m_tips->Create(this);
        m_tips->Activate(true);
    }
    m_groups.emplace_back();
}

bool CToolBox::AddButtons(const ToolEntry* table) {
    BeginGroup();
    // A failure leaves the buttons made so far in place, but the window is not resized and the
    // group's last row is not closed.
    for (const ToolEntry* e = table; e != nullptr && e->command != -1; ++e)
        if (!AddButton(*e)) return false;
    const pf::Rect r = GetWindowRect();
    (void)r;
    // Computed before the group is closed, while m_row is still the last row if that one is partly
    // filled. In a new box of two columns, three single buttons leave m_row at 1 and give 56 by
    // 56; a fourth fills the row, moves m_row to 2 and gives a height of 81.
    SetWindowPos(0, 0, m_columns * kCell + 6, m_row * kCell + 31,
                 pf::swp::kNoMove | pf::swp::kNoZOrder);
    // Close the group: a partly filled row ends, and one row is left free.
    if (m_column != 0) {
        m_column = 0;
        ++m_row;
    }
    ++m_row;
    if (m_tips) m_tips->Activate(true);
    return true;
}

bool CToolBox::AddButton(const ToolEntry& entry) {
    // A wide button needs a whole row, so a half-filled row before it ends with a gap.
    if (entry.wide != 0 && m_column != 0) {
        m_column = 0;
        ++m_row;
    }
    // A cell is one pixel larger than a button, which leaves room for the lines OnPaint draws.
    // Column 1 in row 2 lies at (27, 52).
    const int32_t x = m_column * kCell + 2, y = m_row * kCell + 2;
    const pf::Rect rect{x, y, x + (entry.wide != 0 ? kWideButton : kButton), y + kButton};
    auto button = std::make_unique<ToolPaletteButton>();
    if (!button->Create("", pf::ws::kChild | pf::ws::kVisible | kOwnerDrawButton, rect, this,
                        static_cast<int>(m_buttonList.size())))
        return false;
    const std::string tip = entry.tip.empty() ? TipOf(entry.command) : entry.tip;
    button->SetToolTip(m_tips.get());
    // Must come before SetPressed below, which keeps a button that does not latch up.
    button->SetLatching(entry.inactive == 0 ? 1 : 0);
    const int32_t width = rect.Width(), height = rect.Height();
    if (!entry.face.IsNull())
        button->SetFaces(FitToButton(entry.face, width, height),
                         FitToButton(entry.pressedFace, width, height));
    else
        button->SetFaces(
            LoadBitmapResource(entry.bitmap),
            entry.secondBitmap != 0 ? LoadBitmapResource(entry.secondBitmap) : pf::Bitmap());
    button->SetCommand(m_owner, entry.command);
    button->SetTexts(entry.text, tip);
    button->SetAlternatives(entry.alternatives);
    // The first button of the whole box starts pressed, and no command is sent for it.
    if (m_firstButton != 0) {
        button->SetPressed(1);
        m_firstButton = 0;
    }
    if (m_tips) m_tips->AddTool(button.get(), tip);
    m_column += entry.wide != 0 ? 2 : 1;
    if (m_column >= m_columns) {
        m_column = 0;
        ++m_row;
    }
    ToolPaletteButton* raw = button.get();
    m_buttons.push_back(std::move(button));
    m_buttonList.push_back(raw);
    m_groups.back().push_back(raw);
    // The buttons of all groups share this one list, so pressing one releases the others across
    // groups. The pointer is to the member itself, so earlier buttons also see those added later.
    raw->SetGroup(&m_buttonList);
    return true;
}

ToolPaletteButton* CToolBox::FindButton(int command) {
    for (ToolPaletteButton* b : m_buttonList)
        if (b->GetCommand() == command) return b;
    return nullptr;
}

// A button's own command is tried first, then the alternatives. SelectAlternativeOf already
// switches the button it finds, so the search stops at the first hit.
void CToolBox::PressButton(int command) {
    ToolPaletteButton* found = FindButton(command);
    if (found == nullptr) {
        for (ToolPaletteButton* b : m_buttonList) {
            if (b->SelectAlternativeOf(command)) {
                found = b;
                break;
            }
        }
    }
    // Nothing is sent, since the caller has already made the tool current. The press is forced so
    // that a button already down repaints with its new alternative's face.
    if (found != nullptr) found->Press(0, 1);
}

// The sender is compared by address with the box's own buttons, so a click from another window,
// like other notifications, goes to the base class.
bool CToolBox::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    auto* from = reinterpret_cast<pf::Window*>(lParam);
    if (pf::HiWord(wParam) == pf::bn::kClicked && from != nullptr) {
        for (ToolPaletteButton* b : m_buttonList) {
            if (b == from) {
                b->OnClicked();
                return true;
            }
        }
    }
    return pf::Window::OnCommand(wParam, lParam);
}

void CToolBox::OnParentSize(unsigned type, int32_t width, int32_t height) {
    (void)type, (void)height;
    // Only a box on the right depends on the parent's width. At a width of 800 and an origin of 2
    // its left edge goes to 800 - 2 - 56 = 742.
    if (m_side == 1) {
        const pf::Rect r = GetWindowRect();
        MoveWindow(pf::Rect{width - m_origin.x - kWidth, m_origin.y,
                            width - m_origin.x - kWidth + r.Width(), m_origin.y + r.Height()});
        // The map made before its tab view had a size was placed at the
        // page's indent when it got one: it goes to the left edge, where the
        // box on the right leaves it room.
        pf::Window* parent = GetParent();
        if (m_owner != nullptr && m_owner->IsWindow() && parent != nullptr) {
            pf::Rect view = m_owner->GetWindowRect();
            parent->ScreenToClient(view);
            if (view.left != m_origin.x)
                m_owner->MoveWindow(
                    pf::Rect{m_origin.x, view.top, m_origin.x + view.Width(), view.bottom});
        }
    }
}

// Only side 1 moves the windows; other values are just recorded. Without a parent the side is
// still kept, and OnParentSize places the box at the next sizing.
void CToolBox::SetSide(int32_t side) {
    pf::Window* parent = GetParent();
    if (side == 1 && parent != nullptr) {
        const pf::Rect r = GetWindowRect();
        const int32_t width = parent->GetWindowRect().Width();
        if (m_owner != nullptr && m_owner->IsWindow()) {
            const pf::Rect v = m_owner->GetWindowRect();
            m_owner->MoveWindow(
                pf::Rect{m_origin.x, m_origin.y, m_origin.x + v.Width(), m_origin.y + v.Height()});
        }
        MoveWindow(pf::Rect{width - m_origin.x - 59, m_origin.y,
                            width - m_origin.x - 59 + r.Width(), m_origin.y + r.Height()});
        parent->Invalidate(true);
    }
    m_side = side;
}

// ---------------------------------------------------------------- painting

void CToolBox::OnPaint() {
    std::unique_ptr<pf::DC> dc = pf::DC::ForSurface(GetSurface());
    if (!dc) return;
    dc->FillRect(GetClientRect(), pf::Brush::GetStock(pf::Brush::kLtGrayBrush));
    const pf::Pen* old = dc->SelectPen(pf::Pen::GetStock(pf::Pen::kBlackPen));
    // The lines run in the one-pixel gaps: above each button below the group's first row, and left
    // of each button that does not start at the first one's left edge. Below the first row the
    // upright line starts a pixel higher to meet the level one.
    for (const auto& group : m_groups) {
        if (group.empty()) continue;
        const pf::Rect first = group.front()->GetWindowRect();
        pf::Rect firstClient = first;
        ScreenToClient(firstClient);
        for (size_t i = 1; i < group.size(); ++i) {
            pf::Rect r = group[i]->GetWindowRect();
            ScreenToClient(r);
            const bool firstRow = r.top == firstClient.top;
            if (!firstRow) {
                dc->MoveTo(r.left, r.top - 1);
                dc->LineTo(r.right, r.top - 1);
            }
            if (r.left != firstClient.left) {
                dc->MoveTo(r.left - 1, firstRow ? r.top : r.top - 1);
                dc->LineTo(r.left - 1, r.bottom);
            }
        }
    }
    dc->SelectPen(old);
}

// ---------------------------------------------------------------- moving sides

int32_t CToolBox::DropPlaceAt(pf::Point screen) const {
    pf::Window* parent = GetParent();
    if (parent == nullptr) return 0;
    const pf::Rect area = parent->GetWindowRect();
    if (!area.Contains(screen.x, screen.y)) return 0;
    // Uses what OnLButtonDown noted, so it holds only during a drag. With m_parentLeft at 99 and a
    // parent 800 wide, x below 155 is the left place and x from 843 the right one.
    if (screen.x < m_parentLeft + kWidth) return 1;
    if (screen.x >= m_parentLeft + m_parentWidth - kWidth) return 2;
    return 0;
}

pf::Rect CToolBox::DropRect(int32_t place) const {
    if (place == 1)
        return pf::Rect{m_origin.x - 3, m_origin.y, m_origin.x + m_boxWidth,
                        m_origin.y + m_boxHeight};
    return pf::Rect{m_parentWidth - m_boxWidth - m_origin.x - 7, m_origin.y,
                    m_parentWidth - m_origin.x - 3, m_origin.y + m_boxHeight};
}

// Inverts the pixels, so a second call for the same place removes the outline. Each showing needs
// one matching call, with the noted sizes unchanged in between; place 0 draws nothing.
void CToolBox::ToggleOutline(int32_t place) {
    pf::Window* parent = GetParent();
    if (parent == nullptr || place == 0) return;
    std::unique_ptr<pf::DC> dc = parent->GetDC();
    if (!dc) return;
    const int old = dc->SetROP2(pf::rop2::kNot);
    dc->DrawFocusRect(DropRect(place));
    dc->SetROP2(old);
}

void CToolBox::OnLButtonDown(unsigned flags, pf::Point point) {
    (void)flags, (void)point;
    pf::Window* parent = GetParent();
    if (parent == nullptr) return;
    m_moving = 1;
    m_highlight = 0;
    const pf::Rect box = GetWindowRect();
    m_boxWidth = box.Width();
    m_boxHeight = box.Height();
    const pf::Rect area = parent->GetWindowRect();
    m_parentWidth = area.Width();
    m_parentLeft = area.left - m_origin.x + 1;
    // Moves and the release must reach the box even when the pointer is outside it.
    SetCapture();
}

void CToolBox::OnMouseMove(unsigned flags, pf::Point point) {
    if (m_moving == 0) {
        pf::Window::OnMouseMove(flags, point);
        return;
    }
    ClientToScreen(point);
    const int32_t place = DropPlaceAt(point);
    if (place != 0) {
        if (m_owner != nullptr) pf::SetWindowCursor(*this, *m_owner->GetToolCursor(kDockCursor));
        // Only a change of place redraws, as toggling the same place again would wipe its outline.
        if (m_highlight != place) {
            ToggleOutline(m_highlight);
            ToggleOutline(place);
            m_highlight = place;
        }
    } else {
        if (m_owner != nullptr) pf::SetWindowCursor(*this, *m_owner->GetToolCursor(kMoveCursor));
        ToggleOutline(m_highlight);
        m_highlight = 0;
    }
}

void CToolBox::OnLButtonUp(unsigned flags, pf::Point point) {
    (void)flags;
    if (m_moving == 0) return;
    ClientToScreen(point);
    const int32_t place = DropPlaceAt(point);
    pf::Window* parent = GetParent();
    if (place != 0 && parent != nullptr) {
        const pf::Rect box = GetWindowRect();
        pf::Rect view =
            m_owner != nullptr && m_owner->IsWindow() ? m_owner->GetWindowRect() : pf::Rect{};
        // Drop places and sides are numbered differently: place 1 (left) becomes side 0, place 2
        // (right) becomes side 1. On the left the map starts kWidth further in to leave the box
        // its room.
        if (place == 1) {
            if (m_owner != nullptr && m_owner->IsWindow())
                m_owner->MoveWindow(pf::Rect{m_origin.x + kWidth, m_origin.y,
                                             m_origin.x + kWidth + view.Width(),
                                             m_origin.y + view.Height()});
            MoveWindow(pf::Rect{m_origin.x, m_origin.y, m_origin.x + box.Width(),
                                m_origin.y + box.Height()});
            m_side = 0;
        } else {
            if (m_owner != nullptr && m_owner->IsWindow())
                m_owner->MoveWindow(pf::Rect{m_origin.x, m_origin.y, m_origin.x + view.Width(),
                                             m_origin.y + view.Height()});
            const int32_t x = m_parentWidth - m_origin.x - 59;
            MoveWindow(pf::Rect{x, m_origin.y, x + box.Width(), m_origin.y + box.Height()});
            m_side = 1;
        }
        parent->Invalidate(true);
        GetAppOptions().ToolBoxPos = m_side;
        // Written at once: the side is kept even when the program does not
        // end by Exit.
        if (m_owner != nullptr) m_owner->SaveAllSettings();
    }
    // Reached for a drop outside both places too: nothing has moved then and the option keeps its
    // value.
    pf::Window::ReleaseCapture();
    m_moving = 0;
    m_highlight = 0;
}
