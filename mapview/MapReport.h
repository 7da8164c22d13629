#pragma once
// The printed process report of one Print Report command: the print dialog
// with the report's section boxes, the print job on the application's
// printer, and the writers of the report's sections. The report is running
// text through the printed-text writer: the process part (name, summary,
// display options and fonts, policy document, roles), then, when asked,
// one section per workflow and per process component in name order with
// their link paths. The sections the data, scripts, protocol and form
// field pages own are written by those pages, reached through
// `ReportSections`.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/VObject.h"
#include "foundation/VString.h"

class CycleTime;
class MapPort;
class MapPrinter;
class PagePrinter;
class Participant;
class PrintAbortDlg;
class TTY;
class VFont;
class WfAnchor;
class WfBusProcess;
class WfComponent;
class WfMolecule;
class WfWorkflow;

namespace pf {
class Window;
}

// The report's sections that other pages write, each at the writer's
// current position and without ending a page. The document's tabbed view
// implements it over its pages; a section without a page writes nothing.
// The workflow is null for the process's own section, whose switch "all"
// is then on (every table, every workflow, every specification).
class ReportSections {
public:
    virtual ~ReportSections() = default;
    virtual void PrintDataSection(PagePrinter& printer, WfWorkflow* workflow, TTY& writer,
                                  int32_t all) = 0;
    // Kind 0 the process's own scripts, 1 a workflow's, 2 a component's.
    virtual void PrintScriptsSection(PagePrinter& printer, WfComponent* object, TTY& writer,
                                     int32_t kind) = 0;
    virtual void PrintProtocolSection(PagePrinter& printer, WfWorkflow* workflow, TTY& writer,
                                      int32_t all) = 0;
    virtual void PrintFormsSection(PagePrinter& printer, WfWorkflow* workflow, TTY& writer,
                                   int32_t all) = 0;
};

class MapReport : public VObject {
    QUARVIN_DECLARE_CLASS(MapReport)

public:
    // The report's dialog template.
    static constexpr const char* kTemplateName = "ZTSPRINTREPORTDLG";
    // The message when the printer cannot be opened.
    static constexpr int kPrinterNotOpened = 5115;

    // Made by class name: no printer, nothing to print.
    MapReport() : MapReport(nullptr, nullptr, 0) {}
    // None of the three is owned. The owner window owns the dialogs and is
    // disabled while printing (none: the application's main window).
    MapReport(MapPrinter* printer, ReportSections* sections, int32_t mode,
              pf::Window* owner = nullptr);
    ~MapReport() override;
    MapReport(const MapReport&) = delete;
    MapReport& operator=(const MapReport&) = delete;

    int32_t Free() override;

    // The Print Report command: the printer (the system's default when the
    // application has none yet) with the process's page settings, the
    // dialog, and the report when confirmed; the printer's settings of
    // before are back afterwards, printed or not. 1 printed, else 0.
    static int32_t PrintReport(MapPrinter* printer, WfBusProcess* process, ReportSections* sections,
                               pf::Window* owner = nullptr);

    // The print dialog: 1 when the user confirmed (the switches, copies and
    // printer names are then set and the application's printer is the one
    // chosen, in portrait), else 0; 0 at once without printer settings.
    int32_t RunPrintDialog();
    // Prints the report of the process as chosen: 1 printed; 0 (after a
    // message) when the printer cannot be opened.
    int32_t Print(WfBusProcess* process);
    // Every copy of the report through the writer, one right after the
    // other, without a page break between them and without ending the last
    // page.
    void WriteCopies(WfBusProcess* process, TTY& writer);

    // The section writers, each at the writer's current position.
    void PrintProcessSections(WfBusProcess* process);
    void PrintDisplayOptions(WfBusProcess* process);
    void PrintRoles(WfBusProcess* process);
    // The workflows and component nodes in name order, each after a rule.
    void PrintComponents(WfBusProcess* process);
    void PrintWorkflow(WfBusProcess* process, WfWorkflow* workflow);
    void PrintComponent(WfBusProcess* process, WfMolecule* component);
    void PrintParticipant(WfBusProcess* process, Participant& participant);
    void PrintCycleTimes(WfBusProcess* process, WfWorkflow* workflow);
    void PrintFollowUps(WfWorkflow* workflow);
    void PrintLinks(WfBusProcess* process, WfAnchor* anchor);
    void PrintBranch(WfBusProcess* process, WfAnchor* branch, std::vector<WfAnchor*>& visited,
                     int32_t depth);

    // "%d days %d hours %d mins".
    static void FormatDuration(const CycleTime& time, VString& out);
    // Face, blank, size in points, then " Bold" and " Italic" as they apply.
    static void FormatFont(VString& out, const VFont& font);

    // The nine section switches, in the order of the dialog's boxes.
    int32_t summary = 1;
    int32_t policyDocument = 0;
    int32_t components = 0;
    int32_t links = 0;
    int32_t applicationData = 0;
    int32_t scripts = 0;
    int32_t formFields = 0;
    int32_t protocol = 0;
    int32_t roles = 0;
    // How many times the report is produced in the one print document.
    int32_t copies = 1;

    const VString& GetDocumentPath() const { return m_documentPath; }
    const VString& GetDeviceName() const { return m_deviceName; }
    const VString& GetDriverName() const { return m_driverName; }
    const VString& GetOutputName() const { return m_outputName; }
    int32_t GetMode() const { return m_mode; }

private:
    // The writing conventions of the sections.
    void LabelLine(int label, const std::string& value);
    void LabelLine(const std::string& label, const std::string& value);
    void BlankLine();
    void Heading(int text);
    void BoldHeading(int text);
    void Indent(int32_t levels);
    void Line(const std::string& text);
    std::string FlowText(int32_t option) const;
    void TargetLine(WfAnchor* target, const std::string& label);

    TTY* m_writer = nullptr;
    MapPort* m_port = nullptr;
    MapPrinter* m_printer = nullptr;
    ReportSections* m_sections = nullptr;
    pf::Window* m_owner = nullptr;
    VString m_documentPath;
    VString m_deviceName;
    VString m_driverName;
    VString m_outputName;
    PrintAbortDlg* m_progressDialog = nullptr;
    int32_t m_mode = 0;
};
