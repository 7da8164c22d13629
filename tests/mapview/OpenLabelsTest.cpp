// The labels an open makes for a map saved without them. The open measures
// every label through one port kept open for all its shapes; a shape made
// on its own (a drop, a paste) opens the port for itself. Both must give
// every label the same text, size and place, with the three kinds of label
// fonts set unlike one another, so that what one label leaves on the
// shared port and the next one measures with would show.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "EditingDoubles.h"
#include "JoinAnchors.h"
#include "MODEL/WfLabel.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfWorkflow.h"
#include "shapes/MapCurve.h"
#include "shapes/MapLink.h"
#include "shapes/MapLinkLabel.h"
#include "shapes/MapLoop.h"
#include "shapes/MapLoopLabel.h"

using namespace edittest;

namespace {

struct LabelFit {
    std::string text;
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const LabelFit&) const = default;
};

std::ostream& operator<<(std::ostream& out, const LabelFit& f) {
    return out << '"' << f.text << "\" at " << f.x << ',' << f.y << " size " << f.width << 'x'
               << f.height;
}

// Names short and long, with and without letters that reach below the line.
const char* const kNames[] = {"A",
                              "Orders received",
                              "Shipping & handling, by partner",
                              "gjpqy",
                              "W",
                              "Approval of the yearly budget"};

// The three kinds of fonts a workflow's labels use, each unlike the others
// (face size, weight, slant).
void SetFonts(WfBusProcess& process) {
    FontSetting& names = process.GetDefaultFontRecord(ShapeView::kNamesFont);
    names = FontSetting("DejaVu Sans", 14);
    names.bold = 1;
    FontSetting& conditions = process.GetDefaultFontRecord(ShapeView::kConditionsFont);
    conditions = FontSetting("DejaVu Serif", 7);
    conditions.italic = 1;
    process.GetDefaultFontRecord(ShapeView::kRolesFont) = FontSetting("DejaVu Sans Mono", 11);
}

std::vector<WfWorkflow*> Place(OpenMap& map) {
    std::vector<WfWorkflow*> placed;
    int16_t x = 60;
    for (const char* name : kNames) {
        placed.push_back(map.Place(new WfWorkflow(name, &map.process), x, 120));
        x = static_cast<int16_t>(x + 260);
    }
    return placed;
}

std::vector<LabelFit> FitsOf(OpenMap& map, const std::vector<WfWorkflow*>& workflows) {
    std::vector<LabelFit> fits;
    for (WfWorkflow* workflow : workflows) {
        auto* loop = dynamic_cast<MapLoop*>(map.ShapeOf(workflow));
        EXPECT_NE(loop, nullptr) << workflow->GetName().GetText();
        if (loop == nullptr) continue;
        for (int32_t i = 0; i < MapLoop::kLabelCount; ++i) {
            MapLoopLabel* label = loop->GetLabel(i);
            EXPECT_NE(label, nullptr) << i;
            if (label == nullptr) continue;
            WfComponent* model = label->GetModel();
            VLocation at;
            model->GetPosition(at);
            fits.push_back({model->GetName().GetText(), at.GetX(), at.GetY(), model->GetWidth(),
                            model->GetHeight()});
        }
    }
    return fits;
}

TEST(OpenLabels, AnOpenFitsEveryLabelAsAShapeMadeOnItsOwnDoes) {
    // The open: every workflow there before the view makes its shapes.
    OpenMap opened("Opened");
    SetFonts(opened.process);
    const std::vector<WfWorkflow*> atOpen = Place(opened);
    opened.Open();
    const std::vector<LabelFit> open = FitsOf(opened, atOpen);

    // The same workflows, each added to an open view and its shape made
    // alone.
    OpenMap added("Added");
    SetFonts(added.process);
    added.Open();
    std::vector<WfWorkflow*> one;
    int16_t x = 60;
    for (const char* name : kNames) {
        one.push_back(added.Place(new WfWorkflow(name, &added.process), x, 120));
        x = static_cast<int16_t>(x + 260);
        added.view.CreateShapesFor({one.back()});
    }
    const std::vector<LabelFit> alone = FitsOf(added, one);

    ASSERT_EQ(open.size(), std::size(kNames) * MapLoop::kLabelCount);
    ASSERT_EQ(alone.size(), open.size());
    for (size_t i = 0; i < open.size(); ++i) EXPECT_EQ(open[i], alone[i]) << "label " << i;
    // The fonts differ, so the labels of a workflow are not all one height:
    // a font left selected from one label to the next would show.
    EXPECT_NE(open[0].height, open[1].height);
    // And the port is closed again once the open is done.
    EXPECT_FALSE(opened.view.GetPort()->IsOpen());
}

