/*
 * Edits groups through two property pages: one for the names and description of a single group,
 * one for the styles of one or several groups. Both work on copies in their members, filled from
 * the model, and write them back in ApplyChanges, which does nothing until the page was
 * initialised and an edit made it dirty. The styles page first reduces its groups to their common
 * values, with a mixed state where they differ, and on applying compares those values with each
 * group in turn. The values pass between members and controls in DoDataExchange, so the members
 * must be read from the controls before they are applied.
 */
#include "pages/GroupPages.h"

#include "MODEL/WfBusProcess.h"
#include "MODEL/WfGroup.h"
#include "app/common/DialogHelpers.h"
#include "app/common/IconListBox.h"
#include "foundation/VRegion.h"
#include "foundation/VString.h"
#include "pages/WorkflowPageServices.h"
#include "platform/Button.h"
#include "platform/DDX.h"
#include "platform/Edit.h"
#include "platform/ListBox.h"
#include "platform/Message.h"
#include "shapes/MapFont.h"
#include "shapes/MapGroup.h"
#include "shapes/MapGroupLabel.h"

// ------------------------------------------------------------ General

GroupGeneralPP::GroupGeneralPP(ShapeView* view, MapGroup* shape)
    : pf::PropertyPage(kTemplateId),
      m_font(CreateDialogFont()),
      m_view(view),
      m_shape(shape),
      m_group(shape != nullptr ? shape->GetGroup() : nullptr),
      m_names(m_group != nullptr ? m_group->GetProcess() : nullptr) {
    // With no group the three texts stay empty, and ApplyChanges later returns without writing.
    if (m_group != nullptr) {
        // The stored name, without a default one.
        m_name = m_group->GetName().Str();
        m_shortName = m_group->GetShortName().Str();
        m_description = m_group->GetDescription().Str();
    }
}

GroupGeneralPP::~GroupGeneralPP() = default;

void GroupGeneralPP::DoDataExchange(pf::DataExchange* dx) {
    pf::PropertyPage::DoDataExchange(dx);
    pf::DDX_Text(dx, kDescription, m_description);
    pf::DDX_Text(dx, kName, m_name);
    pf::DDX_Text(dx, kShortName, m_shortName);
    // The three texts are transferred before either check runs, so both names are current by then.
    // The group itself goes along to the checks as the owner of the names.
    const WfAnchor* self = m_group;
    DDV_ComponentName(dx, m_name, &m_names, self, kName, kNameLimit);
    DDV_ShortName(dx, m_shortName, &m_names, self, kShortName, kShortNameLimit);
}

bool GroupGeneralPP::OnInitDialog() {
    m_initialised = true;
    // The base call below writes the texts into the edit fields, which makes them report changes.
    // While m_filling is set, OnCommand swallows these reports, so a page that was just opened is
    // not dirty.
    m_filling = true;
    pf::PropertyPage::OnInitDialog();
    SetDialogFont(*this, m_font.get());
    if (auto* name = GetDlgItemAs<pf::Edit>(kName)) name->LimitText(kNameLimit);
    if (auto* shortName = GetDlgItemAs<pf::Edit>(kShortName)) shortName->LimitText(kShortNameLimit);
    m_descriptionField.SubclassDlgItem(kDescription, this);
    m_descriptionField.LimitText(kDescriptionLimit);
    m_filling = false;
    m_descriptionField.SetFocus();
    // False tells the dialog that the focus was already set here, so it does not move it to the
    // first control.
    return false;
}

bool GroupGeneralPP::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    const int id = pf::LoWord(wParam);
    if ((id == kName || id == kShortName || id == kDescription) &&
        pf::HiWord(wParam) == pf::en::kChange) {
        // The fields made and filled are no edit.
        if (!m_initialised || m_filling) return true;
        // Only the mark is set; the typed text stays in the field until a data exchange reads and
        // checks it.
        m_dirty = true;
        SetModified(true);
        return true;
    }
    return pf::PropertyPage::OnCommand(wParam, lParam);
}

pf::Window* GroupGeneralPP::GetInitialFocus() {
    return &m_descriptionField;
}

