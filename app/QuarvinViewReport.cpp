// Process > Print Report of the document's tabbed view: the report of the
// process through the application's printer. The sections of the other
// pages are written by the pages themselves.
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfWorkflow.h"
#include "app/QuarvinApp.h"
#include "app/QuarvinDoc.h"
#include "app/QuarvinView.h"
#include "dataforms/DataView.h"
#include "dataforms/FormsView.h"
#include "foundation/UndoMgr.h"
#include "mapview/MapReport.h"
#include "protocol/SettingsView.h"
#include "script/views/ScriptView.h"

namespace {

// The report's sections over the pages of one tabbed view, each written by
// its page.
class TabReportSections : public ReportSections {
public:
    explicit TabReportSections(CQuarvinView& view) : m_view(view) {}
    void PrintDataSection(PagePrinter& printer, WfWorkflow* workflow, TTY& writer,
                          int32_t process) override {
        if (DataView* page = m_view.GetDataPage())
            page->PrintReportSection(printer, workflow, writer, process);
    }
    void PrintScriptsSection(PagePrinter& printer, WfComponent* object, TTY& writer,
                             int32_t kind) override {
        if (ScriptView* page = m_view.GetScriptsPage())
            page->WriteScriptsToReport(printer, object, writer, kind);
    }
    void PrintProtocolSection(PagePrinter& printer, WfWorkflow* workflow, TTY& writer,
                              int32_t templates) override {
        if (SettingsView* page = m_view.GetProtocolPage())
            page->PrintReportSection(printer, workflow, writer, templates);
    }
    void PrintFormsSection(PagePrinter& printer, WfWorkflow* workflow, TTY& writer,
                           int32_t all) override {
        if (FormsView* page = m_view.GetFieldsPage())
            page->PrintReportSection(printer, workflow, writer, all != 0);
    }

private:
    CQuarvinView& m_view;
};

}  // namespace

bool CQuarvinView::OnReportCommand(int id, pf::CmdUI* ui) {
    if (id != kPrintReport) return false;
    if (ui != nullptr) {
        ui->Enable(true);
        return true;
    }
    auto* doc = dynamic_cast<CQuarvinDoc*>(GetDocument());
    WfBusProcess* process = doc != nullptr ? doc->GetProcess() : nullptr;
    MapPrinter* printer = m_app != nullptr ? m_app->GetPrinter() : nullptr;
    if (process == nullptr || printer == nullptr) return true;
    // What the report prints cannot be undone across it.
    if (m_undo) m_undo->Reset();
    TabReportSections sections(*this);
    MapReport::PrintReport(printer, process, &sections);
    return true;
}
