#pragma once
// "General" (dialog 269) of a rendezvous: whether it triggers its outgoing
// link when any incoming link is active or only when all are.
#include <cstdint>
#include <memory>

#include "platform/PropertySheet.h"

class MapRendezvous;
class ShapeView;
class WfRendezvous;

class RndzvsStylesPP : public pf::PropertyPage {
public:
    static constexpr int kTemplateId = 269;
    enum Control { kAny = 1166, kAll = 1167 };

    RndzvsStylesPP(ShapeView* view, MapRendezvous* shape, WfRendezvous* rendezvous);
    ~RndzvsStylesPP() override;

    // Sets the rendezvous's trigger and redraws its shape; only once the
    // page was shown and a button was clicked.
    int32_t ApplyChanges();
    // 0 any incoming link, 1 all.
    int GetMode() const { return m_mode; }
    bool IsStarted() const { return m_started; }

    void DoDataExchange(pf::DataExchange* dx) override;
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnSetActive() override;
    bool OnKillActive() override;

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;

private:
    ShapeView* m_view;           // not owned
    MapRendezvous* m_shape;      // not owned
    WfRendezvous* m_rendezvous;  // not owned
    std::unique_ptr<pf::Font> m_font;
    int m_mode = 0;
    bool m_started = false;
    bool m_dirty = false;
};
