/*
 * Runs the modal property sheets of a process component and of a rendezvous. The RunComponentSheet
 * and RunRendezvousSheet entry points build a sheet object on the stack, which creates its pages
 * and lends them to a local pf::PropertySheet for the time of DoModal. After OK the pages write
 * their edits through ApplyChanges, and the rendezvous trigger goes back to the caller. A script
 * error attached to the component's node has to be handed over before Run, since it decides the
 * start page.
 */
#include "pages/ComponentSheet.h"

#include "MODEL/WfExtFunction.h"

#include "pages/ComponentGeneralPage.h"
#include "pages/ComponentStylesPage.h"
#include "pages/RendezvousPage.h"
#include "pages/WorkflowFlowPage.h"
#include "platform/PropertySheet.h"
#include "shapes/MapIcon.h"
#include "shapes/MapRendezvous.h"

// ------------------------------------------------------------ component

ComponentSheet::ComponentSheet(ShapeView*, MapIcon* shape, const VString& caption)
    : m_caption(caption),
      m_general(std::make_unique<PCGeneralPP>(shape)),
      m_styles(std::make_unique<PCStylesPP>(shape)),
      m_flow(std::make_unique<ReturnLinkDlg>(shape, 2)) {}

ComponentSheet::~ComponentSheet() = default;

// The General page keeps the pointer without owning it, so the error must outlive Run. Passing
// null lifts the override of the start page.
void ComponentSheet::SetShownError(const LinkError* error) {
    m_general->SetShownError(error);
    m_forError = error != nullptr;
}

bool ComponentSheet::Run(pf::Window* parent, int32_t startPage) {
    // Valid indexes are 0 to 2, so -1 or 3 opens page 0. An error wins over a valid index as well:
    // with startPage 2 the sheet still opens on General, which holds the script.
    if (m_forError || startPage < 0 || startPage > 2) startPage = 0;
    pf::PropertySheet sheet(m_caption.Str(), parent, startPage);
    sheet.AddPage(m_general.get());
    sheet.AddPage(m_styles.get());
    sheet.AddPage(m_flow.get());
    if (sheet.DoModal() != pf::dlgid::kOk) return false;
    // Each does nothing when it was not shown or has nothing left to apply.
    m_general->ApplyChanges();
    m_styles->ApplyChanges();
    m_flow->ApplyChanges();
    return true;
}

// ------------------------------------------------------------ rendezvous

RendezvousSheet::RendezvousSheet(ShapeView* view, MapRendezvous* shape, bool withFlow)
    : m_shape(shape),
      m_general(std::make_unique<RndzvsStylesPP>(
          view, shape, shape != nullptr ? shape->GetRendezvous() : nullptr)) {
    if (withFlow) m_flow = std::make_unique<ReturnLinkDlg>(shape, 1);
}

RendezvousSheet::~RendezvousSheet() = default;

bool RendezvousSheet::Run(pf::Window* parent, int32_t& trigger) {
    // The page shown last, when the sheet has it (a sheet for several
    // rendezvous has no Flow page).
    int32_t start = m_shape != nullptr ? m_shape->GetStartPage() : 0;
    // With a Flow page the indexes 0 and 1 are valid, without one only 0. A remembered 1 therefore
    // becomes 0 when the sheet has General alone.
    if (start < 0 || start > (m_flow != nullptr ? 1 : 0)) start = 0;
    pf::PropertySheet sheet(kCaption, parent, start);
    sheet.AddPage(m_general.get());
    if (m_flow != nullptr) sheet.AddPage(m_flow.get());
    if (sheet.DoModal() != pf::dlgid::kOk) return false;
    if (m_flow != nullptr) m_flow->ApplyChanges();
    // Set only after OK, so a cancelled sheet leaves the caller's value as it was.
    trigger = m_general->GetMode();
    return true;
}

// ------------------------------------------------------------ the sheets

bool ComponentSheets::RunComponentSheet(ShapeView* view, MapIcon* shape, const VString& caption,
                                        int32_t startPage) {
    if (shape == nullptr) return false;
    ComponentSheet sheet(view, shape, caption);
    // The error navigation attaches the error it shows to the node.
    if (auto* function = dynamic_cast<WfExtFunction*>(shape->GetNode()))
        if (const LinkError* error = function->GetShownError()) sheet.SetShownError(error);
    return sheet.Run(m_parent, startPage);
}

bool ComponentSheets::RunRendezvousSheet(ShapeView* view, MapRendezvous* shape,
                                         const std::vector<MapRendezvous*>& list,
                                         int32_t& trigger) {
    if (shape == nullptr) return false;
    RendezvousSheet sheet(view, shape, list.size() == 1);
    return sheet.Run(m_parent, trigger);
}

