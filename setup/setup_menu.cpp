// The Setup pull-down: the three setup pages, and Save To / Load From of a setup file. Also
// the first-run pages of start-up.
#include "setup/setup_menu.h"

#include <cctype>

#include "midi/mpu_driver.h"
#include "midi/performance.h"
#include "midi/playback.h"
#include "notation/score.h"
#include "platform/pc.h"
#include "screen/graphics_setup.h"
#include "screen/input.h"
#include "screen/main_screen.h"
#include "screen/message_boxes.h"
#include "screen/pulldown_choice.h"
#include "setup/file_prompts.h"
#include "setup/setup_pages.h"
#include "state/setup_record.h"
#include "state/state.h"

namespace hv {
namespace {

// Opens the Setup pull-down over the main screen, turns one key or mouse choice into an item code
// and runs that item. The three pages go through the text screen and come back to a redrawn main
// screen, while Save To and Load From use file prompts. Code that depends on an edited or loaded
// setup, such as the music streams, is refreshed straight after the item. The first-run functions
// use the same enter, edit and return order without the menu. The remembered item decides where
// the menu next opens.
constexpr int16_t kColorsItem = 65;
constexpr int16_t kInstrumentsItem = 66;
constexpr int16_t kInterfaceItem = 67;
constexpr int16_t kSaveItem = 68;
constexpr int16_t kLoadItem = 69;

// One y for each item, passed with x 350 to the choice reader. Each lies inside its item's band in
// SetupItemAt: 63, for example, falls in 55..70 and gives kInterfaceItem. Moving a band means
// moving its entry here too.
constexpr int kEnterY[5] = {30, 47, 63, 78, 93};

// The bands are inclusive and meet without gaps from 22 to 102; 0 means no item.
int16_t SetupItemAt(int vx, int vy) {
  if (vx < 280 || vx > 430) return 0;
  if (vy >= 22 && vy <= 38) return kColorsItem;
  if (vy >= 39 && vy <= 54) return kInstrumentsItem;
  if (vy >= 55 && vy <= 70) return kInterfaceItem;
  if (vy >= 71 && vy <= 86) return kSaveItem;
  if (vy >= 87 && vy <= 102) return kLoadItem;
  return 0;
}

// Relies on a second Highlight call undoing the first, so the old item must be the one currently
// lit.
void MoveHighlight(int16_t item) {
  Highlight(previousSetupItem, true);
  Highlight(item, true);
  previousSetupItem = item;
}

// A setup page from the menu: text screen, edit, back to a redrawn main screen.
void RunPage(void (*page)(), void (*edit)()) {
  EnterTextScreen();
  page();
  HideTextCursor();
  MouseFlush();
  edit();
  ShowTextCursor();
  ReturnToGraphics();
  DrawMainScreen();
  DrawScore();
}

}  // namespace

void OpenSetupMenu() {
  pc::Graphics& g = pc::Gfx();
  g.SetColor(DrawColor[5]);
  g.SetTextStyle(pc::TextFont::Default, 0, 1);
  g.SetTextJustify(pc::kLeftText, pc::kBottomText);
  PulldownArea area;
  OpenPulldownArea(area, ToDevX(280) - 1, ToDevY(19) - 1, ToDevX(430) + 1, ToDevY(112) + 1);
  g.SetColor(DrawColor[6]);
  const char* const labels[5] = {"Screen Colors", "MIDI Instruments", "MIDI Interface",
                                 "Save To:", "Load From:"};
  const int baselines[5] = {40, 56, 72, 88, 104};
  for (int i = 0; i < 5; ++i) g.OutTextXY(ToDevX(290), ToDevY(baselines[i]), labels[i]);
  MouseShow();
  Highlight(lastSetupItem, true);
  previousSetupItem = lastSetupItem;
  MouseFlush();

  int vx = -1;
  int vy = -1;
  const bool picked =
      ReadPulldownChoice(lastSetupItem, kColorsItem, kLoadItem, 350, kEnterY, vx, vy);
  previousSetupItem = lastSetupItem;
  // No pick becomes 0, which skips the highlight update and falls through to the default case.
  const int16_t chosen = picked ? SetupItemAt(vx, vy) : int16_t{0};

  if (chosen != 0) {
    MoveHighlight(chosen);
    lastSetupItem = chosen;
  }
  switch (chosen) {
    case kColorsItem:
      RunPage(ColorsPage, EditColors);
      // The page may have changed the colours, so the pixels saved under the menu are dropped
      // instead of being put back over the fresh screen.
      ReleasePulldownArea(area);
      return;
    case kInstrumentsItem:
      RunPage(InstrumentsPage, EditInstruments);
      MouseShow();
      BuildMusicStreams();
      break;
    case kInterfaceItem:
      RunPage(InterfacePage, EditInterface);
      MouseShow();
      // Passes the setting just edited on to the interface.
      MpuCommand(setup.midi.midiThruWhileRunning ? MPU_MIDI_THRU_ON : MPU_MIDI_THRU_OFF);
      break;
    case kSaveItem:
      SaveToPrompt(kPromptSetupFile, setupFileName);
      break;
    case kLoadItem:
      if (LoadFromPrompt(kPromptSetupFile, setupFileName)) BuildMusicStreams();
      break;
    default:
      break;
  }
  RestorePulldownArea(area);
  if (playing || playEnded) MpuStopPlay();
  RecomputeSoundingLength();
}

void FirstRunInstruments() {
  lastSetupItem = kInstrumentsItem;
  previousSetupItem = kInstrumentsItem;
  EnterTextScreen();
  InstrumentsPage();
  HideTextCursor();
  EditInstruments();
  ShowTextCursor();
  ReturnToGraphics();
  // The main screen is not drawn here; start-up does that later.
  BuildMusicStreams();
}

void FirstRunInterface() {
  lastSetupItem = kInterfaceItem;
  previousSetupItem = kInterfaceItem;
  EnterTextScreen();
  InterfacePage();
  HideTextCursor();
  EditInterface();
  ShowTextCursor();
  ReturnToGraphics();
}

}  // namespace hv
