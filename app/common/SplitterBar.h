#pragma once
// The thin bar between two panes of a view. The user drags it: a dark line
// follows the mouse, held within the limits the view set, and on release the
// bar moves there (unless it would stick out of the view) and tells its
// parent (wm::kCommand, its id, code 1, the bar), which lays out the panes.
#include <cstdint>
#include <memory>

#include "platform/CursorResource.h"
#include "platform/Window.h"

namespace splitter {
// Style bits: the bar's kind and look.
constexpr uint32_t kHorizontal = 0x01;  // dragged up and down
constexpr uint32_t kVerticalLook = 0x02;
constexpr uint32_t kBlack = 0x04;
constexpr uint32_t kGrey3D = 0x08;
constexpr uint32_t kEdgeLines = 0x10;
constexpr uint32_t kTriangle = 0x20;
// Commands to the bar (the low word of wm::kCommand's wParam).
constexpr unsigned kSetStyle = 0x400;   // lParam: the style
constexpr unsigned kGetRect = 0x401;    // lParam: Rect* receiving the bar in parent coordinates
constexpr unsigned kGetLimits = 0x402;  // lParam: Rect* receiving the limits; answers HasLimits
constexpr unsigned kMoved = 1;          // the notification code
constexpr int kNoLimit = 0xFFFF;
// The cursors the bar shows (resource numbers of the program).
constexpr int kCursorUpDown = 175;
constexpr int kCursorLeftRight = 176;
}  // namespace splitter

class SplitterBar : public pf::Window {
public:
    SplitterBar();
    ~SplitterBar() override;

    bool Create(uint32_t style, const pf::Rect& rect, pf::Window* parent, int id);
    void SetLimits(int left, int top, int right, int bottom);
    void GetLimits(pf::Rect& limits) const;
    bool HasLimits() const;
    uint32_t GetBarStyle() const { return m_style; }
    // The cursor the bar shows now: 0 the arrow, else the resource number.
    int CursorShown() const { return m_cursor; }

    pf::LResult WindowProc(unsigned message, pf::WParam wParam, pf::LParam lParam) override;

protected:
    bool OnSetCursor(pf::Window* window, unsigned hitTest, unsigned message) override;
    void OnPaint() override;
    void OnLButtonDown(unsigned flags, pf::Point point) override;
    void OnMouseMove(unsigned flags, pf::Point point) override;
    void OnLButtonUp(unsigned flags, pf::Point point) override;

private:
    bool Horizontal() const { return (m_style & splitter::kHorizontal) != 0; }
    pf::Rect BarInParent() const;
    int Hold(int position) const;
    pf::Rect TrackLine() const;
    void InvertLine();

    int m_trackPosition = 0;
    int m_grabOffset = 0;
    int m_cursor = 0;
    // The bar's two cursors, loaded when the bar is made.
    std::unique_ptr<pf::Cursor> m_upDown;
    std::unique_ptr<pf::Cursor> m_leftRight;
    int m_limitLeft = splitter::kNoLimit;
    int m_limitTop = splitter::kNoLimit;
    int m_limitRight = splitter::kNoLimit;
    int m_limitBottom = splitter::kNoLimit;
    uint32_t m_style = 0;
};
