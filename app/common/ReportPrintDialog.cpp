/*
 * Runs a print dialog whose result is left in plain int32_t fields. The constructor seeds them
 * from allOnly, OnInitDialog makes the controls fit the mode, and OnCommand copies each click into
 * its field. The fields change at the click and not on OK, so they keep the clicked values even
 * when the dialog is cancelled. Controls are looked up by id and tested for null where a pointer
 * is needed, since the template is the caller's.
 */
#include "app/common/ReportPrintDialog.h"

#include "platform/Message.h"

// One value seeds the sections and both "all" choices: 1 turns them all on, 0 leaves them off. The
// summary is not in the list and keeps its default of 1.
ReportPrintDialog::ReportPrintDialog(const char* templateName, int32_t mode, int32_t allOnly,
                                     const pf::PrinterSettings& printer, pf::Window* parent)
    : pf::PrintDialog(ReportPrintRecord::record, pf::ResId(templateName), parent),
      policyDocument(allOnly),
      components(allOnly),
      links(allOnly),
      applicationData(allOnly),
      scripts(allOnly),
      formFieldSpecifications(allOnly),
      protocol(allOnly),
      roles(allOnly),
      allScripts(allOnly),
      allItems(allOnly),
      allOnly(allOnly),
      mode(mode) {
    // Written after the base constructor has run, so these values replace whatever it put there.
    record.flags = kFlags;
    record.printer = printer;
}

bool ReportPrintDialog::OnInitDialog() {
    pf::PrintDialog::OnInitDialog();
    // No print range is offered.
    for (int id :
         {kFrom, kTo, kFromLabel, kToLabel, kRangeGroup, kRangeAll, kRangeSelection, kRangePages})
        if (pf::Window* w = GetDlgItem(id)) w->ShowWindow(pf::sw::kHide);
    if (mode == kScripts) CheckDlgButton(kSelectedScript, 1);
    // The button checked here must agree with allItems, which the constructor set from allOnly; no
    // click has reported it yet.
    if (mode == kDataTables || mode == kSettingsOrSpecs) {
        if (allOnly == 0) {
            CheckDlgButton(kCurrentItem, 1);
        } else {
            if (pf::Window* w = GetDlgItem(kCurrentItem)) w->EnableWindow(false);
            CheckDlgButton(kAllItems, 1);
        }
    }
    // The loop relies on the section ids running without a gap from kPolicy (1043) to kRoles
    // (1050); a section with an id outside that range would keep its template state.
    if (mode == kReport) {
        CheckDlgButton(kSummary, 1);
        for (int id = kPolicy; id <= kRoles; ++id) CheckDlgButton(id, 0);
    }
    return true;
}

bool ReportPrintDialog::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    const int id = pf::LoWord(wParam);
    // A high word of 0 is a button click. Other notifications go to the base and change no field.
    if (pf::HiWord(wParam) != 0) return pf::PrintDialog::OnCommand(wParam, lParam);
    const int32_t state = IsDlgButtonChecked(id) != 0 ? 1 : 0;
    switch (id) {
        case kSummary:
            summary = state;
            return true;
        case kPolicy:
            policyDocument = state;
            return true;
        case kApplicationData:
            applicationData = state;
            return true;
        case kScriptsBox:
            scripts = state;
            return true;
        case kFormFields:
            formFieldSpecifications = state;
            return true;
        case kProtocol:
            protocol = state;
            return true;
        case kRoles:
            roles = state;
            return true;
        // Together with kLinks this keeps one rule: links is 1 only while components is 1. Box and
        // field are set side by side so that they cannot drift apart.
        case kComponents:
            components = state;
            // Links cannot be printed without the components.
            if (state == 0) {
                CheckDlgButton(kLinks, 0);
                links = 0;
            }
            return true;
        case kLinks:
            links = state;
            if (state != 0) {
                CheckDlgButton(kComponents, 1);
                components = 1;
            }
            return true;
        case kSelectedScript:
            allScripts = 0;
            CheckDlgButton(kSelectedScript, 1);
            return true;
        case kAllScripts:
            allScripts = 1;
            CheckDlgButton(kAllScripts, 1);
            return true;
        case kCurrentItem:
            allItems = 0;
            CheckDlgButton(kCurrentItem, 1);
            return true;
        case kAllItems:
            allItems = 1;
            CheckDlgButton(kAllItems, 1);
            return true;
        // Ids without a field here, OK and Cancel among them, are left to the print dialog.
        default:
            return pf::PrintDialog::OnCommand(wParam, lParam);
    }
}
