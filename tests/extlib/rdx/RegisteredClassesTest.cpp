// Dialog templates name the two controls by class; after InitializeRDX the
// dialog makes them, and they answer their messages.
#include <gtest/gtest.h>

#include "extlib/rdx/RdxGrid.h"
#include "extlib/rdx/SpinControl.h"
#include "platform/Dialog.h"
#include "platform/Font.h"
#include "platform/Resources.h"
#include "platform/TestDriver.h"

namespace {

constexpr const char* kScript = R"RC(
300 DIALOGEX 0, 0, 200, 120
STYLE WS_POPUP | WS_CAPTION
CAPTION "Data"
FONT 8, "Helv"
BEGIN
    CONTROL "", 1050, "rdlistbox", WS_TABSTOP, 5, 5, 190, 80
    CONTROL "0 days 0 hours 0 mins", 1075, "spinbox", 0x100 | WS_TABSTOP, 5, 90, 120, 12
END
)RC";

TEST(InitializeRDX, TemplatesMakeTheListAndTheSpinBox) {
    ASSERT_TRUE(rdx::InitializeRDX());
    pf::ResourceSet set;
    std::string error;
    ASSERT_TRUE(set.Parse(kScript, "data.rc", &error)) << error;
    pf::Dialog dlg(*set.FindDialog(pf::ResId(300)));
    pf::test::OnNextModal([](pf::Dialog& d) {
        auto* grid = dynamic_cast<rdx::RdxGrid*>(d.GetDlgItem(1050));
        ASSERT_NE(grid, nullptr);
        // The list draws with the dialog's font, as the dialog's own
        // controls do.
        ASSERT_NE(grid->DrawingFont(), nullptr);
        EXPECT_EQ(grid->DrawingFont(), d.GetFont());
        EXPECT_EQ(grid->DrawingFont()->GetLogFont().Face(), "Helv");
        grid->SendMessage(rdx::msg::kSetColumnCount, 2);
        grid->SendMessage(rdx::msg::kInsertRow, 0);
        EXPECT_EQ(grid->SendMessage(rdx::msg::kGetRowCount), 0x20001);
        auto* spin = dynamic_cast<rdx::SpinControl*>(d.GetDlgItem(1075));
        ASSERT_NE(spin, nullptr);
        EXPECT_EQ(spin->GetWindowText(), "0 days 0 hours 0 mins");
        EXPECT_TRUE(spin->GetStyle() & rdx::spin::kDurationStyle);
        d.EndDialog(pf::dlgid::kOk);
    });
    EXPECT_EQ(dlg.DoModal(), pf::dlgid::kOk);
}

}  // namespace
