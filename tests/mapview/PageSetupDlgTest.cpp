// Page Setup driven through its controls: the zoom choice per calling view,
// the percent's steps and limits, the margin check, and what OK writes to
// the process and the settings file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "MODEL/AppOptions.h"
#include "MODEL/WfAppModel.h"
#include "MODEL/WfBusProcess.h"
#include "mapview/MapView.h"
#include "mapview/PageSetupDlg.h"
#include "platform/Button.h"
#include "platform/Prompt.h"
#include "platform/TestDriver.h"
#include "platform/UpDown.h"
#include "platform/View.h"

namespace {

// The settings file in a folder of the test's own.
class SettingsFolder {
public:
    // The folder is emptied first, so settings from an earlier run with the same process id cannot
    // be read back. The variable's value ends in a slash, while Text() adds its own to the bare
    // path.
    SettingsFolder() {
        m_dir = (std::filesystem::temp_directory_path() /
                 ("quarvin-pagesetup-" + std::to_string(getpid())))
                    .string();
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        setenv("QUARVIN", (m_dir + "/").c_str(), 1);
    }
    // The environment belongs to the whole process, so the variable is cleared before the folder
    // goes; otherwise later tests would be pointed at a deleted folder.
    ~SettingsFolder() {
        unsetenv("QUARVIN");
        std::filesystem::remove_all(m_dir);
    }
    // Reads the file afresh on each call. A missing file gives an empty string, so a search for an
    // entry in it fails instead of passing unnoticed.
    std::string Text() const {
        std::ifstream in(m_dir + "/" + WfAppModel::kSettingsFile);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    std::string m_dir;
};

// The dialog's controls must exist, so this is called from inside the modal callbacks.
pf::UpDown& Spin(pf::Dialog& d) {
    return *d.GetDlgItemAs<pf::UpDown>(PageSetupDlg::kSpin);
}

TEST(PageSetupDlg, PercentStepsAndLimits) {
    struct Case {
        int position, direction, step;
    };
    // Steps are 10 up to 100 and 25 above it, and at 100 itself the direction decides: up gives
    // 25, down gives -10. At the limits, 10 going down and 400 going up, the step is 0.
    for (const Case c : {Case{90, 1, 10}, Case{100, 1, 25}, Case{125, -1, -25}, Case{100, -1, -10},
                         Case{10, -1, 0}, Case{400, 1, 0}, Case{20, -1, -10}})
        EXPECT_EQ(PageSetupDlg::SpinStep(c.position, c.direction), c.step)
            << c.position << " " << c.direction;

    MapView view;
    WfBusProcess process(nullptr, "Orders", nullptr);
    process.SetPrintZoom(90);
    PageSetupDlg dialog(&view, nullptr, &process);
    // The callback is registered before DoModal, which runs it while the dialog is open; it has to
    // end the dialog itself with a button.
    pf::test::OnNextModal([](pf::Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(PageSetupDlg::kPercent), "90 %");
        EXPECT_TRUE(d.GetDlgItem(PageSetupDlg::kSpin)->IsWindowEnabled());
        pf::test::ClickArrow(Spin(d), 1);
        EXPECT_EQ(d.GetDlgItemText(PageSetupDlg::kPercent), "100 %");
        pf::test::ClickArrow(Spin(d), 1);
        EXPECT_EQ(d.GetDlgItemText(PageSetupDlg::kPercent), "125 %");
        // Going back takes the same stops as going up: 125 to 100 by 25, then 100 to 90 by 10.
        pf::test::ClickArrow(Spin(d), -1);
        pf::test::ClickArrow(Spin(d), -1);
        EXPECT_EQ(d.GetDlgItemText(PageSetupDlg::kPercent), "90 %");
        // Eight clicks lead from 90 to 10, so the other twelve press against the lower limit.
        for (int i = 0; i < 20; ++i) pf::test::ClickArrow(Spin(d), -1);
        EXPECT_EQ(Spin(d).GetPos(), 10);
        // Nine clicks lead from 10 to 100 and twelve more, of 25 each, to 400; the remaining
        // nineteen must change nothing.
        for (int i = 0; i < 40; ++i) pf::test::ClickArrow(Spin(d), 1);
        EXPECT_EQ(Spin(d).GetPos(), 400);
        EXPECT_EQ(d.GetDlgItemText(PageSetupDlg::kPercent), "400 %");
        pf::test::Click(*d.GetDlgItem(pf::dlgid::kOk));
    });
    ASSERT_EQ(dialog.DoModal(), pf::dlgid::kOk);
    EXPECT_EQ(process.GetPrintZoom(), 400);
}

TEST(PageSetupDlg, FitToPageAndTheZoomPerView) {
    // Declared ahead of the model and the dialog, so the folder is still there when they are
    // destroyed.
    SettingsFolder settings;
    AppOptions options;
    WfAppModel model(options);
    MapView map;
    WfBusProcess process(nullptr, "Orders", nullptr);
    // A stored zoom of 0 means Fit to Page; the spin then starts at 100 although it is disabled.
    process.SetPrintZoom(0);
    // The order is top, left, bottom, right, as the four fields below show; GetMargin counts the
    // same way, so 0 is the top and 3 the right.
    process.SetMarginValues(0.5f, 0.75f, 1.0f, 1.25f);
    PageSetupDlg dialog(&map, &model, &process);
    pf::test::OnNextModal([](pf::Dialog& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(PageSetupDlg::kFitToPage), 1);
        EXPECT_EQ(Spin(d).GetPos(), 100);
        EXPECT_FALSE(d.GetDlgItem(PageSetupDlg::kPercent)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(PageSetupDlg::kSpin)->IsWindowEnabled());
        EXPECT_EQ(d.GetDlgItemText(PageSetupDlg::kTop), "0.50");
        EXPECT_EQ(d.GetDlgItemText(PageSetupDlg::kLeft), "0.75");
        EXPECT_EQ(d.GetDlgItemText(PageSetupDlg::kBottom), "1.00");
        EXPECT_EQ(d.GetDlgItemText(PageSetupDlg::kRight), "1.25");
        // Print Zoom shows the spin's percent; Fit to Page empties it.
        pf::test::Click(*d.GetDlgItem(PageSetupDlg::kPrintZoom));
        EXPECT_EQ(d.GetDlgItemText(PageSetupDlg::kPercent), "100 %");
        // Moves the spin to 125 before Fit to Page is chosen again, so the 0 expected after OK
        // cannot come from an untouched spin.
        pf::test::ClickArrow(Spin(d), 1);
        pf::test::Click(*d.GetDlgItem(PageSetupDlg::kFitToPage));
        EXPECT_EQ(d.GetDlgItemText(PageSetupDlg::kPercent), "");
        // The header starts switched on: the first click turns it off and disables its text, the
        // second turns it on again so that the text can be entered.
        pf::test::Click(*d.GetDlgItem(PageSetupDlg::kHeaderOn));
        EXPECT_FALSE(d.GetDlgItem(PageSetupDlg::kHeaderText)->IsWindowEnabled());
        pf::test::Click(*d.GetDlgItem(PageSetupDlg::kHeaderOn));
        pf::test::SetText(*d.GetDlgItem(PageSetupDlg::kHeaderText), "Weekly");
        pf::test::Click(*d.GetDlgItem(PageSetupDlg::kBorderOn));
        // The upper limit itself is accepted; 3.01 is refused in the margin test below.
        pf::test::SetText(*d.GetDlgItem(PageSetupDlg::kTop), "3.00");
        EXPECT_TRUE(pf::test::SaveImage(d, "page-setup.png"));
        pf::test::Click(*d.GetDlgItem(pf::dlgid::kOk));
    });
    ASSERT_EQ(dialog.DoModal(), pf::dlgid::kOk);
    EXPECT_EQ(process.GetPrintZoom(), 0) << "Fit to Page whatever the spin shows";
    EXPECT_FLOAT_EQ(process.GetMargin(0), 3.0f);
    EXPECT_EQ(process.GetHeaderText().GetText(), std::string("Weekly"));
    EXPECT_EQ(process.GetBorder(), 1);
    EXPECT_FLOAT_EQ(options.TopMargin, 3.0f);
    EXPECT_EQ(options.PrintZoom, 0);
    // The file holds margins as whole hundredths, so 3.0 is written as 300.
    const std::string written = settings.Text();
    EXPECT_NE(written.find("TopMargin=300"), std::string::npos) << written;
    EXPECT_NE(written.find("PrintZoom=0"), std::string::npos) << written;
    EXPECT_NE(written.find("Border=ON"), std::string::npos) << written;

