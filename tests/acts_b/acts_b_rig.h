// A headless machine with the main screen as start-up leaves it, the emulated MIDI interface
// answering and one of the answer-box activities about to run in the process; and the score's
// entries read back for comparison.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "activities/activities.h"
#include "activities/activity_table.h"
#include "activities/frame.h"
#include "headless_machine.h"
#include "midi/mpu_driver.h"
#include "notation/score.h"
#include "platform/pc.h"
#include "progress/student.h"
#include "screen/graphics_setup.h"
#include "screen/main_screen.h"
#include "setup/setup_record.h"
#include "shell/startup.h"
#include "shell/state.h"

namespace hv::test {

struct Entry {
  int position;
  int x;  // as the score keeps it
  int code;
  bool operator==(const Entry&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const Entry& e) {
  return out << "(" << e.position << ", " << e.x << ", " << e.code << ")";
}

// Entries 1..entryCount of the ScoreBuffer.
inline std::vector<Entry> ScoreEntries() {
  std::vector<Entry> entries;
  for (int k = 1; k <= entryCount; ++k) {
    entries.push_back({ScoreBuffer[k].position, ScoreBuffer[k].x, ScoreBuffer[k].code});
  }
  return entries;
}

struct ActivityRig {
  explicit ActivityRig(int16_t activity, pc::Adapter adapter = pc::Adapter::Vga,
                       int replayCount = 2) {
    HeadlessOptions options;
    options.display = adapter;
    options.mpu = true;
    machine = std::make_unique<HeadlessMachine>(options);
    SetDefaults();
    setup.Instrument(1).channel = 0;
    setup.replayCount = static_cast<uint8_t>(replayCount);
    writeIndex = 1;
    midiEventBuffer = MidiEventBuffer{};
    playing = false;
    playEnded = false;
    mpuResponding = false;
    OpenGraphics();
    BuildHighlightTable();
    ClearTallies();
    ClearScoreBuffer();
    EXPECT_TRUE(MpuStartUpSequence());
    DrawMainScreen();
    currentActivity = activity;
  }
  ~ActivityRig() {
    if (mpuResponding) MpuExitSequence();
    currentActivity = 0;
    ClearScoreBuffer();
    ClearTallies();
  }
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
