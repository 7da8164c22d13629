// The clipboard picture of copied shapes is the one they gave when each was
// taken out of the selection (with the groups round it) and put back round
// its own drawing, and the copy leaves the selection as it found it: over a
// map of nested groups with links inside a group, across groups and outside
// any, and a text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "EditingDoubles.h"
#include "MODEL/WfWorkflow.h"
#include "mapview/MapEditingCommands.h"
#include "mapview/MapMetafile.h"
#include "platform/Clipboard.h"
#include "platform/DC.h"
#include "shapes/MapGroup.h"
#include "shapes/MapLink.h"
#include "shapes/MapPort.h"

using namespace edittest;

namespace {

// Holds the nested map and two ways to make the same picture: PictureOf runs the view's own
// CopyPicture, OneByOne is the slow reference. Both read the result back through Clipboard, so a
// test can compare them byte for byte.
struct NestedMap {
    NestedMap() : map("Nested", 0, 900, 620) {
        map.viewRect = pf::Rect{0, 0, 880, 600};
        a = Workflow("A", 120, 120);
        b = Workflow("B", 300, 120);
        c = Workflow("C", 480, 140);
        d = Workflow("D", 640, 300);
        e = Workflow("E", 120, 420);
        f = Workflow("F", 320, 440);
        text = AddText(map, "Note", 640, 460);
        // The workflows and the text are placed first; Join, Select and Command all work through
        // the view, which gets its parts and its window only here.
        map.Open();
        inside = map.Join(a, b);
        across = map.Join(b, c);
        outside = map.Join(c, d);
        between = map.Join(d, e);
        paired = map.Join(e, f);
        // A and B with their link, inside a group with C; E and F apart.
        map.Select({a, b, inside});
        map.Command(mapcmd::kCmdGroup);
        map.Select({a, c, across});
        map.Command(mapcmd::kCmdGroup);
        map.Select({e, f, paired});
        map.Command(mapcmd::kCmdGroup);
        map.view.SetAllSelected(false);
    }
    WfWorkflow* Workflow(const char* name, int16_t x, int16_t y) {
        auto* workflow = map.Place(new WfWorkflow(name, &map.process), x, y);
        workflow->SetName(name);
        return workflow;
    }
    // One character for each shape in the order of the view's list, so "0100" means only the
    // second is selected. Two results compare only while that list keeps its order.
    std::string Flags() {
        std::string flags;
        for (MapShape* shape : map.view.GetShapes()) flags += shape->IsSelected() ? '1' : '0';
        return flags;
    }
    // The picture the copy of the shapes puts on the clipboard.
    std::string PictureOf(const std::vector<MapShape*>& shapes) {
        map.view.CopyPicture(shapes);
        return Clipboard();
    }
    // The same picture drawn shape by shape, each selected one taken out of
    // the selection and put back round its own drawing.
    std::string OneByOne(const std::vector<MapShape*>& shapes) {
        MapView& view = map.view;
        MapMetafile metafile(&view, true);
        pf::Rect u{};
        // The first shape's bounds start the union, since starting from the zero rectangle would
        // pull in the origin. {10,10,50,40} and then {30,0,80,20} give {10,0,80,40}.
        for (size_t i = 0; i < shapes.size(); ++i) {
            VRectangle bounds;
            shapes[i]->GetBounds(&bounds, true);
            const pf::Rect b = bounds.GetRect();
            u = i == 0 ? b
                       : pf::Rect{std::min(u.left, b.left), std::min(u.top, b.top),
                                  std::max(u.right, b.right), std::max(u.bottom, b.bottom)};
        }
        VRectangle area;
        area.Set(0, u.left, u.top, u.right, u.bottom);
        // A link that was not asked for is drawn too when both its end shapes are copied. Such
        // links come after the given shapes, in the view's order, and do not widen the area, which
        // is already worked out.
        std::vector<MapShape*> drawn = shapes;
        const std::unordered_set<const MapShape*> copied(shapes.begin(), shapes.end());
        for (MapShape* shape : view.GetShapes()) {
            auto* link = dynamic_cast<MapLink*>(shape);
            if (link != nullptr && copied.count(shape) == 0 &&
                copied.count(link->GetSourceShape(true)) != 0 &&
                copied.count(link->GetTargetShape(true)) != 0)
                drawn.push_back(shape);
        }
        if (pf::DC* dc = metafile.GetDC()) dc->ReserveRecords(drawn.size() * 6);
        MapPort port(metafile.GetDC());
        port.SetKeepDeviceMapping(1);
        EXPECT_TRUE(port.Open());
        port.SetWindowOrigin(u.left, u.top);
        // A union with equal left and right would give an extent of 0; each side is kept at 1 or
        // more.
        port.SetWindowExtent(std::max(1, u.right - u.left), std::max(1, u.bottom - u.top));
        port.SetMappingMode(7);
        port.SetMapping(true);
        port.SetFont(view.GetDefaultFont(ShapeView::kNamesFont));
        for (MapShape* shape : drawn) {
            // The state is read before it is changed and put back before the next shape is looked
            // at, so each shape is judged by the selection the caller set up.
            const bool selected = shape->IsSelected();
            if (selected) shape->SetSelected(false, true);
            shape->Draw(&port, &area);
            if (selected) shape->SetSelected(true, true);
        }
        port.Close();
        metafile.HandToClipboard(&view, area, false);
        return Clipboard();
    }
    // Returns whatever was put on the clipboard last, so it has to be read before the next copy
    // replaces it. The check is an EXPECT because gtest's ASSERT macros cannot be used in a
    // function that returns a value.
    static std::string Clipboard() {
        std::string bytes;
        EXPECT_TRUE(pf::clipboard::GetData(pf::clipboard::kMetafilePicture, bytes));
        return bytes;
    }