// A large map: its workflows' titles, each a text met once, are measured
// on a thread of their own while its shapes are made. Every label must
// still get the text, size and place a shape made on its own gives it, in
// each kind of font, and the view's port is closed again.
TEST(OpenLabels, ALargeMapsOpenFitsEveryLabelAsShapesMadeOnTheirOwnDo) {
    constexpr int kWorkflows = 300;
    const auto name = [](int i) { return "Order no. " + std::to_string(i * 7919) + " of many"; };
    const auto at = [](int i) {
        return std::pair<int16_t, int16_t>(static_cast<int16_t>(60 + (i % 20) * 260),
                                           static_cast<int16_t>(120 + (i / 20) * 200));
    };
    OpenMap opened("Opened");
    SetFonts(opened.process);
    std::vector<WfWorkflow*> atOpen;
    for (int i = 0; i < kWorkflows; ++i)
        atOpen.push_back(opened.Place(new WfWorkflow(name(i).c_str(), &opened.process), at(i).first,
                                      at(i).second));
    opened.Open();
    const std::vector<LabelFit> open = FitsOf(opened, atOpen);
    EXPECT_FALSE(opened.view.GetPort()->IsOpen());

    OpenMap added("Added");
    SetFonts(added.process);
    added.Open();
    std::vector<WfWorkflow*> one;
    for (int i = 0; i < kWorkflows; ++i) {
        one.push_back(added.Place(new WfWorkflow(name(i).c_str(), &added.process), at(i).first,
                                  at(i).second));
        added.view.CreateShapesFor({one.back()});
    }
    const std::vector<LabelFit> alone = FitsOf(added, one);

    ASSERT_EQ(open.size(), kWorkflows * static_cast<size_t>(MapLoop::kLabelCount));
    ASSERT_EQ(alone.size(), open.size());
    for (size_t i = 0; i < open.size(); ++i) EXPECT_EQ(open[i], alone[i]) << "label " << i;
}

// Names that come again, one of them the roles' text: the open shares the
// fonts and the measures of equal texts among its labels, and each label
// must still get the size and place it gets when made on its own.
const char* const kRepeatedNames[] = {"Anyone",          "Orders received", "Anyone",
                                      "Orders received", "gjpqy",           "Anyone"};

TEST(OpenLabels, RepeatedTextsFitAsShapesMadeOnTheirOwnDo) {
    // One font for every kind of label, upright and slanted (a slanted text
    // is measured with room for its last letter), and the three kinds each
    // in a font of its own: a name that is also a role's text must not take
    // the role's size.
    const auto oneFont = [](const char* face, uint16_t points, bool italic) {
        return [=](WfBusProcess& process) {
            for (auto kind :
                 {ShapeView::kNamesFont, ShapeView::kConditionsFont, ShapeView::kRolesFont}) {
                FontSetting& font = process.GetDefaultFontRecord(kind);
                font = FontSetting(face, points);
                font.italic = italic ? 1 : 0;
            }
        };
    };
    struct Case {
        const char* what;
        std::function<void(WfBusProcess&)> setFonts;
    };
    const Case cases[] = {{"upright", oneFont("DejaVu Sans", 11, false)},
                          {"slanted", oneFont("DejaVu Serif", 9, true)},
                          {"three fonts", &SetFonts}};
    for (const Case& c : cases) {
        const auto& setFonts = c.setFonts;
        OpenMap opened("Opened");
        setFonts(opened.process);
        std::vector<WfWorkflow*> atOpen;
        int16_t x = 60;
        for (const char* name : kRepeatedNames) {
            atOpen.push_back(opened.Place(new WfWorkflow(name, &opened.process), x, 120));
            x = static_cast<int16_t>(x + 260);
        }
        opened.Open();
        const std::vector<LabelFit> open = FitsOf(opened, atOpen);

        OpenMap added("Added");
        setFonts(added.process);
        added.Open();
        std::vector<WfWorkflow*> one;
        x = 60;
        for (const char* name : kRepeatedNames) {
            one.push_back(added.Place(new WfWorkflow(name, &added.process), x, 120));
            x = static_cast<int16_t>(x + 260);
            added.view.CreateShapesFor({one.back()});
        }
        const std::vector<LabelFit> alone = FitsOf(added, one);

        ASSERT_EQ(open.size(), std::size(kRepeatedNames) * MapLoop::kLabelCount) << c.what;
        ASSERT_EQ(alone.size(), open.size()) << c.what;
        for (size_t i = 0; i < open.size(); ++i)
            EXPECT_EQ(open[i], alone[i]) << c.what << ", label " << i;
    }
}

