#pragma once
// "General" of a link between two anchors of which neither is a conditional,
// a rendezvous or a splitter: the act or state at each end, chosen from two
// lists with a preview of the link between them, the stop flag and the
// condition under which the link is taken.
#include <cstdint>
#include <memory>
#include <string>

#include "pages/LinkActListBox.h"
#include "pages/LinkPage.h"
#include "pages/LinkPreviewStatic.h"

class LnkGeneralDlg : public LinkPage {
public:
    static constexpr int kTemplateId = 242;

    // Without a link: the page opens empty and writes nothing.
    LnkGeneralDlg();
    LnkGeneralDlg(ShapeView* view, MapLink* shape);
    ~LnkGeneralDlg() override;

    bool OnInitDialog() override;
    void DoDataExchange(pf::DataExchange* dx) override;
    void OnOK() override;
    // Writes the page into the link; nothing before it was filled or when
    // nothing changed.
    void ApplyChanges();

    LinkActListBox& GetOriginList() { return m_originList; }
    LinkActListBox& GetTargetList() { return m_targetList; }
    LinkPreviewStatic* GetPreview() { return m_preview.get(); }

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;
    void OnMeasureItem(int id, pf::MeasureItemInfo* info) override;

private:
    void SelectionChanged(bool target);
    void ModeChanged(bool target);
    void StopCheckVisibility();
    pf::ColorRef LineColour(const std::string& originText, const std::string& targetText) const;

    int m_targetIndex = -1;
    int m_originIndex = -1;
    int m_stop = 0;
    int m_conditional = 0;
    std::string m_condition;
    int m_originRadio = -1;
    int m_targetRadio = -1;
    std::string m_originName;
    std::string m_targetName;
    std::unique_ptr<LinkPreviewStatic> m_preview;
    LinkActListBox m_originList;
    LinkActListBox m_targetList;
};
