#pragma once
// The two single-list forms of a link's General page, for a link that has a
// conditional, a rendezvous or a splitter at one end (that end names no act
// or state of its own):
// - LnkFromDlg, for a link into one of them: the origin end, the stop flag
//   and, unless the target is a conditional, the link's condition;
// - LnkToDlg, for a link out of one of them: the target end and the
//   condition (a conditional's branch condition, or the link's own).
#include <cstdint>
#include <string>

#include "pages/LinkActListBox.h"
#include "pages/LinkPage.h"

class LnkFromDlg : public LinkPage {
public:
    static constexpr int kTemplateId = 243;

    LnkFromDlg(ShapeView* view, MapLink* shape);

    bool OnInitDialog() override;
    void DoDataExchange(pf::DataExchange* dx) override;
    void OnOK() override;
    void ApplyChanges();

    LinkActListBox& GetOriginList() { return m_originList; }

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;

private:
    bool TargetIsConditional() const;
    void TouchAndCheck();
    void StopCheckVisibility();

    int m_originIndex = -1;
    int m_stop = 0;
    int m_conditional = 0;
    std::string m_condition;
    int m_originRadio = -1;
    std::string m_originName;
    LinkActListBox m_originList;
};

class LnkToDlg : public LinkPage {
public:
    static constexpr int kTemplateId = 244;

    // With the link's condition and its else mark (the link is the else
    // branch of the conditional it leaves).
    LnkToDlg(ShapeView* view, MapLink* shape, const std::string& condition, int32_t elseBranch);

    bool OnInitDialog() override;
    void DoDataExchange(pf::DataExchange* dx) override;
    void OnOK() override;
    // Writes the condition part whenever the page was filled, the target end
    // only when it changed.
    void ApplyChanges();
    void OnChange();

    LinkActListBox& GetTargetList() { return m_targetList; }

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;

private:
    bool OriginIsConditional() const;

    int m_targetIndex = -1;
    std::string m_condition;
    std::string m_targetName;
    int m_conditional = 0;
    int m_targetRadio = -1;
    int32_t m_else = 0;
    LinkActListBox m_targetList;
};
