// The lists of the Protocol tab and of the template editor's Protocol page:
// every header shows its whole caption, whichever node is shown, and the
// names of acts and states fit their column.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ProtocolFixture.h"
#include "platform/DC.h"
#include "platform/Font.h"
#include "platform/PropertySheet.h"
#include "protocol/ProtocolPage.h"
#include "protocol/TemplateEditors.h"

namespace {

// Checks the captions of the three columns and the name cells of the list.
void ExpectWholeTexts(CRListBox& list, const std::vector<std::string>& captions) {
    // Widths are measured on the grid window behind the list, so the cast must succeed before
    // anything else can be checked.
    auto* grid = dynamic_cast<rdx::RdxGrid*>(list.GetWindow());
    ASSERT_NE(grid, nullptr);
    const pf::Font* font = grid->DrawingFont();
    ASSERT_NE(font, nullptr);
    EXPECT_NE(font, pf::Font::GetStock(pf::Font::kSystemFont)) << "the page's font, not the system's";
    // A memory DC measures text without painting. The grid's own font has to be selected first, or
    // the extents would belong to another font than the one drawn.
    std::unique_ptr<pf::DC> dc = pf::DC::CreateMemory();
    dc->SelectFont(font);
    // The margin is needed on both sides of a text. With a margin of 4, a caption 80 wide needs a
    // column of at least 88.
    const int room = 2 * rdx::RdxGrid::kTextMargin;
    for (size_t column = 0; column < captions.size(); ++column) {
        SCOPED_TRACE(captions[column]);
        const pf::Rect cell = grid->CellRect(static_cast<int>(column), 0);
        EXPECT_LE(dc->GetTextExtent(captions[column]).cx + room, cell.Width());
        // A column can be wide enough and still run past the edge of the list, so its right side
        // is checked separately.
        EXPECT_LE(cell.right, grid->GetClientRect().right) << "inside the list";
    }
    // Only the low 16 bits are taken as the number of rows: 0x10005 would give 5.
    const int rows = static_cast<int>(list.GetRowCount() & 0xFFFF);
    const int nameWidth = grid->CellRect(0, 0).Width();
    for (int row = 0; row < rows; ++row) {
        const std::string name = list.GetCellText(0, row);
        EXPECT_LE(dc->GetTextExtent(name).cx + room, nameWidth) << name;
    }
}

class ProtocolHeadersTest : public ProtocolFixture {};

TEST_F(ProtocolHeadersTest, TheProtocolTabShowsWholeHeadersAtEveryNode) {
    Open();
    struct Case {
        int kind;
        std::vector<std::string> captions;
    };
    const Case cases[] = {
        {ProtocolTreeNode::kWorkflow, {"Act/State Name", "Enabled", "Substitution Name"}},
        {ProtocolTreeNode::kStates, {"State Name", "Automatic", "Substitution Name"}},
        {ProtocolTreeNode::kActs, {"Act Name", "Enabled", "Substitution Name"}},
    };
    // -1 means that no width has been taken yet, so the first node only records one and each later
    // node is compared with the node before it.
    int checkWidth = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.captions[0]);
        Select(order, c.kind);
        // Without rows the loop over the names would pass with nothing checked.
        ASSERT_GT(Rows(), 0);
        ExpectWholeTexts(view->GetList(), c.captions);
        // The columns stay put from node to node.
        const int width = Grid().CellRect(SettingsView::kCheckColumn, 0).Width();
        if (checkWidth >= 0) {
            EXPECT_EQ(width, checkWidth);
        }
        checkWidth = width;
    }
    EXPECT_GE(Grid().CellRect(SettingsView::kNameColumn, 0).Width(), 100) << "never narrower than asked";
    EXPECT_TRUE(pf::test::SaveImage(*frame, "protocol_view_headers.png"));
}

TEST_F(ProtocolHeadersTest, TheTemplateEditorsProtocolPageShowsWholeHeaders) {
    frame = std::make_unique<pf::Window>();
    ASSERT_TRUE(frame->CreateTopLevel("Map", pf::Rect{0, 0, 700, 500}, pf::ws::kVisible));
    WfTemplate* pattern = process->GetTemplates().At(1);  // "Quick Request"
    // The base template is set before the page is constructed, so the page has it from the start.
    pattern->SetBaseTemplate(&model->GetRequestTemplate());
    pf::PropertySheet sheet(266, frame.get());
    ProtocolPage page(frame.get(), process.get(), pattern);
    TemplateStylePage style(frame.get(), process.get(), pattern);
    sheet.AddPage(&page);
    sheet.AddPage(&style);
    pf::test::OnNextModal([&](pf::Dialog& dialog) {
        auto& shown = dynamic_cast<pf::PropertySheet&>(dialog);
        struct Case {
            int kind;
            std::vector<std::string> captions;
        };
        // The workflow node comes last here, so its captions are checked after a change from
        // another node.
        const Case cases[] = {
            {ProtocolTreeNode::kStates, {"State Name", "Automatic", "Substitution Name"}},
            {ProtocolTreeNode::kActs, {"Act Name", "Enabled", "Substitution Name"}},
            {ProtocolTreeNode::kWorkflow, {"Act/State Name", "Enabled", "Substitution Name"}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.captions[0]);
            // FindNode gives 0 for a node that is not in the tree, which must be ruled out before
            // the item is clicked.
            const pf::TreeItem item = page.FindNode(c.kind, 0);
            ASSERT_NE(item, 0u);
            ASSERT_TRUE(pf::test::ClickItem(*page.GetTree(), item));
            ExpectWholeTexts(page.GetList(), c.captions);
        }
        EXPECT_TRUE(pf::test::SaveImage(shown, "protocol_page_headers.png"));
        // Pressed after the loop and the image, because the page's windows are needed until then;
        // DoModal returns once the sheet has closed.
        shown.PressButton(pf::psbtn::kOk);
    });
    sheet.DoModal();
}

}  // namespace
