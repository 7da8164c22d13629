#pragma once
// A view that draws a strip of tabs along its top edge and shows exactly one
// page view under it; every page is a view of its own, a child window of the
// tab view. Switching pages goes through the document's update hints, so a
// page with an invalid pending edit can refuse to be left: hint 64 asks the
// page being hidden (a view refuses by RefuseSwitch), hint 32 announces the
// page being shown.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Font.h"
#include "platform/Pen.h"
#include "platform/View.h"

class CTabView : public pf::View {
public:
    using PageMaker = std::function<std::unique_ptr<pf::View>()>;

    static constexpr int kNextTab = 33050;      // Ctrl+F6
    static constexpr int kPreviousTab = 33051;  // Ctrl+Shift+F6
    static constexpr int kFirstPageId = 0xE901;
    static constexpr unsigned kHelpHitTest = 0x366;
    static constexpr unsigned kMenuChar = 0x0120;
    static constexpr unsigned kMenuCharClose = 0x10000;  // MNC_CLOSE in the high word
    static constexpr int kHintPageShown = 32;
    static constexpr int kHintPageHidden = 64;
    static constexpr uint32_t kPageStyle = 0x50800000;  // child, visible, border

    struct Tab {
        int width = 0;
        std::string label;
        pf::View* page = nullptr;
        char mnemonic = 0;
        int enabled = 1;
        int leftIndent = 0;
        int helpId = 0;
    };

    CTabView();
    ~CTabView() override;

    // Creates the tab and its page; null (and no tab) when the label is
    // null or the page cannot be made.
    virtual pf::View* AddTab(const PageMaker& page, pf::Document* document, const char* label,
                             int helpId, bool border, bool visible, int width, int leftIndent);
    // Shows the page of the tab; an index outside the tabs does nothing.
    virtual void SelectTab(int index);
    virtual void GetPageOffsets(int& x, int& y) const;
    virtual pf::View* CreatePage(const PageMaker& page, pf::Document* document, bool border,
                                 bool visible, int leftIndent);
    virtual void CreateTabFonts();
    virtual void DeleteTabFonts();

    int GetTabCount() const { return static_cast<int>(m_tabs.size()); }
    int GetCurrentTab() const { return m_currentTab; }
    pf::View* GetCurrentPage() const { return m_currentPage; }
    const Tab* GetTab(int index) const;
    // The tab under a point of the client area, -1 on none.
    int TabFromPoint(pf::Point point) const;
    // The help context of the tab under the point, or of the current tab.
    uint32_t HelpHitTest(pf::Point point) const;
    // Selects the enabled tab whose mnemonic is the character (letter case
    // ignored); true when there was one (a page's Alt+letter).
    bool SelectTabByMnemonic(unsigned ch);
    // A view of the document refuses to let the shown page go (answering
    // the hint 64).
    void RefuseSwitch() { m_switchRefused = 1; }

    void OnInitialUpdate() override;
    void OnActivateView(bool activate, pf::View* activated, pf::View* deactivated) override;
    void OnDraw(pf::DC& dc) override;
    bool OnCmdMsg(int id, pf::CmdUI* ui) override;

    static constexpr int kBorderWidth = 1;
    static constexpr int kTabHeight = 21;

protected:
    pf::LResult WindowProc(unsigned message, pf::WParam wParam, pf::LParam lParam) override;
    void OnSize(unsigned type, int cx, int cy) override;
    void OnLButtonDown(unsigned flags, pf::Point point) override;
    void OnSetFocus(pf::Window* oldWindow) override;
    // The page's own size: the client less the frame and the tab strip.
    void SizePage(pf::View& page, int leftIndent);

private:
    void MakeCurrentPageActive();

    int m_switchRefused = 0;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    // The strip: the tabs in order of creation and the current one (-1:
    // none; the running index while the tabs are made).
    std::vector<Tab> m_tabs;
    int m_currentTab = -1;
    int m_tabPosition = 0;
    std::unique_ptr<pf::Font> m_normalFont;
    std::unique_ptr<pf::Font> m_selectedFont;
    pf::Pen m_framePen;
    pf::Pen m_shadowPen;
    pf::Pen m_highlightPen;
    std::vector<std::unique_ptr<pf::View>> m_pages;
    pf::View* m_currentPage = nullptr;
    int m_drawingStyle = 0;
};