bool GroupGeneralPP::OnSetActive() {
    SetModified(m_dirty);
    return pf::PropertyPage::OnSetActive();
}

bool GroupGeneralPP::OnKillActive() {
    // Page index 0 is noted on the shape before the names are checked, so it is noted even when a
    // refused name keeps the page open.
    if (m_shape != nullptr) m_shape->SetSheetPage(0);
    // Reads and checks the names: a refused one keeps the page.
    return pf::PropertyPage::OnKillActive();
}

void GroupGeneralPP::OnOK() {
    ApplyChanges();
    m_dirty = false;
    SetModified(false);
    CancelToClose();
}

// Writes the members and not the fields, so a data exchange must have read the fields before. The
// result is 1 whether or not there was something to write, and clearing m_dirty makes a repeated
// call do nothing.
int32_t GroupGeneralPP::ApplyChanges() {
    if (!m_initialised || !m_dirty || m_group == nullptr) return 1;
    m_group->SetName(m_name.c_str());
    m_group->SetShortName(m_shortName.c_str());
    m_group->SetDescription(m_description.c_str());
    // The title shows the name or the short name, by the process's option.
    if (m_shape != nullptr) m_shape->LayoutLabels(nullptr, 1, 0, 0, -1);
    m_dirty = false;
    return 1;
}

// ------------------------------------------------------------ Styles

namespace {

// Whether a group's title label is shown: its own mark, or, while it
// follows the process's option, what that option says.
int TitleShown(MapGroup* group) {
    MapGroupLabel* title = group->GetLabel();
    // A group without a title label, or whose label has no model, counts as not shown. The group
    // itself must not be null.
    if (title == nullptr || title->GetModel() == nullptr) return 0;
    const int16_t shown = title->GetModel()->GetShown();
    // The top bit of the 16-bit mark means that the title follows the process's option. A mark of
    // -1 is 0xFFFF, has the bit and asks the process; 1 and 0 lack it and speak for themselves.
    // Without a process a following title counts as shown.
    if ((static_cast<uint16_t>(shown) & 0x8000) != 0) {
        WfBusProcess* process = title->GetModel()->GetProcess();
        return process == nullptr || process->GetDisplayOptions().ShowTitle != 0 ? 1 : 0;
    }
    return shown != 0 ? 1 : 0;
}

// Builds a separate font from the attributes, so the page can change its own copy without touching
// the font the shape draws with.
std::unique_ptr<MapFont> CopyOf(const VFont& font) {
    const std::string face = font.GetFaceName();
    return std::make_unique<MapFont>(face.c_str(), font.GetSize(), font.IsBold(), font.IsItalic(),
                                     font.IsUnderline(), font.IsStrikeOut());
}

}  // namespace

GroupStylesPP::GroupStylesPP(ShapeView* view, const std::vector<MapGroup*>& groups,
                             WorkflowPageServices* services)
    : pf::PropertyPage(kTemplateId),
      m_font(CreateDialogFont()),
      m_view(view),
      m_groups(groups),
      m_services(services) {
    WfBusProcess* process = nullptr;
    // The icons come from the process of the first group that has a model. Null entries are
    // skipped here because CollectCommonValues drops them only when the dialog opens.
    for (MapGroup* group : groups)
        if (group != nullptr && group->GetModel() != nullptr) {
            process = group->GetModel()->GetProcess();
            break;
        }
    m_icons = std::make_unique<ProcessIcons>(process);
}

GroupStylesPP::~GroupStylesPP() = default;

void GroupStylesPP::DoDataExchange(pf::DataExchange* dx) {
    pf::PropertyPage::DoDataExchange(dx);
    pf::DDX_Check(dx, kShowTitle, m_titleShown);
    pf::DDX_CBIndex(dx, kBorderStyle, m_borderStyle);
    pf::DDX_CBIndex(dx, kBorderColour, m_borderColour);
    pf::DDX_CBIndex(dx, kBackgroundStyle, m_backgroundStyle);
    pf::DDX_CBIndex(dx, kBackgroundColour, m_backgroundColour);
    pf::DDX_LBIndex(dx, kIconList, m_iconEntry);
}

