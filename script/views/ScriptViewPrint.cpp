// Printing the scripts and writing them into the process report, through
// the printed-text writer.
#include <algorithm>
#include <memory>
#include <string>

#include "MODEL/ScriptList.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfMolecule.h"
#include "MODEL/WfWorkflow.h"
#include "app/common/PrintAbortDlg.h"
#include "app/common/ReportPrintDialog.h"
#include "foundation/TTY.h"
#include "foundation/TextCase.h"
#include "foundation/VFont.h"
#include "foundation/VPathString.h"
#include "foundation/VPort.h"
#include "foundation/VString.h"
#include "mapview/MapPrinterPages.h"
#include "platform/Cursor.h"
#include "platform/DC.h"
#include "platform/Gdi.h"
#include "platform/Printer.h"
#include "platform/Prompt.h"
#include "platform/Window.h"
#include "script/views/ScriptView.h"

namespace {

// Turns the scripts of a process into titled blocks of text lines, either as a print job of its
// own or inside a report whose printer the caller supplies. DoPrintDialog fills m_printOptions,
// Print wraps the job in a progress window and PrintScripts does the printing;
// WriteScriptsToReport is the separate way in for reports. Both PrintScripts and
// WriteScriptsToReport lend their port to m_printPort while they write and reset it to null
// afterwards, because PrintTitle needs it to switch fonts. Stored scripts are read from the model,
// while the text of the selected tree node comes from the editor or is stored from it first.
std::string Text(int id) {
    return LoadedString(id).GetText();
}

}  // namespace

// The bold flag is set on the writer's own font, so it must be cleared again or the script lines
// that follow would be bold too. The font is handed to the port after each change; without a port
// only the flag changes. The font always ends up not bold, whatever it was before.
void ScriptView::PrintTitle(TTY& writer, const std::string& title) {
    VFont* font = writer.GetFont();
    VPort* port = nullptr;
    if (font != nullptr) {
        font->SetBold(true);
        port = m_printPort;
        if (port != nullptr) port->SetFont(font);
    }
    writer.Write(UpperCase(title).c_str(), true);
    if (font != nullptr) {
        font->SetBold(false);
        if (port != nullptr) port->SetFont(font);
    }
}

// Empty text writes no line, only the closing blank line and, outside a report, the rule.
void ScriptView::PrintLines(TTY& writer, const std::string& text, bool report) {
    // Cut at every line feed, carriage returns dropped; the last line is
    // written also without a line feed after it.
    size_t at = 0;
    // With "a\r\nb\n" (5 characters) the passes start at 0 and 3 and write "a" and "b"; then at is
    // 5 and the loop ends, so a final line feed adds no empty line.
    while (at < text.size()) {
        size_t feed = text.find('\n', at);
        if (feed == std::string::npos) feed = text.size();
        std::string line = text.substr(at, feed - at);
        std::erase(line, '\r');
        writer.Write(line.c_str(), true);
        at = feed + 1;
    }
    writer.NewLine();
    if (!report) writer.Rule();
}

void ScriptView::PrintSection(TTY& writer, const std::string& title, const std::string& text,
                              bool report) {
    PrintTitle(writer, title);
    writer.NewLine();
    PrintLines(writer, text, report);
}

void ScriptView::PrintEditorText(TTY& writer, const std::string& title) {
    PrintTitle(writer, title);
    writer.NewLine();
    // The lines as the editor shows them, edited or not.
    const std::string text = m_editor.GetWindowText();
    size_t at = 0;
    // Unlike PrintLines, this loop also runs when at equals the size: "a\n" writes "a" and then an
    // empty line, and an empty editor writes one empty line.
    while (at <= text.size()) {
        size_t feed = text.find('\n', at);
        if (feed == std::string::npos) feed = text.size();
        std::string line = text.substr(at, feed - at);
        std::erase(line, '\r');
        writer.Write(line.c_str(), true);
        at = feed + 1;
    }
}