TEST(OpenLabels, AFontChangedOnOneLabelAfterTheOpenLeavesTheOthersAlone) {
    // The labels of one kind made by the open are given equal fonts.
    OpenMap map("Opened");
    SetFonts(map.process);
    const std::vector<WfWorkflow*> workflows = Place(map);
    map.Open();
    std::vector<MapLoopLabel*> titles;
    for (WfWorkflow* workflow : workflows) {
        auto* loop = dynamic_cast<MapLoop*>(map.ShapeOf(workflow));
        ASSERT_NE(loop, nullptr);
        titles.push_back(loop->GetLabel(MapLoop::kTitle));
        ASSERT_NE(titles.back(), nullptr);
    }
    // A change through the font a label hands out, and one through SetFont.
    MapFont* first = titles[0]->GetFont();
    ASSERT_NE(first, nullptr);
    first->SetSize(30);
    first->SetItalic(true);
    const MapFont other("DejaVu Serif", 20);
    titles[1]->SetFont(&other);
    EXPECT_EQ(titles[0]->GetFont()->GetSize(), 30);
    EXPECT_EQ(titles[1]->GetFont()->GetSize(), 20);
    for (size_t i = 2; i < titles.size(); ++i) {
        MapFont* font = titles[i]->GetFont();
        ASSERT_NE(font, nullptr) << i;
        EXPECT_EQ(font->GetFaceName(), "DejaVu Sans") << i;
        EXPECT_EQ(font->GetSize(), 14) << i;
        EXPECT_TRUE(font->IsBold()) << i;
        EXPECT_FALSE(font->IsItalic()) << i;
        EXPECT_NE(font, titles[0]->GetFont()) << i;
        EXPECT_EQ(titles[i]->GetModel()->GetFontSize(), 14) << i;
    }
    // A label fitted again after the change measures in its new font.
    const int16_t before = titles[0]->GetModel()->GetHeight();
    titles[0]->FitText(MapLabel::kNoLimit, MapLabel::kNoLimit, nullptr);
    EXPECT_GT(titles[0]->GetModel()->GetHeight(), before);
}

