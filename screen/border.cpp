// The thick frame around the whole screen.
#include "screen/border.h"

#include "platform/pc.h"
#include "state/mouse.h"
#include "state/screen_metrics.h"

namespace hv {

// Draws the frame with the mouse hidden and puts the line width back to normal, but leaves
// `colour` set for the caller's next drawing.
void DrawScreenBorder(int colour) {
  pc::Graphics& g = pc::Gfx();
  g.SetColor(colour);
  g.SetLineStyle(0, 0, pc::kThickWidth);
  MouseHide();
  g.Rectangle(1, 1, ToDevX(640), ToDevY(350));
  // The corner pixels are set one by one to square off the frame.
  g.PutPixel(0, 0, colour);
  g.PutPixel(0, maxY, colour);
  g.PutPixel(maxX, 0, colour);
  g.PutPixel(maxX, maxY, colour);
  MouseShow();
  g.SetLineStyle(0, 0, pc::kNormWidth);
}

}  // namespace hv
