// The map view's display settings: the named option sets of the Options
// submenu, applying a set (a missing one written with the defaults), the
// display values reaching the shapes already on the map, the default fonts
// reaching every kind of label, and the workflow defaults.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../MODEL/SettingsFixture.h"
#include "JoinAnchors.h"
#include "MODEL/AppOptions.h"
#include "MODEL/WfAppModel.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfFreeText.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfPosition.h"
#include "MODEL/WfWorkflow.h"
#include "ViewDoubles.h"
#include "mapview/MapShapeRegistry.h"
#include "mapview/MapView.h"
#include "mapview/MapViewOptions.h"
#include "mapview/ProcessUndo.h"
#include "platform/Resources.h"
#include "platform/Window.h"
#include "shapes/MapAnchor.h"
#include "shapes/MapLink.h"
#include "shapes/MapLinkLabel.h"
#include "shapes/MapLoop.h"
#include "shapes/MapLoopLabel.h"

namespace {

// The sheet and "Select Option" as a test answers them.
class OptionsHost : public MapOptionsHost {
public:
    // Records the page and returns at once, so a command that opens the sheet changes no option;
    // the test reads the pages back in the order they were asked for.
    void RunOptionsSheet(MapView&, int32_t page) override { sheets.push_back(page); }
    // The answer is an index into the names the view lists, not into the model's list; the initial
    // -1 stands for a cancelled dialog, and a test sets chosen to pick a set.
    int32_t SelectOptionSet(MapView&) override { return chosen; }
    void ShowRecalculating(bool on) override { recalculating.push_back(on); }
    std::vector<int32_t> sheets;
    std::vector<bool> recalculating;
    int32_t chosen = -1;
};

// A map of a process that belongs to an application model, over a
// settings file of the test's own.
class MapOptionsTest : public SettingsFixture {
protected:
    // Builds from the model outwards, as each object takes a pointer to one made before it: the
    // process needs the model, and the registry and the undo objects need the process. The view
    // gets no window here; a test calls Open for that before it uses the view.
    void SetUp() override {
        SettingsFixture::SetUp();
        model = std::make_unique<WfAppModel>(options);
        process = std::make_unique<WfBusProcess>(nullptr, "orders", model.get());
        registry = std::make_unique<MapShapeRegistry>(process.get());
        processUndo = std::make_unique<ProcessUndo>(process.get());
        undo = std::make_unique<UndoMgr>(&views, processUndo.get());
        views.view = &view;
        frame.CreateTopLevel("orders", pf::Rect{0, 0, 640, 520}, pf::ws::kVisible);
    }
    // Runs while the members are still alive: the undo history is dropped first, then the view
    // lets go of its shapes, then the frame window goes. The base class is torn down last, the
    // reverse of SetUp.
    void TearDown() override {
        undo->Reset();
        view.ReleaseShapes();
        frame.DestroyWindow();
        SettingsFixture::TearDown();
    }
    // The view must have its parts before Create and OnInitialUpdate run, since those work on the
    // process, registry and undo manager handed over here.
    void Open() {
        MapViewParts parts;
        parts.process = process.get();
        parts.registry = registry.get();
        parts.undo = undo.get();
        parts.options = &host;
        view.SetParts(parts);
        view.Create(&frame, 1, pf::Rect{0, 0, 620, 500}, pf::ws::kVisible);
        view.OnInitialUpdate();
    }
    // Replaces the whole list of the application. The map's own set is not part of it, so while
    // the map uses that set it takes index 0 and the first name given here has index 1.
    void Name(std::initializer_list<const char*> names) {
        options.ClearOptionSetNames();
        for (const char* n : names) options.AddOptionSetName(n);
    }
    // The new workflow is handed to the process and gets its position before its shapes are made,
    // so they are built from a model that is already in place. The caller deletes nothing.
    WfWorkflow* Loop(const char* name, int16_t x, int16_t y) {
        auto* workflow = new WfWorkflow(name, process.get());
        process->AddNewComponent(workflow);
        workflow->SetPosition(x, y);
        view.CreateShapesFor({workflow});
        return workflow;
    }
    // Gives null when the view has no shape for the workflow or the shape is not a loop.
    MapLoop* LoopShape(const WfWorkflow* w) {
        return dynamic_cast<MapLoop*>(view.FindShapeForObject(w, true));
    }
    MapLink* Join(WfWorkflow* from, WfWorkflow* to) {
        WfLink* link = JoinAnchors(*process, view, from, to);
        return dynamic_cast<MapLink*>(view.FindShapeForObject(link, true));
    }
    // More than a query: asking the view for the names also writes a section for a listed set that
    // has none, so a test reads the settings file after this call.
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        view.GetOptionSetNames(names);
        return names;
    }