    OpenMap map;
    WfWorkflow *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr, *e = nullptr, *f = nullptr;
    WfFreeText* text = nullptr;
    WfLink *inside = nullptr, *across = nullptr, *outside = nullptr, *between = nullptr,
           *paired = nullptr;
};

TEST(CopyPicture, SelectedShapesAreDrawnAsOneByOneAndStaySelected) {
    NestedMap nested;
    OpenMap& map = nested.map;
    struct Case {
        const char* what;
        std::vector<const WfComponent*> selected;
        bool all;
    };
    const std::vector<Case> cases = {
        {"everything", {}, true},
        {"a workflow deep in the nested groups", {nested.a}, false},
        {"a link inside the inner group", {nested.inside}, false},
        {"a workflow outside any group", {nested.d}, false},
        {"a link outside any group", {nested.outside}, false},
        {"the text and both groups' workflows", {nested.text, nested.b, nested.f}, false},
        {"a link between two groups and its ends", {nested.between, nested.d, nested.e}, false},
        {"nothing: the shapes of the groups copied unselected", {}, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // All cases share one map, so what the last one selected has to go first.
        map.view.SetAllSelected(false);
        if (test.all) {
            map.Command(mapcmd::kCmdSelectAll);
        } else {
            for (const WfComponent* model : test.selected)
                if (MapShape* shape = map.ShapeOf(model)) shape->SetSelected(true, true);
        }
        std::vector<MapShape*> shapes;
        map.view.GetSelection(shapes);
        // With nothing selected, four shapes are copied while unselected, which takes OneByOne
        // past both SetSelected calls.
        if (shapes.empty())
            for (const WfComponent* model :
                 std::vector<const WfComponent*>{nested.a, nested.inside, nested.e, nested.text})
                shapes.push_back(map.ShapeOf(model));
        const std::string before = nested.Flags();
        const std::string expected = nested.OneByOne(shapes);
        // Stops here if the reference itself disturbed the selection, as CopyPicture would then
        // start from another state than the reference did.
        ASSERT_EQ(nested.Flags(), before);
        const std::string picture = nested.PictureOf(shapes);
        // Two empty pictures would also be equal, so the size is checked as well.
        EXPECT_GT(picture.size(), 200u);
        EXPECT_EQ(picture, expected);
        EXPECT_EQ(nested.Flags(), before);
        std::vector<MapShape*> again;
        map.view.GetSelection(again);
        // Left out for the case that selects nothing: there the list was filled by hand and the
        // view's selection is empty.
        if (!test.selected.empty() || test.all) EXPECT_EQ(again, shapes);
    }
}

}  // namespace