TEST(OpenLinks, AFontChangedOnOneLinkAfterTheOpenLeavesTheOtherLinksAndTheirLabelsAlone) {
    // The links an open makes take equal fonts (the view's link font), as
    // their labels do.
    // The ends the link tool makes between the same workflows on a map
    // already open, given to links that are there before the open.
    OpenMap drawn("Drawn");
    const std::vector<WfWorkflow*> onDrawn = Place(drawn);
    drawn.Open();
    OpenMap map("Opened");
    SetFonts(map.process);
    const std::vector<WfWorkflow*> workflows = Place(map);
    std::vector<WfLink*> models;
    for (size_t i = 0; i + 1 < workflows.size(); ++i) {
        auto* from = dynamic_cast<MapAnchor*>(drawn.ShapeOf(onDrawn[i]));
        auto* to = dynamic_cast<MapAnchor*>(drawn.ShapeOf(onDrawn[i + 1]));
        ASSERT_TRUE(from != nullptr && to != nullptr) << i;
        LinkEnds ends = EndsBetween(*from, *to);
        ASSERT_TRUE(ends.start != nullptr && ends.end != nullptr) << i;
        auto* link = new WfLink(&map.process);
        map.process.AddNewComponent(link);
        link->Connect(workflows[i], ends.start.release(), workflows[i + 1], ends.end.release(), -1,
                      1);
        link->SetShown(1);
        models.push_back(link);
    }
    map.Open();
    std::vector<MapLink*> links;
    for (WfLink* model : models) {
        links.push_back(dynamic_cast<MapLink*>(map.ShapeOf(model)));
        ASSERT_NE(links.back(), nullptr);
        ASSERT_NE(links.back()->GetFont(), nullptr);
    }
    const std::string face = links[0]->GetFont()->GetFaceName();
    const int32_t size = links[0]->GetFont()->GetSize();
    // The font before, for an undo of a font change, is the plain small
    // one every link starts from.
    for (MapLink* link : links) {
        MapFont* previous = link->GetPreviousFont();
        ASSERT_NE(previous, nullptr);
        EXPECT_EQ(previous->GetFaceName(), "Arial");
        EXPECT_EQ(previous->GetSize(), 8);
        EXPECT_FALSE(previous->IsBold() || previous->IsItalic() || previous->IsUnderline() ||
                     previous->IsStrikeOut());
    }
    // A change through the font the first link hands out, one through
    // SetFont on the second.
    MapFont* first = links[0]->GetFont();
    first->SetSize(size + 17);
    first->SetBold(true);
    const MapFont other("DejaVu Serif", size + 9);
    links[1]->SetFont(&other);
    EXPECT_EQ(links[0]->GetFont()->GetSize(), size + 17);
    EXPECT_EQ(links[1]->GetFont()->GetSize(), size + 9);
    for (size_t i = 2; i < links.size(); ++i) {
        EXPECT_EQ(links[i]->GetFont()->GetFaceName(), face) << i;
        EXPECT_EQ(links[i]->GetFont()->GetSize(), size) << i;
        EXPECT_FALSE(links[i]->GetFont()->IsBold()) << i;
        EXPECT_NE(links[i]->GetFont(), links[0]->GetFont()) << i;
    }
    for (MapLink* link : links)
        for (MapLinkLabel* label : {link->GetOriginLabel(), link->GetTargetLabel()}) {
            if (label == nullptr) continue;
            ASSERT_NE(label->GetFont(), nullptr);
            EXPECT_EQ(label->GetFont()->GetSize(), size);
            EXPECT_FALSE(label->GetFont()->IsBold());
        }
}

// What a link shape holds once made: its line's points and its labels' texts,
// sizes and places.
struct LinkState {
    std::vector<std::pair<int, int>> line;
    std::vector<LabelFit> labels;
    bool operator==(const LinkState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const LinkState& state) {
    for (const auto& [x, y] : state.line) out << '(' << x << ',' << y << ')';
    for (const LabelFit& fit : state.labels) out << ' ' << fit;
    return out;
}

LinkState StateOf(MapLink& link) {
    LinkState state;
    const MapCurve& curve = link.GetCurve();
    for (int32_t k = 0; k < curve.GetPointCount(); ++k) {
        VLocation p;
        curve.GetPoint(k, &p);
        state.line.emplace_back(p.GetX(), p.GetY());
    }
    for (MapLinkLabel* label : {link.GetOriginLabel(), link.GetTargetLabel()}) {
        if (label == nullptr) continue;
        WfComponent* model = label->GetModel();
        VLocation at;
        model->GetPosition(at);
        state.labels.push_back({model->GetName().GetText(), at.GetX(), at.GetY(), model->GetWidth(),
                                model->GetHeight()});
    }
    return state;
}

// A link between two workflows as the cases below give it: its line style,
// the bends it was saved with and the names of its ends.
struct LinkCase {
    const char* what;
    int16_t curve;
    enum Points { kNone, kAbsolute, kOffsets } points;
    bool endNames;  // the ends keep the names the link tool gives (else none known)
};

// Two workflows side by side, the second a little lower, joined by the case's
// link; `lower` moves the second further down before the view is made.
struct LinkedMap {
    LinkedMap(const LinkCase& c, int16_t lower) : map("Opened"), drawn("Drawn") {
        SetFonts(map.process);
        from = map.Place(new WfWorkflow("Orders received", &map.process), 80, 120);
        to = map.Place(new WfWorkflow("gjpqy", &map.process), 420,
                       static_cast<int16_t>(200 + lower));
        // The ends the link tool makes between the same workflows.
        WfWorkflow* a = drawn.Place(new WfWorkflow("Orders received", &drawn.process), 80, 120);
        WfWorkflow* b = drawn.Place(new WfWorkflow("gjpqy", &drawn.process), 420,
                                    static_cast<int16_t>(200 + lower));
        drawn.Open();
        auto* start = dynamic_cast<MapAnchor*>(drawn.ShapeOf(a));
        auto* end = dynamic_cast<MapAnchor*>(drawn.ShapeOf(b));
        EXPECT_TRUE(start != nullptr && end != nullptr);
        if (start == nullptr || end == nullptr) return;
        LinkEnds ends = EndsBetween(*start, *end);
        link = new WfLink(&map.process);
        map.process.AddNewComponent(link);
        link->Connect(from, ends.start.release(), to, ends.end.release(), -1, 1);
        link->SetShown(1);
        link->SetCurve(c.curve);
        if (!c.endNames) {
            link->SetFromEndName("no such step");
            link->SetToEndName("");
        }
        VOwnedCollect<VLocation>& points = link->GetPoints();
        if (c.points == LinkCase::kAbsolute) {
            points.Add(new VLocation(-32768, -32768));
            // Square with the ends of the workflows where they first stand.
            points.Add(new VLocation(250, 120));
            points.Add(new VLocation(250, 200));
        } else if (c.points == LinkCase::kOffsets) {
            // From the origin end, as maps of before the absolute form keep them.
            points.Add(new VLocation(120, 0));
            points.Add(new VLocation(120, 90));
        }
        map.Open();
    }
    MapLink* Shape() { return dynamic_cast<MapLink*>(map.ShapeOf(link)); }

