// Export Map of a map with every shape kind (workflow loop, link,
// conditional, rendezvous, splitter, component, group, text): the records
// of the placeable and the enhanced file, and what libwmf's wmf2svg, a
// reader no one here wrote, makes of the placeable one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "EditingDoubles.h"
#include "MODEL/WfConditional.h"
#include "MODEL/WfExtFunction.h"
#include "MODEL/WfFreeText.h"
#include "MODEL/WfGroup.h"
#include "MODEL/WfRendezvous.h"
#include "MODEL/WfSplitter.h"
#include "MODEL/WfWorkflow.h"
#include "fsm/MolInterface.h"
#include "mapview/MapEditingCommands.h"
#include "mapview/MapMetafile.h"
#include "platform/File.h"
#include "platform/MetafilePlayer.h"
#include "platform/MetafileWriter.h"
#include "shapes/MapGroup.h"
#include "shapes/MapLink.h"
#include "shapes/MapLoop.h"

using namespace edittest;

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool HaveWmf2Svg() {
    return std::system("command -v wmf2svg >/dev/null 2>&1") == 0;
}

// A map with one shape of every kind: a phased workflow and the primary one,
// a link from the first to a conditional, a rendezvous, a splitter, a component, a text and a
// group of two texts.
struct EveryShapeMap {
    EveryShapeMap() : map("Orders") {
        component = std::make_unique<MolInterface>(
            MolInterface::NewDescriptionDescriptor("Notify", "&Notify\nSends a notice\nNotify",
                                                   "Notify"),
            "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 1, nullptr, true);
        for (int32_t i = 0; i < map.process.GetComponentCount(); ++i)
            if (auto* w = dynamic_cast<WfWorkflow*>(map.process.GetComponentAt(i));
                w != nullptr && w->IsPrimary())
                primary = w;
        if (primary != nullptr) primary->SetPosition(640, 160);
        // A loop in its phased form: four bands, one per phase.
        ship = map.Place(new WfWorkflow("Ship", &map.process), 330, 160);
        ship->SetName("Ship");
        ship->SetDisplayMode(WfWorkflow::kPhased);
        branch = map.Place(new WfConditional("Big order?"), 160, 320);
        meet = map.Place(new WfRendezvous("Meet"), 320, 330);
        fork = map.Place(new WfSplitter("Fork"), 440, 330);
        node = map.Place(new WfExtFunction(&map.process, component.get()), 580, 330);
        node->SetName("Tell the clerk");
        text = Text("Invoice", 160, 460);
        one = Text("Packing", 380, 470);
        two = Text("Shipping", 540, 470);
        map.Open();
        link = map.Join(ship, branch);
        // A square line with its bends: the shape a reader must not fill.
        if (auto* shape = dynamic_cast<MapLink*>(map.ShapeOf(link))) shape->SetLineStyle(0);
        map.Select({one, two});
        map.Command(mapcmd::kCmdGroup);
        for (MapShape* shape : map.view.GetShapes())
            if (auto* g = dynamic_cast<MapGroup*>(shape)) group = g;
        map.view.SetAllSelected(false);
    }
    WfFreeText* Text(const char* words, int16_t x, int16_t y) {
        auto* model = map.Place(new WfFreeText(words, WfComponent::kFreeText), x, y);
        model->SetWidth(100);
        model->SetHeight(40);
        model->SetBorder(1);
        return model;
    }

    std::unique_ptr<MolInterface> component;  // outlives the node made of it
    OpenMap map;
    WfWorkflow* primary = nullptr;
    WfWorkflow* ship = nullptr;
    WfConditional* branch = nullptr;
    WfRendezvous* meet = nullptr;
    WfSplitter* fork = nullptr;
    WfExtFunction* node = nullptr;
    WfFreeText* text = nullptr;
    WfFreeText* one = nullptr;
    WfFreeText* two = nullptr;
    WfLink* link = nullptr;
    MapGroup* group = nullptr;
};

// The drawing records: everything that puts ink on the picture.
bool Draws(uint16_t function) {
    switch (function) {
        case pf::metarec::kPolygon:
        case pf::metarec::kPolyline:
        case pf::metarec::kRectangle:
        case pf::metarec::kEllipse:
        case pf::metarec::kLineTo:
        case pf::metarec::kArc:
        case pf::metarec::kPie:
        case pf::metarec::kTextOut:
        case pf::metarec::kStretchDib:
        case pf::metarec::kSetPixel:
        case pf::metarec::kPolyPolygon:
            return true;
        default:
            return false;
    }
}

// The points of a polyline or polygon record.
std::vector<pf::Point> PointsOf(const pf::MetaFileRecord& r) {
    std::vector<pf::Point> points;
    for (int i = 0; i < r.Word(0); ++i)
        points.push_back(pf::Point{r.Word(1 + 2 * static_cast<size_t>(i)),
                                   r.Word(2 + 2 * static_cast<size_t>(i))});
    return points;
}

class MapExportFiles : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories("pictures");
        ASSERT_NE(shapes.primary, nullptr);
        ASSERT_NE(shapes.link, nullptr);
        ASSERT_NE(shapes.group, nullptr);
    }
    // A file of the test's own: the tests of this file run side by side.
    std::string PathOf(const char* name) {
        const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
        return (fs::current_path() / "pictures" / (test + "-" + name)).string();
    }
    std::unique_ptr<pf::WindowsMetafile> Placeable(const std::string& path) {
        if (shapes.map.view.WriteMapPicture(path.c_str(), false) != 1) return nullptr;
        const std::string bytes = ReadAll(path);
        return pf::WindowsMetafile::FromFile(reinterpret_cast<const uint8_t*>(bytes.data()),
                                             bytes.size());
    }
    // The link's polyline as the shape computes it.
    std::vector<pf::Point> LinkLine() {
        auto* shape = dynamic_cast<MapLink*>(shapes.map.ShapeOf(shapes.link));
        VPointArray line;
        if (shape != nullptr) shape->GetCurve().GetPolyline(line);
        std::vector<pf::Point> points;
        for (int32_t i = 0; i < line.GetCount(); ++i) {
            pf::Point p;
            line.GetPoint(i, &p.x, &p.y);
            points.push_back(p);
        }
        return points;
    }

    EveryShapeMap shapes;
};

