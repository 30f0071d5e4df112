/*
 * Checks that the graphics library's system fonts include a non-empty 8 x 8 font.
 */
#include <gtest/gtest.h>
#include "platform/graphics/graphics.h"
TEST(Smoke, Fonts) { EXPECT_FALSE(hv::pc::SystemFonts().graphics8x8.Empty()); }
