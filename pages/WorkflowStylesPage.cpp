/*
 * Edits a working copy of the loop's look: the constructor and Fill copy the settings of the
 * workflow and its loop into members, DoDataExchange moves them to and from the controls, and
 * ApplyChanges writes them back. A user's choice reaches OnCommand, which calls Changed to pull
 * the controls into the members and mark the page dirty. m_loading keeps the set-up in
 * OnInitDialog from counting as an edit, and without m_dirty ApplyChanges writes nothing. The icon
 * goes through ReadIcon instead, as it comes from the icon list and not from the data exchange.
 */
#include "pages/WorkflowStylesPage.h"

#include "MODEL/WfTemplate.h"
#include "MODEL/WfWorkflow.h"
#include "app/common/DialogHelpers.h"
#include "app/common/IconListBox.h"
#include "pages/WorkflowNameChecks.h"
#include "pages/WorkflowPageServices.h"
#include "app/common/StylePreviewButton.h"
#include "platform/ComboBox.h"
#include "platform/ListBox.h"
#include "platform/Resources.h"
#include "shapes/MapFont.h"
#include "shapes/MapLoop.h"
#include "shapes/MapLoopLabel.h"

namespace {

// The position in this table is the colour number kept in the workflow, since the list index is
// stored as it is: index 9 shows string 8201. Reordering the entries would give existing workflows
// other colour names.
constexpr int kFirstColourText[16] = {8202, 8211, 8212, 8213, 8214, 8215, 8216, 8205,
                                      8204, 8201, 8206, 8207, 8208, 8209, 8210, 8200};
// The pattern texts are consecutive, so pattern 2 shows string 8232.
constexpr int kFirstPatternText = 8230;
constexpr int kPatternCount = 7;
constexpr int kFontMin = 4;
constexpr int kFontMax = 72;

void FillColours(pf::ComboBox* list) {
    if (list == nullptr) return;
    list->ResetContent();
    for (int id : kFirstColourText) list->AddString(pf::LoadString(id));
}

void FillPatterns(pf::ComboBox* list) {
    if (list == nullptr) return;
    list->ResetContent();
    for (int i = 0; i < kPatternCount; ++i) list->AddString(pf::LoadString(kFirstPatternText + i));
}

}  // namespace

WfStylesDlg::WfStylesDlg(MapLoop* loop, WfWorkflow* workflow, WorkflowPageServices* services)
    : pf::PropertyPage(kTemplateId),
      m_loop(loop),
      m_workflow(workflow),
      m_template(workflow != nullptr ? workflow->GetTemplate().GetBaseTemplate() : nullptr),
      m_services(services),
      m_font(CreateDialogFont()),
      m_cycleFont(std::make_unique<MapFont>()),
      m_icons(
          std::make_unique<ProcessIcons>(workflow != nullptr ? workflow->GetProcess() : nullptr)) {
    // The template forces its style when its force value is 1.
    m_forced = m_template != nullptr && m_template->GetForceStyle() == 1;
    // Choosing a font changes this copy; the loop's own font stays as it was until ApplyChanges.
    if (m_loop != nullptr && m_loop->GetFont() != nullptr)
        m_loop->GetFont()->CopyTo(m_cycleFont.get());
    if (m_workflow != nullptr) {
        // Any display mode other than kIcon counts as phased.
        m_style = m_workflow->GetDisplayMode() == WfWorkflow::kIcon ? 0 : 1;
        m_iconNumber = m_workflow->GetIconKind();
        m_iconFile = m_workflow->GetIconFile().Str();
    }
}

WfStylesDlg::~WfStylesDlg() = default;

