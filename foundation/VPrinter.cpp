/*
 * Holds one printer context with its settings and brackets print jobs on it. The default printer
 * is read from the system profile, split into its parts and opened, and Attach then puts the
 * context in place. BeginDoc and EndDoc share a count, so nested print code can wrap itself in a
 * pair; StartDocument and EndDocument bypass that count.
 */
#include "foundation/VPrinter.h"

#include "platform/Profile.h"

QUARVIN_IMPLEMENT_CLASS(VPrinter, VObject)

VPrinter::VPrinter() : m_docName(kDefaultDocName) {
    AttachDefaultPrinter();
}

VPrinter::VPrinter(const char* docName, bool skipDefaultPrinter)
    : m_docName(docName != nullptr ? docName : kDefaultDocName) {
    if (!skipDefaultPrinter) AttachDefaultPrinter();
}

VPrinter::~VPrinter() = default;

int32_t VPrinter::Free() {
    delete this;
    return 1;
}

// The outputs are cleared before the value is read, so none of them may be the value itself.
// "Laser, drv, LPT1:" gives "Laser", "drv" and "LPT1:"; without a comma the whole value is the
// device and the other two stay empty.
void VPrinter::SplitDeviceValue(const std::string& value, std::string& device, std::string& driver,
                                std::string& port) {
    device.clear();
    driver.clear();
    port.clear();
    size_t first = value.find(',');
    device = value.substr(0, first);
    if (first == std::string::npos) return;
    size_t at = value.find_first_not_of(' ', first + 1);
    if (at == std::string::npos) return;
    size_t second = value.find(',', at);
    driver = value.substr(at, second == std::string::npos ? std::string::npos : second - at);
    if (second == std::string::npos) return;
    at = value.find_first_not_of(' ', second + 1);
    if (at != std::string::npos) port = value.substr(at);
}

bool VPrinter::AttachDefaultPrinter() {
    pf::RegisterPrinterProfileReader();
    // The whole value: a long printer name is not cut short.
    std::string value = pf::GetProfileString("windows", "Device", "", "WIN.INI");
    if (value.empty()) return false;
    std::string device, driver, port;
    SplitDeviceValue(value, device, driver, port);
    auto settings = std::make_unique<pf::PrinterSettings>();
    settings->device = device;
    settings->outputFile = port;
    std::unique_ptr<pf::DC> dc = pf::DC::CreatePrinter(*settings);
    // When no context could be made, the printer attached before and its settings stay in place.
    if (dc) Attach(std::move(dc), std::move(settings));
    return true;
}

void VPrinter::Attach(std::unique_ptr<pf::DC> dc, std::unique_ptr<pf::PrinterSettings> settings) {
    if (dc.get() != m_dc.get()) m_dc = std::move(dc);
    m_settings = std::move(settings);
}

void VPrinter::SetDocName(const char* name) {
    m_docName.Assign(name != nullptr ? name : "");
}

void VPrinter::GetPageSize(int32_t* width, int32_t* height) const {
    if (width) *width = m_dc ? m_dc->GetDeviceCaps(pf::caps::kHorzRes) : 0;
    if (height) *height = m_dc ? m_dc->GetDeviceCaps(pf::caps::kVertRes) : 0;
}

pf::DC* VPrinter::BeginDoc() {
    if (!m_dc) return nullptr;
    // Three nested calls raise the count to 3 but start one document, so it takes three EndDoc
    // calls to end it.
    if (m_nesting == 0) {
        if (m_dc->StartDoc(m_docName.Str()) <= 0) {
            m_nesting = 0;
            return nullptr;
        }
    }
    ++m_nesting;
    return m_dc.get();
}

void VPrinter::EndDoc() {
    // A surplus call returns here, so the count never falls below 0.
    if (!m_dc || m_nesting <= 0) return;
    if (--m_nesting == 0) m_dc->EndDoc();
}

bool VPrinter::StartDocument() {
    return m_dc && m_dc->StartDoc(m_docName.Str()) > 0;
}

void VPrinter::EndDocument() {
    if (m_dc) m_dc->EndDoc();
}

void VPrinter::AbortDoc() {
    if (m_dc) m_dc->AbortDoc();
}

void VPrinter::NewFrame() {
    if (!m_dc) return;
    int level = m_dc->SaveDC();
    m_dc->EndPage();
    m_dc->RestoreDC(level > 0 ? level : -1);
}
