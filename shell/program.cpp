// Harmovista from start-up to its end.
#include "shell/program.h"

#include "midi/playback.h"
#include "notation/score.h"
#include "screen/main_screen.h"
#include "screen/message_window.h"
#include "screen/title_screen.h"
#include "shell/startup.h"

namespace hv {

void RunProgram() {
  StartUp();
  PlayTitleMusic(55);
  ShowTitleScreen();
  DrawMainScreen();
  DrawScore();
  ShowHostNotices();
  MainLoop();
  ShutDown();
}

}  // namespace hv
