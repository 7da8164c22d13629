/*
 * Keeps the state of one tool button, paints it and sends its command to a target. A click or a
 * choice from the popup ends in Press, which releases the other buttons of the group, repaints and
 * sends. A button may hold alternatives, each with its own command and faces; m_alternative picks
 * the one in use, and GetSentCommand reads it for both sending and help. A click in the corner
 * triangle opens the popup of alternatives, whose item ids come back through OnCommand.
 */
#include "mapview/ToolPaletteButton.h"

#include "platform/Brush.h"
#include "platform/CmdTarget.h"
#include "platform/DC.h"
#include "platform/Help.h"
#include "platform/Message.h"
#include "platform/Pen.h"
#include "platform/Resources.h"

ToolPaletteButton::ToolPaletteButton() = default;

// A button that does not latch does nothing here, even when forced. One already down is skipped
// unless forced, so that its command does not go out twice. The others are released first, so the
// group shows one button down by the time the target gets the command.
void ToolPaletteButton::Press(int send, int force) {
    if (m_latching == 0 || (m_pressed != 0 && force == 0)) return;
    if (m_group != nullptr)
        for (ToolPaletteButton* other : *m_group)
            if (other != this && other->IsPressed()) other->SetPressed(0);
    SetPressed(1);
    if (send != 0 && m_target != nullptr) m_target->OnCmdMsg(GetSentCommand(), nullptr);
}

void ToolPaletteButton::SetPressed(int pressed) {
    m_pressed = m_latching != 0 ? pressed : 0;
    // UpdateWindow paints at once, so the new look shows before the target starts on the command.
    if (IsWindow()) {
        Invalidate(true);
        UpdateWindow();
    }
}

// Does not repaint; ChooseAlternative follows it with a forced Press, which does.
void ToolPaletteButton::SetFaces(const pf::Bitmap& face, const pf::Bitmap& pressedFace) {
    m_face = face;
    m_pressedFace = pressedFace;
}

void ToolPaletteButton::SetCommand(pf::CmdTarget* target, int command) {
    m_target = target;
    m_command = command;
}

pf::LResult ToolPaletteButton::WindowProc(unsigned message, pf::WParam wParam, pf::LParam lParam) {
    // Help follows the alternative in use rather than the button's own command.
    if (message == pf::wm::kHelpHitTest) {
        const int command = GetSentCommand();
        return command > 0 ? static_cast<pf::LResult>(pf::HelpContextOfCommand(command)) : 0;
    }
    return pf::Button::WindowProc(message, wParam, lParam);
}

int ToolPaletteButton::GetSentCommand() const {
    if (m_alternatives.empty()) return m_command;
    // The index is in range while the list is not empty: SetAlternatives resets it to 0, and the
    // two methods that choose set it only to an entry they have checked.
    return m_alternatives[static_cast<size_t>(m_alternative)].command;
}

void ToolPaletteButton::SetTexts(const std::string& text, const std::string& tip) {
    m_text = text;
    m_tip = tip;
}

// Replaces the earlier list; a null table leaves the button with none. m_face is not touched, so
// the face given through SetFaces must match the first alternative.
void ToolPaletteButton::SetAlternatives(const ToolEntry* table) {
    m_alternatives.clear();
    m_alternative = 0;
    for (const ToolEntry* e = table; e != nullptr && e->command != -1; ++e)
        m_alternatives.push_back(
            Alternative{e->command, LoadBitmapResource(e->bitmap),
                        e->secondBitmap != 0 ? LoadBitmapResource(e->secondBitmap) : pf::Bitmap()});
}

bool ToolPaletteButton::SelectAlternativeOf(int command) {
    for (size_t i = 0; i < m_alternatives.size(); ++i) {
        if (m_alternatives[i].command != command) continue;
        m_alternative = static_cast<int>(i);
        SetFaces(m_alternatives[i].face, m_alternatives[i].pressedFace);
        return true;
    }
    return false;
}

bool ToolPaletteButton::ChooseAlternative(int itemId) {
    // Item ids count from 1, so id 2 picks index 1 and 0 is never a choice.
    if (m_alternatives.empty() || itemId < 1 || itemId > static_cast<int>(m_alternatives.size()))
        return false;
    m_alternative = itemId - 1;
    SetFaces(m_alternatives[static_cast<size_t>(m_alternative)].face,
             m_alternatives[static_cast<size_t>(m_alternative)].pressedFace);
    // Forced: the new command goes out even when the button was down.
    Press(1, 1);
    return true;
}

CBarOptions ToolPaletteButton::MakePopup() {
    CBarOptions menu;
    // A menu break before each item but the first starts a new column, so the alternatives stand
    // side by side.
    for (size_t i = 0; i < m_alternatives.size(); ++i)
        menu.AppendItem(static_cast<int>(i) + 1,
                        CBarOptions::kOwnerDraw | (i > 0 ? pf::kMenuBreak : 0u), this);
    return menu;
}

bool ToolPaletteButton::OpenPopup(pf::Point point) {
    // Rebuilt at each opening from the current alternatives. The point comes in client
    // coordinates, while Track gets it in screen ones.
    m_popup = MakePopup();
    ClientToScreen(point);
    return m_popup.Track(this, point);
}

bool ToolPaletteButton::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    // A zero lParam marks a menu command rather than a control's notification. An id outside the
    // list falls through to the base class.
    if (lParam == 0 && ChooseAlternative(static_cast<int>(pf::LoWord(wParam)))) return true;
    return pf::Button::OnCommand(wParam, lParam);
}

