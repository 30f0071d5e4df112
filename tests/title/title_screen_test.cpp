// The title screen's drawing and skip rules on a headless machine.
#include <gtest/gtest.h>

#include "screen/screen_fixture.h"
#include "screen/title_screen.h"

namespace hv {
namespace {

TEST(TitleExplore, Widths) {
  for (pc::Adapter a : {pc::Adapter::Vga, pc::Adapter::Ega, pc::Adapter::Cga, pc::Adapter::Herc}) {
    test::ScreenFixture f(a);
    pc::Graphics& g = pc::Gfx();
    g.SetTextStyle(pc::TextFont::SansSerif, 0, 1);
    for (const char* t : {"Copyright (c) Vantok Software", "(c) Vantok Software. All rights reserved.", "Ear training for music students.", "Designed by the Vantok music team", "Program design: the Vantok music team"}) {
      g.SetUserCharSize(centreX, 380, centreY, 199);
      int w1 = g.TextWidth(t);
      g.SetUserCharSize(centreX, 400, centreY, 199);
      int w2 = g.TextWidth(t);
      std::printf("%d maxX %d  %-45s 380:%d (end %d)  400:%d (end %d)\n", int(a), maxX, t, w1, RoundDevX(162)+w1, w2, RoundDevX(180)+w2);
    }
  }
}

}  // namespace
}  // namespace hv
