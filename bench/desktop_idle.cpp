// Silence costs nothing: the program on its main screen, in a real window with its audio on a
// sound server (PulseAudio with a null sink), nothing playing. The program and the sound server
// must each spend under 0.5% of a core on it, and under 0.2% together, measured as process
// CPU time over 10 s, from 3 s after the title screen was left (the title music has ended and
// the audio device has had its short silence). CPU time is the scheduler's count of each
// process's threads' time on a core.
#include "desktop_support.h"

int main() {
  using namespace hv::bench;
  OnMainScreen on;
  if (on.failure) return Verdict(false, on.failure);
  std::this_thread::sleep_for(std::chrono::seconds(3));
  const double seconds = 10;
  const double p0 = RunNanoseconds(on.run->Pid()) / 1e9,
               s0 = RunNanoseconds(on.desktop.SoundServer()) / 1e9;
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const double p1 = RunNanoseconds(on.run->Pid()) / 1e9,
               s1 = RunNanoseconds(on.desktop.SoundServer()) / 1e9;
  if (p0 < 0 || p1 < 0 || s0 < 0 || s1 < 0) return Verdict(false, "the program kept running");
  const double program = (p1 - p0) / seconds * 100, server = (s1 - s0) / seconds * 100;
  std::printf(
      "idle on the main screen: program %.3f%% + sound server %.3f%% of a core over %.0f s "
      "(before: 0.12%% together)\n",
      program, server, seconds);
  const int each = Verdict(program < 0.5 && server < 0.5,
                           "silence costs under 0.5% of a core in the program and in the sound "
                           "server");
  const int together = Verdict(program + server < 0.2,
                               "silence costs under 0.2% of a core, program and sound server");
  return each | together;
}
