// A headless VGA machine with the main screen's state as start-up leaves it and an activity
// running, for the tests of the activity frame.
#pragma once

#include <cmath>
#include <memory>
#include <string>

#include "activities/frame/frame.h"
#include "activity_rig.h"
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

namespace hv {

// A VGA screen as start-up leaves it, with the student's counts cleared and an activity running.
struct FrameRig {
  // `midiLog`: a file that takes every MIDI message the interface sends (with `mpu`).
  explicit FrameRig(bool mpu = false, int16_t activity = TRIADS,
                    pc::Adapter display = pc::Adapter::Vga, const std::string& midiLog = "") {
    test::HeadlessOptions options;
    options.mpu = mpu;
    options.display = display;
    options.midiLog = midiLog;
    machine = std::make_unique<test::HeadlessMachine>(options);
    test::ResetToStartUpState();
    if (mpu) MpuStartUpSequence();
    currentActivity = activity;
    CountTry();
  }
  ~FrameRig() {
    if (mpuResponding) MpuExitSequence();
  }
  const ActivityTally& Tally() const { return student.Tally(currentActivity); }
  // The device point of a virtual one, as a script line's coordinates.
  static std::string At(double vx, double vy) {
    int x = 0;
    while (std::trunc(x / ScaleX) < vx) ++x;
    int y = 0;
    while (std::trunc(y / ScaleY) < vy) ++y;
    return std::to_string(x) + " " + std::to_string(y);
  }
  std::unique_ptr<test::HeadlessMachine> machine;
};

// Feeds one script line and lets the machine take it.
inline void Deliver(FrameRig& rig, const std::string& line) {
  rig.machine->Feed(line);
  pc::Delay(20);
}

}  // namespace hv
