/*
 * Builds the property pages for texts, labels and groups on the stack, runs them in a modal sheet
 * and passes on what is left to apply. Text and label sheets hand back styles whose font pointer
 * refers to m_lastFont, so it is valid only until the next text or label sheet resets that. The
 * group sheet hands back no values: its pages apply their own changes after OK.
 */
#include "pages/TextSheets.h"

#include "pages/GroupPages.h"
#include "pages/TextPages.h"
#include "platform/PropertySheet.h"
#include "shapes/MapFont.h"
#include "shapes/MapFreeText.h"
#include "shapes/MapGroup.h"
#include "shapes/MapLabel.h"

TextSheets::TextSheets(ShapeSheets* others, WorkflowPageServices* services, pf::Window* parent)
    : ChainedSheets(others), m_services(services), m_parent(parent) {}

TextSheets::~TextSheets() = default;

namespace {

// What a Styles page holds, for the shape to apply.
void TakeStyles(ATStylesDlg& page, TextStyles& styles, std::unique_ptr<MapFont>& keep) {
    styles.changed = true;
    styles.alignment = page.GetAlignment();
    styles.border = page.GetBorder();
    styles.wordWrap = page.GetWordWrap();
    styles.hidden = page.GetHidden();
    // The font is moved, not copied: keep owns it from here on, so styles.font stays valid after
    // the page is destroyed.
    keep = page.TakeTextFont();
    styles.font = keep.get();
}

}  // namespace

void TextSheets::RunTextSheet(ShapeView* view, WfFreeText* model, MapFreeText* shape,
                              int32_t startPage, TextSheetAnswer& answer) {
    // Reset first, so that a null argument or a cancelled sheet returns a default answer and
    // nothing from an earlier call.
    answer = TextSheetAnswer{};
    m_lastFont.reset();
    if (model == nullptr || shape == nullptr) return;
    ATGeneralDlg general(view, model, shape);
    ATStylesDlg styles(view, model, shape, m_services);
    pf::PropertySheet sheet(kTextCaption, m_parent, startPage == 1 ? 1 : 0);
    sheet.AddPage(&general);
    sheet.AddPage(&styles);
    if (sheet.DoModal() != pf::dlgid::kOk) return;
    answer.confirmed = true;
    // The active page wrote its values itself; those of a page that was
    // shown but not active are the shape's to write.
    if (general.IsInitialised()) {
        answer.textChanged = true;
        answer.text = general.GetText();
    }
    // With both pages visited and OK pressed on General, only this branch runs; a page never
    // opened adds nothing.
    if (styles.IsInitialised()) TakeStyles(styles, answer.styles, m_lastFont);
}

bool TextSheets::RunLabelSheet(ShapeView* view, WfLabel* model, MapLabel* shape,
                               TextStyles& styles) {
    m_lastFont.reset();
    if (model == nullptr || shape == nullptr) return false;
    ATStylesDlg page(view, shape->GetText(), shape, m_services);
    pf::PropertySheet sheet(kLabelCaption, m_parent, 0);
    sheet.AddPage(&page);
    if (sheet.DoModal() != pf::dlgid::kOk) return false;
    // The shape gives these to every selected label.
    TakeStyles(page, styles, m_lastFont);
    return true;
}

bool TextSheets::RunGroupSheet(ShapeView* view, MapGroup* group, bool withGeneral,
                               const std::vector<MapGroup*>& styled, int32_t startPage) {
    if (group == nullptr) return false;
    GroupGeneralPP general(view, group);
    GroupStylesPP styles(view, styled, m_services);
    const int pages = withGeneral ? 2 : 1;
    // Without the general page only index 0 exists, so a startPage of 1 falls back to 0.
    pf::PropertySheet sheet(kGroupCaption, m_parent,
                            startPage >= 0 && startPage < pages ? startPage : 0);
    if (withGeneral) sheet.AddPage(&general);
    sheet.AddPage(&styles);
    if (sheet.DoModal() != pf::dlgid::kOk) return false;
    // Each writes nothing when it was not shown or has nothing left.
    general.ApplyChanges();
    styles.ApplyChanges();
    return true;
}
