#pragma once
// Print Preview: the pages the application's printer would print of the
// map it is pointed at, one at a time, drawn to the scale of the window,
// with Next Page, Prev Page and Close.
#include <memory>

#include "platform/Dialog.h"
#include "platform/PrintJob.h"

class MapPrinter;
namespace pf {
class DC;
}

class CPrintPreviewDlg : public pf::Dialog {
public:
    static constexpr int kTemplateId = 29180;
    static constexpr int kNext = 1001;
    static constexpr int kPrevious = 1002;
    static constexpr int kPageText = 1003;
    static constexpr int kPageFormat = 29181;

    CPrintPreviewDlg(pf::Window* parent, MapPrinter& printer);
    ~CPrintPreviewDlg() override;

    bool OnInitDialog() override;
    int GetPage() const { return m_page; }
    int GetFirstPage() const { return m_preview.FirstPage(); }
    int GetLastPage() const;
    // The window the page is drawn in.
    pf::Window* GetPageWindow() const;
    // Draws the page shown into the context, scaled into the area.
    void PaintPage(pf::DC& dc, int width, int height);

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;

private:
    class PageWindow;
    void ShowPage(int page);

    pf::PrintPreview m_preview;
    MapPrinter& m_printer;
    bool m_started = false;
    int m_page = 0;
    std::unique_ptr<pf::DC> m_image;
    std::unique_ptr<PageWindow> m_window;
};
