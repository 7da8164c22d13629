#pragma once
// The print dialog: the printer, the print range, the copies and collation,
// over a dialog template of the resource scripts that holds the common
// controls (the map's "Print" template, or a caller's own template with its
// extra choices). It edits a print dialog record.
#include "platform/Dialog.h"
#include "platform/PrintJob.h"
#include "platform/Resources.h"

namespace pf {

class PrintDialog : public Dialog {
public:
    // The common controls of every print template.
    static constexpr int kDefaultTemplate = 1538;
    static constexpr int kPrinterList = 1139;
    static constexpr int kPrinterNote = 1088;
    static constexpr int kRangeGroup = 1072;
    static constexpr int kRangeAll = 1056;
    static constexpr int kRangeSelection = 1057;
    static constexpr int kRangePages = 1058;
    static constexpr int kFromLabel = 1089;
    static constexpr int kToLabel = 1090;
    static constexpr int kFrom = 1152;
    static constexpr int kTo = 1153;
    static constexpr int kQuality = 1136;
    static constexpr int kCopies = 1154;
    static constexpr int kPrintToFile = 1040;
    static constexpr int kCollate = 1041;
    static constexpr int kSetup = 1024;
    static constexpr int kHelp = 1038;

    // The record is edited on OK (kept by reference).
    PrintDialog(PrintDlgRecord& record, const ResId& templateId = kDefaultTemplate,
                Window* parent = nullptr);

    PrintDlgRecord& GetRecord() { return m_record; }

    bool OnInitDialog() override;
    // With the PDF printer chosen and no file yet, OK first asks for the
    // file (Cancel there keeps the print dialog open).
    void OnOK() override;

    // The save dialog of the PDF printer's file, from the printer's
    // proposal; on OK the printer writes the chosen file, marked as asked.
    static bool AskOutputFile(PrinterSettings& printer, Window* owner);

protected:
    bool OnCommand(WParam wParam, LParam lParam) override;

private:
    void EnableRange();

    PrintDlgRecord& m_record;
};

}  // namespace pf