    // Another page: the zoom cannot be chosen, the rest can.
    pf::View other;
    // A plain view in place of a map view is what disables the zoom controls; the process is the
    // same one as before.
    PageSetupDlg fromData(&other, nullptr, &process);
    pf::test::OnNextModal([](pf::Dialog& d) {
        for (int id : {PageSetupDlg::kPrintZoom, PageSetupDlg::kFitToPage, PageSetupDlg::kPercent,
                       PageSetupDlg::kSpin})
            EXPECT_FALSE(d.GetDlgItem(id)->IsWindowEnabled()) << id;
        EXPECT_TRUE(d.GetDlgItem(PageSetupDlg::kLeft)->IsWindowEnabled());
        EXPECT_TRUE(d.GetDlgItem(PageSetupDlg::kBorderOn)->IsWindowEnabled());
        pf::test::Click(*d.GetDlgItem(pf::dlgid::kCancel));
    });
    EXPECT_EQ(fromData.DoModal(), pf::dlgid::kCancel);
}

TEST(PageSetupDlg, MarginsOutsideZeroToThreeKeepTheDialogOpen) {
    // Just above the range, just below it, no number at all, and a valid number with a trailing
    // letter: the last must not be read as 1.5.
    for (const char* text : {"3.01", "-0.01", "abc", "1.5x"}) {
        MapView map;
        WfBusProcess process(nullptr, "Orders", nullptr);
        process.SetPrintZoom(100);
        PageSetupDlg dialog(&map, nullptr, &process);
        pf::PromptScript script;
        // The answer is queued before the dialog runs, because the message box comes up during the
        // click on OK.
        script.Answer(pf::dlgid::kOk);
        pf::test::OnNextModal([&](pf::Dialog& d) {
            pf::test::SetText(*d.GetDlgItem(PageSetupDlg::kRight), text);
            // A valid change beside the bad margin: a refused OK must store neither, so the header
            // text is checked to be still empty afterwards.
            pf::test::SetText(*d.GetDlgItem(PageSetupDlg::kHeaderText), "Changed");
            pf::test::Click(*d.GetDlgItem(pf::dlgid::kOk));
            EXPECT_FALSE(d.HasEnded()) << text;
            // The refused OK left the dialog open, so the callback has to close it for DoModal to
            // return.
            pf::test::Click(*d.GetDlgItem(pf::dlgid::kCancel));
        });
        EXPECT_EQ(dialog.DoModal(), pf::dlgid::kCancel);
        ASSERT_EQ(script.Boxes().size(), 1u) << text;
        EXPECT_EQ(script.Boxes()[0].request.text, "Margins are out of range!");
        EXPECT_EQ(script.Boxes()[0].request.caption, "Error");
        // The test never sets this margin, so 0.5 is the value a new process starts with.
        EXPECT_FLOAT_EQ(process.GetMargin(3), 0.5f) << text;
        EXPECT_TRUE(process.GetHeaderText().IsEmpty()) << text;
    }
}

