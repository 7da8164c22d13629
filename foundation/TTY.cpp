#include "foundation/TTY.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "foundation/VFont.h"
#include "foundation/VPen.h"
#include "foundation/VPort.h"
#include "platform/DC.h"
#include "platform/Gdi.h"

QUARVIN_IMPLEMENT_CLASS(TTY, VObject)
PF_REGISTER_CREATABLE(TTY, VObject)

TTY::TTY(PagePrinter* printer, PrintProgress* abortDialog)
    : m_printer(printer), m_abortDialog(abortDialog) {
    if (m_printer != nullptr) {
        m_port = m_printer->GetPort();
        m_printer->GetMarginPixels(&m_left, &m_right, &m_top, &m_bottom);
        m_printer->GetPageSizePixels(&m_pageWidth, &m_pageHeight);
    }
    m_font = std::make_unique<VFont>("Arial", 10);
    if (m_printer != nullptr) m_printer->ScaleFont(m_font.get());
    if (m_port != nullptr) m_port->SetFont(m_font.get());
    if (m_printer != nullptr) {
        pf::DC* dc = m_port != nullptr ? m_port->GetDC() : nullptr;
        m_headerHeight = m_printer->PrintHeader(dc);
        m_footerHeight = m_printer->PrintFooter(dc);
    }
    m_page = 1;
    m_x = 0;
    m_y = 0;
}

TTY::~TTY() {
    // The port gives its default font back when the font goes.
    m_font.reset();
}

int32_t TTY::Free() {
    delete this;
    return 1;
}

int32_t TTY::Width(const char* text) const {
    int32_t width = 0;
    if (m_port != nullptr) m_port->GetTextSize(text, &width, nullptr);
    return width;
}

int32_t TTY::LineHeight() const {
    int32_t height = 0;
    if (m_port != nullptr) m_port->GetTextSize("a", nullptr, &height);
    return height;
}

void TTY::DrawAt(const char* text, size_t length) {
    if (m_port == nullptr) return;
    const std::string line(text, length);
    m_port->DrawText(line.c_str(), m_left + m_x, m_headerHeight + m_top + m_y);
}

void TTY::NoOp(int32_t) {}

void TTY::WriteWrapped(const char* text) {
    if (text == nullptr) return;
    std::string_view rest(text);
    while (!rest.empty()) {
        const int32_t available = m_pageWidth - m_right - m_left - m_x;
        const std::string whole(rest);
        if (Width(whole.c_str()) <= available) {
            DrawAt(whole.data(), whole.size());
            return;
        }
        // The longest prefix that fits.
        size_t fits = 0;
        std::string prefix;
        for (size_t i = 0; i < rest.size(); ++i) {
            prefix.push_back(rest[i]);
            if (Width(prefix.c_str()) > available) break;
            fits = i + 1;
        }
        if (fits == 0) {
            // Not even the first character fits where the line stands (a
            // label or a tab reached the right margin): the text goes on at
            // the left margin of the next line rather than being lost or
            // printed one character a line past the margin. A page narrower
            // than one character prints nothing of it.
            if (m_x <= 0) return;
            NewLine();
            continue;
        }
        // Break after the last space before the first character that does
        // not fit, unless that space is the text's first character.
        size_t length = fits;
        for (size_t i = std::min(fits, rest.size() - 1); i > 0; --i) {
            if (rest[i] == ' ') {
                length = i + 1;
                break;
            }
        }
        DrawAt(rest.data(), length);
        NewLineKeepingX();
        rest.remove_prefix(length);
    }
}

int32_t TTY::Write(const char* text, bool newline) {
    if (text == nullptr) text = "";
    if (m_y == 0 && m_abortDialog != nullptr) m_abortDialog->SetPage(m_page);
    int32_t width = 0;
    int32_t height = 0;
    if (m_port != nullptr) m_port->GetTextSize(text, &width, &height);

    std::string_view rest(text);
    while (true) {
        const size_t feed = rest.find('\n');
        std::string_view line = rest.substr(0, feed);
        // The carriage return of the line's CR LF pair is not printed; a
        // bare line feed keeps the line's last character.
        if (feed != std::string_view::npos && !line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (m_headerHeight + m_footerHeight + m_top + m_bottom + m_y + height > m_pageHeight) {
            NewPageKeepingX();
        }
        WriteWrapped(std::string(line).c_str());
        if (feed == std::string_view::npos) break;
        NewLineKeepingX();
        rest.remove_prefix(feed + 1);
    }
    if (newline) return NewLine();
    m_x += width;
    return width;
}

int32_t TTY::NewLine() {
    const int32_t height = LineHeight();
    m_y += height;
    if (m_headerHeight + m_footerHeight + m_top + m_bottom + 3 * height + m_y > m_pageHeight) {
        NewPage(false);
    }
    m_x = 0;
    return height;
}

void TTY::NewLineKeepingX() {
    const int32_t x = m_x;
    NewLine();
    m_x = x;
}

void TTY::NewPageKeepingX() {
    const int32_t x = m_x;
    NewPage(false);
    m_x = x;
}

int32_t TTY::NewPage(bool last) {
    if (m_printer != nullptr) m_printer->DrawPageFrame(m_page, m_headerHeight, m_footerHeight);
    ++m_page;
    if (m_port != nullptr) {
        const int32_t underHeader = m_headerHeight + m_top;
        const int32_t overFooter = m_pageHeight - m_bottom - m_footerHeight;
        m_port->MoveTo(m_left, underHeader);
        m_port->LineTo(m_pageWidth - m_right, underHeader);
        m_port->MoveTo(m_left, overFooter);
        m_port->LineTo(m_pageWidth - m_right, overFooter);
    }
    m_y = 0;
    m_x = 0;
    pf::DC* dc = m_port != nullptr ? m_port->GetDC() : nullptr;
    if (dc != nullptr) dc->EndPage();
    if (!last) {
        if (dc != nullptr) {
            dc->StartPage();
            dc->SetMapMode(pf::mm::kText);
            dc->SetTextColor(pf::Rgb(0, 0, 0));
        }
        if (m_printer != nullptr) m_printer->ComputeMarginPixels();
    }
    if (m_port != nullptr) m_port->SetFont(m_font.get());
    return 0;
}

void TTY::TabStop(int32_t width) {
    // A stop width of 0 (no font, or n of 0) has no next stop.
    if (width <= 0) return;
    const int32_t k = std::max<int32_t>(1, (m_x + width - 1) / width);
    m_x = k * width;
}

void TTY::Tab() {
    TabStop(Width("WWWWWWWWWWWWWW:"));
}

void TTY::TabBy(int32_t n) {
    TabStop(n * Width("WWWW"));
}

void TTY::TabByPair(int32_t n) {
    TabStop(n * Width("WW"));
}

void TTY::Rule() {
    VPen grey(1, pf::ps::kSolid, pf::Rgb(127, 127, 127));
    if (m_port != nullptr) {
        m_port->SetPen(&grey);
        const int32_t top = m_headerHeight + m_top + m_y;
        m_port->MoveTo(m_left, top);
        m_port->LineTo(m_pageWidth - m_right, top);
    }
    NewLine();
    if (m_port != nullptr) m_port->SetPen(nullptr);
}
