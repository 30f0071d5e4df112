// Harmovista from start-up to its end.
#include "shell/program.h"

#include "notation/score.h"
#include "screen/main_screen.h"
#include "shell/startup.h"

namespace hv {

void RunProgram() {
  StartUp();
  // PlayTitleMusic(55);  -- the title music (midi/playback.h) starts here, with the title screen:
  // ShowTitleScreen();   -- the title screen (screen/) is shown here while the music plays.
  DrawMainScreen();
  DrawScore();
  MainLoop();
  ShutDown();
}

}  // namespace hv
