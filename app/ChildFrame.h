#pragma once
// The child window of a process document in the main frame. It opens
// maximised when no other child is open or the active one is maximised,
// puts the menu of its active page on the main frame (map 185, data 188,
// fields 186, scripts 187, protocol 315; the map menu for any other view)
// and tells the main frame which page kind is active, for its toolbars.
#include "platform/MdiFrame.h"

class CChildFrame : public pf::MdiChild {
public:
    static constexpr int kMapMenu = 185;
    static constexpr int kFieldsMenu = 186;
    static constexpr int kScriptsMenu = 187;
    static constexpr int kDataMenu = 188;
    static constexpr int kProtocolMenu = 315;

    // The menu id for the view's page kind.
    static int MenuIdOf(const pf::View* view);

    const pf::Menu* GetFrameMenu() const override;
    // The page menu `id` of the frame's application (the resource's when the
    // application keeps none).
    static const pf::Menu* FrameMenu(const pf::MdiChild& frame, int id);
    bool OpensMaximized() const override;
    void OnMDIActivate(bool active, pf::MdiChild* other) override;
    void OnActiveViewChanged() override;
    // The document's tabbed view answers the commands its pages leave.
    bool OnCmdMsg(int id, pf::CmdUI* ui) override;
    // Group windows: the document's group windows close before this
    // frame's views go (their pages show the document's shapes).
    void OnDestroyingFrame() override;
};