bool WfStylesDlg::OnInitDialog() {
    m_preview = std::make_unique<StylePreviewButton>();
    m_preview->SubclassDlgItem(kPreview, this);
    m_iconPicture = std::make_unique<IconButton>();
    m_iconPicture->SubclassDlgItem(kIconPicture, this);
    m_iconList = std::make_unique<IconListBox>();
    m_iconList->SubclassDlgItem(kIconList, this);
    m_iconPicture->SetListBox(m_iconList.get());
    // Filling and selecting below can send the same notifications as a user's choice; OnCommand
    // passes them to the base class while this is set, so opening the page does not make it dirty.
    m_loading = true;
    m_initialized = true;
    // Comes before the base class's initialisation so that the lists have their entries, and the
    // members their values, by then.
    Fill();
    pf::PropertyPage::OnInitDialog();
    SetDialogFont(*this, m_font.get());
    for (int phase = 0; phase < 4; ++phase)
        m_preview->SetPhaseStyle(phase, static_cast<int16_t>(m_patterns[phase]), m_colours[phase]);
    m_iconList->Init(m_icons.get(), m_iconPicture.get(), GetDlgItemAs<pf::ListBox>(kFileList));
    m_iconList->Fill();
    m_iconList->SelectIcon(m_iconNumber, m_iconFile);
    if (m_forced) {
        // ArrangeGroups leaves the icon list and its label out of its groups when the style is
        // forced, so what is hidden here stays hidden.
        for (int id : {kIconic, kPhased, kStyleLabel, kIconList})
            if (pf::Window* control = GetDlgItem(id)) control->ShowWindow(pf::sw::kHide);
        if (m_template->GetStyle() == 0) {
            if (pf::Window* label = GetDlgItem(kIconLabel)) label->ShowWindow(pf::sw::kHide);
        } else {
            m_iconList->SelectIcon(m_template->GetIconIndex(), m_template->GetIconFile().Str());
        }
    }
    // Must follow the icon selection above, because it ends in ReadIcon, which takes over what the
    // list has selected.
    ArrangeGroups();
    if (pf::Window* first = GetDlgItem(kPatternLists[0])) GotoDlgCtrl(first);
    m_loading = false;
    // False tells the dialog that the focus has been set here already.
    return false;
}

void WfStylesDlg::Fill() {
    if (m_workflow == nullptr) return;
    for (int i = 0; i < 5; ++i) {
        MapLoopLabel* label = m_loop != nullptr ? m_loop->GetLabel(i) : nullptr;
        WfComponent* model = label != nullptr ? label->GetModel() : nullptr;
        if (model == nullptr) continue;
        const int16_t shown = model->GetShown();
        // With the top bit set, as in -1, the value is no explicit choice and the check follows
        // whether the label is visible now. Otherwise 0 is unchecked and any other value checked.
        m_labels[i] = (static_cast<uint16_t>(shown) & 0x8000) != 0
                          ? (label->IsVisible() != 0 ? 1 : 0)
                          : (shown != 0 ? 1 : 0);
    }
    for (int phase = 0; phase < 4; ++phase) {
        FillPatterns(GetDlgItemAs<pf::ComboBox>(kPatternLists[phase]));
        FillColours(GetDlgItemAs<pf::ComboBox>(kColourLists[phase]));
        m_patterns[phase] = m_workflow->GetPhasePattern(phase);
        m_colours[phase] = m_workflow->GetPhaseColour(phase);
    }
    FillPatterns(GetDlgItemAs<pf::ComboBox>(kBackground));
    FillColours(GetDlgItemAs<pf::ComboBox>(kColour));
    // The names cross here: the pattern list kBackground holds the workflow's icon colour and the
    // colour list kColour its icon background. ApplyChanges crosses them back, so the two places
    // must change together.
    m_background = m_workflow->GetIconColour();
    m_colour = m_workflow->GetIconBackground();
}