    // Declared first so that it is destroyed last: the model is built on a reference to it.
    // Likewise the view, declared after the process, registry and undo manager, is destroyed
    // before them.
    AppOptions options;
    std::unique_ptr<WfAppModel> model;
    std::unique_ptr<WfBusProcess> process;
    std::unique_ptr<MapShapeRegistry> registry;
    viewtest::ViewsOfDocument views;
    std::unique_ptr<ProcessUndo> processUndo;
    std::unique_ptr<UndoMgr> undo;
    pf::Window frame;
    MapView view;
    OptionsHost host;
};

TEST_F(MapOptionsTest, TheOptionsSubmenuNumbersNineSetsAndOffersMoreBeyondThem) {
    Open();
    struct Case {
        const char* what;
        int listed;  // names in the model's list, besides the map's own set
        size_t items;
        bool more;
    };
    const Case cases[] = {
        {"the map's own set only", 0, 1, false},
        {"nine names", 8, 9, false},
        {"twelve names", 11, 10, true},
        {"back to three names", 2, 3, false},
    };
    // One submenu serves all the cases, so each update has to replace the items of the one before;
    // the last case shrinks it from ten items to three.
    pf::MenuItem submenu;
    submenu.flags = pf::kMenuPopup;
    for (const Case& c : cases) {
        options.ClearOptionSetNames();
        for (int i = 0; i < c.listed; ++i)
            options.AddOptionSetName(("Set " + std::to_string(i + 1)).c_str());
        view.UpdateOptionsMenu(submenu);
        ASSERT_EQ(submenu.items.size(), c.items) << c.what;
        EXPECT_EQ(submenu.items[0].text, "&1  Current Map Default") << c.what;
        EXPECT_EQ(submenu.items[0].id, MapView::kFirstOptionSet) << c.what;
        EXPECT_NE(submenu.items[0].flags & pf::kMenuChecked, 0u) << c.what;
        // With no listed names the map's own set is the single item, and there is no second one to
        // look at.
        if (c.items > 1) {
            EXPECT_EQ(submenu.items[1].text, "&2  Set 1") << c.what;
            EXPECT_EQ(submenu.items[1].flags & pf::kMenuChecked, 0u) << c.what;
        }
        // Eleven listed names and the map's own set make twelve, but nine are numbered and the
        // tenth item leads to the rest. Item 8 is "Set 8" because the map's own set holds item 0.
        if (c.more) {
            EXPECT_EQ(submenu.items[8].text, "&9  Set 8") << c.what;
            EXPECT_EQ(submenu.items[9].text, "Mo&re Options...") << c.what;
            EXPECT_EQ(submenu.items[9].id, MapView::kMoreOptions) << c.what;
        } else {
            // Exactly nine names still fit, so the extra item must not appear at that limit.
            EXPECT_NE(submenu.items.back().text, "Mo&re Options...") << c.what;
        }
    }
}

TEST_F(MapOptionsTest, TheNamesStartWithTheMapsSetAndListEachNameOnce) {
    Open();
    // A named current set whose section is missing, a private set, and a
    // model list that names the current set again and one missing set.
    process->GetDisplaySetName().Assign("Review");
    // Differs from what a default set would give "Review", so the file shows whether the map's
    // values were written; 1 is stored as "Short".
    process->GetDisplayOptions().ShowTitle = 1;
    GeneralSettings own("Current Map Default");
    process->SetGeneralSettings(own);
    // "Review" is both the current set and a listed name, yet must come out once, at the front;
    // the others keep their order after the map's own set.
    Name({"Print", "Review", "Lost"});
    WriteSettings(
        "[Print]\nShowCOS=OFF\nShowTitle=None\nShowCustomer=None\nShowPerformer=None\n"
        "ShowObservers=None\nShowRoleNames=Short\nShowLinkLabels=None\n"
        "ShowNormalLinks=ON\nShowExceptionLinks=ON\nCycleTimes=None\n"
        "ShowTextObjects=OFF\nPageBreaks=OFF\nDataIndicator=None\n");
    EXPECT_EQ(Names(),
              (std::vector<std::string>{"Review", "Current Map Default", "Print", "Lost"}));
    auto file = ReadSettings();
    EXPECT_EQ(file["Review"]["ShowTitle"], "Short") << "the map's values under its name";
    EXPECT_EQ(file["Lost"]["ShowCOS"], "ON") << "a missing set written with the defaults";
    EXPECT_EQ(file["Print"]["ShowCOS"], "OFF") << "a stored set is left as it is";
}

