// The program's state as start-up leaves it, on a headless machine, for tests that run an
// activity in the process.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "activities/activities.h"
#include "activities/frame/frame.h"
#include "headless_machine.h"
#include "midi/mpu_driver.h"
#include "notation/score.h"
#include "platform/pc.h"
#include "screen/graphics_setup.h"
#include "screen/main_screen.h"
#include "shell/startup.h"
#include "state/activity_table.h"
#include "state/setup_record.h"
#include "state/state.h"
#include "state/student_record.h"

namespace hv::test {

// The defaults with instrument 1 on channel 0, the MIDI ring and the player idle, the graphics
// open, and the student's counts and the score cleared (the interface not yet started).
inline void ResetToStartUpState() {
  ResetProgramState();
  SetDefaults();
  setup.Instrument(1).channel = 0;
  OpenGraphics();
  BuildHighlightTable();
  ClearTallies();
  ClearScoreBuffer();
}

// What an activity test leaves behind it: the interface released (the next machine resets the
// program's variables).
inline void EndActivityState() {
  if (mpuResponding) MpuExitSequence();
}

// A headless machine with the main screen as start-up leaves it, the emulated MIDI interface
// answering and `activity` about to run (with `practice` the host's practice option: 0 off,
// 1..4 a level).
struct ActivityRig {
  explicit ActivityRig(int16_t activity, pc::Adapter adapter = pc::Adapter::Vga,
                       int replayCount = 2, int practice = 0) {
    HeadlessOptions options;
    options.display = adapter;
    options.mpu = true;
    options.practice = practice;
    machine = std::make_unique<HeadlessMachine>(options);
    ResetToStartUpState();
    setup.replayCount = static_cast<uint8_t>(replayCount);
    EXPECT_TRUE(MpuStartUpSequence());
    DrawMainScreen();
    currentActivity = activity;
  }
  ~ActivityRig() { EndActivityState(); }
  ActivityRig(const ActivityRig&) = delete;
  ActivityRig& operator=(const ActivityRig&) = delete;

  // Feeds `lines`, then (far later) aBort keys, so that a loop that misses its way out still
  // ends; runs the activity.
  void Run(const std::string& lines) {
    machine->Feed(lines + "\nwait 60000\nkey ALT-B\nwait 60000\nkey ALT-B\nwait 60000\nkey SPACE");
    const int64_t start = machine->NowMs();
    ActivityRunnerOf(currentActivity)();
    elapsedMs = machine->NowMs() - start;
  }
  const ActivityTally& Tally() const { return student.Tally(currentActivity); }

  std::unique_ptr<HeadlessMachine> machine;
  int64_t elapsedMs = 0;
};

}  // namespace hv::test
