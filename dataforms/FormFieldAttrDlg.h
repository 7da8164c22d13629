#pragma once
// The "Form Field Attribute Specification" dialog: which fields the form of
// one place shows and with which attribute. The hidden fields stand in a
// tree (grouped: roles, the process's data, each workflow's data), the
// visible ones in a list with the letter of their attribute. The dialog
// works on a copy of the place's table; the caller takes the copy over
// after OK.
#include <cstdint>
#include <memory>
#include <string>

#include "MODEL/FieldAttrTable.h"
#include "foundation/VObject.h"
#include "foundation/VOwnedCollect.h"
#include "platform/Dialog.h"
#include "platform/TreeView.h"

class BDFieldAttrib;
class BPRole;
class BoundData;
class WfBusProcess;
class WfWorkflow;

namespace pf {
class Font;
class ListBox;
}  // namespace pf

// The record behind one item of the hidden tree.
class HiddenFieldNode : public VObject {
public:
    enum Kind : int32_t {
        kRolesGroup = 1,
        kRole = 2,
        kProcessGroup = 3,
        kProcessData = 4,
        kWorkflowGroup = 5,
        kWorkflowData = 6
    };
    bool IsGroup() const {
        return kind == kRolesGroup || kind == kProcessGroup || kind == kWorkflowGroup;
    }

    int32_t kind = 0;
    WfWorkflow* workflow = nullptr;  // not owned
    BoundData* dataItem = nullptr;   // not owned
    BPRole* role = nullptr;          // not owned
    pf::TreeItem item = 0;
};

class FormFieldAttrDlg : public pf::Dialog {
public:
    static constexpr int kTemplate = 297;
    static constexpr int kEditable = 1009;
    static constexpr int kReadOnly = 1010;
    static constexpr int kMustFill = 1011;
    static constexpr int kTitle = 1056;
    static constexpr int kShow = 1086;
    static constexpr int kHide = 1087;
    static constexpr int kShowAll = 1088;
    static constexpr int kHideAll = 1089;
    static constexpr int kTree = 1137;
    static constexpr int kList = 1185;
    static constexpr int kInherited = 1209;

    FormFieldAttrDlg(pf::Window* parent, WfBusProcess* process, WfWorkflow* workflow,
                     int32_t participant, int32_t code, int32_t actFlag, int32_t initialFlag);
    ~FormFieldAttrDlg() override;
    FormFieldAttrDlg(const FormFieldAttrDlg&) = delete;
    FormFieldAttrDlg& operator=(const FormFieldAttrDlg&) = delete;

    bool OnInitDialog() override;

    // The working copy; after OK the caller takes it over.
    FieldAttrTable& GetEditTable() { return m_edit; }
    bool InheritanceAvailable() const { return m_inheritance; }

    // The value of a specification at the dialog's place (0 hidden), and
    // whether it came from the Base table.
    int32_t ValueAt(const BDFieldAttrib& spec, const BDFieldAttrib** from = nullptr) const;
    bool DefinesHere(const BDFieldAttrib& spec) const;
    std::string LineText(const BDFieldAttrib& spec) const;

    pf::TreeView* Tree() const;
    pf::ListBox* List() const;

    void OnShow();
    void OnShowAll();
    void OnHide(bool all);
    void SetAttribute(int32_t value, bool inherit);

protected:
    // The wizard's pages edit the same way on templates of their own. The
    // first form builds the table as the dialog does; the second leaves it
    // empty for the page to fill.
    FormFieldAttrDlg(int templateId, pf::Window* parent, WfBusProcess* process,
                     WfWorkflow* workflow, int32_t participant, int32_t code, int32_t actFlag,
                     int32_t initialFlag);
    FormFieldAttrDlg(int templateId, pf::Window* parent, WfBusProcess* process,
                     WfWorkflow* workflow);
    // The fields' places of the two sides after a change of the place
    // edited: the tree and the list are filled again.
    void Refill();
    // After Show, Show All and the attribute buttons (not Hide).
    virtual void OnCellsChanged() {}
    // The height of a line: that of "X" in the bold font.
    int LineHeight() const;
    void DrawLine(pf::DrawItemInfo* info, const std::string& text, bool bold) const;

    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;
    bool OnNotify(pf::WParam wParam, pf::LParam lParam, pf::LResult* result) override;
    void OnDrawItem(int id, pf::DrawItemInfo* info) override;
    void OnMeasureItem(int id, pf::MeasureItemInfo* info) override;

    void FillTree();
    void FillList();
    HiddenFieldNode* AddHidden(int32_t kind, WfWorkflow* workflow, BoundData* item, BPRole* role,
                               pf::TreeItem parent, pf::TreeItem after, const std::string& text);
    HiddenFieldNode* NodeOfItem(pf::TreeItem item) const;
    HiddenFieldNode* GroupFor(int32_t kind, WfWorkflow* workflow, bool create);
    void ShowField(HiddenFieldNode* node, int32_t position);
    void HideSpec(BDFieldAttrib* spec);
    void SetCell(BDFieldAttrib& spec, int32_t value, int32_t mark);
    bool HasHiddenField() const;
    void EnableAttributeButtons(bool rows);
    void DeleteNode(HiddenFieldNode* node);
    void MakeFonts();
    void BuildEditTable(int32_t participant, int32_t initialFlag);

    WfBusProcess* m_process = nullptr;  // not owned
    WfWorkflow* m_workflow = nullptr;   // not owned
    int32_t m_participant = 0;
    int32_t m_code = 0;
    int32_t m_actFlag = 0;
    int32_t m_initialFlag = 0;
    bool m_inheritance = false;
    FieldAttrTable m_edit;
    FieldAttrTable* m_base = nullptr;  // read only
    VOwnedCollect<HiddenFieldNode> m_hidden;
    std::unique_ptr<pf::Font> m_font;
    std::unique_ptr<pf::Font> m_boldFont;
};
