#pragma once
// The printed-text writer: running text on printed pages, the way a teletype
// writes. It writes at a current position, wraps lines at word boundaries,
// advances to tab stops, draws rules and starts new pages with their frame,
// header and footer. The tables, form specifications, scripts, protocol
// settings and the process report print through it.
//
// It draws on the drawing port of the application's printer settings object
// and shows the page number in the print abort dialog; both stand above this
// layer and reach it through the two interfaces below.
#include <cstdint>
#include <memory>

#include "foundation/VObject.h"

class VFont;
class VPort;

namespace pf {
class DC;
}

// What the writer asks of the application's printer settings object.
class PagePrinter {
public:
    virtual ~PagePrinter() = default;
    // The printer's drawing port, open on the printer's device context.
    virtual VPort* GetPort() = 0;
    // In device pixels.
    virtual void GetMarginPixels(int32_t* left, int32_t* right, int32_t* top,
                                 int32_t* bottom) const = 0;
    virtual void GetPageSizePixels(int32_t* width, int32_t* height) const = 0;
    // The font's size times the print scale, at least 1 point.
    virtual void ScaleFont(VFont* font) = 0;
    // The height in device pixels the header (footer) takes, 0 when off.
    virtual int32_t PrintHeader(pf::DC* dc) = 0;
    virtual int32_t PrintFooter(pf::DC* dc) = 0;
    // The frame of the finished page with its header and footer.
    virtual void DrawPageFrame(int32_t page, int32_t headerHeight, int32_t footerHeight) = 0;
    virtual void ComputeMarginPixels() = 0;
};

// The print abort dialog.
class PrintProgress {
public:
    virtual ~PrintProgress() = default;
    // Shows the number of the page being printed.
    virtual void SetPage(int32_t page) = 0;
};

class TTY : public VObject {
    QUARVIN_DECLARE_CLASS(TTY)

public:
    // Neither is owned. The writer starts at the top left of page 1.
    TTY(PagePrinter* printer, PrintProgress* abortDialog);
    // Made by class name: a writer with no printer draws nothing.
    TTY() : TTY(nullptr, nullptr) {}
    ~TTY() override;
    TTY(const TTY&) = delete;
    TTY& operator=(const TTY&) = delete;

    int32_t Free() override;

    // One line, wrapped at the right margin; continuation lines start at
    // the same x.
    virtual void WriteWrapped(const char* text);
    virtual void NoOp(int32_t value);
    // Lines of the text (CR LF separated) from the current position; with
    // newline the line is ended (answers NewLine's), else x moves on by the
    // text's width (answered).
    virtual int32_t Write(const char* text, bool newline);
    // Ends the page; a next one starts unless it was the last. Answers 0.
    virtual int32_t NewPage(bool last);
    // Answers the line height.
    virtual int32_t NewLine();
    // The next stop of the width of "WWWWWWWWWWWWWW:", of n times "WWWW",
    // of n times "WW"; an x on a stop stays.
    virtual void Tab();
    virtual void TabBy(int32_t n);
    virtual void TabByPair(int32_t n);
    // A grey line across the page at the current line, then NewLine.
    virtual void Rule();

    // The names the data, forms and settings views call them by.
    int32_t WriteText(const char* text, int32_t, int32_t, bool newline, int32_t) {
        return Write(text, newline);
    }
    void TabTo(int32_t n) { TabByPair(n); }
    void TabToColumn(int32_t n) { TabBy(n); }
    int32_t EndPage(bool last) { return NewPage(last); }

    int32_t GetX() const { return m_x; }
    int32_t GetY() const { return m_y; }
    int32_t GetPage() const { return m_page; }
    int32_t GetHeaderHeight() const { return m_headerHeight; }
    int32_t GetFooterHeight() const { return m_footerHeight; }
    VFont* GetFont() const { return m_font.get(); }

private:
    int32_t Width(const char* text) const;
    int32_t LineHeight() const;
    void TabStop(int32_t width);
    void DrawAt(const char* text, size_t length);
    void NewLineKeepingX();
    void NewPageKeepingX();

    PagePrinter* m_printer = nullptr;
    VPort* m_port = nullptr;
    std::unique_ptr<VFont> m_font;
    PrintProgress* m_abortDialog = nullptr;
    int32_t m_pageWidth = 0;
    int32_t m_pageHeight = 0;
    int32_t m_top = 0;
    int32_t m_bottom = 0;
    int32_t m_left = 0;
    int32_t m_right = 0;
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_page = 1;
    int32_t m_headerHeight = 0;
    int32_t m_footerHeight = 0;
};
