// Printing the form field specifications: one block of text lines per place.
#include <algorithm>
#include <memory>

#include "MODEL/BDFieldAttrib.h"
#include "MODEL/FieldAttrTable.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfWorkflow.h"
#include "dataforms/FormsView.h"
#include "foundation/UndoMgr.h"
#include "foundation/VString.h"
#include "mapview/MapPrinterPages.h"
#include "platform/Cursor.h"
#include "platform/Printer.h"
#include "platform/Prompt.h"

namespace {

std::string Text(int id) {
    return LoadedString(id).GetText();
}

// Levels indent by stops of the width of "WW", columns by stops of the
// width of "WWWW".
class SpecPrintWriter {
public:
    explicit SpecPrintWriter(PageTextWriter& page) : m_page(page) {}
    void Bold(bool bold) { m_page.Bold(bold); }
    void TabTo(int n) { m_page.TabNext(n * m_page.Width("WW")); }
    void TabToColumn(int n) { m_page.TabNext(n * m_page.Width("WWWW")); }
    void Write(const std::string& text) { m_page.Write(text); }
    void NewLine() { m_page.NewLine(); }
    void Rule() { m_page.Rule(); }

private:
    PageTextWriter& m_page;
};

}  // namespace

int32_t FormsView::PrintSpecs(const FormsPrintOptions& options) {
    if (m_process == nullptr) return -1;
    SaveNodeNames(m_currentNode);
    std::vector<FormsTreeNode*> nodes;
    if (options.allSpecifications) {
        for (pf::TreeItem item = GetTreeRoot(m_tree); item != 0;
             item = GetTreeNextPreorder(m_tree, item))
            if (FormsTreeNode* node = NodeOfItem(item);
                node != nullptr && node->kind != FormsTreeNode::kRoot)
                nodes.push_back(node);
    } else if (m_currentNode != nullptr && m_currentNode->kind != FormsTreeNode::kRoot) {
        nodes.push_back(m_currentNode);
    }
    pf::PrinterSettings settings;
    settings.device = options.device;
    settings.outputFile = options.outputFile;
    settings.landscape = options.landscape;
    settings.copies = std::max(options.copies, 1);
    pf::WaitCursor wait;
    PagePrintJob job(settings, std::string());
    if (!job.IsOpen()) {
        pf::MessageBox(this, "The printer \"" + settings.device + "\" refused to print.",
                       Text(7002), pf::kMbOk | pf::kMbIconExclamation);
        return -1;
    }
    if (m_undo != nullptr) m_undo->ResetFormsUndo();
    EmptyUndoCopies();
    job.SetMargins(options.leftMargin, options.rightMargin, options.topMargin,
                   options.bottomMargin);
    const bool levels = options.allSpecifications;
    bool stopped = false;
    auto stop = [&]() { return stopped = stopped || (options.aborted && options.aborted()); };
    // Every copy is printed here, collated or not.
    for (int copy = 0; copy < settings.copies && !stop(); ++copy) {
        job.StartCopy(copy);
        PageTextWriter page(job);
        SpecPrintWriter writer(page);
        for (FormsTreeNode* node : nodes) {
            FieldAttrTable* table = NodeTable(*node);
            if (table == nullptr || table->IsEmpty()) continue;
            const int level = !levels                                 ? 0
                              : node->kind <= FormsTreeNode::kInitial ? 0
                                                                      : node->kind - 3;
            const int32_t selector = node->kind == FormsTreeNode::kInitial ? 1 : 0;
            FieldAttrTable& base = BaseTable();
            auto name = [&](bool resource) {
                int32_t inherited = 0;
                const VString* found =
                    resource ? table->GetResourceName(node->workflow, selector, node->participant,
                                                      node->code, node->actFlag, inherited)
                             : table->GetAppClassName(node->workflow, selector, node->participant,
                                                      node->code, node->actFlag, inherited);
                std::string text = found != nullptr ? found->GetText() : "";
                if (text.empty() && node->kind != FormsTreeNode::kBase) {
                    const VString* process =
                        resource ? base.GetResourceName(nullptr, 0, 0, 0, 0, inherited)
                                 : base.GetAppClassName(nullptr, 0, 0, 0, 0, inherited);
                    if (process != nullptr) text = process->GetText();
                }
                return text;
            };
            writer.TabTo(level);
            writer.Bold(true);
            writer.Write(NodeTitle(*node));
            writer.Bold(false);
            writer.NewLine();
            if (const std::string resource = name(true); !resource.empty()) {
                writer.TabTo(level);
                writer.Write(resource);
                writer.NewLine();
            }
            if (const std::string appClass = name(false); !appClass.empty()) {
                writer.Write(appClass);
                writer.NewLine();
            }
            writer.NewLine();
            writer.Bold(true);
            writer.TabToColumn(2);
            writer.Write(Text(246));
            writer.TabToColumn(9);
            writer.Write(Text(247));
            writer.Bold(false);
            writer.NewLine();
            for (int32_t i = 0; i < table->GetCount() && !stop(); ++i) {
                const BDFieldAttrib* spec = table->GetSpec(i);
                const int32_t value = FieldValueAt(*spec, *node);
                if (value == 0) continue;
                writer.TabToColumn(2);
                writer.Write(FieldText(*spec));
                writer.TabToColumn(9);
                writer.Write(Text(260 + value));
                writer.NewLine();
            }
            if (stopped) break;
            writer.NewLine();
            writer.Rule();
        }
    }
    job.Finish(stopped);
    return stopped ? 0 : 1;
}

void FormsView::OnPrint() {
    PrintSpecs(m_printOptions);
}
