#pragma once
// The printer setup dialog: which printer, which paper, which orientation.
// It edits a printer's settings; the caller keeps them on OK.
#include "platform/Dialog.h"
#include "platform/Printer.h"
#include "platform/Resources.h"

namespace pf {

class PrintSetupDialog : public Dialog {
public:
    static constexpr int kTemplate = 1539;
    static constexpr int kPrinterList = 1139;
    static constexpr int kPaperList = 1137;
    static constexpr int kPortrait = 1056;
    static constexpr int kLandscape = 1057;

    // The settings are edited on OK (kept by reference).
    PrintSetupDialog(PrinterSettings& settings, Window* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

private:
    PrinterSettings& m_settings;
};

}  // namespace pf
