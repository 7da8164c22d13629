#pragma once
// "Flow" (dialog 321 for a workflow loop, 322 for a component icon, 323 for
// a rendezvous): whether the anchor, when it is done, returns to its
// parent, and whether it then advances the parent or enables its
// continuation. Mode 0 no return, 1 advance, 2 enable continuation.
#include <cstdint>
#include <memory>

#include "platform/PropertySheet.h"

class MapAnchor;

class ReturnLinkDlg : public pf::PropertyPage {
public:
    enum Control { kReturn = 1055, kAdvance = 1042, kEnable = 1043 };
    // The dialog of the shape's kind.
    static int TemplateFor(const MapAnchor* shape);

    // `pageIndex`: the page's place in its sheet, recorded as the shape's
    // start page when the page becomes active.
    ReturnLinkDlg(MapAnchor* shape, int32_t pageIndex);
    ~ReturnLinkDlg() override;

    int32_t ApplyChanges();
    int GetReturnFlag() const { return m_return; }
    int GetRadioIndex() const { return m_radio; }

    void DoDataExchange(pf::DataExchange* dx) override;
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnSetActive() override;
    bool OnKillActive() override;

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;

private:
    void UpdateRadios();

    MapAnchor* m_shape;  // not owned
    int32_t m_pageIndex;
    std::unique_ptr<pf::Font> m_font;
    bool m_initialized = false;
    bool m_dirty = false;
    int m_return = 0;
    int m_radio = -1;
};
