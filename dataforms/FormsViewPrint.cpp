// Printing the form field specifications: one block of text lines per place.
#include <algorithm>
#include <cstring>
#include <memory>

#include "MODEL/BDFieldAttrib.h"
#include "MODEL/FieldAttrTable.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfWorkflow.h"
#include "dataforms/FormsView.h"
#include "foundation/UndoMgr.h"
#include "foundation/VString.h"
#include "platform/Cursor.h"
#include "platform/DC.h"
#include "platform/Font.h"
#include "platform/Pen.h"
#include "platform/Printer.h"
#include "platform/Prompt.h"

namespace {

std::string Text(int id) {
    return LoadedString(id).GetText();
}

// The text writer of one print: lines, tab stops in widths of "WW" (levels)
// and "WWWW" (columns), page breaks.
class SpecPrintWriter {
public:
    SpecPrintWriter(pf::DC& dc, int left, int right, int top, int bottom)
        : m_dc(dc), m_left(left), m_right(right), m_top(top), m_bottom(bottom), m_y(top) {
        pf::LogFont record;
        record.height = -dc.GetDeviceCaps(pf::caps::kLogPixelsY) * 10 / 72;
        std::strncpy(record.faceName, "Arial", sizeof record.faceName - 1);
        m_regular = std::make_unique<pf::Font>(record);
        record.weight = 700;
        m_bold = std::make_unique<pf::Font>(record);
        m_dc.SelectFont(m_regular.get());
        m_lineHeight = m_dc.GetTextExtent("Wy").cy + 2;
    }
    ~SpecPrintWriter() { m_dc.SelectFont(nullptr); }
    SpecPrintWriter(const SpecPrintWriter&) = delete;
    SpecPrintWriter& operator=(const SpecPrintWriter&) = delete;

    void Bold(bool bold) { m_dc.SelectFont(bold ? m_bold.get() : m_regular.get()); }
    void TabTo(int n) { Tab(n * m_dc.GetTextExtent("WW").cx); }
    void TabToColumn(int n) { Tab(n * m_dc.GetTextExtent("WWWW").cx); }
    void Write(const std::string& text) {
        if (m_y + m_lineHeight > m_bottom) NewPage();
        m_dc.TextOut(m_left + m_x, m_y, text);
        m_x += m_dc.GetTextExtent(text).cx;
    }
    void NewLine() {
        m_y += m_lineHeight;
        m_x = 0;
        if (m_y + m_lineHeight > m_bottom) NewPage();
    }
    void Rule() {
        if (m_y + m_lineHeight > m_bottom) NewPage();
        pf::Pen grey(pf::ps::kSolid, 1, 0x808080);
        const pf::Pen* old = m_dc.SelectPen(&grey);
        m_dc.MoveTo(m_left, m_y + m_lineHeight / 2);
        m_dc.LineTo(m_right, m_y + m_lineHeight / 2);
        m_dc.SelectPen(old);
        NewLine();
    }
    void NewPage() {
        m_dc.EndPage();
        m_dc.StartPage();
        m_dc.SelectFont(m_regular.get());
        m_y = m_top;
        m_x = 0;
    }

private:
    // The next multiple of the stop after the present position (a line's
    // start moves to the first stop, so levels and columns indent).
    void Tab(int stop) {
        if (stop <= 0) return;
        m_x = (m_x / stop + 1) * stop;
    }

    pf::DC& m_dc;
    int m_left, m_right, m_top, m_bottom;
    int m_y;
    int m_x = 0;
    int m_lineHeight = 0;
    std::unique_ptr<pf::Font> m_regular;
    std::unique_ptr<pf::Font> m_bold;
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
    std::unique_ptr<pf::DC> dc = pf::DC::CreatePrinter(settings);
    if (!dc || dc->StartDoc(std::string()) <= 0) {
        pf::MessageBox(this, "The printer \"" + settings.device + "\" refused to print.",
                       Text(7002), pf::kMbOk | pf::kMbIconExclamation);
        return -1;
    }
    if (m_undo != nullptr) m_undo->ResetFormsUndo();
    EmptyUndoCopies();
    const int dpi = std::max(dc->GetDeviceCaps(pf::caps::kLogPixelsX), 1);
    const int width = dc->GetDeviceCaps(pf::caps::kHorzRes);
    const int height = dc->GetDeviceCaps(pf::caps::kVertRes);
    const int left = options.leftMargin * dpi / 100;
    const int right = std::max(width - options.rightMargin * dpi / 100, left);
    const int top = options.topMargin * dpi / 100;
    const int bottom = std::max(height - options.bottomMargin * dpi / 100, top + 1);
    const bool levels = options.allSpecifications;
    bool stopped = false;
    auto stop = [&]() { return stopped = stopped || (options.aborted && options.aborted()); };
    // Every copy is printed here, collated or not.
    for (int copy = 0; copy < settings.copies && !stop(); ++copy) {
        if (copy > 0) dc->EndPage(), dc->StartPage();
        SpecPrintWriter writer(*dc, left, right, top, bottom);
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
    dc->EndPage();
    if (stopped)
        dc->AbortDoc();
    else
        dc->EndDoc();
    return stopped ? 0 : 1;
}

void FormsView::OnPrint() {
    PrintSpecs(m_printOptions);
}