// Each of the loop's four phases is drawn inside its clipped block, and
// each block is closed by a restore relative to the state it saved.
TEST_F(MapExportFiles, ThePlaceableFileHoldsTheFourPhasesAndRelativeRestores) {
    auto metafile = Placeable(PathOf("every-shape.wmf"));
    ASSERT_NE(metafile, nullptr);
    int depth = 0, blocks = 0, filledBlocks = 0;
    std::vector<int> drawnAt;  // per open block: drawings inside it
    int phasePolygons = 0;
    for (const pf::MetaFileRecord& r : metafile->Records()) {
        if (r.function == pf::metarec::kSaveDC) {
            ++depth;
            drawnAt.push_back(0);
        } else if (r.function == pf::metarec::kRestoreDC) {
            ASSERT_LT(r.Word(0), 0) << "a restore counts back from the last save";
            for (int k = 0; k < -r.Word(0) && !drawnAt.empty(); ++k) {
                ++blocks;
                if (drawnAt.back() > 0) ++filledBlocks;
                const int inner = drawnAt.back();
                drawnAt.pop_back();
                if (!drawnAt.empty()) drawnAt.back() += inner;
                --depth;
            }
        } else if (Draws(r.function)) {
            if (!drawnAt.empty()) ++drawnAt.back();
            if (r.function == pf::metarec::kPolygon && r.Word(0) >= 100) ++phasePolygons;
        }
    }
    EXPECT_EQ(depth, 0) << "every save is restored";
    EXPECT_GE(blocks, 4);
    EXPECT_EQ(filledBlocks, blocks) << "no clipped block is empty";
    EXPECT_EQ(phasePolygons, 4) << "the four phase bands of the loop";
}

