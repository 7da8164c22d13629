// The annotated text and label pages driven through their sheets as the
// shapes open them: the radio order of the alignment, the General page
// writing on its own OK while the shape copies a Styles page that was only
// shown, the Hidden box of labels, the font choice (also cancelled) and the
// page the sheet reopens on; both pages are rendered to PNGs.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TextPagesDoubles.h"
#include "pages/TextPages.h"

namespace textpagestest {
namespace {

namespace t = pf::test;

// Drives the property sheets of a free text and a label as ShowProperties opens them, then checks
// what reached the model, the shape and the process. The sheet is modal, so a test first queues an
// act with OnSheet; ShowProperties runs that act inside the sheet and returns once the act has
// pressed OK or Cancel. Expectations inside the act see the state before the shape's own writing,
// those after the call see the final state. The fixture holds one view, one process and one
// selected text, while Label() adds a label for the tests that need it.
class TextPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The model is handed to the process and not deleted here; the fixture keeps a plain
        // pointer for its expectations.
        model = new WfFreeText("Check the invoice", WfComponent::kFreeText);
        process.AddNewComponent(model);
        model->SetPosition(150, 100);
        model->SetWidth(120);
        model->SetHeight(40);
        text = std::make_unique<MapFreeText>(&view, model);
        text->SetView(&view);
        MapFont font("Arial", 10);
        text->SetFont(&font);
        view.AddShape(text.get());
        text->SetSelected(true, false);
        // Cleared last, so that a later IsModified() of 1 comes from the sheet and not from this
        // setup.
        process.SetModified(0, 0);
    }
    void TearDown() override {
        // Read before the next line empties it. The two clears keep leftovers, such as a hook that
        // no dialog used, out of the next test.
        EXPECT_TRUE(t::Unexpected().empty());
        t::ClearUnexpected();
        t::ClearModalHooks();
        // The view was given plain pointers to shapes that the unique_ptrs own, so they are taken
        // out while both sides still exist. The label is null unless the test called Label().
        for (auto* shape :
             {static_cast<MapShape*>(text.get()), static_cast<MapShape*>(label.get())})
            if (shape != nullptr) view.RemoveMapShape(shape, true);
    }
    // A label owned by the text's neighbour, selected alone.
    MapLabel* Label() {
        text->SetSelected(false, false);
        labelModel = new WfLabel(" Approved ", WfComponent::kGroupLabel);
        process.AddNewComponent(labelModel);
        labelModel->SetPosition(150, 200);
        // Starts as shown, so that checking Hidden makes a real change from 1 to 0.
        labelModel->SetShown(1);
        label = std::make_unique<LooseLabel>(&view, labelModel);
        label->SetView(&view);
        MapFont font("Arial", 10);
        label->SetFont(&font);
        view.AddShape(label.get());
        label->SetSelected(true, false);
        return label.get();
    }
    // A failed ASSERT leaves only Press; the calling act goes on and still reaches its OK or
    // Cancel.
    static void Press(pf::Window& page, int id) { ASSERT_TRUE(t::Click(Control(page, id))); }

    // Members are destroyed in reverse order, so the shapes below go before the process and the
    // view they were built on. Keep the view and the process ahead of them.
    TextView view;
    WfBusProcess process;
    WfFreeText* model = nullptr;
    std::unique_ptr<MapFreeText> text;
    WfLabel* labelModel = nullptr;
    std::unique_ptr<MapLabel> label;
};

// One row: the button to press and the value the model must hold after OK.
struct AlignmentCase {
    const char* name;
    int button;
    int32_t stored;
};

class Alignment : public TextPagesTest, public ::testing::WithParamInterface<AlignmentCase> {};

TEST_P(Alignment, TheRadioValueFollowsTheButtonsOrderNotTheirIds) {
    // Starts from a value other than the expected one: 2 for Left, 0 for Right and Centered.
    // Without this a press that did nothing could pass.
    model->SetAlignment(GetParam().stored == 0 ? 2 : 0);
    OnSheet([&](pf::PropertySheet& sheet) {
        auto& page = PageOf<ATStylesDlg>(sheet);
        Press(page, GetParam().button);
        EXPECT_TRUE(page.IsModified());
        sheet.PressButton(pf::psbtn::kOk);
    });
    // The argument counts pages from 1, so 2 opens Styles; 0 asks for the page that was active
    // last. SetActivePage and GetActiveIndex count from 0.
    text->ShowProperties(2);
    EXPECT_EQ(model->GetAlignment(), GetParam().stored);
    EXPECT_EQ(process.IsModified(), 1);
}