bool GroupStylesPP::OnInitDialog() {
    // The base call below transfers only the members' starting values; the real ones follow in
    // CollectCommonValues, which needs the filled pickers and icon list and ends with a data
    // exchange of its own.
    m_initialised = true;
    // The pickers are filled before the base writes their choices.
    m_borderColourList.SubclassDlgItem(kBorderColour, this);
    m_borderStyleList.SubclassDlgItem(kBorderStyle, this);
    m_backgroundColourList.SubclassDlgItem(kBackgroundColour, this);
    m_backgroundStyleList.SubclassDlgItem(kBackgroundStyle, this);
    for (OwnerDrawCombo* picker : {static_cast<OwnerDrawCombo*>(&m_borderColourList),
                                   static_cast<OwnerDrawCombo*>(&m_borderStyleList),
                                   static_cast<OwnerDrawCombo*>(&m_backgroundColourList),
                                   static_cast<OwnerDrawCombo*>(&m_backgroundStyleList)}) {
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
    CollectCommonValues();
    // The Font button works only through the services, so it is disabled when there are none or
    // when they do not offer a font choice.
    if (pf::Window* font = GetDlgItem(kFont))
        font->EnableWindow(m_services != nullptr &&
                           m_services->Offers(WorkflowPageServices::kFont));
    return true;
}

void GroupStylesPP::CollectCommonValues() {
    // The code below and ApplyChanges use GetGroup() without a test, so entries that are null or
    // have no group are removed first.
    m_groups.erase(
        std::remove_if(m_groups.begin(), m_groups.end(),
                       [](MapGroup* g) { return g == nullptr || g->GetGroup() == nullptr; }),
        m_groups.end());
    bool sameBorderStyle = true, sameBorderColour = true, sameTitle = true, sameFont = true;
    bool sameBackColour = true, sameBackStyle = true, sameIcon = true;
    // Comparing neighbours is enough, since equal neighbours make the whole row equal. Border
    // styles 1, 1, 2 pass the first pair and fail the second, so the style is mixed. With a single
    // group the loop does not run and everything counts as the same.
    for (size_t i = 1; i < m_groups.size(); ++i) {
        MapGroup* a = m_groups[i - 1];
        MapGroup* b = m_groups[i];
        WfGroup* ga = a->GetGroup();
        WfGroup* gb = b->GetGroup();
        sameBorderStyle = sameBorderStyle && ga->GetBorderStyle() == gb->GetBorderStyle();
        sameBorderColour = sameBorderColour && ga->GetBorderColour() == gb->GetBorderColour();
        sameTitle = sameTitle && TitleShown(a) == TitleShown(b);
        const MapFont* fa = a->GetFont();
        const MapFont* fb = b->GetFont();
        // Two groups that both have no font count as the same; one with and one without do not.
        sameFont = sameFont && (fa == fb || (fa != nullptr && fb != nullptr && fa->IsEqual(fb)));
        sameBackColour = sameBackColour && ga->GetIconColour() == gb->GetIconColour();
        sameBackStyle = sameBackStyle && ga->GetIconBackground() == gb->GetIconBackground();
        // Icon files are told apart by letter case as well.
        sameIcon = sameIcon && ga->GetIconIndex() == gb->GetIconIndex() &&
                   (ga->GetIconIndex() != 0 || ga->GetIconFile().Str() == gb->GetIconFile().Str());
    }
    WfGroup* first = m_groups.empty() ? nullptr : m_groups.front()->GetGroup();
    if (first != nullptr) {
        // An index of -1 selects nothing in a picker and stands for a mixed value, which
        // ApplyChanges does not write to the groups.
        m_borderStyle = sameBorderStyle ? first->GetBorderStyle() : -1;
        m_borderColour = sameBorderColour ? first->GetBorderColour() : -1;
        m_backgroundStyle = sameBackStyle ? first->GetIconBackground() : -1;
        m_backgroundColour = sameBackColour ? first->GetIconColour() : -1;
    }
    // The icon has no mixed state: groups that differ show the default one.
    if (first != nullptr && sameIcon) {
        m_iconNumber = first->GetIconIndex();
        m_iconFile = m_iconNumber == 0 ? first->GetIconFile().Str() : std::string();
    } else {
        m_iconNumber = MapGroup::kDefaultIcon;
        m_iconFile.clear();
    }
    if (m_iconList != nullptr) {
        m_iconList->SelectIcon(m_iconNumber, m_iconFile);
        // The entry must be read back before UpdateData(false) at the end, because DoDataExchange
        // transfers it to the list and an old index would move the selection.
        m_iconEntry = m_iconList->GetCurSel();
    }
    ShowIconName();
    if (auto* title = GetDlgItemAs<pf::Button>(kShowTitle)) {
        // Only the three-state style can show the mixed value 2 set below; when the groups agree,
        // a plain check box is enough.
        title->SetButtonStyle(sameTitle ? pf::bs::kAutoCheckBox : pf::bs::kAuto3State, true);
    }
    // 2 is the undecided state, and ApplyChanges acts on 0 and 1 only. It is also used when no
    // group is left.
    m_titleShown = sameTitle && first != nullptr ? TitleShown(m_groups.front()) : 2;
    if (first != nullptr && sameFont && m_groups.front()->GetFont() != nullptr) {
        // A copy, because the font dialog changes m_titleFont in place and the shape's font must
        // stay as it is until the page is applied.
        m_titleFont = CopyOf(*m_groups.front()->GetFont());
    } else {
        // Mixed fonts show the dialog's.
        m_titleFont = std::make_unique<MapFont>("Helv", 8);
    }
    UpdateData(false);
}

void GroupStylesPP::ShowIconName() {
    SetDlgItemText(kIconName, IconListBox::DescribeIcon(m_iconNumber, m_iconFile));
}

void GroupStylesPP::OnSelectionChange() {
    // Takes the icon's number and file from the list, which the data exchange does not do: it
    // reads only the entry's index. The page becomes dirty without a comparison, since
    // ApplyChanges compares with each group anyway.
    if (m_iconList != nullptr) m_iconList->TakeSelection(m_iconNumber, m_iconFile);
    ShowIconName();
    UpdateData(true);
    m_dirty = true;
    SetModified(true);
}

bool GroupStylesPP::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    const int id = pf::LoWord(wParam);
    const unsigned code = pf::HiWord(wParam);
    // The list is made in OnInitDialog, after the pickers are filled, so earlier notifications go
    // to the base and do not count as edits.
    if (m_iconList == nullptr) return pf::PropertyPage::OnCommand(wParam, lParam);
    switch (id) {
        case kBackgroundStyle:
        case kBackgroundColour:
        case kBorderStyle:
        case kBorderColour:
            if (code == pf::cbn::kSelChange) OnSelectionChange();
            return true;
        case kIconList:
            if (code == pf::lbn::kSelChange) OnSelectionChange();
            return true;
        case kShowTitle:
            if (code == pf::bn::kClicked) OnSelectionChange();
            return true;
        case kFont:
            if (code == pf::bn::kClicked && m_services != nullptr && m_titleFont != nullptr) {
                // ChooseFont works on m_titleFont itself, so the state before it is needed to tell
                // whether the font really changed.
                const std::unique_ptr<MapFont> before = CopyOf(*m_titleFont);
                m_services->ChooseFont(this, *m_titleFont, kFontMin, kFontMax);
                // A cancelled or unchanged choice still counts as a change
                // of the page, but writes no font.
                OnSelectionChange();
                if (!m_titleFont->IsEqual(before.get())) m_fontChanged = true;
            }
            return true;
        default:
            return pf::PropertyPage::OnCommand(wParam, lParam);
    }
}

