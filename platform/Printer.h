#pragma once
// Printers. Every machine has the PDF printer, which writes a PDF file; the
// system's printers are reached by name. The default printer is the system's
// default where one exists, else the PDF printer.
#include <string>
#include <vector>

namespace pf {

// The name of the PDF printer.
inline constexpr const char* kPdfPrinterName = "PDF";

// Paper sizes by their device-mode numbers.
namespace paper {
constexpr int kLetter = 1;
constexpr int kLegal = 5;
constexpr int kA3 = 8;
constexpr int kA4 = 9;
constexpr int kA5 = 11;
}  // namespace paper

struct PrinterSettings {
    std::string device = kPdfPrinterName;  // printer name
    std::string outputFile;                // the PDF printer writes here
    bool landscape = false;
    int copies = 1;
    int resolution = 300;  // pixels per inch of the PDF printer
    int paperSize = paper::kLetter;
    // The file the print dialog proposes when the PDF printer has none yet
    // (the printed document's folder and name, with ".pdf").
    std::string outputProposal;
    // True when the print dialog asked the user for outputFile: the file
    // is that one print's, and the user is told where it went.
    bool outputAsked = false;
};

// True for the PDF printer's name (any letter case, or none).
bool IsPdfPrinter(const std::string& device);

// The paper sizes the printer setup offers: device-mode number and name.
struct PaperSize {
    int number;        // the device-mode number a map's settings keep
    const char* name;  // as Print Setup lists it
    int pageSizeId;    // the toolkit's page size (QPageSize::PageSizeId)
};
const std::vector<PaperSize>& PaperSizes();

// The name of the default printer.
std::string DefaultPrinterName();
// The names of the printers, the PDF printer first.
std::vector<std::string> PrinterNames();
// The system's own printers with their default one, as Qt last listed them
// (no PDF printer). Compared before and after, it tells the program that
// printers were added, removed or a new default chosen.
std::vector<std::string> SystemPrinterState();

// The value of the default printer in the form "device,driver,port". For
// the PDF printer the port is the file it writes: "Quarvin.pdf" in the
// user's documents folder.
std::string DefaultPrinterProfileValue();

// Makes the system profile answer "Device" in its section "windows" with
// DefaultPrinterProfileValue(). Only the first call registers, so a reader
// registered after it (a test's) stays in place.
void RegisterPrinterProfileReader();

}  // namespace pf