// A link is an open line: a move to its origin end and a line to each
// further point, the shape's own points, and never a closed shape a reader
// would fill; its arrow head is the polygon.
TEST_F(MapExportFiles, ALinkIsWrittenAsOpenLinesThroughItsPoints) {
    auto metafile = Placeable(PathOf("every-shape.wmf"));
    ASSERT_NE(metafile, nullptr);
    const std::vector<pf::Point> line = LinkLine();
    ASSERT_GE(line.size(), 3u) << "a bent line";
    const std::vector<pf::MetaFileRecord>& records = metafile->Records();
    int runs = 0;
    for (size_t k = 0; k + line.size() <= records.size(); ++k) {
        auto at = [&](size_t i, uint16_t function) {
            const pf::MetaFileRecord& r = records[k + i];
            return r.function == function && r.Word(1) == line[i].x && r.Word(0) == line[i].y;
        };
        bool run = at(0, pf::metarec::kMoveTo);
        for (size_t i = 1; run && i < line.size(); ++i) run = at(i, pf::metarec::kLineTo);
        if (run) ++runs;
    }
    EXPECT_EQ(runs, 1);
    for (const pf::MetaFileRecord& r : records) {
        if (r.function != pf::metarec::kPolyline && r.function != pf::metarec::kPolygon) continue;
        const std::vector<pf::Point> points = PointsOf(r);
        EXPECT_FALSE(points.size() == line.size() && points.front().x == line.front().x &&
                     points.front().y == line.front().y && points.back().x == line.back().x &&
                     points.back().y == line.back().y)
            << "the link's line as a shape of its own";
    }
}

// The enhanced file: a restore's index is negative (the format allows no
// other), the four phase bands are polygons and the link is drawn in lines.
TEST_F(MapExportFiles, TheEnhancedFileRestoresRelativelyAndHoldsEveryShape) {
    const std::string path = PathOf("every-shape.emf");
    ASSERT_EQ(shapes.map.view.WriteMapPicture(path.c_str(), true), 1);
    const std::string bytes = ReadAll(path);
    ASSERT_GT(bytes.size(), 108u);
    ASSERT_EQ(pf::GetU32(bytes.data()), 1u);
    int saves = 0, restores = 0, polygons = 0, lines = 0, texts = 0, depth = 0;
    size_t at = 0;
    while (at + 8 <= bytes.size()) {
        const uint32_t type = pf::GetU32(bytes.data() + at);
        const uint32_t size = pf::GetU32(bytes.data() + at + 4);
        ASSERT_GE(size, 8u);
        ASSERT_EQ(size % 4, 0u);
        ASSERT_LE(at + size, bytes.size());
        const char* p = bytes.data() + at;
        switch (type) {
            case 33:  // EMR_SAVEDC
                ++saves;
                ++depth;
                break;
            case 34: {  // EMR_RESTOREDC
                ++restores;
                const auto relative = static_cast<int32_t>(pf::GetU32(p + 8));
                EXPECT_LT(relative, 0);
                depth += relative;
                EXPECT_GE(depth, 0);
                break;
            }
            case 86:  // EMR_POLYGON16
                if (pf::GetU32(p + 24) >= 100) ++polygons;
                break;
            case 54:  // EMR_LINETO
                ++lines;
                break;
            case 84:  // EMR_EXTTEXTOUTW
                ++texts;
                break;
            default:
                break;
        }
        if (type == 14) break;  // EMR_EOF
        at += size;
    }
    EXPECT_EQ(saves, restores);
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(polygons, 4);
    EXPECT_GE(lines, static_cast<int>(LinkLine().size()) - 1);
    EXPECT_GE(texts, 5);
}

// What a reader no one here wrote draws: every shape's texts, the four
// phase bands, the link as a line without a fill.
TEST_F(MapExportFiles, Wmf2SvgReadsEveryShape) {
    if (!HaveWmf2Svg()) GTEST_SKIP() << "wmf2svg is not installed (scripts/setup installs it)";
    const std::string wmf = PathOf("every-shape.wmf");
    const std::string svg = PathOf("every-shape.svg");
    ASSERT_NE(Placeable(wmf), nullptr);
    const std::string command = "wmf2svg -o '" + svg + "' '" + wmf + "' 2>pictures/wmf2svg.err";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadAll("pictures/wmf2svg.err");
    const std::string picture = ReadAll(svg);
    for (const char* words : {"Primary Workflow", "Ship", "Invoice", "Packing", "Shipping",
                              "Tell the clerk", "Group #1"})
        EXPECT_NE(picture.find(words), std::string::npos) << words;
    // The phase bands: polygons of many points.
    const std::regex polygon("<polygon[^>]*points=\"([^\"]*)\"");
    int bands = 0;
    for (auto it = std::sregex_iterator(picture.begin(), picture.end(), polygon);
         it != std::sregex_iterator(); ++it) {
        const std::string points = (*it)[1];
        if (std::count(points.begin(), points.end(), ',') >= 100) ++bands;
    }
    EXPECT_EQ(bands, 4);
    // No line is drawn as a shape with a fill: a polyline element would get
    // SVG's default black fill. The link is there as line elements.
    auto count = [&picture](const std::string& element) {
        int n = 0;
        for (size_t at = picture.find(element); at != std::string::npos;
             at = picture.find(element, at + 1))
            ++n;
        return n;
    };
    const int polylines = count("<polyline"), lines = count("<line ");
    EXPECT_EQ(polylines, 0);
    EXPECT_GE(lines, static_cast<int>(LinkLine().size()) - 1) << "the link";
}