// Shows the controls of the chosen style and hides those of the other. It goes by m_style, so
// after a click Changed has to run first.
void WfStylesDlg::ArrangeGroups() {
    std::vector<int> iconic = {kIconPicture, kBackground, kColour,   kBackgroundLabel,
                               kColourLabel, kIconName,   kFileLabel};
    if (!m_forced) {
        iconic.push_back(kIconList);
        iconic.push_back(kIconLabel);
    }
    std::vector<int> phased = {kPreview, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258};
    for (int phase = 0; phase < 4; ++phase) {
        phased.push_back(kPatternLists[phase]);
        phased.push_back(kColourLists[phase]);
    }
    const bool isPhased = m_style == 1;
    const auto set = [&](const std::vector<int>& ids, bool on) {
        for (int id : ids)
            if (pf::Window* control = GetDlgItem(id)) {
                control->ShowWindow(on ? pf::sw::kShow : pf::sw::kHide);
                // The icon picture only shows: it never takes a click.
                control->EnableWindow(on && id != kIconPicture && id != kPreview);
            }
    };
    set(phased, isPhased);
    set(iconic, !isPhased);
    // The font applies to the phased form, and the button also needs services that offer a font
    // choice.
    if (pf::Window* font = GetDlgItem(kCycleFont))
        font->EnableWindow(isPhased && m_services != nullptr &&
                           m_services->Offers(WorkflowPageServices::kFont));
    ReadIcon();
}

void WfStylesDlg::ReadIcon() {
    if (m_iconList == nullptr) return;
    int number = 0;
    std::string name;
    if (m_iconList->GetSelectedIcon(number, name) == nullptr && number == 0) name.clear();
    // With nothing selected the earlier icon stays, so a workflow whose icon is not in the list
    // does not lose it.
    if (m_iconList->GetCurSel() >= 0) {
        m_iconNumber = number;
        // An icon is either a number or a file, never both: number 5 clears the file name, while
        // number 0 keeps the name from the list.
        m_iconFile = number != 0 ? std::string() : name;
    }
    SetDlgItemText(kIconName, IconListBox::DescribeIcon(m_iconNumber, m_iconFile));
}

void WfStylesDlg::DoDataExchange(pf::DataExchange* dx) {
    pf::PropertyPage::DoDataExchange(dx);
    // Each id here must be one of the phase lists, kBackground or kColour, or value stays null and
    // is dereferenced below. For example, 1018 is kColourLists[2] and so exchanges m_colours[2].
    const int order[10] = {1040, 1041, 1045, 1043, 1018, 1017, 1016, 1044, 1009, 1029};
    for (int id : order) {
        int* value = nullptr;
        for (int phase = 0; phase < 4; ++phase) {
            if (id == kPatternLists[phase]) value = &m_patterns[phase];
            if (id == kColourLists[phase]) value = &m_colours[phase];
        }
        if (id == kBackground) value = &m_background;
        if (id == kColour) value = &m_colour;
        pf::DDX_CBIndex(dx, id, *value);
    }
    for (int i = 0; i < 5; ++i) pf::DDX_Check(dx, kLabelChecks[i], m_labels[i]);
    // The radio index follows the group's order from kIconic, giving 0 for iconic and 1 for
    // phased.
    pf::DDX_Radio(dx, kIconic, m_style);
}

// Brings the members up to date before it returns, so callers can use the new values at once.
void WfStylesDlg::Changed() {
    ReadIcon();
    UpdateData(true);
    m_dirty = true;
    SetModified(true);
}

bool WfStylesDlg::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    const int id = pf::LoWord(wParam);
    const unsigned code = pf::HiWord(wParam);
    if (m_loading) return pf::PropertyPage::OnCommand(wParam, lParam);
    for (int phase = 0; phase < 4; ++phase) {
        if (id != kPatternLists[phase] && id != kColourLists[phase]) continue;
        if (code == pf::cbn::kSelChange) {
            // Has to come before the preview call, which reads the pattern and colour that this
            // fetches from the lists.
            Changed();
            m_preview->SetPhaseStyle(phase, static_cast<int16_t>(m_patterns[phase]),
                                     m_colours[phase]);
        } else if (code == pf::cbn::kSetFocus) {
            m_preview->HighlightPhase(static_cast<int16_t>(phase));
        } else if (code == pf::cbn::kKillFocus) {
            m_preview->HighlightPhase(-1);
        }
        return true;
    }
    switch (id) {
        case kBackground:
        case kColour:
            if (code == pf::cbn::kSelChange) Changed();
            return true;
        case kIconList:
            if (code == pf::lbn::kSelChange) Changed();
            return true;
        case kIconic:
        case kPhased:
            if (code == pf::bn::kClicked) {
                Changed();
                ArrangeGroups();
            }
            return true;
        case kCycleFont:
            // The dialog works on m_cycleFont directly; the page becomes dirty when ChooseFont
            // answers true.
            if (code == pf::bn::kClicked && m_services != nullptr &&
                m_services->ChooseFont(this, *m_cycleFont, kFontMin, kFontMax))
                Changed();
            return true;
        default:
            for (int check : kLabelChecks)
                if (id == check) {
                    if (code == pf::bn::kClicked) Changed();
                    return true;
                }
            return pf::PropertyPage::OnCommand(wParam, lParam);
    }
}