// Writes the scripts of all the owner's lists one after another. In a report the heading is the
// general string 5043, not the owner's name.
void ScriptView::PrintObjectScripts(TTY& writer, WfAnchor* owner, bool report) {
    if (owner == nullptr) return;
    if (report)
        writer.Write(Text(5043).c_str(), true);
    else
        PrintTitle(writer, DisplayName(owner));
    writer.NewLine();
    for (int32_t list = 0; list < owner->GetProcListCount(); ++list) {
        ScriptList* scripts = owner->GetProcList(list);
        if (scripts == nullptr) continue;
        ScriptList::Position position = scripts->GetStartPosition();
        uint8_t code = 0;
        // GetNextScript moves position on; a default-constructed Position marks the end. A null
        // script is skipped without ending the walk.
        while (position != ScriptList::Position{}) {
            const VString* script = scripts->GetNextScript(position, code);
            if (script != nullptr) PrintLines(writer, script->GetText(), report);
        }
    }
}

// The result is true even when there is no process or the printer or port does not open, so it
// does not tell whether anything was printed.
bool ScriptView::PrintScripts(const ScriptPrintOptions& options) {
    FillIfPending();
    if (m_process == nullptr) return true;
    pf::PrinterSettings settings;
    settings.device = options.device;
    settings.outputFile = options.outputFile;
    settings.outputAsked = options.outputAsked;
    settings.copies = options.copies;
    pf::WaitCursor wait;
    // A printer that refuses the job prints nothing.
    PagePrintJob job(settings, "Scripts");
    if (!job.IsOpen()) return true;
    job.GetDC().SetMapMode(pf::mm::kText);
    VPort port(&job.GetDC());
    if (!port.Open()) return true;
    // Set only after the last early return, so no exit can leave the member pointing at this local
    // port.
    m_printPort = &port;
    JobPagePrinter printer(&port, job.GetDC(), m_process);
    {
        TTY writer(&printer, nullptr);
        ScriptTreeItem* node = GetSelectedNode();
        // No selection counts as the process node and prints everything. Any other kind therefore
        // implies a non-null node, which the switch below relies on.
        const int kind = node != nullptr ? node->kind : ScriptTreeItem::kProcess;
        if (options.allScripts || kind == ScriptTreeItem::kProcess) {
            // These three sections are printed even when empty, as a title with a rule; empty
            // procedure slots are left out.
            PrintSection(writer, Text(135), m_process->GetDeclarations().GetText(), false);
            PrintSection(writer, Text(231), m_process->GetLoadProcedure().GetText(), false);
            PrintSection(writer, Text(232), m_process->GetUnloadProcedure().GetText(), false);
            for (int slot = 0; slot < ProcedureSlotCount(); ++slot)
                if (!ProcedureSlot(slot)->IsEmpty())
                    PrintSection(writer, SlotName(slot), ProcedureSlot(slot)->GetText(), false);
            for (int32_t i = 0; i < m_process->GetComponentCount(); ++i) {
                auto* anchor = dynamic_cast<WfAnchor*>(m_process->GetComponentAt(i));
                // Other components are skipped; a null anchor fails both casts and is skipped as
                // well.
                if (dynamic_cast<WfWorkflow*>(anchor) != nullptr ||
                    dynamic_cast<WfMolecule*>(anchor) != nullptr)
                    PrintObjectScripts(writer, anchor, false);
            }
        } else {
            switch (kind) {
                case ScriptTreeItem::kDeclarations:
                    PrintEditorText(writer, Text(135));
                    break;
                case ScriptTreeItem::kLoad:
                    PrintEditorText(writer, Text(231));
                    break;
                case ScriptTreeItem::kUnload:
                    PrintEditorText(writer, Text(232));
                    break;
                case ScriptTreeItem::kProcedure:
                    PrintEditorText(writer, SlotName(node->key));
                    break;
                case ScriptTreeItem::kWorkflow:
                case ScriptTreeItem::kComponent:
                    PrintObjectScripts(writer, node->owner, false);
                    break;
                // The node that groups the procedures has no text of its own, so only the page end
                // below is written.
                case ScriptTreeItem::kProcedures:
                    break;
                default:
                    // The remaining kinds are single scripts of an object, titled with the owner's
                    // name, " @ " and the name of the moment.
                    PrintEditorText(
                        writer, DisplayName(node->owner) + " @ " +
                                    MomentName(node->owner, ListOfKind(node->kind), node->key, 2));
                    break;
            }
        }
        writer.NewPage(true);
    }
    m_printPort = nullptr;
    job.Finish(false);
    return true;
}

