// The find and replace dialog per owner: its template, default scope and
// the requests it hands its view, driven through its controls.
#include <gtest/gtest.h>

#include <vector>

#include "app/common/FindReplaceDlg.h"
#include "platform/Button.h"
#include "platform/Resources.h"
#include "platform/TestDriver.h"

namespace {

using namespace findreplace;

// The find and replace dialog is driven through its controls, with this recording owner in the
// place of a view. The owner copies the search text and scope as each request arrives, so later
// clicks cannot alter what a test compares. A dialog is constructed for a kind of view, Create
// then chooses find or replace, and clicks change the state that its getters report. A find-next
// request makes the owner call back into the dialog to change the Cancel caption. Tests that send
// no requests pass a null owner.
class Owner : public FindReplaceOwner {
public:
    struct Heard {
        Request request;
        std::string text;
        int scope;
    };
    std::vector<Heard> heard;
    void OnFindReplace(FindReplaceDlg& dialog, Request request) override {
        heard.push_back({request, dialog.GetFindString(), dialog.GetScope()});
        if (request == Request::kFindNext) dialog.SetCloseCaption();
    }
};

// The scope is the value the dialog reports, and checked is the id of the radio button that must
// be on. Both are compared so that the two cannot drift apart unnoticed.
struct ScopeCase {
    int kind;
    bool findOnly;
    const char* caption;
    int scope;
    int checked;
};

TEST(FindReplaceDlg, DefaultScopesPerOwner) {
    const ScopeCase cases[] = {
        {kDataView, true, "Find", kCurrentTable, 1069},
        {kDataView, false, "Replace", kCurrentTable, 1069},
        {kScriptView, true, "Find", kCurrentScript, 1066},
        {kScriptView, false, "Replace", kCurrentScript, 1066},
        {kSettingsView, true, "Find", kCurrentScript, 1066},
        {kSettingsView, false, "Replace", kCurrentScript, 1066},
        {kFormFieldsView, true, "Find", kCurrentSpec, 1062},
    };
    for (const ScopeCase& c : cases) {
        // Declared before the dialog so that it outlives it, as the dialog is given its address.
        Owner owner;
        FindReplaceDlg dlg(c.kind, false);
        ASSERT_TRUE(dlg.Create(c.findOnly, "Amount", nullptr, &owner)) << c.kind;
        EXPECT_EQ(dlg.GetWindowText(), c.caption);
        EXPECT_EQ(dlg.GetScope(), c.scope) << c.kind;
        EXPECT_EQ(dlg.IsDlgButtonChecked(c.checked), 1) << c.kind;
        EXPECT_EQ(dlg.GetFindString(), "Amount");
        // The replacement field must exist exactly when the dialog was created for replacing.
        EXPECT_EQ(dlg.GetDlgItem(kReplaceWith) != nullptr, !c.findOnly);
        dlg.DestroyWindow();
    }
    FindReplaceDlg none(kFormFieldsView, false);
    EXPECT_FALSE(none.Create(false, "", nullptr, nullptr)) << "no replace dialog for form fields";
}

TEST(FindReplaceDlg, CurrentOnlyLeavesOneScopeUsable) {
    FindReplaceDlg dlg(kScriptView, true);
    ASSERT_TRUE(dlg.Create(true, "", nullptr, nullptr));
    EXPECT_EQ(dlg.IsDlgButtonChecked(1066), 1);
    EXPECT_TRUE(dlg.GetDlgItem(1066)->IsWindowEnabled());
    EXPECT_FALSE(dlg.GetDlgItem(1067)->IsWindowEnabled());
    EXPECT_FALSE(dlg.GetDlgItem(1068)->IsWindowEnabled());
    // A click on a disabled button must leave the scope as it was.
    pf::test::Click(*dlg.GetDlgItem(1068));
    EXPECT_EQ(dlg.GetScope(), kCurrentScript);
    dlg.DestroyWindow();
}

TEST(FindReplaceDlg, ScopesIncludeInheritedAndRequests) {
    Owner owner;
    FindReplaceDlg dlg(kSettingsView, false);
    ASSERT_TRUE(dlg.Create(false, "", nullptr, &owner));
    EXPECT_EQ(dlg.GetIncludeInherited(), 0);
    pf::test::Click(*dlg.GetDlgItem(kIncludeInherited));
    EXPECT_EQ(dlg.GetIncludeInherited(), 1);
    pf::test::Click(*dlg.GetDlgItem(kIncludeInherited));
    EXPECT_EQ(dlg.GetIncludeInherited(), 0);
    pf::test::Click(*dlg.GetDlgItem(1068));
    EXPECT_EQ(dlg.GetScope(), kAll);
    pf::test::Click(*dlg.GetDlgItem(1067));
    EXPECT_EQ(dlg.GetScope(), kCurrentObject);
    pf::test::SetText(*dlg.GetDlgItem(kFindWhat), "Review");
    EXPECT_EQ(dlg.GetDlgItemText(pf::dlgid::kCancel), "Cancel");
    // The caption changes during this key press, because the owner calls SetCloseCaption while
    // handling the request.
    pf::test::PressKey(pf::vk::kReturn);  // the default button: Find Next
    EXPECT_EQ(dlg.GetDlgItemText(pf::dlgid::kCancel), "Close");
    pf::test::Click(*dlg.GetDlgItem(kReplace));
    pf::test::Click(*dlg.GetDlgItem(kReplaceAll));
    pf::test::Click(*dlg.GetDlgItem(pf::dlgid::kCancel));
    // Find Next, Replace, Replace All and Cancel each send one request, making four; scope and
    // option clicks send none. Stopping on a wrong count also protects the indexing below.
    ASSERT_EQ(owner.heard.size(), 4u);
    EXPECT_EQ(owner.heard[0].request, Request::kFindNext);
    EXPECT_EQ(owner.heard[0].text, "Review");
    EXPECT_EQ(owner.heard[0].scope, kCurrentObject);
    EXPECT_EQ(owner.heard[1].request, Request::kReplace);
    EXPECT_EQ(owner.heard[2].request, Request::kReplaceAll);
    EXPECT_EQ(owner.heard[3].request, Request::kTerminate);
    EXPECT_FALSE(dlg.IsWindowVisible());
}

TEST(FindReplaceDlg, DataAndSpecScopes) {
    FindReplaceDlg data(kDataView, false);
    ASSERT_TRUE(data.Create(true, "", nullptr, nullptr));
    pf::test::Click(*data.GetDlgItem(1070));
    EXPECT_EQ(data.GetScope(), kAllTables);
    pf::test::Click(*data.GetDlgItem(kWholeWord));
    EXPECT_TRUE(data.MatchWholeWord());
    ASSERT_TRUE(pf::test::SaveImage(data, "find_data.png"));
    data.DestroyWindow();
    FindReplaceDlg spec(kFormFieldsView, false);
    ASSERT_TRUE(spec.Create(true, "", nullptr, nullptr));
    // Button ids differ between the templates while scope values are shared: 1063 here and 1067 in
    // the settings dialog both mean kCurrentObject.
    pf::test::Click(*spec.GetDlgItem(1064));
    EXPECT_EQ(spec.GetScope(), kAllSpecs);
    pf::test::Click(*spec.GetDlgItem(1063));
    EXPECT_EQ(spec.GetScope(), kCurrentObject);
    spec.DestroyWindow();
    FindReplaceDlg proto(kSettingsView, false);
    ASSERT_TRUE(proto.Create(false, "Approve", nullptr, nullptr));
    ASSERT_TRUE(pf::test::SaveImage(proto, "find_protocol_replace.png"));
    proto.DestroyWindow();
}

}  // namespace