TEST_F(MapOptionsTest, ApplyingASetWritesAMissingOneWithDefaultsAndRemembersIt) {
    Open();
    Name({"Print", "Gone"});
    // Turned off so that the default value 1 is visibly the work of applying the set.
    process->GetDisplayOptions().ShowCOS = 0;
    // "&3" names "Gone", whose section is missing.
    view.OnCmdMsg(MapView::kFirstOptionSet + 2, nullptr);
    EXPECT_EQ(process->GetDisplaySetName().Str(), "Gone");
    EXPECT_EQ(process->GetDisplayOptions().ShowCOS, 1) << "the defaults applied";
    EXPECT_EQ(options.DefaultOption, 2);
    EXPECT_EQ(options.ShowCOS, 1) << "the application's current values";
    EXPECT_EQ(ReadSettings()["Gone"]["ShowCustomer"], "RoleAccess");
    EXPECT_EQ(process->IsModified(), 1);

    // An index beyond the names applies nothing.
    process->GetDisplayOptions().ShowCOS = 0;
    // Both indexes are out of range, above and below. ShowCOS was just cleared, so a set applied
    // by mistake would bring it back to 1.
    view.ApplyOptionSet(7);
    view.ApplyOptionSet(-1);
    EXPECT_EQ(process->GetDisplaySetName().Str(), "Gone");
    EXPECT_EQ(process->GetDisplayOptions().ShowCOS, 0);

    // Back to the map's own set: no name, DefaultOption 0.
    GeneralSettings own("Current Map Default");
    own.ShowTitle = 0;
    process->SetGeneralSettings(own);
    // The current named set now leads the list, which moves the map's own set from index 0 to
    // index 1.
    ASSERT_EQ(Names()[1], "Current Map Default");
    view.ApplyOptionSet(1);
    EXPECT_TRUE(process->GetDisplaySetName().IsEmpty());
    EXPECT_EQ(process->GetDisplayOptions().ShowTitle, 0);
    // DefaultOption is 0 although index 1 was applied: the map's own set is remembered as 0
    // wherever it stood in the list.
    EXPECT_EQ(options.DefaultOption, 0);
    EXPECT_EQ(ReadSettings()["Current Map Default"]["ShowTitle"], "None");
}

TEST_F(MapOptionsTest, LinksFollowTheOptionEvenWhenExistingLabelsStayAsTheyAre) {
    Open();
    WfWorkflow* ship = Loop("Ship", 150, 200);
    WfWorkflow* bill = Loop("Bill", 450, 200);
    MapLink* link = Join(ship, bill);
    ASSERT_NE(link, nullptr);
    MapLoopLabel* title = LoopShape(ship)->GetLabel(1);
    ASSERT_NE(title, nullptr);
    const int16_t titleShown = title->GetModel()->GetShown();

    // Holds the values from before the change, which ApplyDisplayOptions takes beside the
    // process's new ones; it has to be copied before the options are edited.
    GeneralSettings before;
    before.CopyDisplayFrom(process->GetDisplayOptions());
    process->GetDisplayOptions().ShowNormalLinks = 0;
    process->GetDisplayOptions().ShowTitle = 0;
    view.ApplyDisplayOptions(before, false);
    EXPECT_EQ(link->GetModel()->GetShown(), 0) << "the link is hidden";
    EXPECT_EQ(title->GetModel()->GetShown(), titleShown) << "labels change only when asked";

    before.CopyDisplayFrom(process->GetDisplayOptions());
    process->GetDisplayOptions().ShowNormalLinks = 1;
    // The copy just taken has ShowTitle 0, the same as the process. Setting the old value to 2
    // makes the title option count as changed from 2 to 0 in this call.
    before.ShowTitle = 2;
    view.ApplyDisplayOptions(before, true);
    EXPECT_EQ(link->GetModel()->GetShown(), 1);
    EXPECT_EQ(title->GetModel()->GetShown(), 0) << "the title takes ShowTitle";
    EXPECT_EQ(link->GetOriginLabel()->GetModel()->GetShown(), 1) << "link labels shown";
}

