#pragma once
// The "Protocol" page of the template editor: the template's protocol as a
// tree (the template, its Acts, its States and its exception states) and,
// for the selected node, the states or act groups with a check box and a
// substitution name. What the user changes is written into the template's
// entries; the protocol itself (the variant, the act groups the Protocol
// Wizard switches) lives in the template's own state machine.
#include <cstdint>
#include <memory>
#include <vector>

#include "app/common/RListBox.h"
#include "platform/PropertySheet.h"
#include "platform/TreeView.h"
#include "protocol/ProtocolTreeNode.h"

class CTreeView;
class FSM;
class WalkerDll;
class WfBusProcess;
class WfTemplate;

namespace pf {
class ComboBox;
class Font;
}  // namespace pf

class ProtocolPage : public pf::PropertyPage {
public:
    static constexpr int kTemplateId = 309;
    static constexpr int kWizard = 1006;
    static constexpr int kException = 1007;
    static constexpr int kDelete = 1008;
    static constexpr int kProtocol = 1009;
    static constexpr int kTemplateName = 1261;
    static constexpr int kBaseName = 1244;
    static constexpr int kTree = 1137;
    static constexpr int kList = 1005;
    static constexpr int kNameColumn = 0;
    static constexpr int kCheckColumn = 1;
    static constexpr int kSubstituteColumn = 2;

    ProtocolPage(pf::Window* parent, WfBusProcess* process, WfTemplate* pattern,
                 WalkerDll* walker = nullptr);
    ~ProtocolPage() override;

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;

    CTreeView* GetTree() const { return m_tree.get(); }
    CRListBox& GetList() { return m_list; }
    // The first item of the kind (and state code, for exception states), or 0.
    pf::TreeItem FindNode(int kind, uint8_t stateCode = 0) const;

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;
    bool OnNotify(pf::WParam wParam, pf::LParam lParam, pf::LResult* result) override;

private:
    void BuildTree();
    pf::TreeItem AddNode(pf::TreeItem parent, const char* text, int image, int kind, uint8_t state);
    void RemoveNode(pf::TreeItem item);
    void FreeNodes();
    const ProtocolTreeNode* NodeOf(pf::TreeItem item) const;
    void FillList();
    // The name column as wide as its names, the substitution names taking
    // the width the first two columns leave.
    void FitListColumns();
    int FillStateRows(bool automatic);
    void FillActGroupRows(int firstRow, uint8_t scope, bool exceptionOnly);
    void WriteBack();
    void OnListNotify(unsigned code);
    void UpdateExceptionButton();
    bool HasExceptionCandidates() const;
    void OnExceptionButton();
    void OnDeleteButton();
    void OnWizardButton();
    void OnProtocolChanged();
    void FillProtocolCombo();

    pf::Window* m_parent;
    WfBusProcess* m_process;
    WfTemplate* m_template;
    FSM* m_machine;
    WalkerDll* m_walker;
    std::unique_ptr<CTreeView> m_tree;
    CRListBox m_list;
    // The nodes of the tree items, the page's; a node goes only after its
    // item, and never while it is the current one.
    std::vector<std::unique_ptr<ProtocolTreeNode>> m_nodes;
    ProtocolTreeNode* m_current = nullptr;
    uint8_t m_protocol;
    std::unique_ptr<pf::Font> m_font;
};
