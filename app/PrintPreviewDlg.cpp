/*
 * Shows a printer's output page by page inside a dialog. OnInitDialog starts the preview, creates
 * the child window below the buttons and calls ShowPage, which renders one page into m_image,
 * updates the text and buttons and invalidates the child. The child's paint handler calls back
 * into PaintPage, which scales the kept image, so a repaint needs no new rendering.
 */
#include "app/PrintPreviewDlg.h"

#include <algorithm>
#include <cstdio>

#include "mapview/MapPrinter.h"
#include "platform/Brush.h"
#include "platform/DC.h"
#include "platform/Gdi.h"
#include "platform/Resources.h"

namespace {
constexpr int kMargin = 6;
constexpr pf::ColorRef kDesk = 0x808080;
constexpr pf::ColorRef kPaper = 0xFFFFFF;
constexpr int kShadow = 3;
}  // namespace

// The area under the buttons where the page is drawn.
class CPrintPreviewDlg::PageWindow : public pf::Window {
public:
    explicit PageWindow(CPrintPreviewDlg& dialog) : m_dialog(dialog) {}

protected:
    void OnPaint() override {
        std::unique_ptr<pf::DC> dc = pf::DC::ForSurface(GetSurface());
        if (!dc) return;
        const pf::Rect client = GetClientRect();
        m_dialog.PaintPage(*dc, client.right, client.bottom);
    }

private:
    CPrintPreviewDlg& m_dialog;
};

CPrintPreviewDlg::CPrintPreviewDlg(pf::Window* parent, MapPrinter& printer)
    : pf::Dialog(kTemplateId, parent), m_preview(printer), m_printer(printer) {}

CPrintPreviewDlg::~CPrintPreviewDlg() {
    // Destroyed here, while the members the child window paints from still exist.
    if (IsWindow()) DestroyWindow();
    // The preview ends with itself.
    m_image.reset();
}

pf::Window* CPrintPreviewDlg::GetPageWindow() const {
    return m_window.get();
}

int CPrintPreviewDlg::GetLastPage() const {
    // A preview of all pages is told of a range without end; the printer's
    // pages end it.
    const int printed = static_cast<int>(m_printer.GetPages().size());
    // With an endless range and 3 printed pages this gives 3; with a range ending at 2 it gives 2.
    return std::min(m_preview.LastPage(), printed);
}

bool CPrintPreviewDlg::OnInitDialog() {
    pf::Dialog::OnInitDialog();
    pf::PrintInfo info;
    info.preview = true;
    m_started = m_preview.Start(info);
    // Converts the strip's height of 22 dialog units to pixels, so the page area starts below the
    // buttons whatever the dialog's font.
    const pf::Rect buttons = MapDialogRect(pf::Rect{0, 0, 4, 22});
    pf::Rect area = GetClientRect();
    area.top = buttons.bottom;
    m_window = std::make_unique<PageWindow>(*this);
    m_window->Create(this, 0, area, pf::ws::kChild | pf::ws::kVisible);
    ShowPage(m_started ? GetFirstPage() : 0);
    return true;
}

void CPrintPreviewDlg::ShowPage(int page) {
    m_page = page;
    m_image = m_started && page > 0 ? m_preview.RenderPage(page) : nullptr;
    // Page 0 stands for no page: after a failed start or rendering the text is empty, Next is off
    // and PaintPage draws the desk alone.
    if (!m_image) m_page = 0;
    const int last = GetLastPage();
    std::string text;
    if (m_page > 0) {
        const std::string format = pf::LoadString(kPageFormat);
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, format.c_str(), m_page, last);
        text = buffer;
    }
    SetDlgItemText(kPageText, text);
    if (pf::Window* next = GetDlgItem(kNext)) next->EnableWindow(m_page > 0 && m_page < last);
    if (pf::Window* previous = GetDlgItem(kPrevious))
        previous->EnableWindow(m_page > GetFirstPage());
    if (m_window) m_window->Invalidate();
}

void CPrintPreviewDlg::PaintPage(pf::DC& dc, int width, int height) {
    pf::Brush desk(kDesk);
    dc.FillRect(pf::Rect{0, 0, width, height}, &desk);
    if (!m_image) return;
    const int pageWidth = std::max(m_image->GetDeviceCaps(pf::caps::kHorzRes), 1);
    const int pageHeight = std::max(m_image->GetDeviceCaps(pf::caps::kVertRes), 1);
    // The whole page, as large as the area lets it be.
    const int roomWidth = std::max(width - 2 * kMargin, 1);
    const int roomHeight = std::max(height - 2 * kMargin, 1);
    // Fits the width first, then the height if the result is too tall. A page of 850 by 1100 in an
    // area of 412 by 312 has room for 400 by 300: width 400 would need height 517, so the height
    // becomes 300 and the width 231.
    int w = roomWidth;
    int h = static_cast<int>(static_cast<long long>(pageHeight) * w / pageWidth);
    if (h > roomHeight) {
        h = roomHeight;
        w = static_cast<int>(static_cast<long long>(pageWidth) * h / pageHeight);
    }
    const int x = (width - w) / 2;
    const int y = (height - h) / 2;
    pf::Brush shadow(0);
    // Drawn before the paper, which covers it except for a strip of kShadow pixels at the right
    // and bottom.
    dc.FillRect(pf::Rect{x + kShadow, y + kShadow, x + w + kShadow, y + h + kShadow}, &shadow);
    pf::Brush paper(kPaper);
    dc.FillRect(pf::Rect{x, y, x + w, y + h}, &paper);
    // The printer's page is many times the size of the picture: its thin
    // lines (links, frames) stay only when the shrinking averages.
    const int oldMode = dc.SetStretchBltMode(pf::kStretchHalftone);
    dc.StretchBlt(x, y, w, h, m_image.get(), 0, 0, pageWidth, pageHeight, pf::rop3::kSrcCopy);
    dc.SetStretchBltMode(oldMode);
}

bool CPrintPreviewDlg::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    switch (pf::LoWord(wParam)) {
        case kNext:
            // Repeats the button's condition, so a command arriving while Next is off does not
            // move the page.
            if (m_page > 0 && m_page < GetLastPage()) ShowPage(m_page + 1);
            return true;
        case kPrevious:
            if (m_page > GetFirstPage()) ShowPage(m_page - 1);
            return true;
        default:
            return pf::Dialog::OnCommand(wParam, lParam);
    }
}
