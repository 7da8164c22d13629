#pragma once
// Printers. Every machine has the PDF printer, which writes a PDF file; the
// system's printers are reached by name. The default printer is the system's
// default where one exists, else the PDF printer.
#include <string>
#include <vector>

namespace pf {

// The name of the PDF printer.
inline constexpr const char* kPdfPrinterName = "PDF";

struct PrinterSettings {
    std::string device = kPdfPrinterName;  // printer name
    std::string outputFile;                // the PDF printer writes here
    bool landscape = false;
    int copies = 1;
    int resolution = 300;  // pixels per inch of the PDF printer
};

// The name of the default printer.
std::string DefaultPrinterName();
// The names of the printers, the PDF printer first.
std::vector<std::string> PrinterNames();

// The value of the default printer in the form "device,driver,port". For
// the PDF printer the port is the file it writes: "Quarvin.pdf" in the
// user's documents folder.
std::string DefaultPrinterProfileValue();

// Makes the system profile answer "Device" in its section "windows" with
// DefaultPrinterProfileValue(). Only the first call registers, so a reader
// registered after it (a test's) stays in place.
void RegisterPrinterProfileReader();

}  // namespace pf
