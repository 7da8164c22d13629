/*
 * Answers printer questions from Qt's printer list, with the built-in PDF printer added as a
 * choice that needs no system printer. Functions that query QPrinterInfo call
 * WaitForPrintingLibrary first. The default printer's name flows into the "device,driver,port"
 * text, which the registered reader hands to lookups in the system profile.
 */
#include "platform/Printer.h"

#include <QDir>
#include <QPageSize>
#include <QPrinterInfo>
#include <QStandardPaths>

#include "platform/Application.h"
#include "platform/Profile.h"

namespace pf {

std::string DefaultPrinterName() {
    WaitForPrintingLibrary();
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull() || info.printerName().isEmpty()) return kPdfPrinterName;
    return info.printerName().toStdString();
}

std::vector<std::string> PrinterNames() {
    WaitForPrintingLibrary();
    std::vector<std::string> names{kPdfPrinterName};
    for (const QString& n : QPrinterInfo::availablePrinterNames()) names.push_back(n.toStdString());
    return names;
}

// The list ends with a "default:" entry even when no printer exists, so a changed default alters
// the result although the names stay the same.
std::vector<std::string> SystemPrinterState() {
    WaitForPrintingLibrary();
    std::vector<std::string> state;
    for (const QString& n : QPrinterInfo::availablePrinterNames()) state.push_back(n.toStdString());
    state.push_back("default:" + QPrinterInfo::defaultPrinterName().toStdString());
    return state;
}

// An empty name counts as the PDF printer, and "pdf" matches as well as "PDF".
bool IsPdfPrinter(const std::string& device) {
    return device.empty() || QString::fromStdString(device).compare(
                                 QLatin1String(kPdfPrinterName), Qt::CaseInsensitive) == 0;
}

const std::vector<PaperSize>& PaperSizes() {
    // The common office sizes, by their device-mode numbers.
    static const std::vector<PaperSize> sizes = {
        {paper::kLetter, "Letter", QPageSize::Letter},
        {3, "Tabloid", QPageSize::Tabloid},
        {4, "Ledger", QPageSize::Ledger},
        {paper::kLegal, "Legal", QPageSize::Legal},
        {6, "Statement", QPageSize::Statement},
        {7, "Executive", QPageSize::Executive},
        {paper::kA3, "A3", QPageSize::A3},
        {paper::kA4, "A4", QPageSize::A4},
        {paper::kA5, "A5", QPageSize::A5},
        {12, "B4 (JIS)", QPageSize::JisB4},
        {13, "B5 (JIS)", QPageSize::JisB5},
        {14, "Folio", QPageSize::Folio},
        {20, "Envelope #10", QPageSize::Comm10E},
        {27, "Envelope DL", QPageSize::DLE},
        {28, "Envelope C5", QPageSize::C5E},
        {34, "Envelope B5", QPageSize::EnvelopeB5},
        {37, "Envelope Monarch", QPageSize::EnvelopeMonarch}};
    return sizes;
}

std::string DefaultPrinterProfileValue() {
    std::string name = DefaultPrinterName();
    // The driver part names how the printer is reached; the port is where
    // the output goes.
    if (name == kPdfPrinterName) {
        // Without a documents folder the file goes to the home folder, so the port still holds a
        // full path, as in "PDF,pdf,/home/ann/Documents/Quarvin.pdf".
        QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (folder.isEmpty()) folder = QDir::homePath();
        return name + ",pdf," + QDir(folder).filePath(QStringLiteral("Quarvin.pdf")).toStdString();
    }
    // A system printer's name serves as its port too: "Office" gives "Office,cups,Office".
    return name + ",cups," + name;
}

void RegisterPrinterProfileReader() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    // The value is worked out at each lookup, so a default printer changed later is seen.
    // Answering false for other keys leaves the caller with its own default value.
    SetSystemProfileReader("windows", [](std::string_view key, std::string& value) {
        if (key.size() != 6) return false;
        std::string lower;
        // std::tolower is undefined for negative values, which a plain char above 127 can be,
        // hence the unsigned cast.
        for (char c : key) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower != "device") return false;
        value = DefaultPrinterProfileValue();
        return true;
    });
}

}  // namespace pf
