#pragma once
// The property sheet of a link: its caption and first page follow the kinds
// of the link's ends, the "Styles" page comes last, and after OK every page
// is applied in order and the process marked modified; property changes
// cannot be undone, so the undo history goes.
#include <cstdint>
#include <memory>

class LnkActDataDlg;
class LnkFromDlg;
class LnkGeneralDlg;
class LnkStylesDlg;
class LnkToDlg;
class MapLink;
class ShapeView;
class WfLink;
namespace pf {
class PropertyPage;
class Window;
}  // namespace pf

class LinkSheet {
public:
    static constexpr int32_t kTargetCaption = 183;  // "Target Link Properties"
    static constexpr int32_t kOriginCaption = 184;  // "Origin Link Properties"
    static constexpr int32_t kLinkCaption = 185;    // "Link Properties"

    enum class FirstPage { kGeneral, kFrom, kTo };
    // Out of a conditional, rendezvous or splitter: the target page; else
    // into one: the origin page; else the page of both ends (a wide sheet).
    static FirstPage FirstPageFor(WfLink* link);
    static int32_t CaptionFor(FirstPage page);

    LinkSheet(ShapeView* view, MapLink* shape);
    ~LinkSheet();

    FirstPage GetFirstPageKind() const { return m_kind; }
    pf::PropertyPage* GetFirstPage() const;
    LnkGeneralDlg* GetGeneralPage() const { return m_general.get(); }
    LnkFromDlg* GetFromPage() const { return m_from.get(); }
    LnkToDlg* GetToPage() const { return m_to.get(); }
    LnkActDataDlg* GetActDataPage() const { return m_actData.get(); }
    LnkStylesDlg* GetStylesPage() const { return m_styles.get(); }

    // Runs the sheet over the parent: start page 0 opens the page last
    // shown, n > 0 the page n - 1. Answers the sheet's result; 0 and nothing
    // shown when the link stands outside a group and the view's selection
    // is not this one shape.
    int Run(pf::Window* parent, int32_t startPage);

private:
    ShapeView* m_view;
    MapLink* m_shape;
    WfLink* m_link;
    FirstPage m_kind;
    std::unique_ptr<LnkGeneralDlg> m_general;
    std::unique_ptr<LnkFromDlg> m_from;
    std::unique_ptr<LnkToDlg> m_to;
    std::unique_ptr<LnkActDataDlg> m_actData;
    std::unique_ptr<LnkStylesDlg> m_styles;
};
