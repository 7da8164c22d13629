#pragma once
// The print dialog of the process report and of the data, script, protocol
// settings and form fields views: the print dialog over a template of the
// caller's, with the print range hidden and the caller's own choices added
// (the report's sections, or the current item or all of them). The caller
// shows it modally, then reads the printer from the record and the choices
// from the fields.
#include <cstdint>

#include "platform/PrintDialog.h"

// The record lives before the dialog that edits it.
struct ReportPrintRecord {
    pf::PrintDlgRecord record;
};

class ReportPrintDialog : private ReportPrintRecord, public pf::PrintDialog {
public:
    enum Mode : int32_t { kReport = 0, kScripts = 1, kDataTables = 2, kSettingsOrSpecs = 3 };
    // The flags of the dialog: no selection, no page numbers, the printer
    // makes the copies, no print to file.
    static constexpr uint32_t kFlags = pf::pd::kNoSelection | pf::pd::kNoPageNums |
                                       pf::pd::kUseDevModeCopies | pf::pd::kHidePrintToFile;
    static constexpr int kSummary = 1042;
    static constexpr int kPolicy = 1043;
    static constexpr int kComponents = 1044;
    static constexpr int kLinks = 1045;
    static constexpr int kApplicationData = 1046;
    static constexpr int kScriptsBox = 1047;
    static constexpr int kFormFields = 1048;
    static constexpr int kProtocol = 1049;
    static constexpr int kRoles = 1050;
    static constexpr int kSelectedScript = 1059;
    static constexpr int kAllScripts = 1060;
    static constexpr int kCurrentItem = 1061;
    static constexpr int kAllItems = 1062;

    // The template names the caller's choices ("ZTSPRINTREPORTDLG",
    // "ZTSPRINTSCRIPTDLG", "ZTSPRINTDATADLG", "ZTSPRINTSETDLG",
    // "ZTSPRINTSPECDLG"); `allOnly` 1 leaves only the "All" choice. The
    // printer starts as the given one.
    ReportPrintDialog(const char* templateName, int32_t mode, int32_t allOnly,
                      const pf::PrinterSettings& printer, pf::Window* parent = nullptr);

    using pf::PrintDialog::GetRecord;

    int32_t summary = 1;
    int32_t policyDocument = 0;
    int32_t components = 0;
    int32_t links = 0;
    int32_t applicationData = 0;
    int32_t scripts = 0;
    int32_t formFieldSpecifications = 0;
    int32_t protocol = 0;
    int32_t roles = 0;
    int32_t allScripts = 0;
    int32_t allItems = 0;
    int32_t allOnly = 0;
    int32_t mode = kReport;

    bool OnInitDialog() override;

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;
};