// The labels stand where the screen put them: the loop's bands are drawn
// in the loop's own place, so its name below it and the link's label
// beside it stay clear of the bands, and the link leaves the loop's edge.
TEST_F(MapExportFiles, TheLabelsStandClearOfTheLoopAsOnTheScreen) {
    if (!HaveWmf2Svg()) GTEST_SKIP() << "wmf2svg is not installed (scripts/setup installs it)";
    const std::string wmf = PathOf("labels.wmf");
    const std::string svg = PathOf("labels.svg");
    ASSERT_NE(Placeable(wmf), nullptr);
    const std::string command = "wmf2svg -o '" + svg + "' '" + wmf + "' 2>pictures/wmf2svg.err";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadAll("pictures/wmf2svg.err");
    const std::string picture = ReadAll(svg);
    // The bands: the box round the polygons of many points.
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
    const std::regex polygon("<polygon[^>]*points=\"([^\"]*)\"");
    const std::regex point("([-0-9.]+),([-0-9.]+)");
    for (auto it = std::sregex_iterator(picture.begin(), picture.end(), polygon);
         it != std::sregex_iterator(); ++it) {
        const std::string points = (*it)[1];
        if (std::count(points.begin(), points.end(), ',') < 100) continue;
        for (auto p = std::sregex_iterator(points.begin(), points.end(), point);
             p != std::sregex_iterator(); ++p) {
            const double x = std::stod((*p)[1]), y = std::stod((*p)[2]);
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    ASSERT_LT(left, right) << "no bands";
    // Each label's text: where it starts on its base line, and its size.
    const std::regex text(
        "font-size:([0-9.]+)[^\"]*\" transform=\"matrix\\([-0-9. ]+ ([-0-9.]+) ([-0-9.]+)\\)\""
        "\\s*>([^<]*)</text>");
    int checked = 0;
    for (auto it = std::sregex_iterator(picture.begin(), picture.end(), text);
         it != std::sregex_iterator(); ++it) {
        std::string words = (*it)[4];
        words.erase(0, words.find_first_not_of(' '));
        words.erase(words.find_last_not_of(' ') + 1);
        if (words != "Ship" && words != "Agree") continue;
        ++checked;
        const double size = std::stod((*it)[1]), x = std::stod((*it)[2]), y = std::stod((*it)[3]);
        // A generous box: half the size per letter, the size high.
        const double w = 0.5 * size * static_cast<double>(words.size());
        const bool apart =
            x + w <= left + 1 || x >= right - 1 || y <= top + 1 || y - size >= bottom - 1;
        EXPECT_TRUE(apart) << words << " at " << x << "," << y << " over the loop's bands " << left
                           << "," << top << " - " << right << "," << bottom;
    }
    EXPECT_EQ(checked, 2);
    // The link starts on the loop's right edge, not inside the loop.
    const std::regex line("<line x1=\"([-0-9.]+)\" y1=\"([-0-9.]+)\"");
    double nearest = 1e9;
    for (auto it = std::sregex_iterator(picture.begin(), picture.end(), line);
         it != std::sregex_iterator(); ++it) {
        const double x = std::stod((*it)[1]), y = std::stod((*it)[2]);
        if (y < top || y > bottom) continue;
        nearest = std::min(nearest, std::abs(x - right));
    }
    EXPECT_LT(nearest, 12.0) << "the link does not leave the loop's right edge";
}

}  // namespace
