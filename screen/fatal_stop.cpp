// Fatal stops.
#include "screen/fatal_stop.h"

#include "midi/mpu_driver.h"
#include "platform/pc.h"
#include "screen/graphics_setup.h"
#include "state/setup_record.h"

namespace hv {

// Ends the program when a start-up requirement fails: FatalStop shuts down MIDI and graphics, then
// writes the line FatalStopMessage picks, where any unlisted code gets the driver message.
std::string FatalStopMessage(int code) {
  switch (code) {
    case kFatalMidiNotResponding:
      return "MIDI Interface not Responding.";
    case kFatalGraphicsError:
      return pc::Graphics::GraphErrorMsg(pc::kGrError);
    case kFatalNoMemory:
      return "Not enough free memory to run Harmovista.";
    default:
      return "Incompatible graphics driver - must be Herc/CGA/EGA/VGA.";
  }
}

void FatalStop(int code) {
  if (mpuResponding) MpuExitSequence();
  // The mode is asked for as well, because OpenGraphics can stop here after InitGraph without
  // having set graphicsOpen.
  if (graphicsOpen || pc::Gfx().IsGraphicsMode()) {
    pc::Gfx().CloseGraph();
    graphicsOpen = false;
  }
  pc::TextScreen& text = pc::Text();
  text.TextColor(setup.ColorSlot(17));
  text.TextBackground(0);
  text.ClrScr();
  text.WriteLn(FatalStopMessage(code));
  pc::Halt(1, true);
}

}  // namespace hv
