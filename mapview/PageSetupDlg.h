#pragma once
// "Page Setup": the four margins, the print zoom (a percentage, or fit to
// one page), the page header and footer with their texts, and the page
// border of a process. The values go to the process and become the
// application's page-setup settings, written to the settings file at once.
// An OK that changes what the process stores marks the map modified.
// The caller tells the document's views (update hint 128) after OK.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Dialog.h"

class WfAppModel;
class WfBusProcess;

namespace pf {
class Font;
class View;
}  // namespace pf

class PageSetupDlg : public pf::Dialog {
public:
    static constexpr int kTemplateId = 203;
    static constexpr int kLeft = 1012;
    static constexpr int kRight = 1013;
    static constexpr int kTop = 1082;
    static constexpr int kBottom = 1011;
    static constexpr int kPrintZoom = 1280;
    static constexpr int kFitToPage = 1281;
    static constexpr int kPercent = 1282;
    static constexpr int kSpin = 1137;
    static constexpr int kHeaderOn = 1083;
    static constexpr int kHeaderText = 1014;
    static constexpr int kFooterOn = 1084;
    static constexpr int kFooterText = 1015;
    static constexpr int kBorderOn = 1085;
    static constexpr int kMarginsOutOfRange = 141;
    static constexpr int kMinPercent = 10;
    static constexpr int kMaxPercent = 400;

    // The calling view decides whether the zoom can be chosen (only the map
    // view prints at a zoom). The model may be null (no settings written).
    PageSetupDlg(pf::View* callingView, WfAppModel* model, WfBusProcess* process,
                 pf::Window* parent = nullptr);
    ~PageSetupDlg() override;

    // The step of the percent from the position and the direction.
    static int SpinStep(int position, int direction);

    bool OnInitDialog() override;
    void DoDataExchange(pf::DataExchange* dx) override;
    void OnOK() override;

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;
    bool OnNotify(pf::WParam wParam, pf::LParam lParam, pf::LResult* result) override;

private:
    void EnableZoom(bool enable);
    static std::string PercentText(int percent);

    int m_footerOn = 0;
    int m_borderOn = 0;
    int m_headerOn = 0;
    std::string m_bottom, m_footer, m_header, m_left, m_right, m_top;
    // 0 Print Zoom, 1 Fit to Page.
    int m_zoomChoice = 0;
    std::string m_percent;
    std::unique_ptr<pf::Font> m_font;
    WfBusProcess* m_process;
    WfAppModel* m_model;
    pf::View* m_view;
};
