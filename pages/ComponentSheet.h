#pragma once
// The sheets of the process component icon and of the rendezvous, which
// their shapes ask for through the view's ShapeSheets:
// - `ComponentSheet`: "%s Properties" with General, Styles and Flow; after
//   OK the three pages are applied in that order.
// - `RendezvousSheet`: "Rendezvous Properties" with General, and Flow only
//   for a single rendezvous; it opens on the page the shape showed last.
// - `ComponentSheets`: the ShapeSheets that runs both and asks every other
//   sheet of the sheets handed to it.
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/VString.h"
#include "shapes/ShapeHost.h"

class LinkError;
class PCGeneralPP;
class PCStylesPP;
class RndzvsStylesPP;
class ReturnLinkDlg;
namespace pf {
class Window;
}

class ComponentSheet {
public:
    ComponentSheet(ShapeView* view, MapIcon* shape, const VString& caption);
    ~ComponentSheet();

    PCGeneralPP* GetGeneralPage() const { return m_general.get(); }
    PCStylesPP* GetStylesPage() const { return m_styles.get(); }
    ReturnLinkDlg* GetFlowPage() const { return m_flow.get(); }
    // The sheet is for this script error of the component (the error
    // list's): it opens on General with the caret on the error's line.
    void SetShownError(const LinkError* error);

    // Runs the sheet over the parent on the page of that index; true for
    // OK, after the pages were applied.
    bool Run(pf::Window* parent, int32_t startPage);

private:
    VString m_caption;
    std::unique_ptr<PCGeneralPP> m_general;
    std::unique_ptr<PCStylesPP> m_styles;
    std::unique_ptr<ReturnLinkDlg> m_flow;
    bool m_forError = false;
};

class RendezvousSheet {
public:
    static constexpr int32_t kCaption = 228;  // "Rendezvous Properties"

    RendezvousSheet(ShapeView* view, MapRendezvous* shape, bool withFlow);
    ~RendezvousSheet();

    RndzvsStylesPP* GetGeneralPage() const { return m_general.get(); }
    ReturnLinkDlg* GetFlowPage() const { return m_flow.get(); }

    // True for OK, with the page's trigger (0 any, 1 all); the Flow page is
    // applied when it was shown.
    bool Run(pf::Window* parent, int32_t& trigger);

private:
    MapRendezvous* m_shape;  // not owned
    std::unique_ptr<RndzvsStylesPP> m_general;
    std::unique_ptr<ReturnLinkDlg> m_flow;
};

class ComponentSheets : public ChainedSheets {
public:
    // others: the application's other sheets (not owned; may be null, and
    // then they are not offered). parent: the sheets' parent window.
    explicit ComponentSheets(ShapeSheets* others, pf::Window* parent = nullptr)
        : ChainedSheets(others), m_parent(parent) {}

    bool RunComponentSheet(ShapeView* view, MapIcon* shape, const VString& caption,
                           int32_t startPage) override;
    bool RunRendezvousSheet(ShapeView* view, MapRendezvous* shape,
                            const std::vector<MapRendezvous*>& list, int32_t& trigger) override;

private:
    pf::Window* m_parent;
};
