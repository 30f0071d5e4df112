// The built-in synthesizer in real time:
// - spacing: drum hits sent at wall-clock times with the usual jitter of a sleeping sender,
//   each stamped with its ideal time, land in the rendered audio exactly their ideal distance
//   apart (every spacing within 1 ms);
// - latency: a message stamped "now" lands one device buffer (256 frames, 5.8 ms) ahead of
//   the frame the device is taking; that is by construction of the device callback and needs a
//   sound card to measure, so it is not measured here;
// - CPU while the title music plays in the real program (headless, rendering to a WAV file on
//   the synthesizer's own thread, as much work as feeding a device): under 10% of one core.
//
//   bench_synth_timing            (exits 1 when a target is missed)
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "platform/clock.h"
#include "platform/midi/outputs.h"

using namespace hv::pc;

namespace {

constexpr int kRate = 44100;
constexpr int kHits = 24;
constexpr int64_t kHitSpacingUs = 250000;
constexpr int kSilence = 64;  // sample magnitude below which the output counts as silent

std::string TempDir(const char* name) {
  std::string pattern = std::string("/tmp/hv-bench-") + name + "-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    std::exit(2);
  }
  return pattern;
}

// The left channel of a 16-bit stereo WAV file.
std::vector<int16_t> ReadWavLeft(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int16_t> left;
  size_t pos = 12;
  while (pos + 8 <= bytes.size()) {
    uint32_t size = 0;
    std::memcpy(&size, &bytes[pos + 4], 4);
    if (std::memcmp(&bytes[pos], "data", 4) == 0) {
      const size_t end = std::min(bytes.size(), pos + 8 + size);
      for (size_t i = pos + 8; i + 4 <= end; i += 4) {
        int16_t sample = 0;
        std::memcpy(&sample, &bytes[i], 2);
        left.push_back(sample);
      }
      break;
    }
    pos += 8 + size;
  }
  return left;
}

// The first frame at or after `from` where the sound starts after silence.
int64_t OnsetAfter(const std::vector<int16_t>& samples, int64_t from) {
  for (int64_t i = std::max<int64_t>(from, 0); i < static_cast<int64_t>(samples.size()); ++i) {
    if (std::abs(samples[static_cast<size_t>(i)]) > kSilence) return i;
  }
  return -1;
}

// Sends a closed hi-hat at each ideal time (stamped with it) from a thread that sleeps until
// then, and silences it before the next one. Returns the wall-clock times of the sends.
std::vector<int64_t> SendHits(MidiSink& synth, const Clock& clock, int64_t firstUs) {
  std::mt19937 jitter(7);
  std::vector<int64_t> sent;
  for (int i = 0; i < kHits; ++i) {
    const int64_t ideal = firstUs + i * kHitSpacingUs;
    // A sender wakes a little late, by up to 3 ms, as a loaded machine does.
    const int64_t wake = ideal + static_cast<int64_t>(jitter() % 3000);
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::max<int64_t>(0, wake - clock.NowUs())));
    const uint8_t on[] = {0x99, 42, 110};
    sent.push_back(clock.NowUs());
    synth.Send(ideal, on);
    const int64_t cut = ideal + kHitSpacingUs / 2;
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::max<int64_t>(0, cut - clock.NowUs())));
    const uint8_t allSoundOff[] = {0xB9, 120, 0};
    synth.Send(cut, allSoundOff);
  }
  return sent;
}

bool Spacing() {
  const std::string dir = TempDir("spacing");
  RealClock clock;
  SynthConfig config;
  config.audioDevice = false;  // the render thread, as in a headless run
  config.wavPath = dir + "/spacing.wav";
  config.clock = &clock;
  std::unique_ptr<SynthOutput> synth = OpenSynth(config);
  if (!synth) return false;
  const int64_t first = clock.NowUs() + 100000;
  SendHits(*synth, clock, first);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  synth->Close();
  const std::vector<int16_t> left = ReadWavLeft(config.wavPath);
  std::filesystem::remove_all(dir);

  double worst = 0;
  int64_t previous = -1;
  int found = 0;
  for (int i = 0; i < kHits; ++i) {
    const int64_t expected = (first + i * kHitSpacingUs) * kRate / 1000000;
    const int64_t onset = OnsetAfter(left, expected - kRate / 100);
    // A hit that landed late still counts as found (its spacing then shows the error), up to
    // most of the way to the next one.
    if (onset < 0 || onset > expected + kRate / 5) break;
    ++found;
    if (previous >= 0) {
      const double spacingMs = (onset - previous) * 1000.0 / kRate;
      worst = std::max(worst, std::abs(spacingMs - kHitSpacingUs / 1000.0));
    }
    previous = onset;
  }
  const bool ok = found == kHits && worst < 1.0;
  std::printf("spacing: %d of %d hits found, worst spacing error %.3f ms (target < 1 ms)\n", found,
              kHits, worst);
  return ok;
}

bool TitleMusicCpu() {
  const std::string dir = TempDir("title");
  hv::bench::WriteSetupFile(dir);  // set up: no first-run screens

  const pid_t pid =
      hv::bench::StartProgram(dir, {"--headless", "--midi-in=none", "--audio-out=title.wav"});
  const double seconds = 6.0;
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const double t0 = hv::bench::ProcessCpuSeconds(pid);
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const double t1 = hv::bench::ProcessCpuSeconds(pid);
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  const auto wavSize = std::filesystem::file_size(dir + "/title.wav");
  std::filesystem::remove_all(dir);
  if (t0 < 0 || t1 < 0) {
    std::printf("title music: the program ended before it could be measured\n");
    return false;
  }
  const double share = (t1 - t0) / seconds;
  std::printf("title music: %.1f%% of a core over %.0f s, %ju bytes of audio (target < 10%%)\n",
              share * 100, seconds, static_cast<uintmax_t>(wavSize));
  return share < 0.10 && wavSize > 44;
}

}  // namespace

int main() {
  const bool spacing = Spacing();
  const bool cpu = TitleMusicCpu();
  return hv::bench::Verdict(spacing && cpu,
                            "synthesizer note spacing and CPU while the title plays");
}
