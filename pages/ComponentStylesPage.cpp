/*
 * Lets the user edit a component's icon, background, colour and title visibility on a copy held in
 * the page's members. The constructor fills the copy from the model and the shape, OnInitDialog
 * binds the controls to it, and a change in a control runs Changed, which reads the controls back
 * and marks the page dirty. ApplyChanges writes the copy to the model and picks the redraw by what
 * differs. m_dirty makes a second call do nothing, so the sheet may call it again after OnOK.
 */
#include "pages/ComponentStylesPage.h"

#include "MODEL/WfMolecule.h"
#include "app/common/DialogHelpers.h"
#include "app/common/IconListBox.h"
#include "foundation/VRegion.h"
#include "foundation/VString.h"
#include "pages/WorkflowNameChecks.h"
#include "platform/ListBox.h"
#include "shapes/MapIcon.h"
#include "shapes/MapIconLabel.h"

PCStylesPP::PCStylesPP(MapIcon* shape)
    : pf::PropertyPage(kTemplateId),
      m_shape(shape),
      m_component(shape != nullptr ? shape->GetNode() : nullptr),
      m_font(CreateDialogFont()),
      m_icons(std::make_unique<ProcessIcons>(m_component != nullptr ? m_component->GetProcess()
                                                                    : nullptr)) {
    if (m_component != nullptr) {
        m_background = m_component->GetBackHatch();
        m_colour = m_component->GetBackColor();
        m_iconNumber = m_component->GetIconKind();
        m_iconFile = m_component->GetIconFile().Str();
    }
    MapIconLabel* title = shape != nullptr ? shape->GetTitle() : nullptr;
    // The check box starts from what the label shows at this moment; a shape without a title label
    // starts unchecked.
    m_showTitle = title != nullptr && title->IsVisible() != 0 ? 1 : 0;
}

PCStylesPP::~PCStylesPP() = default;

void PCStylesPP::DoDataExchange(pf::DataExchange* dx) {
    pf::PropertyPage::DoDataExchange(dx);
    pf::DDX_CBIndex(dx, kBackground, m_background);
    pf::DDX_CBIndex(dx, kColour, m_colour);
    pf::DDX_Check(dx, kShowTitle, m_showTitle);
}

bool PCStylesPP::OnInitDialog() {
    // The pickers are filled before the base writes their choices.
    m_colourList.SubclassDlgItem(kColour, this);
    m_backgroundList.SubclassDlgItem(kBackground, this);
    for (OwnerDrawCombo* picker : {static_cast<OwnerDrawCombo*>(&m_colourList),
                                   static_cast<OwnerDrawCombo*>(&m_backgroundList)}) {
        picker->SetFont(m_font.get(), true);
        picker->FillItems();
    }
    pf::PropertyPage::OnInitDialog();
    SetDialogFont(*this, m_font.get());
    m_preview = std::make_unique<IconButton>();
    m_preview->SubclassDlgItem(kPreview, this);
    m_iconList = std::make_unique<IconListBox>();
    m_iconList->SubclassDlgItem(kIconList, this);
    m_preview->SetListBox(m_iconList.get());
    m_iconList->Init(m_icons.get(), m_preview.get(), GetDlgItemAs<pf::ListBox>(kFileList));
    m_iconList->Fill();
    // The list has to be filled before the component's present icon can be selected in it.
    m_iconList->SelectIcon(m_iconNumber, m_iconFile);
    ShowIconName();
    // Set last: until then OnCommand hands notifications to the base, so controls being filled do
    // not mark the page dirty.
    m_started = true;
    return true;
}

void PCStylesPP::ShowIconName() {
    SetDlgItemText(kIconName, IconListBox::DescribeIcon(m_iconNumber, m_iconFile));
}

void PCStylesPP::Changed() {
    // The icon is not part of DoDataExchange, so it is taken from the list here; UpdateData below
    // reads the two pickers and the check box.
    if (m_iconList != nullptr) m_iconList->TakeSelection(m_iconNumber, m_iconFile);
    ShowIconName();
    UpdateData(true);
    m_dirty = true;
    SetModified(true);
}

