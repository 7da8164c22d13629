// The map's tool box moved to the right side as a user does it: dragged by
// its background to the right edge of the map page. It stays at the right
// edge when the window changes size and when the Map tab is shown again,
// the map fills the page from its left edge, and the program that starts
// next has the box on the right from the start.
#include <gtest/gtest.h>

#include <string>

#include "tests/journey/Journey.h"

using journey::Image;
using journey::Session;

namespace {

// The box's grey background between the tools and the components.
constexpr int kBoxBackground[] = {30, 212};

// Whether the box's background shows in the column, in the gap between
// its tool and component groups.
bool BoxAt(const Image& img, int x) {
    return img.Count(x, 203, 1, 20, [](int r, int g, int b) {
        return r == g && g == b && r >= 180 && r <= 200;
    }) >= 15;
}

// Whether the map's white reaches the page's left edge (no empty strip).
bool MapFromLeft(const Image& img) {
    return img.Count(20, 300, 1, 300,
                     [](int r, int g, int b) { return r > 250 && g > 250 && b > 250; }) >= 250;
}

}  // namespace

TEST(ToolBoxJourney, TheBoxOnTheRightStaysThereAndIsKeptForTheNextStart) {
    Session s;
    s.Settle();
    const Image start = s.Screenshot("left");
    ASSERT_TRUE(BoxAt(start, kBoxBackground[0])) << "see left.png in " << s.Dir();
    s.Drag(kBoxBackground[0], kBoxBackground[1], 1000, 150);
    s.Settle();
    const Image right = s.Screenshot("right");
    EXPECT_TRUE(BoxAt(right, 984)) << "see right.png in " << s.Dir();
    EXPECT_FALSE(BoxAt(right, kBoxBackground[0]));
    EXPECT_TRUE(MapFromLeft(right));

    s.X("xdotool search --name 'Process Quarvin' windowsize 1200 900");
    s.Settle(800);
    const Image wider = s.Screenshot("wider");
    EXPECT_TRUE(BoxAt(wider, 1160))
        << "the box stayed inside the map (wider.png in " << s.Dir() << ")";
    EXPECT_TRUE(MapFromLeft(wider));

    // Another page and the Map tab again.
    s.Key("alt+d");
    s.Settle();
    s.Click(50, 60);
    s.Settle();
    const Image back = s.Screenshot("map-again");
    EXPECT_TRUE(BoxAt(back, 1160)) << "see map-again.png in " << s.Dir();
    EXPECT_TRUE(MapFromLeft(back)) << "the map went back to its indent";

    // The drop wrote the side at once: a program that does not end by Exit
    // starts with the box on the right too.
    s.Kill();
    s.Start();
    s.Settle();
    const Image next = s.Screenshot("next-start");
    EXPECT_TRUE(BoxAt(next, 984)) << "see next-start.png in " << s.Dir();
    EXPECT_FALSE(BoxAt(next, kBoxBackground[0]));
    EXPECT_TRUE(MapFromLeft(next))
        << "an empty strip at the left (next-start.png in " << s.Dir() << ")";
}
