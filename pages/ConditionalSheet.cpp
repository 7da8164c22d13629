#include "pages/ConditionalSheet.h"

#include "pages/CndDescriptDlg.h"
#include "pages/CndGeneralDlg.h"
#include "pages/LinkSheet.h"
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

int ConditionalSheets::RunLinkSheet(ShapeView* view, MapLink* shape, int32_t startPage) {
    if (shape == nullptr) return 0;
    LinkSheet sheet(view, shape);
    return sheet.Run(m_parent, startPage);
}