void GroupStylesPP::OnMeasureItem(int id, pf::MeasureItemInfo* info) {
    // Requests that arrive before OnInitDialog has made the list are left to the base.
    if (id == kIconList && m_iconList != nullptr) {
        m_iconList->MeasureItem(info);
        return;
    }
    pf::PropertyPage::OnMeasureItem(id, info);
}

// Goes through the groups one by one and writes a value where it differs from the group's own, so
// groups that already match are not redrawn for it. m_dirty is left set here; OnOK clears it.
int32_t GroupStylesPP::ApplyChanges() {
    if (!m_initialised || !m_dirty) return 1;
    for (MapGroup* shape : m_groups) {
        WfGroup* group = shape->GetGroup();
        const uint16_t oldColour = group->GetIconColour();
        const uint16_t oldStyle = group->GetIconBackground();
        bool changed = false;
        VRectangle before;
        // The bounds before the change are kept so that the area of the old icon is redrawn as
        // well as that of the new one.
        shape->GetBounds(&before, true);
        if (m_iconNumber != group->GetIconIndex() || m_iconFile != group->GetIconFile().Str()) {
            group->SetIconIndex(static_cast<uint16_t>(m_iconNumber));
            group->SetIconFile(m_iconFile.c_str());
            shape->LoadCollapsedBitmap();
            shape->InvalidateRect(before, false, true);
            shape->InvalidateSize();
            shape->Invalidate(false, true);
            shape->LayoutLabels(nullptr, 0, -1, 0, -1);
        }
        // A mixed value of -1 differs from every stored value, which lies between 0 and 65535, so
        // this block is entered for it too. The tests inside then keep the group's own colour or
        // style.
        if (m_backgroundColour != oldColour || m_backgroundStyle != oldStyle) {
            if (m_backgroundColour != -1)
                group->SetIconColour(static_cast<uint16_t>(m_backgroundColour));
            if (m_backgroundStyle != -1)
                group->SetIconBackground(static_cast<uint16_t>(m_backgroundStyle));
            shape->InvalidateSize();
            changed = true;
        }
        // The test for 0 or more leaves out the mixed value -1, so the groups keep their different
        // borders.
        if (m_borderStyle >= 0 && m_borderStyle != group->GetBorderStyle()) {
            group->SetBorderStyle(m_borderStyle);
            changed = true;
        }
        if (m_borderColour >= 0 && m_borderColour != group->GetBorderColour()) {
            group->SetBorderColour(m_borderColour);
            changed = true;
        }
        MapGroupLabel* title = shape->GetLabel();
        if (m_fontChanged && title != nullptr) title->SetFont(m_titleFont.get());
        bool titleChanged = false;
        // A title left as it was keeps its mark, also one that follows the
        // process's option.
        if ((m_titleShown == 0 || m_titleShown == 1) && title != nullptr &&
            title->GetModel() != nullptr && m_titleShown != TitleShown(shape)) {
            // Storing 0 or 1 replaces a mark that followed the process's option, and the title
            // stops following it. For example, a following title that the option shows counts as
            // 1: a checked box writes nothing, an unchecked one stores 0.
            title->GetModel()->SetShown(static_cast<int16_t>(m_titleShown));
            // A hidden title must not stay selected.
            if (m_titleShown == 0 || title->IsVisible() == 0) title->SetSelected(false, false);
            title->InvalidateSize();
            titleChanged = true;
        }
        // A new font and a changed title both affect where the label goes, so the labels are laid
        // out once for either.
        if (m_fontChanged || titleChanged) shape->LayoutLabels(nullptr, 0, 0, 0, -1);
        if (changed) shape->Invalidate(false, true);
    }
    return 1;
}

bool GroupStylesPP::OnSetActive() {
    SetModified(m_dirty);
    return pf::PropertyPage::OnSetActive();
}

bool GroupStylesPP::OnKillActive() {
    // The page index is noted only for a single group; with several there is no one shape it would
    // belong to.
    if (m_groups.size() == 1) m_groups.front()->SetSheetPage(1);
    return pf::PropertyPage::OnKillActive();
}

void GroupStylesPP::OnOK() {
    // The edits must be applied before m_dirty is cleared, because ApplyChanges returns at once on
    // a page that is not dirty.
    ApplyChanges();
    m_dirty = false;
    SetModified(false);
    CancelToClose();
}