TEST_F(MapOptionsTest, DefaultFontsReachEveryKindOfLabel) {
    Open();
    WfWorkflow* ship = Loop("Ship", 150, 200);
    WfWorkflow* bill = Loop("Bill", 450, 200);
    MapLink* link = Join(ship, bill);
    auto* note = new WfFreeText("Check weekly", WfComponent::kFreeText);
    process->AddNewComponent(note);
    note->SetPosition(300, 400);
    view.CreateShapesFor({note});
    // The fonts are allocated here and handed to the view, which keeps them; the test does not
    // delete them.
    view.SetComponentNameFont(new MapFont("Times New Roman", 14, true));
    view.SetWorkflowRoleFont(new MapFont("Courier New", 9));
    view.SetConditionFont(new MapFont("Arial", 7, false, true));
    view.SetLinkLabelFont(new MapFont("Arial", 11));
    view.SetAnnotationFont(new MapFont("Arial", 13));
    view.SetCycleTimeFont(new MapFont("Arial", 6));
    // Giving the view the font it already holds deletes nothing.
    view.SetLinkLabelFont(view.GetDefaultFont(ShapeView::kLinkLabelFont));
    // A null font leaves the current one in place: the link label rows below still expect Arial
    // 11.
    view.SetLinkLabelFont(nullptr);
    // The shapes were made before the fonts were set, so the table checks that existing labels are
    // restyled, not just new ones.
    view.ApplyDefaultFonts();

    MapLoop* loop = LoopShape(ship);
    struct Case {
        const char* what;
        MapShape* shape;
        const char* face;
        int32_t size;
    };
    const Case cases[] = {
        {"title", loop->GetLabel(1), "Times New Roman", 14},
        {"conditions", loop->GetLabel(0), "Arial", 7},
        {"customer", loop->GetLabel(2), "Courier New", 9},
        {"observers", loop->GetLabel(4), "Courier New", 9},
        {"the loop's cycle times", loop, "Arial", 6},
        {"origin label", link->GetOriginLabel(), "Arial", 11},
        {"target label", link->GetTargetLabel(), "Arial", 11},
        {"annotation", view.FindShapeForObject(note, true), "Arial", 13},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.shape, nullptr) << c.what;
        ASSERT_NE(c.shape->GetFont(), nullptr) << c.what;
        EXPECT_EQ(c.shape->GetFont()->GetFaceName(), c.face) << c.what;
        EXPECT_EQ(c.shape->GetFont()->GetSize(), c.size) << c.what;
    }
    // The font for component names is also stored in the process, as its kDefaultFont record.
    EXPECT_EQ(process->GetDefaultFontRecord(kDefaultFont).face.Str(), "Times New Roman");
}

TEST_F(MapOptionsTest, WorkflowDefaultsGiveSizeAndStyleOnlyWhenAsked) {
    Open();
    WfWorkflow* ship = Loop("Ship", 200, 200);
    WfWorkflow* bill = Loop("Bill", 450, 200);
    // One phased and one iconic loop, so that the later steps can tell a change of size from a
    // change of style.
    LoopShape(ship)->SetDisplayMode(WfWorkflow::kPhased);
    ASSERT_EQ(bill->GetDisplayMode(), WfWorkflow::kIcon);
    // Neither loop is the primary workflow, so 200 by 100 is the size expected below, not 300 by
    // 150. The last argument is the style; with 1, the final step turns the phased loop iconic.
    process->SetWorkflowDefaults(300, 150, 200, 100, 1);
    const int16_t width = ship->GetWidth();
    view.ApplyWorkflowDefaults(false, false);
    EXPECT_EQ(ship->GetWidth(), width);
    EXPECT_EQ(ship->GetDisplayMode(), WfWorkflow::kPhased);
    view.ApplyWorkflowDefaults(true, false);
    EXPECT_EQ(ship->GetDisplayMode(), WfWorkflow::kPhased) << "a phased loop stays phased";
    EXPECT_EQ(ship->GetWidth(), 200) << "a workflow that is not the primary one";
    EXPECT_EQ(ship->GetHeight(), 100);
    EXPECT_EQ(bill->GetDisplayMode(), WfWorkflow::kIcon) << "an iconic loop stays iconic";
    // Switched to the phased form just to read the size given to it while the loop was iconic,
    // then switched back.
    bill->SetDisplayMode(WfWorkflow::kPhased);
    EXPECT_EQ(bill->GetWidth(), 200) << "its phased form got the size";
    bill->SetDisplayMode(WfWorkflow::kIcon);
    view.ApplyWorkflowDefaults(false, true);
    EXPECT_EQ(ship->GetDisplayMode(), WfWorkflow::kIcon);
}

TEST_F(MapOptionsTest, TheCommandsOpenTheSheetOnTheirPageAndMoreOptionsAppliesTheChoice) {
    Open();
    Name({"Print"});
    view.OnCmdMsg(MapView::kDisplayOptions, nullptr);
    view.OnCmdMsg(MapView::kDefaultFonts, nullptr);
    view.OnCmdMsg(MapView::kWorkflowDefaults, nullptr);
    EXPECT_EQ(host.sheets, (std::vector<int32_t>{0, 1, 2}));
    // The host still answers -1, so the map keeps its own set and its name stays empty.
    view.OnCmdMsg(MapView::kMoreOptions, nullptr);
    EXPECT_TRUE(process->GetDisplaySetName().IsEmpty()) << "cancelled";
    // Index 0 is the map's own set, so 1 is "Print".
    host.chosen = 1;
    view.OnCmdMsg(MapView::kMoreOptions, nullptr);
    EXPECT_EQ(process->GetDisplaySetName().Str(), "Print");
    view.OnCmdMsg(MapView::kRecalculate, nullptr);
    // The notice is switched on once and off again by the end of the command, in that order.
    EXPECT_EQ(host.recalculating, (std::vector<bool>{true, false}));
}

}  // namespace
