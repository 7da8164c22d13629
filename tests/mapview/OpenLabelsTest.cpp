// The labels an open makes for a map saved without them. The open measures
// every label through one port kept open for all its shapes; a shape made
// on its own (a drop, a paste) opens the port for itself. Both must give
// every label the same text, size and place, with the three kinds of label
// fonts set unlike one another, so that what one label leaves on the
// shared port and the next one measures with would show.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EditingDoubles.h"
#include "JoinAnchors.h"
#include "MODEL/WfLabel.h"
#include "MODEL/WfWorkflow.h"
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

}  // namespace