void ToolPaletteButton::ForwardKey(unsigned key) {
    // The target need not be a window; one that is not, or a null one, gets no key.
    auto* window = dynamic_cast<pf::Window*>(m_target);
    if (window == nullptr) return;
    window->SendMessage(pf::wm::kSetFocus, 0, 0);
    window->SendMessage(pf::wm::kKeyDown, key, 0);
}

bool ToolPaletteButton::InTriangle(pf::Point p) const {
    const pf::Rect client = GetClientRect();
    // With a client area of 24 by 24 and a side of 11, (20, 20) gives 4 + 4 = 8 and lies inside,
    // while (15, 15) gives 9 + 9 = 18 and lies outside.
    const int32_t r = client.right, b = client.bottom;
    // Below the line from (r - 11, b) to (r, b - 11), inside the corner.
    return p.x >= r - kTriangle && p.x <= r && p.y <= b &&
           (p.x - (r - kTriangle)) + (b - p.y) >= 0 && (r - p.x) + (b - p.y) <= kTriangle;
}

void ToolPaletteButton::OnLButtonDown(unsigned flags, pf::Point point) {
    if (HasAlternatives() && InTriangle(point)) {
        // The popup of the alternatives: the button is not pressed by this
        // click.
        OpenPopup(point);
        return;
    }
    pf::Button::OnLButtonDown(flags, point);
}

void ToolPaletteButton::OnKeyDown(unsigned key, unsigned repeat, unsigned flags) {
    (void)repeat, (void)flags;
    // The base class does not get the key, so typing works on the target and not on the button.
    ForwardKey(key);
}

pf::Size ToolPaletteButton::GetBitmapSize() const {
    return pf::Size{m_face.Width(), m_face.Height()};
}

const pf::Bitmap* ToolPaletteButton::GetAlternativeFace(int index) const {
    if (index < 0 || index >= static_cast<int>(m_alternatives.size())) return nullptr;
    return &m_alternatives[static_cast<size_t>(index)].face;
}

// Null means either an index out of range or an alternative with no pressed picture of its own.
const pf::Bitmap* ToolPaletteButton::GetAlternativePressedFace(int index) const {
    if (index < 0 || index >= static_cast<int>(m_alternatives.size())) return nullptr;
    const pf::Bitmap& b = m_alternatives[static_cast<size_t>(index)].pressedFace;
    return b.IsNull() ? nullptr : &b;
}

void ToolPaletteButton::DrawItem(pf::DrawItemInfo* info) {
    if (info == nullptr || info->dc == nullptr) return;
    // Other actions, such as a change of focus alone, do not alter the look. The button is drawn
    // down while it is latched or while the mouse holds it.
    if ((info->itemAction & pf::oda::kDrawEntire) == 0 &&
        (info->itemAction & pf::oda::kSelect) == 0)
        return;
    DrawFace(*info->dc, m_pressed != 0 || (info->itemState & pf::ods::kSelected) != 0);
}

void ToolPaletteButton::DrawFace(pf::DC& dc, bool down) {
    const pf::Size size = GetBitmapSize();
    const pf::Bitmap& picture = down ? m_pressedFace : m_face;
    // With a pressed picture both states are plain copies; without one the single face is drawn
    // raised or sunken. The triangle comes last, as the face would cover it.
    if (!m_pressedFace.IsNull()) {
        dc.DrawBitmap(0, 0, picture.Width(), picture.Height(), picture, 0, 0, picture.Width(),
                      picture.Height(), pf::rop3::kSrcCopy);
    } else if (down) {
        DrawSunkenFace(dc, 0, 0, size.cx, size.cy, m_face);
    } else {
        DrawRaisedFace(dc, 0, 0, size.cx, size.cy, m_face);
    }
    if (HasAlternatives()) DrawTriangle(dc, down);
}

void ToolPaletteButton::DrawTriangle(pf::DC& dc, bool down) {
    const pf::Rect client = GetClientRect();
    const int32_t r = client.right, b = client.bottom;
    const pf::Point corner[3] = {{r - kTriangle, b}, {r, b}, {r, b - kTriangle}};
    // The null pen fills the corner without an outline, since only the slanted edge gets lines.
    // When up, that edge is grey with a black line one pixel nearer the corner; when down, it is a
    // single black line.
    const pf::Pen* oldPen = dc.SelectPen(pf::Pen::GetStock(pf::Pen::kNullPen));
    const pf::Brush* oldBrush = dc.SelectBrush(pf::Brush::GetStock(pf::Brush::kWhiteBrush));
    dc.Polygon(corner, 3);
    const pf::Pen grey(pf::ps::kSolid, 1, 0x808080);
    if (down) {
        dc.SelectPen(pf::Pen::GetStock(pf::Pen::kBlackPen));
        dc.MoveTo(r - kTriangle, b);
        dc.LineTo(r, b - kTriangle);
    } else {
        dc.SelectPen(&grey);
        dc.MoveTo(r - kTriangle, b);
        dc.LineTo(r, b - kTriangle);
        dc.SelectPen(pf::Pen::GetStock(pf::Pen::kBlackPen));
        dc.MoveTo(r - kTriangle + 1, b);
        dc.LineTo(r, b - kTriangle + 1);
    }
    // The old pen goes back before the local grey one is destroyed.
    dc.SelectPen(oldPen);
    dc.SelectBrush(oldBrush);
}
