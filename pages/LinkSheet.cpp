/*
 * Builds the pages that suit a link's ends and runs them as one modal sheet. The constructor
 * settles the kind of first page, and that kind also decides the caption and whether the act data
 * and styles pages are wide. Run checks the selection, opens the remembered page and, on OK, has
 * the pages write their values to the model. The start page is kept in the shape, so it outlives
 * the sheet object.
 */
#include "pages/LinkSheet.h"

#include <vector>

#include "MODEL/WfAnchor.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfComponent.h"
#include "MODEL/WfLink.h"
#include "foundation/UndoMgr.h"
#include "foundation/VRegion.h"
#include "pages/LnkActDataDlg.h"
#include "pages/LnkEndPages.h"
#include "pages/LnkGeneralDlg.h"
#include "pages/LnkStylesDlg.h"
#include "platform/PropertySheet.h"
#include "shapes/MapLink.h"
#include "shapes/ShapeHost.h"

namespace {

bool IsBranchNode(WfAnchor* anchor) {
    if (anchor == nullptr) return false;
    const int32_t type = anchor->GetType();
    return type == WfComponent::kConditional || type == WfComponent::kSplitter ||
           type == WfComponent::kRendezvous;
}

}  // namespace

// The from end is tested first, so a link between two branch nodes gets the target page.
LinkSheet::FirstPage LinkSheet::FirstPageFor(WfLink* link) {
    if (link == nullptr) return FirstPage::kGeneral;
    if (IsBranchNode(link->GetFromAnchor(1))) return FirstPage::kTo;
    if (IsBranchNode(link->GetToAnchor(1))) return FirstPage::kFrom;
    return FirstPage::kGeneral;
}

int32_t LinkSheet::CaptionFor(FirstPage page) {
    switch (page) {
        case FirstPage::kTo:
            return kTargetCaption;
        case FirstPage::kFrom:
            return kOriginCaption;
        default:
            return kLinkCaption;
    }
}

// Members are initialised in the order of their declaration: m_kind needs m_link, and m_actData
// needs m_kind. Moving the declarations would make these read unset values.
LinkSheet::LinkSheet(ShapeView* view, MapLink* shape)
    : m_view(view),
      m_shape(shape),
      m_link(shape != nullptr ? shape->GetLinkModel() : nullptr),
      m_kind(FirstPageFor(m_link)),
      m_actData(std::make_unique<LnkActDataDlg>(shape, m_kind == FirstPage::kGeneral)) {
    // The first page is given this raw pointer, while m_actData keeps the ownership.
    LnkActDataDlg* actData = m_actData.get();
    switch (m_kind) {
        case FirstPage::kTo:
            m_to = std::make_unique<LnkToDlg>(
                view, shape, m_link != nullptr ? m_link->GetCondition().Str() : std::string(),
                m_link != nullptr ? m_link->GetElse() : 0);
            m_to->SetActDataPage(actData);
            break;
        case FirstPage::kFrom:
            m_from = std::make_unique<LnkFromDlg>(view, shape);
            m_from->SetActDataPage(actData);
            break;
        default:
            m_general = std::make_unique<LnkGeneralDlg>(view, shape);
            m_general->SetActDataPage(actData);
            break;
    }
    m_styles = std::make_unique<LnkStylesDlg>(shape, m_kind == FirstPage::kGeneral);
}

// Defined here, where the page classes are complete, as unique_ptr needs that to delete them.
LinkSheet::~LinkSheet() = default;

// The constructor makes exactly one of the three pages, so the order of the tests does not matter.
pf::PropertyPage* LinkSheet::GetFirstPage() const {
    if (m_general) return m_general.get();
    if (m_from) return m_from.get();
    return m_to.get();
}

int LinkSheet::Run(pf::Window* parent, int32_t startPage) {
    if (m_shape == nullptr || m_link == nullptr) return 0;
    if (m_link->GetGroupId() == 0 && m_view != nullptr) {
        std::vector<MapShape*> selection;
        m_view->GetSelection(selection);
        if (selection.size() != 1) return 0;
    }
    // Start page 3 is stored as index 2, while 0 leaves the stored index alone. An index outside
    // the sheet's pages opens the first page.
    if (startPage != 0) m_shape->SetStartPage(startPage - 1);
    const int32_t remembered = m_shape->GetStartPage();
    const int sheetPage =
        remembered >= 0 && remembered <= LnkStylesDlg::kPageIndex ? remembered : 0;
    pf::PropertySheet sheet(CaptionFor(m_kind), parent, sheetPage);
    sheet.AddPage(GetFirstPage());
    sheet.AddPage(m_actData.get());
    sheet.AddPage(m_styles.get());
    const int result = sheet.DoModal();
    // The first page is applied before the act data page. Any result other than OK writes nothing
    // here and resets the remembered page to the first.
    if (result == pf::dlgid::kOk) {
        if (m_general) m_general->ApplyChanges();
        if (m_from) m_from->ApplyChanges();
        if (m_to) m_to->ApplyChanges();
        m_actData->ApplyChanges();
        m_styles->ApplyChanges();
        if (WfBusProcess* process = m_link->GetProcess()) process->SetModified(1, 0);
        if (m_view != nullptr && m_view->GetUndoMgr() != nullptr)
            m_view->GetUndoMgr()->DiscardHistory();
    } else {
        m_shape->SetStartPage(0);
    }
    // Runs after a cancel too, so the labels and the shape's area are refreshed whatever the
    // result.
    m_shape->UpdateLabels(nullptr, 0, 0, 0, MapLink::kOriginLabel | MapLink::kTargetLabel);
    VRectangle bounds;
    m_shape->GetBounds(&bounds, true);
    m_shape->InvalidateRect(bounds, false, true);
    return result;
}
