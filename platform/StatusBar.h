#pragma once
// The status bar of a main frame: panes in the order of their indicators.
// The indicator 0 is the message pane (prompts and fly-by texts of menus and
// buttons show there); any other indicator is a pane whose width fits the
// indicator's string and whose text the program sets.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

class MdiFrame;
struct StatusBarImpl;

class StatusBar {
public:
    static constexpr int kIdleMessage = 59392;  // "Ready" in the message pane

    StatusBar();
    ~StatusBar();
    StatusBar(const StatusBar&) = delete;
    StatusBar& operator=(const StatusBar&) = delete;

    bool Create(MdiFrame& frame, int id);
    bool SetIndicators(const std::vector<int>& indicators);
    int GetId() const;
    int GetPaneCount() const;
    // The pane index of an indicator, -1 when none.
    int CommandToIndex(int indicator) const;
    bool SetPaneText(int index, std::string_view text);
    std::string GetPaneText(int index) const;
    void Show(bool show);
    bool IsVisible() const;

private:
    std::unique_ptr<StatusBarImpl> m_impl;
};

}  // namespace pf