// The page setup is stored with the map: an OK that changes any of it marks
// the document changed, so Close asks; an OK that changes nothing and a
// Cancel do not.
TEST(PageSetupDlg, AnOkThatChangesThePageSetupMarksTheMapChanged) {
    // Records the last flag the process passes to its document, so the test sees that the change
    // gets beyond the process's own state.
    class FlagDocument : public ProcessDocument {
    public:
        void SetModifiedFlag(int32_t modified) override { flag = modified; }
        int32_t flag = 0;
    };
    using Action = std::function<void(pf::Dialog&)>;
    const struct Case {
        const char* what;
        Action act;
        int button;
        int32_t modified;
    } cases[] = {
        {"nothing changed", [](pf::Dialog&) {}, pf::dlgid::kOk, 0},
        {"a margin",
         [](pf::Dialog& d) { pf::test::SetText(*d.GetDlgItem(PageSetupDlg::kLeft), "1.10"); },
         pf::dlgid::kOk, 1},
        {"the header text",
         [](pf::Dialog& d) { pf::test::SetText(*d.GetDlgItem(PageSetupDlg::kHeaderText), "Q3"); },
         pf::dlgid::kOk, 1},
        {"the footer",
         [](pf::Dialog& d) { pf::test::Click(*d.GetDlgItem(PageSetupDlg::kFooterOn)); },
         pf::dlgid::kOk, 1},
        {"the border",
         [](pf::Dialog& d) { pf::test::Click(*d.GetDlgItem(PageSetupDlg::kBorderOn)); },
         pf::dlgid::kOk, 1},
        {"the zoom", [](pf::Dialog& d) { pf::test::ClickArrow(Spin(d), 1); }, pf::dlgid::kOk, 1},
        {"fit to page",
         [](pf::Dialog& d) { pf::test::Click(*d.GetDlgItem(PageSetupDlg::kFitToPage)); },
         pf::dlgid::kOk, 1},
        {"a change cancelled",
         [](pf::Dialog& d) { pf::test::Click(*d.GetDlgItem(PageSetupDlg::kBorderOn)); },
         pf::dlgid::kCancel, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapView map;
        // Declared before the process that holds its address, so it is destroyed after it.
        FlagDocument document;
        WfBusProcess process(&document, "Orders", nullptr);
        // Starting from 100 makes both zoom cases real changes: one arrow click gives 125, and Fit
        // to Page gives 0.
        process.SetPrintZoom(100);
        process.SetMarginValues(0.5f, 0.75f, 1.0f, 1.25f);
        process.GetHeaderText() = "Weekly";
        // Cleared after the values are set, so that a mark left by the preparation cannot count as
        // the dialog's doing.
        process.SetModified(0, 0);
        PageSetupDlg dialog(&map, nullptr, &process);
        pf::test::OnNextModal([&](pf::Dialog& d) {
            c.act(d);
            pf::test::Click(*d.GetDlgItem(c.button));
        });
        EXPECT_EQ(dialog.DoModal(), c.button);
        EXPECT_EQ(process.IsModified(), c.modified);
        EXPECT_EQ(document.flag, c.modified);
    }
}

}  // namespace
