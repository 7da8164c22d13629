#include "pages/ConditionalSheet.h"

#include "pages/CndDescriptDlg.h"
#include "pages/CndGeneralDlg.h"
#include "platform/PropertySheet.h"

ConditionalSheet::ConditionalSheet(ShapeView* view, WfConditional* conditional)
    : m_general(std::make_unique<CndGeneralDlg>(view, conditional)) {}

ConditionalSheet::~ConditionalSheet() = default;

bool ConditionalSheet::Run(pf::Window* parent, int32_t startPage) {
    const int pages = 1 + static_cast<int>(m_more.size());
    pf::PropertySheet sheet(kCaption, parent, startPage >= 0 && startPage < pages ? startPage : 0);
    sheet.AddPage(m_general.get());
    for (pf::PropertyPage* page : m_more) sheet.AddPage(page);
    if (sheet.DoModal() != pf::dlgid::kOk) return false;
    // The General page applies itself when it is active at OK; otherwise
    // here (a second call does nothing).
    if (m_general->IsInitialised()) m_general->ApplyChanges();
    return true;
}

bool ConditionalSheets::RunConditionalSheet(ShapeView* view, WfConditional* model,
                                            int32_t startPage) {
    if (model == nullptr) return false;
    ConditionalSheet sheet(view, model);
    // "Description" follows "General"; it writes itself when it is the
    // active page at OK, else here.
    CndDescriptDlg description(model);
    sheet.AddPage(&description);
    if (!sheet.Run(m_parent, startPage)) return false;
    if (description.IsInitialised()) description.ApplyChanges();
    return true;
}

void ConditionalSheets::RunTextSheet(ShapeView* view, WfFreeText* model, MapFreeText* shape,
                                     int32_t startPage, TextSheetAnswer& answer) {
    if (m_others != nullptr)
        m_others->RunTextSheet(view, model, shape, startPage, answer);
    else
        answer.confirmed = false;
}

bool ConditionalSheets::RunLabelSheet(ShapeView* view, WfLabel* model, MapLabel* shape,
                                      TextStyles& styles) {
    return m_others != nullptr && m_others->RunLabelSheet(view, model, shape, styles);
}

bool ConditionalSheets::RunRendezvousSheet(ShapeView* view, MapRendezvous* shape,
                                           const std::vector<MapRendezvous*>& list,
                                           int32_t& trigger) {
    return m_others != nullptr && m_others->RunRendezvousSheet(view, shape, list, trigger);
}

bool ConditionalSheets::RunComponentSheet(ShapeView* view, MapIcon* shape, const VString& caption,
                                          int32_t startPage) {
    return m_others != nullptr && m_others->RunComponentSheet(view, shape, caption, startPage);
}

bool ConditionalSheets::RunGroupSheet(ShapeView* view, MapGroup* group, bool withGeneral,
                                      const std::vector<MapGroup*>& styled, int32_t startPage) {
    return m_others != nullptr &&
           m_others->RunGroupSheet(view, group, withGeneral, styled, startPage);
}

std::unique_ptr<WorkflowSheet> ConditionalSheets::MakeWorkflowSheet(
    ShapeView* view, WfWorkflow* workflow, MapLoop* loop, int32_t startPage, bool withFlowPage) {
    if (m_others == nullptr) return nullptr;
    return m_others->MakeWorkflowSheet(view, workflow, loop, startPage, withFlowPage);
}

bool ConditionalSheets::RunProtocolChanges(ShapeView* view, MapLoop* loop, int32_t type,
                                           uint8_t protocol, int32_t translated, int32_t removed) {
    return m_others != nullptr &&
           m_others->RunProtocolChanges(view, loop, type, protocol, translated, removed);
}
