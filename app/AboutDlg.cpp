/*
 * Draws a picture box whose whole client area is one child window, which hands its paints, keys
 * and clicks back to the dialog. Paint works in two states picked by m_credits: the still picture
 * with notices, or an erased panel with a picture strip and moving text. Paint also records
 * m_versionBottom and the background colour, and the credits layout is built on both, so a normal
 * paint has to come before EnterCredits. From then on a timer drives CreditsTick, which repaints
 * two areas and advances the shared m_creditsY and m_frame.
 */
#include "app/AboutDlg.h"

#include <vector>

#include "foundation/VBitMap.h"
#include "platform/Bitmap.h"
#include "platform/Brush.h"
#include "platform/DC.h"
#include "platform/Font.h"
#include "platform/Pen.h"
#include "platform/Resources.h"
#include "q2kinfo/Q2kInfo.h"

namespace {
constexpr int kMainPicture = 197;
constexpr int kFirstFrame = 365;
constexpr pf::ColorRef kWhite = 0xFFFFFF;
constexpr pf::ColorRef kGrey = 0x808080;

pf::LogFont ArialRecord(int height, bool bold) {
    pf::LogFont lf;
    lf.height = height;
    lf.weight = bold ? 700 : 400;
    lf.pitchAndFamily = 2;  // variable pitch
    lf.SetFace("Arial");
    return lf;
}

std::unique_ptr<pf::Font> ArialFont(int height, bool bold) {
    return std::make_unique<pf::Font>(ArialRecord(height, bold));
}

// The picture's texts: the title, the version line and the notices.
constexpr int kTitleHeight = 18;
constexpr int kLineHeight = 12;

// Measures the font selected in the DC at the moment of the call, so select the font first.
int LineHeight(pf::DC& dc) {
    pf::TextMetrics tm;
    dc.GetTextMetrics(tm);
    return tm.height + tm.externalLeading;
}

// Null gives no lines. Empty lines inside the text are kept, but a final newline adds none:
// "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> SplitLines(const char* text) {
    std::vector<std::string> lines;
    std::string all = text != nullptr ? text : "";
    size_t start = 0;
    while (start <= all.size()) {
        const size_t end = all.find('\n', start);
        if (end == std::string::npos) {
            if (start < all.size()) lines.push_back(all.substr(start));
            break;
        }
        lines.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

void DrawBitmapAt(pf::DC& dc, const VBitMap* bitmap, int x, int y) {
    if (bitmap == nullptr || bitmap->GetBitmap() == nullptr) return;
    int32_t w = 0, h = 0;
    bitmap->GetSize(&w, &h);
    dc.DrawBitmap(x, y, w, h, *bitmap->GetBitmap(), 0, 0, w, h, pf::rop3::kSrcCopy);
}
}  // namespace

// The client area's picture: draws what the box paints and gives the box
// the clicks and keys it receives.
class CAboutDlg::Picture : public pf::Window {
public:
    explicit Picture(CAboutDlg& box) : m_box(box) {}

protected:
    void OnPaint() override {
        std::unique_ptr<pf::DC> dc = pf::DC::ForSurface(GetSurface());
        if (dc) m_box.Paint(*dc);
    }
    void OnChar(unsigned, unsigned, unsigned) override { m_box.HandleChar(); }
    void OnLButtonDown(unsigned, pf::Point) override { m_box.HandleLButtonDown(); }
    void OnLButtonDblClk(unsigned, pf::Point) override { m_box.HandleLButtonDblClk(); }
    // Claims every key for the picture; otherwise the dialog would take keys such as Tab and Enter
    // for itself and they would not arrive in OnChar.
    unsigned OnGetDlgCode() override { return pf::dlgc::kWantAllKeys | pf::dlgc::kWantChars; }

private:
    // The box owns the picture through m_picture, so this reference stays valid for the picture's
    // life.
    CAboutDlg& m_box;
};

// Null until OnInitDialog has created the picture.
pf::Window* CAboutDlg::PictureWindow() const {
    return m_picture.get();
}

CAboutDlg::CAboutDlg(bool splash) : pf::Dialog(kAboutTemplate), m_splash(splash) {
    m_main = std::make_unique<VBitMap>(pf::ResId(kMainPicture));
    int32_t w = 0, h = 0;
    m_main->GetSize(&w, &h);
    m_mainWidth = w;
    m_mainHeight = h;
    // The credits' animation is the About box's alone (the splash never
    // enters the credits): the splash does not hold up the start with it.
    if (m_splash) return;
    // The frames are consecutive resources, 365 to 394 for the thirty pictures. The size of the
    // first one stands for all of them in the layout.
    for (int i = 0; i < kFrameCount; ++i) {
        m_frames[i] = std::make_unique<VBitMap>(pf::ResId(kFirstFrame + i));
    }
    m_frames[0]->GetSize(&w, &h);
    m_frameWidth = w;
    m_frameHeight = h;
}

CAboutDlg::~CAboutDlg() {
    // Done in the destructor's body, while m_picture and the bitmaps still exist; the members are
    // destroyed only after it.
    if (IsWindow()) DestroyWindow();
}

bool CAboutDlg::CreateSplash(pf::Window* parent) {
    return Create(kSplashTemplate, parent);
}

std::string CAboutDlg::VersionLine(const char* version, const char* build) {
    std::string line = version != nullptr ? version : "";
    if (build != nullptr && build[0] != '\0') {
        line += ' ';
        line += build;
    }
    return line;
}

bool CAboutDlg::OnInitDialog() {
    pf::Dialog::OnInitDialog();
    ModifyStyle(0, pf::ws::kClipChildren);
    // The window is the picture plus the frame, and the caption for the box:
    // whatever the window's frame takes here, the client area is the picture.
    const pf::Rect outer = GetWindowRect();
    const pf::Rect inner = GetClientRect();
    // Outer less inner size is what the frame takes: with a picture 400 wide, a window of 420 and
    // a client area of 410, the new width is 410.
    const int width = m_mainWidth + (outer.Width() - inner.Width());
    const int height = m_mainHeight + (outer.Height() - inner.Height());
    const int screenW = pf::GetSystemMetrics(pf::sm::kCxScreen);
    const int screenH = pf::GetSystemMetrics(pf::sm::kCyScreen);
    // A window larger than the screen starts at 0, so that its top left corner stays visible.
    const int x = width > screenW ? 0 : (screenW - width) / 2;
    const int y = height > screenH ? 0 : (screenH - height) / 2;
    SetWindowPos(x, y, width, height, pf::swp::kNoZOrder);
    BringWindowToTop();
    // Read again after the resize, because the picture must cover the new client area.
    const pf::Rect client = GetClientRect();
    m_picture = std::make_unique<Picture>(*this);
    m_picture->Create(this, 0, client, pf::ws::kChild | pf::ws::kVisible);
    return true;
}

void CAboutDlg::Close() {
    if (m_credits != 0) KillTimer(kCreditsTimer);
    EndDialog(pf::dlgid::kOk);
}

void CAboutDlg::OnCancel() {
    if (m_splash) return;  // the application ends the splash screen
    Close();
}

void CAboutDlg::OnTimer(uintptr_t id) {
    if (id == kCreditsTimer) {
        CreditsTick();
        return;
    }
    pf::Dialog::OnTimer(id);
}

static bool CtrlAndAltHeld() {
    // The high bit of a key state means the key is down now; the low bit is only its toggle.
    return (pf::GetKeyState(pf::vk::kControl) & 0x8000) != 0 &&
           (pf::GetKeyState(pf::vk::kMenu) & 0x8000) != 0;
}

void CAboutDlg::HandleChar() {
    // With Ctrl and Alt held nothing closes, since the first press of the double-click that opens
    // the credits arrives here as a plain click and would end the box.
    if (m_splash || CtrlAndAltHeld()) return;
    Close();
}

void CAboutDlg::HandleLButtonDown() {
    HandleChar();
}

void CAboutDlg::HandleLButtonDblClk() {
    // The test of m_credits keeps a second double-click from restarting running credits.
    if (m_splash || !CtrlAndAltHeld() || m_credits != 0) return;
    EnterCredits();
}

void CAboutDlg::EnterCredits() {
    m_credits = 1;
    m_frame = 0;
    const pf::Rect client = GetClientRect();
    // Stands in for the button's top edge when the dialog has no such button.
    int buttonTop = client.bottom - 10;
    if (pf::Window* button = GetDlgItem(kMoreButton)) {
        const pf::Rect r = button->GetWindowRect();
        const int w = r.Width(), h = r.Height();
        buttonTop = client.bottom - 10 - h;
        button->MoveWindow(pf::Rect{(client.Width() - w) / 2, buttonTop,
                                    (client.Width() - w) / 2 + w, buttonTop + h});
    }
    m_panelWidth = client.right - 20;
    // Leaves 10 pixels above and below the panel. With the version line ending at 40 and the
    // button's top at 270, the height is 210 and the panel runs from 50 to 260.
    m_panelHeight = buttonTop - m_versionBottom - 20;
    // The text starts at the bottom edge of its clipped area, 257 in that example, and so scrolls
    // in from below.
    m_creditsY = buttonTop - 13;
    if (m_picture) m_picture->Invalidate(true);
    SetTimer(kCreditsTimer, 50);
}

// The text's part of the panel, 3 pixels inside it at top and bottom and to the right of the
// animated picture. CreditsTick invalidates it; Paint works out its own clip rectangle, so a
// change to the layout has to be made in both.
pf::Rect CAboutDlg::CreditsArea(const pf::Rect& client) const {
    return pf::Rect{20 + m_frameWidth + 20, m_versionBottom + 13, client.right - 12,
                    m_versionBottom + m_panelHeight + client.top + 7};
}

void CAboutDlg::EraseCredits(pf::DC& dc, const pf::Rect& client) {
    pf::Brush background(m_background);
    dc.FillRect(client, &background);
    const pf::Rect panel{client.left + 10, m_versionBottom + 10, client.left + 10 + m_panelWidth,
                         m_versionBottom + 10 + m_panelHeight};
    pf::Brush black(0);
    dc.FillRect(panel, &black);
    // A sunken frame: white top and left, grey bottom and right.
    pf::Pen white(pf::ps::kSolid, 1, kWhite);
    pf::Pen grey(pf::ps::kSolid, 1, kGrey);
    const pf::Pen* old = dc.SelectPen(&white);
    // LineTo leaves out its end point, so the lines aim one pixel further. Grey is drawn second
    // and takes the two corners it shares with white.
    dc.MoveTo(panel.left - 1, panel.bottom);
    dc.LineTo(panel.left - 1, panel.top - 1);
    dc.LineTo(panel.right + 1, panel.top - 1);
    dc.SelectPen(&grey);
    dc.MoveTo(panel.right, panel.top - 1);
    dc.LineTo(panel.right, panel.bottom);
    dc.LineTo(panel.left - 2, panel.bottom);
    dc.SelectPen(old);
}

void CAboutDlg::Paint(pf::DC& dc) {
    const pf::Rect client = m_picture ? m_picture->GetClientRect() : GetClientRect();
    const int x0 = (client.Width() - m_mainWidth) / 2;
    const int y0 = (client.Height() - m_mainHeight) / 2;
    dc.SetBkMode(pf::kTransparent);
    dc.SetTextColor(kWhite);
    if (m_credits != 0) {
        // Erasing comes before the title and version are drawn, as it fills the whole client area.
        // It uses the m_versionBottom of the paint before.
        EraseCredits(dc, client);
        DrawBitmapAt(dc, m_frames[m_frame].get(), x0 + 20, m_versionBottom + 20);
        const pf::Rect area{x0 + 20 + m_frameWidth + 20, m_versionBottom + 13, client.right - 12,
                            m_versionBottom + m_panelHeight + client.top + 7};
        // Clipping cuts lines that are partly scrolled out, which would otherwise run over the
        // panel's frame. RestoreDC(-1) undoes the latest SaveDC and the clip with it.
        dc.SaveDC();
        dc.IntersectClipRect(area.left, area.top, area.right, area.bottom);
        DrawCredits(dc, area);
        dc.RestoreDC(-1);
    } else {
        DrawBitmapAt(dc, m_main.get(), x0, y0);
        // The picture's corner pixel becomes the fill colour behind the credits; an answer of
        // 0xFFFFFFFF leaves the earlier colour in place.
        const pf::ColorRef corner = dc.GetPixel(0, 0);
        if (corner != 0xFFFFFFFF) m_background = corner;
    }

    pf::Rect r = client;
    r.top += y0;
    r.bottom += y0;
    auto title = ArialFont(kTitleHeight, true);
    const pf::Font* oldFont = dc.SelectFont(title.get());
    const constexpr uint32_t kLine = pf::dt::kCenter | pf::dt::kSingleLine | pf::dt::kNoPrefix;
    pf::Rect line = r;
    dc.DrawText(GetKRLTitle(), line, kLine);
    // Has to be measured while the title font is still selected, as the version line starts where
    // the title ends.
    r.top += LineHeight(dc);
    auto version = ArialFont(kLineHeight, true);
    dc.SelectFont(version.get());
    line = r;
    dc.DrawText(VersionLine(GetKRLVersion(), GetKRLBuild()), line, kLine);
    m_versionBottom = r.top + LineHeight(dc);

    if (m_credits == 0) {
        auto notice = ArialFont(kLineHeight, false);
        dc.SelectFont(notice.get());
        const int height = LineHeight(dc);
        pf::Rect bottom{client.left + 5, client.top + 5, client.right - 5, client.bottom - 5};
        const uint32_t kBottomLine =
            pf::dt::kCenter | pf::dt::kBottom | pf::dt::kSingleLine | pf::dt::kNoPrefix;
        pf::Rect at = bottom;
        dc.DrawText(GetKRLTrademarks(), at, kBottomLine);
        bottom.bottom -= height;
        const std::vector<std::string> notices = SplitLines(GetKRLNotices());
        // Built upwards from the trademarks on the lowest line: of notices "A" and "B", B is drawn
        // first, one line above the trademarks, and A above B.
        for (auto it = notices.rbegin(); it != notices.rend(); ++it) {
            at = bottom;
            dc.DrawText(*it, at, kBottomLine);
            bottom.bottom -= height;
        }
    }
    dc.SelectFont(oldFont);
}

void CAboutDlg::DrawCredits(pf::DC& dc, const pf::Rect& area) {
    auto heading = ArialFont(16, true);
    auto name = ArialFont(-12, false);
    const pf::Font* old = dc.SelectFont(heading.get());
    int y = m_creditsY;
    bool anyVisible = false;
    for (const std::string& text : SplitLines(GetKRLCredits())) {
        if (y >= area.bottom) {
            anyVisible = true;  // lines below the area are still to come
            break;
        }
        // A leading blank or tab marks a name, drawn in the lighter font; other lines are
        // headings.
        const bool isName = !text.empty() && (text[0] == ' ' || text[0] == '\t');
        dc.SelectFont(isName ? name.get() : heading.get());
        const int height = LineHeight(dc);
        // A line counts until its bottom edge reaches the top of the area: with the top at 53 and
        // a height of 16, it counts at y 38 but no longer at 37.
        if (y + height > area.top) anyVisible = true;
        pf::Rect line{area.left, y, area.right, y + height};
        dc.DrawText(text, line, pf::dt::kLeft | pf::dt::kSingleLine | pf::dt::kNoPrefix);
        y += height;
    }
    // Every line has gone above the panel: the credits start again below.
    if (!anyVisible) m_creditsY = area.bottom;
    dc.SelectFont(old);
}

void CAboutDlg::CreditsTick() {
    if (m_credits == 0 || !m_picture) return;
    const pf::Rect client = m_picture->GetClientRect();
    const pf::Rect frame{20, m_versionBottom + 20, 20 + m_frameWidth,
                         m_versionBottom + 20 + m_frameHeight};
    m_picture->InvalidateRect(&frame, false);
    const pf::Rect credits = CreditsArea(client);
    m_picture->InvalidateRect(&credits, false);
    // Paints at once with the current frame and position, before they advance, so the first tick
    // shows frame 0. This paint may also set m_creditsY back to the bottom, and the step below
    // then counts from there.
    m_picture->UpdateWindow();
    m_creditsY -= 1;
    // Wraps from 29 to 0, which keeps the index inside m_frames.
    m_frame = (m_frame + 1) % kFrameCount;
}