// The last argument names the cases, so a failure reads as Left, Right or Centered instead of a
// number.
INSTANTIATE_TEST_SUITE_P(Cases, Alignment,
                         ::testing::Values(AlignmentCase{"Left", ATStylesDlg::kLeft, 0},
                                           AlignmentCase{"Right", ATStylesDlg::kRight, 1},
                                           AlignmentCase{"Centered", ATStylesDlg::kCentered, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextPagesTest, TheActivePageWritesItselfAndTheShapeCopiesThePageOnlyShown) {
    int textWrites = 0;
    OnSheet([&](pf::PropertySheet& sheet) {
        EXPECT_EQ(sheet.GetWindowText(), "Annotated Text");
        auto& general = PageOf<ATGeneralDlg>(sheet);
        ASSERT_TRUE(t::SetText(Control(general, ATGeneralDlg::kText), "Check the invoice twice"));
        Shot(sheet, "text-general.png");
        ASSERT_TRUE(sheet.SetActivePage(1));
        auto& styles = PageOf<ATStylesDlg>(sheet);
        Press(styles, ATStylesDlg::kBorder);
        Press(styles, ATStylesDlg::kCentered);
        EXPECT_FALSE(Control(styles, ATStylesDlg::kHidden).IsWindowVisible())
            << "Hidden is for labels only";
        Shot(sheet, "text-styles.png");
        ASSERT_TRUE(sheet.SetActivePage(0));
        // General writes on its own OK; Styles was shown but is not active.
        sheet.PressButton(pf::psbtn::kOk);
        // Taken inside the act, after OK but before ShowProperties goes on. The text is already in
        // the model, so the page wrote it; the border is still 0, so the Styles values wait for
        // the shape.
        textWrites = model->GetName().Str() == "Check the invoice twice" ? 1 : 0;
        EXPECT_EQ(model->GetBorder(), 0) << "the shape writes the Styles values after the sheet";
    });
    text->ShowProperties(0);
    EXPECT_EQ(textWrites, 1) << "the General page wrote the text at OK";
    EXPECT_EQ(model->GetName().Str(), "Check the invoice twice");
    EXPECT_EQ(model->GetBorder(), 1);
    EXPECT_EQ(model->GetAlignment(), 2);
    EXPECT_EQ(model->GetShown(), WfComponent::kShownByOption) << "a plain text keeps its mark";
    EXPECT_EQ(text->GetPropertyPage(), 0) << "reopens on the page active last";
}

TEST_F(TextPagesTest, CancelWritesNothingButTheSheetReopensOnThePageShownLast) {
    // The value before the sheet is kept for comparison, so the test does not depend on the
    // default for word wrap.
    const int32_t wrap = model->GetWordWrap();
    OnSheet([&](pf::PropertySheet& sheet) {
        ASSERT_TRUE(t::SetText(Control(*sheet.GetActivePage(), ATGeneralDlg::kText), "Changed"));
        ASSERT_TRUE(sheet.SetActivePage(1));
        Press(*sheet.GetActivePage(), ATStylesDlg::kWordWrap);
        sheet.PressButton(pf::psbtn::kCancel);
    });
    text->ShowProperties(0);
    EXPECT_EQ(model->GetName().Str(), "Check the invoice");
    EXPECT_EQ(model->GetWordWrap(), wrap);
    EXPECT_EQ(process.IsModified(), 0);
    // No page has the index -1, so the check below also fails if the second act did not run.
    int opened = -1;
    OnSheet([&](pf::PropertySheet& sheet) {
        opened = sheet.GetActiveIndex();
        sheet.PressButton(pf::psbtn::kCancel);
    });
    text->ShowProperties(0);
    EXPECT_EQ(opened, 1);
}

TEST_F(TextPagesTest, TheTextIsShownInTheTextsOwnFont) {
    // Bold, italic and underline are all set, so the act can tell that the field keeps the bold
    // and drops only the underline.
    MapFont font("Courier New", 16, true, true, true);
    text->SetFont(&font);
    std::string face;
    int32_t size = 0;
    OnSheet([&](pf::PropertySheet& sheet) {
        auto& page = PageOf<ATGeneralDlg>(sheet);
        face = page.GetTextFont()->GetFaceName();
        size = page.GetTextFont()->GetSize();
        EXPECT_TRUE(page.GetTextFont()->IsBold());
        EXPECT_FALSE(page.GetTextFont()->IsUnderline()) << "the field drops the underline";
        EXPECT_EQ(Control(page, ATGeneralDlg::kText).GetFont(),
                  page.GetTextFont()->GetPlatformFont());
        sheet.PressButton(pf::psbtn::kCancel);
    });
    text->ShowProperties(1);
    EXPECT_EQ(face, "Courier New");
    EXPECT_EQ(size, 16);
}

TEST_F(TextPagesTest, AChosenFontReachesTheShape) {
    // The dialog double now overwrites the font it is given with its own values: Courier New, 14,
    // bold. The text starts in Arial 10, so both face and size must change.
    view.fonts.choose = true;
    OnSheet([&](pf::PropertySheet& sheet) {
        Press(*sheet.GetActivePage(), ATStylesDlg::kFont);
        sheet.PressButton(pf::psbtn::kOk);
    });
    text->ShowProperties(2);
    EXPECT_EQ(view.fonts.asked, 1);
    // The page passes the size limits to the dialog; the double only records them.
    EXPECT_EQ(view.fonts.lastMin, 4);
    EXPECT_EQ(view.fonts.lastMax, 72);
    EXPECT_EQ(text->GetFont()->GetFaceName(), "Courier New");
    EXPECT_EQ(text->GetFont()->GetSize(), 14);
    EXPECT_TRUE(text->GetFont()->IsBold());
}

TEST_F(TextPagesTest, ACancelledFontChoiceStillMarksThePageAndOkWritesTheSameFont) {
    // The double is left at its default, which cancels. Arial 12 italic differs from the fixture's
    // font and from the double's answer, so the font found after OK must be this one.
    MapFont font("Arial", 12, false, true);
    text->SetFont(&font);
    bool modified = false;
    OnSheet([&](pf::PropertySheet& sheet) {
        auto& page = PageOf<ATStylesDlg>(sheet);
        EXPECT_FALSE(page.IsModified());
        Press(page, ATStylesDlg::kFont);
        modified = page.IsModified();
        sheet.PressButton(pf::psbtn::kOk);
    });
    text->ShowProperties(2);
    EXPECT_EQ(view.fonts.asked, 1);
    EXPECT_TRUE(modified) << "marked whether or not a font was chosen";
    EXPECT_EQ(text->GetFont()->GetFaceName(), "Arial");
    EXPECT_EQ(text->GetFont()->GetSize(), 12);
    EXPECT_TRUE(text->GetFont()->IsItalic());
    EXPECT_EQ(process.IsModified(), 1);
}

TEST_F(TextPagesTest, WithoutAFontDialogFontStaysDisabled) {
    // These sheets have no font service. They are run directly, since ShowProperties would go
    // through the view's own sheets, which do have one.
    TextSheets sheets(nullptr, nullptr);
    bool enabled = true;
    OnSheet([&](pf::PropertySheet& sheet) {
        enabled = Control(*sheet.GetActivePage(), ATStylesDlg::kFont).IsWindowEnabled();
        sheet.PressButton(pf::psbtn::kCancel);
    });
    TextSheetAnswer answer;
    // Here the page is an index from 0, so 1 is Styles, whereas ShowProperties takes 2 for it.
    sheets.RunTextSheet(&view, model, text.get(), 1, answer);
    EXPECT_FALSE(enabled);
    EXPECT_FALSE(answer.confirmed);
}

TEST_F(TextPagesTest, CheckingHiddenHidesTheLabelAndTakesItOutOfTheSelection) {
    MapLabel* shape = Label();
    ASSERT_TRUE(shape->IsSelected());
    bool visible = false;
    OnSheet([&](pf::PropertySheet& sheet) {
        EXPECT_EQ(sheet.GetWindowText(), "Label Properties");
        EXPECT_EQ(sheet.GetPageCount(), 1);
        auto& page = PageOf<ATStylesDlg>(sheet);
        visible = Control(page, ATStylesDlg::kHidden).IsWindowVisible();
        Press(page, ATStylesDlg::kHidden);
        Press(page, ATStylesDlg::kRight);
        Shot(sheet, "label-styles.png");
        sheet.PressButton(pf::psbtn::kOk);
    });
    shape->ShowProperties(0);
    EXPECT_TRUE(visible);
    // Both presses are written by the same OK: the shown mark falls from 1 to 0 and Right is
    // stored as 1. Hiding the label also has to drop it from the selection.
    EXPECT_EQ(labelModel->GetShown(), 0);
    EXPECT_FALSE(shape->IsSelected());
    EXPECT_EQ(labelModel->GetAlignment(), 1);
}

}  // namespace
}  // namespace textpagestest