// The stored options change only after the dialog is accepted; on cancel they keep their earlier
// values.
bool ScriptView::DoPrintDialog(MapPrinter& printer) {
    PagePrintChoice choice;
    if (!RunPagePrintDialog(printer, "ZTSPRINTSCRIPTDLG", ReportPrintDialog::kScripts, 0, choice))
        return false;
    m_printOptions.device = choice.printer.device;
    m_printOptions.outputFile = choice.printer.outputFile;
    m_printOptions.outputAsked = choice.printer.outputAsked;
    m_printOptions.copies = choice.copies;
    m_printOptions.allScripts = choice.allScripts != 0;
    return true;
}

int32_t ScriptView::Print(MapPrinter& printer) {
    FillIfPending();
    (void)printer;
    VString document;
    if (m_process != nullptr) m_process->GetPath().GetFileName(document);
    pf::Window* main = pf::GetMainWindow();
    // The progress window names the output file as the destination if there is one, otherwise the
    // device.
    const std::string port =
        m_printOptions.outputFile.empty() ? m_printOptions.device : m_printOptions.outputFile;
    auto progress =
        std::make_unique<PrintAbortDlg>(main, document.Str(), m_printOptions.device, port);
    // The main window takes no input while the job runs. It is enabled again before the progress
    // window is destroyed, so that it can become active, and gets the focus last.
    if (main != nullptr) main->EnableWindow(false);
    PrintScripts(m_printOptions);
    if (main != nullptr) {
        main->EnableWindow(true);
        main->BringWindowToTop();
    }
    progress->DestroyWindow();
    progress.reset();
    if (main != nullptr) main->SetFocus();
    return 1;
}

// Report kind 0 writes the process's own scripts, 1 those of a workflow, and any other value those
// of a component.
void ScriptView::WriteScriptsToReport(PagePrinter& printer, WfComponent* object, TTY& writer,
                                      int reportKind) {
    FillIfPending();
    if (m_process == nullptr) return;
    m_printPort = printer.GetPort();
    // Clears m_printPort through the reference on every return below, since the port belongs to
    // the caller's printer.
    struct Forget {
        VPort*& port;
        ~Forget() { port = nullptr; }
    } forget{m_printPort};
    ScriptTreeItem* selected = GetSelectedNode();
    if (reportKind == 0) {
        writer.Write(Text(5043).c_str(), true);
        for (pf::TreeItem item = GetTreeRoot(m_tree); item != 0;
             item = GetTreeNextPreorder(m_tree, item)) {
            ScriptTreeItem* node = NodeOf(item);
            if (node == nullptr) continue;
            std::string title;
            switch (node->kind) {
                case ScriptTreeItem::kDeclarations:
                    title = Text(135);
                    break;
                case ScriptTreeItem::kLoad:
                    title = Text(231);
                    break;
                case ScriptTreeItem::kUnload:
                    title = Text(232);
                    break;
                case ScriptTreeItem::kProcedure:
                    title = SlotName(node->key);
                    break;
                default:
                    // Continues the tree walk, not the switch: object nodes and their scripts are
                    // not part of the process section.
                    continue;
            }
            // The selected node may hold edits that are so far only in the editor, so its text is
            // taken from there.
            if (node == selected)
                PrintSection(writer, title, m_editor.GetWindowText(), true);
            else
                PrintSection(writer, title, NodeText(node), true);
        }
        return;
    }
    auto* owner = dynamic_cast<WfAnchor*>(object);
    if (owner == nullptr) return;
    // PrintObjectScripts reads the model's lists, so editor text belonging to this owner has to be
    // stored before it runs.
    if (selected != nullptr && selected->owner == owner) StoreNodeText(selected);
    const int kind = reportKind == 1 ? ScriptTreeItem::kWorkflow : ScriptTreeItem::kComponent;
    // An object without a node of the matching kind in the tree writes nothing, not even the
    // heading.
    if (FindNode(kind, owner, -1) == nullptr) return;
    PrintObjectScripts(writer, owner, true);
}