void WfStylesDlg::OnMeasureItem(int id, pf::MeasureItemInfo* info) {
    // A measure request can come before OnInitDialog has made the list; it then goes to the base
    // class.
    if (id == kIconList && m_iconList != nullptr) {
        m_iconList->MeasureItem(info);
        return;
    }
    pf::PropertyPage::OnMeasureItem(id, info);
}

int32_t WfStylesDlg::ApplyChanges() {
    // Having nothing to write also answers 1, the same as a completed apply.
    if (!m_initialized || !m_dirty || m_workflow == nullptr) return 1;
    for (int phase = 0; phase < 4; ++phase) {
        // An index of -1 means no list entry is selected, and the workflow then keeps its value.
        if (m_patterns[phase] >= 0)
            m_workflow->SetPhasePattern(phase, static_cast<int16_t>(m_patterns[phase]));
        if (m_colours[phase] >= 0) m_workflow->SetPhaseColour(phase, m_colours[phase]);
    }
    if (m_loop != nullptr) m_loop->SetFont(m_cycleFont.get());
    for (int i = 0; i < 5; ++i) {
        MapLoopLabel* label = m_loop != nullptr ? m_loop->GetLabel(i) : nullptr;
        WfComponent* model = label != nullptr ? label->GetModel() : nullptr;
        if (model == nullptr) continue;
        // Writes a plain 0 or 1, so a label that followed its visibility, say with -1, has an
        // explicit choice from now on.
        model->SetShown(m_labels[i] != 0 ? 1 : 0);
        label->InvalidateSize();
    }
    m_workflow->SetIconKind(m_iconNumber);
    m_workflow->GetIconFile().Assign(m_iconFile.c_str());
    if (m_background >= 0) m_workflow->SetIconColour(static_cast<int16_t>(m_background));
    if (m_colour >= 0) m_workflow->SetIconBackground(static_cast<int16_t>(m_colour));
    if (m_loop != nullptr) {
        // The loop reads the workflow again here, so the workflow's new values must be set before
        // this. Layout follows the display mode, and the repaint comes last to show the result.
        m_loop->InitFromModel();
        m_loop->SetDisplayMode(m_style == 0 ? WfWorkflow::kIcon : WfWorkflow::kPhased);
        m_loop->LayoutLabels(nullptr, MapLoop::kAllLabels, MapLoop::kAllLabels, 0, 0);
        m_loop->Invalidate(false, true);
    }
    m_dirty = false;
    return 1;
}

bool WfStylesDlg::OnSetActive() {
    // OnKillActive clears the sheet's modified mark but not m_dirty, so returning to a page with
    // unapplied edits sets the mark again.
    if (m_dirty) SetModified(true);
    // Styles is page 3 counted from 0, after General, Cycle Times and Follow Ups.
    if (m_loop != nullptr) m_loop->SetStartPage(3);
    return pf::PropertyPage::OnSetActive();
}

bool WfStylesDlg::OnKillActive() {
    SetModified(false);
    return pf::PropertyPage::OnKillActive();
}

void WfStylesDlg::OnOK() {
    // Takes in the controls' present state first; ApplyChanges still writes nothing unless an edit
    // made the page dirty.
    UpdateData(true);
    ApplyChanges();
    SetModified(false);
    pf::PropertyPage::OnOK();
}
