#pragma once
// A printer context of the system's layer: it finds the default printer and
// runs print documents with a nesting count. The application prints through
// its own printer settings object; this is the layer's plain printer.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/VObject.h"
#include "foundation/VString.h"
#include "platform/DC.h"
#include "platform/Printer.h"

class VPrinter : public VObject {
    QUARVIN_DECLARE_CLASS(VPrinter)

public:
    // The document name used when none is given.
    static constexpr const char* kDefaultDocName = "Quarvin Document";

    // The default document name, then AttachDefaultPrinter.
    VPrinter();
    // The name (none: the default), and the default printer unless skipped.
    VPrinter(const char* docName, bool skipDefaultPrinter);
    ~VPrinter() override;
    VPrinter(const VPrinter&) = delete;
    VPrinter& operator=(const VPrinter&) = delete;

    int32_t Free() override;

    // Reads "Device" of the section "windows" of the system profile: the
    // printer, its driver and its port, separated by commas. False when the
    // profile names no printer; true otherwise, also when no context could
    // be made.
    bool AttachDefaultPrinter();
    // Attaches the context (deleting the one attached before, when it is
    // another) and stores the settings.
    void Attach(std::unique_ptr<pf::DC> dc, std::unique_ptr<pf::PrinterSettings> settings);
    void SetDocName(const char* name);
    const VString& GetDocName() const { return m_docName; }
    // The printable area in device pixels; 0, 0 without a printer.
    void GetPageSize(int32_t* width, int32_t* height) const;

    // Counted document start: the first call starts the document; nested
    // calls only count. Answers the printer context, or null when there is
    // none or it refused (the count is then 0).
    pf::DC* BeginDoc();
    // Counted end: the call that brings the count from 1 to 0 ends it.
    void EndDoc();
    bool StartDocument();
    void EndDocument();
    void AbortDoc();
    // Ends the page, with the context's state saved around it.
    void NewFrame();

    pf::DC* GetDC() const { return m_dc.get(); }
    int16_t GetNesting() const { return m_nesting; }
    const pf::PrinterSettings* GetSettings() const { return m_settings.get(); }

    // Cuts a "device,driver,port" value at its commas, skipping blanks after
    // each; the rest after the second comma is the port.
    static void SplitDeviceValue(const std::string& value, std::string& device, std::string& driver,
                                 std::string& port);

private:
    VString m_docName;
    std::unique_ptr<pf::PrinterSettings> m_settings;
    std::unique_ptr<pf::DC> m_dc;
    int16_t m_nesting = 0;
};
