#include "platform/Printer.h"

#include <QPrinterInfo>

namespace pf {

std::string DefaultPrinterName() {
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull() || info.printerName().isEmpty()) return kPdfPrinterName;
    return info.printerName().toStdString();
}

std::vector<std::string> PrinterNames() {
    std::vector<std::string> names{kPdfPrinterName};
    for (const QString& n : QPrinterInfo::availablePrinterNames()) names.push_back(n.toStdString());
    return names;
}

std::string DefaultPrinterProfileValue() {
    std::string name = DefaultPrinterName();
    // The driver part names how the printer is reached; the port is where
    // the output goes.
    if (name == kPdfPrinterName) return name + ",pdf,FILE:";
    return name + ",cups," + name;
}

}  // namespace pf