    OpenMap map;
    OpenMap drawn;
    WfWorkflow* from = nullptr;
    WfWorkflow* to = nullptr;
    WfLink* link = nullptr;
};

TEST(OpenLinks, ALinkMadeAtTheOpenIsRoutedAndLabelledAsItsEndsFoundAnewPlaceIt) {
    // A link being made routes itself and places its labels at its two ends;
    // it finds each end once. Routed and labelled again afterwards, each end
    // found anew, it must come out the same; and once a workflow has moved,
    // the same as a link opened with the workflow already there.
    const LinkCase cases[] = {
        {"square, no bends", linestyle::kSquare, LinkCase::kNone, true},
        {"straight, no bends", linestyle::kStraight, LinkCase::kNone, true},
        {"curved, no bends", linestyle::kCurve, LinkCase::kNone, true},
        {"square, saved bends", linestyle::kSquare, LinkCase::kAbsolute, true},
        {"straight, saved bends", linestyle::kStraight, LinkCase::kAbsolute, true},
        {"curved, saved bends", linestyle::kCurve, LinkCase::kAbsolute, true},
        {"square, bends as offsets", linestyle::kSquare, LinkCase::kOffsets, true},
        {"straight, bends as offsets", linestyle::kStraight, LinkCase::kOffsets, true},
        {"curved, bends as offsets", linestyle::kCurve, LinkCase::kOffsets, true},
        {"square, ends without a text", linestyle::kSquare, LinkCase::kNone, false},
        {"curved, bends, ends without a text", linestyle::kCurve, LinkCase::kAbsolute, false},
    };
    for (const LinkCase& c : cases) {
        LinkedMap opened(c, 0);
        MapLink* link = opened.Shape();
        ASSERT_NE(link, nullptr) << c.what;
        ASSERT_NE(link->GetOriginLabel(), nullptr) << c.what;
        ASSERT_NE(link->GetTargetLabel(), nullptr) << c.what;
        const LinkState made = StateOf(*link);
        ASSERT_GE(made.line.size(), 2u) << c.what;
        EXPECT_EQ(made.labels.size(), 2u) << c.what;
        if (c.endNames) {
            EXPECT_NE(made.labels[0].text, "") << c.what;
            EXPECT_NE(made.labels[1].text, "") << c.what;
        } else {
            EXPECT_EQ(made.labels[0].text, "") << c.what;
            EXPECT_EQ(made.labels[1].text, "") << c.what;
        }
        // The ends are not where the other is: a swap of the two would show.
        EXPECT_NE(made.line.front(), made.line.back()) << c.what;

        link->ResetRoute(0, 3);
        link->UpdateLabels(nullptr, MapLink::kBothLabels, MapLink::kBothLabels,
                           MapLink::kBothLabels, MapLink::kBothLabels);
        EXPECT_EQ(StateOf(*link), made) << c.what;

        // The target workflow moved after the open: the link, routed and
        // labelled again, follows it.
        constexpr int16_t kLower = 60;
        VLocation at;
        opened.to->GetPosition(at);
        opened.to->SetPosition(at.GetX(), static_cast<int16_t>(at.GetY() + kLower));
        if (MapShape* node = opened.map.ShapeOf(opened.to)) node->InvalidateSize();
        link->ResetRoute(0, 3);
        link->UpdateLabels(nullptr, MapLink::kBothLabels, MapLink::kBothLabels,
                           MapLink::kBothLabels, MapLink::kBothLabels);
        // Where the bends go after a move is the router's; the ends and
        // the labels beside them are where a link opened so would have them.
        LinkedMap there(c, kLower);
        ASSERT_NE(there.Shape(), nullptr) << c.what;
        const LinkState moved = StateOf(*link), fresh = StateOf(*there.Shape());
        EXPECT_EQ(moved.line.front(), fresh.line.front()) << c.what << ", moved";
        EXPECT_EQ(moved.line.back(), fresh.line.back()) << c.what << ", moved";
        EXPECT_EQ(moved.labels, fresh.labels) << c.what << ", moved";
        EXPECT_NE(moved.line.back(), made.line.back()) << c.what << ", moved";
    }
}

// The link shapes the registry holds that leave (or, outgoing false, end at)
// the node: what a node's look-up must find, by a walk over every shape.
std::vector<AttachedLink*> LinksByWalk(OpenMap& map, const WfComponent* node, bool outgoing) {
    std::vector<AttachedLink*> found;
    for (MapShape* shape : map.registry.GetShapes()) {
        auto* link = dynamic_cast<AttachedLink*>(shape);
        auto* model = dynamic_cast<WfLink*>(shape->GetModel());
        if (link == nullptr || model == nullptr) continue;
        if ((outgoing ? model->GetFromId() : model->GetToId()) == node->GetId())
            found.push_back(link);
    }
    std::sort(found.begin(), found.end());
    return found;
}

TEST(OpenLinks, ANodeFindsTheLinkShapesThereAreWhateverCameAndWentBefore) {
    // A node looks for its links' shapes only while there are link shapes: a
    // map's nodes are made before its links. Links made, taken out of the
    // view and the registry and put back, one by one and all of them; after
    // each step every node must find what a walk over the shapes finds.
    OpenMap map("Links");
    std::vector<WfWorkflow*> nodes;
    for (int16_t i = 0; i < 3; ++i)
        nodes.push_back(
            map.Place(new WfWorkflow("N", &map.process), static_cast<int16_t>(60 + 300 * i), 120));
    map.Open();
    const auto check = [&](const char* step) {
        for (WfWorkflow* node : nodes) {
            auto* shape = dynamic_cast<MapAnchor*>(map.ShapeOf(node));
            ASSERT_NE(shape, nullptr) << step;
            for (const bool outgoing : {true, false}) {
                std::vector<AttachedLink*> links;
                if (outgoing)
                    map.view.GetLinksFrom(shape, links);
                else
                    map.view.GetLinksTo(shape, links);
                std::sort(links.begin(), links.end());
                EXPECT_EQ(links, LinksByWalk(map, node, outgoing))
                    << step << (outgoing ? ", leaving " : ", ending at ") << node->GetId();
            }
        }
    };
    check("no links");
    WfLink* ab = map.Join(nodes[0], nodes[1]);
    WfLink* bc = map.Join(nodes[1], nodes[2]);
    ASSERT_TRUE(ab != nullptr && bc != nullptr);
    MapShape* abShape = map.ShapeOf(ab);
    MapShape* bcShape = map.ShapeOf(bc);
    ASSERT_TRUE(abShape != nullptr && bcShape != nullptr);
    check("two links");
    EXPECT_FALSE(LinksByWalk(map, nodes[1], true).empty());

    // A second shape of a model that has one is not kept, and takes nothing
    // with it.
    map.view.CreateShapesFor({ab});
    check("a second shape of a link");

    map.view.RemoveMapShape(abShape, true);
    check("one taken out");
    map.view.RemoveMapShape(bcShape, true);
    check("both taken out");
    map.view.AddShape(bcShape);
    check("one back");
    map.view.AddShape(abShape);
    check("both back");
    EXPECT_EQ(LinksByWalk(map, nodes[0], true).size(), 1u);
}

}  // namespace
