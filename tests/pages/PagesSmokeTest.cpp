/*
 * Holds one empty test that passes once the suite builds.
 */
#include <gtest/gtest.h>
TEST(Pages, Builds) { SUCCEED(); }