bool PCStylesPP::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    const int id = pf::LoWord(wParam);
    const unsigned code = pf::HiWord(wParam);
    if (!m_started) return pf::PropertyPage::OnCommand(wParam, lParam);
    switch (id) {
        case kBackground:
        case kColour:
            if (code == pf::cbn::kSelChange) Changed();
            return true;
        case kIconList:
            if (code == pf::lbn::kSelChange) Changed();
            return true;
        case kShowTitle:
            if (code == pf::bn::kClicked) {
                // Kept apart from m_dirty so that ApplyChanges leaves the title's mark alone when,
                // say, only the colour was changed.
                m_titleTouched = true;
                Changed();
            }
            return true;
        default:
            return pf::PropertyPage::OnCommand(wParam, lParam);
    }
}

void PCStylesPP::OnMeasureItem(int id, pf::MeasureItemInfo* info) {
    if (id == kIconList && m_iconList != nullptr) {
        m_iconList->MeasureItem(info);
        return;
    }
    pf::PropertyPage::OnMeasureItem(id, info);
}

int32_t PCStylesPP::ApplyChanges() {
    if (!m_started || !m_dirty || m_component == nullptr || m_shape == nullptr) return 1;
    const int16_t oldColour = m_component->GetBackColor();
    const int16_t oldBackground = m_component->GetBackHatch();
    const int16_t oldNumber = m_component->GetIconKind();
    const std::string oldFile = m_component->GetIconFile().Str();
    VRectangle before;
    // Taken before the icon changes: the new bitmap may have another size, and the area the old
    // one covered must be redrawn too.
    m_shape->GetBounds(&before, false);
    m_component->SetBackColor(static_cast<int16_t>(m_colour));
    m_component->SetBackHatch(static_cast<int16_t>(m_background));
    // The same number with another file is also a change of icon, so both are compared.
    if (m_iconNumber != oldNumber || m_iconFile != oldFile) {
        m_component->SetIconKind(static_cast<int16_t>(m_iconNumber));
        m_component->SetIconFile(m_iconFile.c_str());
        m_shape->LoadIconBitmap();
        m_shape->InvalidateRect(before, false, true);
        m_shape->InvalidateSize();
        m_shape->Invalidate(false, true);
        m_shape->LayoutLabels(nullptr, -1, 0, 0, -1);
    } else if (m_colour != oldColour || m_background != oldBackground) {
        // The icon is the same here, so the loaded bitmap is kept and a redraw is enough.
        m_shape->InvalidateSize();
        m_shape->Invalidate(false, true);
    }
    if (m_titleTouched) {
        if (MapIconLabel* title = m_shape->GetTitle()) {
            if (title->GetModel() != nullptr)
                title->GetModel()->SetShown(static_cast<int16_t>(m_showTitle != 0 ? 1 : 0));
            // A label that is no longer visible must not stay selected. Visibility is asked after
            // SetShown, so it is tested against the new mark.
            if (m_showTitle == 0 || title->IsVisible() == 0) title->SetSelected(false, false);
            title->InvalidateSize();
            m_shape->LayoutLabels(nullptr, -1, 0, 0, -1);
        }
    }
    m_dirty = false;
    return 1;
}

bool PCStylesPP::OnSetActive() {
    // OnKillActive clears the sheet's modified mark when the page is left; edits still waiting set
    // it again here.
    if (m_dirty) SetModified(true);
    if (m_shape != nullptr) m_shape->SetSheetPage(1);
    return pf::PropertyPage::OnSetActive();
}

bool PCStylesPP::OnKillActive() {
    SetModified(false);
    return pf::PropertyPage::OnKillActive();
}

void PCStylesPP::OnOK() {
    ApplyChanges();
    SetModified(false);
    CancelToClose();
    pf::PropertyPage::OnOK();
}
