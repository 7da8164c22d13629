// The program's cursor resources: each file's picture is read (32 by 32,
// with the hot spot of its file) and shows on a window until another
// cursor replaces it.
#include <gtest/gtest.h>

#include "platform/CursorResource.h"
#include "platform/Window.h"

namespace pf {
namespace {

TEST(CursorResources, EveryCursorOfTheProgramIsReadWithItsHotSpot) {
    struct Case {
        int id;
        Point hotSpot;
    };
    // The tools' (crosshair at 7, 7), the refusals' (their centre), the
    // loop's connection points and the drags' (the arrow's tip), the
    // splitter bars' (their centre).
    const Case cases[] = {
        {139, {7, 7}}, {140, {7, 7}},   {141, {7, 7}},   {143, {7, 7}},   {213, {7, 7}},
        {268, {7, 7}}, {269, {7, 7}},   {270, {16, 16}}, {261, {16, 16}}, {144, {0, 0}},
        {145, {0, 0}}, {146, {0, 0}},   {147, {0, 0}},   {148, {0, 0}},   {260, {0, 0}},
        {267, {0, 0}}, {175, {16, 16}}, {176, {16, 16}},
    };
    // Again, once every picture has been read: each cursor's own.
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            const std::unique_ptr<Cursor> cursor = Cursor::Load(ResId(c.id));
            ASSERT_NE(cursor, nullptr) << c.id;
            EXPECT_TRUE(cursor->HasPicture()) << c.id;
            EXPECT_EQ(cursor->GetPictureSize(), (Size{32, 32})) << c.id;
            EXPECT_EQ(cursor->GetHotSpot(), c.hotSpot) << c.id;
        }
    }
    EXPECT_EQ(Cursor::Load(ResId(9999)), nullptr);
    const Cursor arrow(StdCursor::kArrow);
    EXPECT_FALSE(arrow.HasPicture());
}

TEST(CursorResources, AWindowShowsTheCursorLastSet) {
    Window frame;
    ASSERT_TRUE(frame.CreateTopLevel("Frame", Rect{0, 0, 200, 100}, ws::kVisible));
    const std::unique_ptr<Cursor> link = Cursor::Load(ResId(141));
    const std::unique_ptr<Cursor> refused = Cursor::Load(ResId(270));
    ASSERT_TRUE(link && refused);
    EXPECT_FALSE(GetWindowCursorId(frame).IsSet());
    SetWindowCursor(frame, *link);
    EXPECT_EQ(GetWindowCursorId(frame), ResId(141));
    SetWindowCursor(frame, *link);  // again: no change
    EXPECT_EQ(GetWindowCursorId(frame), ResId(141));
    SetWindowCursor(frame, *refused);
    EXPECT_EQ(GetWindowCursorId(frame), ResId(270));
    SetWindowCursor(frame, StdCursor::kArrow);
    EXPECT_FALSE(GetWindowCursorId(frame).IsSet());
    // A copy of a cursor object shows the same picture.
    const Cursor copy = *refused;
    SetWindowCursor(frame, copy);
    EXPECT_EQ(GetWindowCursorId(frame), ResId(270));
}

}  // namespace
}  // namespace pf
