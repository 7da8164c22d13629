#pragma once
// The Toolbars dialog: one line per toolbar with a check box; a change of a
// check shows or hides the bar at once (there is no OK step). The view
// toolbars' lines say on which page they are available.
#include <memory>

#include "platform/Dialog.h"
#include "platform/ListBox.h"

class CMainFrame;
class VBitMap;

// An owner-drawn list whose lines carry a check box in a 20-pixel column at
// their left. Item data: the toolbar index in the high 16 bits, the check
// (1 = checked) in the low 16 bits. A click into the box or a release of the
// space bar flips the check of the line and tells the parent with
// notification kCheckChanged.
class ToolbarCheckListBox : public pf::ListBox {
public:
    static constexpr unsigned kCheckChanged = 408;
    static constexpr int kCheckColumn = 20;
    static constexpr int kBitmap = 293;

    ToolbarCheckListBox();
    ~ToolbarCheckListBox() override;
    void DrawItem(pf::DrawItemInfo* info) override;
    int LineHeight();

protected:
    void OnLButtonDown(unsigned flags, pf::Point point) override;
    void OnKeyUp(unsigned key, unsigned repeat, unsigned flags) override;

private:
    void Flip(int index);
    // The dialog's font, in which the lines are drawn and measured.
    const pf::Font* LineFont() const;
    std::unique_ptr<VBitMap> m_checks;
};

class CToolbarsDlg : public pf::Dialog {
public:
    static constexpr int kTemplate = 294;
    static constexpr int kList = 1230;
    static constexpr int kCommentLabel = 1331;
    static constexpr int kComment = 1332;

    explicit CToolbarsDlg(CMainFrame& frame);
    ToolbarCheckListBox& List() { return m_list; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;

private:
    void ShowComment(int index);
    CMainFrame& m_frame;
    ToolbarCheckListBox m_list;
};
