#pragma once
// "General" of a conditional: where its origin link comes from, and its
// branches in the order the generated script tests them (an if / else if /
// else chain, the else branch last). The page reorders the branches, turns
// the last into the else branch and back, checks a branch's condition, and
// opens the link sheet of the origin link or of a branch. It works on its
// own copy of the order and the conditions and writes them into the model
// when applied; the link sheets it opens write their links at once.
//
// Three views of the branches stay in step, entry i of each naming the same
// branch: the list's entries (two lines, the condition line and the target
// line, with the link as item data), the page order and the condition texts.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Button.h"
#include "platform/ListBox.h"
#include "platform/PropertySheet.h"

class MapLink;
class ShapeView;
class WfAnchor;
class WfBusProcess;
class WfConditional;
class WfLink;
namespace pf {
class Font;
}

// The branch list: two-line entries drawn with the keywords in bold.
class CndBranchListBox : public pf::ListBox {
public:
    void SetDialogFont(const pf::Font* font) { m_font = font; }
    void DrawItem(pf::DrawItemInfo* info) override;
    // Twice the line height of the dialog font.
    void MeasureItem(pf::MeasureItemInfo* info) override;

private:
    const pf::Font* m_font = nullptr;
    std::unique_ptr<pf::Font> m_bold;
};

class CndGeneralDlg : public pf::PropertyPage {
public:
    static constexpr int kTemplateId = 168;
    static constexpr int kValidate = 1008;
    static constexpr int kEditOrigin = 1045;
    static constexpr int kEditTarget = 1046;
    static constexpr int kExpression = 1005;
    static constexpr int kToElse = 1006;
    static constexpr int kOriginActLabel = 1372;
    static constexpr int kOriginComponentLabel = 1374;
    static constexpr int kOriginComponent = 1048;
    static constexpr int kOriginAct = 1049;
    static constexpr int kMessage = 1373;
    static constexpr int kBranches = 1047;
    static constexpr int kMoveUp = 1007;
    static constexpr int kMoveDown = 1087;
    // Texts.
    static constexpr int kIfKeyword = 8603;
    static constexpr int kElseKeyword = 8604;
    static constexpr int kToElseText = 8605;
    static constexpr int kToElseIfText = 8606;
    static constexpr int kIfLine = 8613;
    static constexpr int kElseIfLine = 8614;
    static constexpr int kElseLine = 8615;
    static constexpr int kTargetLine = 8610;
    static constexpr int kActTarget = 8609;
    static constexpr int kNoOrigin = 4072;
    static constexpr int kNoBranches = 4073;

    CndGeneralDlg(ShapeView* view, WfConditional* conditional);
    ~CndGeneralDlg() override;

    bool OnInitDialog() override;
    void DoDataExchange(pf::DataExchange* dx) override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    void OnOK() override;
    // Writes the page's order, else mark and conditions into the model;
    // nothing unless something changed and there are branches.
    void ApplyChanges();

    bool IsInitialised() const { return m_initialised != 0; }
    bool IsDirty() const { return m_dirty != 0; }
    bool IsElsePresent() const { return m_elsePresent != 0; }
    CndBranchListBox& GetBranchList() { return m_list; }
    // The page's copy of the branches, in its order.
    const std::vector<WfLink*>& GetPageOrder() const { return m_order; }
    const std::vector<std::string>& GetConditions() const { return m_conditions; }
    // The condition of entry n, read back from its text.
    std::string ConditionOf(int n);

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;

private:
    WfLink* LinkAt(int n);
    int LastEntry() const { return m_count - 1; }
    std::string TargetLine(WfLink* link) const;
    std::string FormatLine(int id, const std::string& condition) const;
    void Replace(int n, const std::string& text, WfLink* link);
    void SetCondition(int n, const std::string& text);
    void RefreshOrder(int first, int second);
    void FillList();
    void FillOriginAct();
    void ToElseCaption();
    void Enable(int id, bool on);
    void Changed();
    void SelectionChanged();
    void MoveUp();
    void MoveDown();
    void ToElse();
    void Validate();
    void EditOrigin();
    // The Expression... button.
    void EditExpression();
    void EditTarget();
    MapLink* ShapeOf(WfLink* link) const;

    std::string m_originComponent;
    std::string m_originAct;
    pf::BitmapButton m_upButton;
    pf::BitmapButton m_downButton;
    int32_t m_initialised = 0;
    int32_t m_elsePresent = 0;
    ShapeView* m_view;
    WfConditional* m_conditional;
    WfLink* m_originLink = nullptr;
    WfBusProcess* m_process = nullptr;
    int m_count = 0;
    std::unique_ptr<pf::Font> m_font;
    CndBranchListBox m_list;
    int32_t m_dirty = 0;
    std::vector<WfLink*> m_order;
    std::vector<std::string> m_conditions;
    std::string m_toElse;
    std::string m_toElseIf;
};
