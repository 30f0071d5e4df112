// The built-in synthesizer: FluidSynth heard through an audio device and/or rendered to a WAV
// file. Messages carry their program time and land on their own sample frame:
// - audio device (audio_device.h: PulseAudio where a server answers, else SDL2): the first
//   buffer ties program time to the stream (the frame being rendered then is "now" plus one
//   buffer of latency); later buffers nudge that tie so the latency stays one buffer however
//   the device's clock drifts against the program's; a device that loses its sound server
//   (Lost) is stopped, what it had not played yet is dropped, and notes are not played until
//   the server is back (the device waits for it by itself);
// - virtual time: RenderUntil renders exactly the frames of the program time passed;
// - real time without a device (headless, or no device could be opened): a thread of its
//   own renders a little behind the clock into the WAV file.
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/log.h"
#include "platform/midi/audio_device.h"
#include "platform/midi/event_ring.h"
#include "platform/midi/fluid_engine.h"
#include "platform/midi/outputs.h"
#include "platform/midi/wav_writer.h"
#include "platform/notices.h"

namespace hv::pc {

namespace {

constexpr int kRate = FluidEngine::kSampleRate;
constexpr int kQuietSample = 2;
// Under the ear's floor (-60 dBFS).
constexpr int kUnheardSample = 100;
constexpr int kChunkFrames = 1024;
// The render thread keeps this far behind the clock so that messages sent on time are there
// before their frames are rendered.
constexpr int64_t kThreadLagUs = 20000;
constexpr auto kThreadPeriod = std::chrono::milliseconds(5);

int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

int64_t FrameOfUs(int64_t us) {
  return FloorDiv(us * kRate, 1000000);
}

// SDL_AUDIODRIVER names one of SDL's drivers; unset (or naming PulseAudio) a PulseAudio server
// is asked first.
bool PulseAudioFirst() {
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  return driver == nullptr || *driver == '\0' || std::strcmp(driver, "pulseaudio") == 0 ||
         std::strcmp(driver, "pulse") == 0;
}

bool IsNoteOn(std::span<const uint8_t> message) {
  return (message[0] >> 4) == 0x9 && message.size() == 3 && message[2] != 0;
}

// One audio device and the engine it plays: the messages for it, the tie of program time to
// its stream, and the silence after which it is stopped.
class Lane final : private AudioSource {
 public:
  // `wav` (may be null) gets every frame the device plays; `engineLock` is held whenever the
  // engine is used, since the engines of two lanes share one SoundFont.
  Lane(FluidEngine& engine, const Clock* clock, std::mutex& engineLock, WavWriter* wav)
      : engine_(engine), clock_(clock), engineLock_(engineLock), wav_(wav) {}
  ~Lane() { device_.reset(); }

  AudioSource& Source() { return *this; }
  // How far into its stream a started device puts what is sent at once: 0 for the start of
  // its first buffer (see Render). Set before the device is opened.
  void SetLead(int frames) { lead_ = frames; }
  // A lane for live notes whose device keeps `frames` queued: a live note that comes while
  // all of that is near silence has it dropped (the device's DropQueued) and starts the
  // next buffer, heard that much sooner. 0: never (a WAV file holds what was played).
  void SetDroppableQueue(int frames) { droppable_ = frames; }
  void SetDevice(std::unique_ptr<AudioDevice> device) { device_ = std::move(device); }
  const AudioDevice* Device() const { return device_.get(); }

  bool Open(std::string& error) { return StartStream(error); }

  void Put(int64_t timeUs, std::span<const uint8_t> message, bool live) {
    const bool stopped = !streamOpen_;
    if (stopped) {
      // Nothing renders: everything but a note takes effect at once, and a note starts the
      // device again, its onset at the start of the first buffer.
      const bool noteOn = IsNoteOn(message);
      // A note while the sound server is away is never heard, not even later.
      if (noteOn && !deviceLost_ && device_->Lost()) return;
      if (!noteOn || deviceLost_) {
        Apply(message);
        return;
      }
    }
    // Choosing an instrument may read and prepare its samples (a millisecond or two, more
    // than a buffer): while nothing sounds or waits to be played it is done here, on the
    // program's thread, and the audio callback is not held up by it.
    const int kind = message[0] >> 4;
    const bool choice = kind == 0xC || (kind == 0xB && message.size() == 3 &&
                                        (message[1] == 0 || message[1] == 32));
    if (choice && ring_.Peek() == nullptr && engine_.ActiveVoices() == 0) {
      Apply(message);
      return;
    }
    TimedMessage m;
    m.timeUs = timeUs;
    m.length = static_cast<uint8_t>(message.size());
    m.live = live;
    std::copy(message.begin(), message.end(), m.bytes);
    ring_.Push(m);  // a full ring (the audio side stalled) loses the message
    // differs: live-note-drops-silent-queue
    // A live note behind a queue that holds nothing anyone hears (the faded end of the last
    // note) does not wait for it: the queue is dropped, and the note starts the next buffer.
    if (!stopped && live && droppable_ > 0 && IsNoteOn(message) && queueSilent_.load() &&
        device_->DropQueued()) {
      log::Dev(log::Channel::kAudio, "a live note at %lld us drops the faded queue",
               static_cast<long long>(timeUs));
    }
    // The note is waiting when the device asks for its first buffer. A device that cannot
    // start for good leaves it to the engine at once (nothing else is in the ring while
    // stopped); one whose server has just gone drops it.
    if (stopped && !RestartStream(timeUs)) {
      ring_.Pop();
      if (deviceLost_) Apply(message);
    }
  }

  void Tend() {
    if (!streamOpen_) return;
    if (device_->Lost()) {
      StopStream();
      ForgetUnheard();
      return;
    }
    // The ring first: a message the device has taken cleared `quiet_` before it was taken.
    if (ring_.Empty() && quiet_.load()) StopStream();
  }

  void Close() {
    if (streamOpen_) {
      StopStream();
    } else if (!deviceLost_) {
      WriteClosedSilence();
    }
    device_.reset();
  }

 private:
  void Apply(std::span<const uint8_t> message) {
    std::lock_guard<std::mutex> lock(engineLock_);
    engine_.Apply(message);
  }

  bool StartStream(std::string& error) {
    quietFrames_ = FloorDiv(device_->SilenceBeforeStopMs() * int64_t{kRate}, 1000);
    if (!device_->Start(error)) return false;
    streamOpen_ = true;
    log::Dev(log::Channel::kAudio, "audio stream started at %lld us",
             static_cast<long long>(clock_->NowUs()));
    return true;
  }

  void StopStream() {
    device_->Stop();  // returns once nothing renders any more
    streamOpen_ = false;
    anchored_ = false;
    silentFrames_ = 0;
    quiet_.store(false);
    unheardFrames_ = 0;
    queueSilent_.store(false);
    stoppedAtUs_ = clock_->NowUs();
    log::Dev(log::Channel::kAudio, "audio stream stopped in a silence at %lld us",
             static_cast<long long>(stoppedAtUs_));
  }

  // After the device lost its server: what it had not played is dropped but for the channels'
  // settings (instruments, controllers), and no voice is left to sound on when it is back.
  void ForgetUnheard() {
    for (const TimedMessage* m = ring_.Peek(); m != nullptr; m = ring_.Peek()) {
      const std::span<const uint8_t> message = m->Message();
      if (!IsNoteOn(message)) Apply(message);
      ring_.Pop();
    }
    for (uint8_t channel = 0; channel < 16; ++channel) {
      const uint8_t allSoundOff[] = {static_cast<uint8_t>(0xB0 | channel), 120, 0};
      Apply(allSoundOff);
    }
  }

  // The WAV file keeps the real timeline: the silence the closed device did not play.
  void WriteClosedSilence() {
    if (wav_ == nullptr || !wav_->IsOpen()) return;
    int64_t gap = FrameOfUs(clock_->NowUs()) - FrameOfUs(stoppedAtUs_);
    std::array<int16_t, 2 * kChunkFrames> zeros{};
    while (gap > 0) {
      const int n = static_cast<int>(std::min<int64_t>(gap, kChunkFrames));
      wav_->Write(zeros.data(), static_cast<size_t>(n));
      gap -= n;
    }
  }

  bool RestartStream(int64_t firstUs) {
    WriteClosedSilence();
    // The note that starts the device starts its first buffer, and what follows keeps its
    // distance to it.
    firstUs_ = firstUs;
    haveFirst_ = true;
    std::string error;
    if (StartStream(error)) return true;
    haveFirst_ = false;
    if (device_->Lost()) return false;  // it comes back by itself
    deviceLost_ = true;
    log::Sayf("the audio device cannot be opened again (%s)", error.c_str());
    return false;
  }

  int64_t DeviceFrame(int64_t us) const {
    return anchorFrame_ + FloorDiv((us - anchorUs_) * kRate, 1000000);
  }

  // The device's next buffer (AudioSource), on the device's thread.
  // One buffer (`frames`) is the latency the stream is tied to.
  void Render(int16_t* out, int frames) override {
    const int64_t latency = frames;
    const int64_t now = clock_->NowUs();
    const int64_t bufferStart = streamFrames_;
    if (!anchored_) {
      // A device that keeps many buffers queued asks for all of them at once when it starts,
      // and later for one at a time: what comes after the note that started it must not find
      // its frames rendered already. Such a lane (lead_) puts that note as far into the
      // stream as the queue and the sink take, less the time since it was sent, so that what
      // follows keeps its distance to it from the first buffer on (heard that much later).
      // A lane of small buffers starts with the note.
      if (haveFirst_) {
        anchorUs_ = std::min(firstUs_, now);
        anchorFrame_ = bufferStart + std::max<int64_t>(0, lead_ - FrameOfUs(now - anchorUs_));
      } else {
        anchorUs_ = now;
        anchorFrame_ = bufferStart + std::max<int64_t>(latency, lead_);
      }
      anchored_ = true;
      haveFirst_ = false;
      meanError_ = 0;
      wanted_ = 0;
      // Where the server's requests settle once the first queue is rendered depends on the
      // server: a lane with a lead takes that as its tie, and follows only its drift after.
      learnUntil_ = lead_ > 0 ? bufferStart + lead_ : -1;
    } else {
      // How far ahead of the stream "now" lands, against the one buffer wanted.
      const int64_t error = DeviceFrame(now) - bufferStart - latency;
      if (error - wanted_ > 16 * latency || error - wanted_ < -16 * latency) {
        anchorFrame_ = bufferStart + latency;  // the stream stalled or jumped
        anchorUs_ = now;
        meanError_ = 0;
        wanted_ = 0;
        learnUntil_ = -1;
      } else if (learnUntil_ >= 0) {
        if (bufferStart >= learnUntil_) {
          // Never so low that a message sent on time finds its frame rendered already.
          wanted_ = std::max(static_cast<double>(error), -latency / 2.0);
          meanError_ = static_cast<double>(error);
          learnUntil_ = -1;
        }
      } else {
        // Left alone within a quarter of a buffer, and never more than 64 frames (1.5 ms):
        // the music's large buffers keep their notes' distances as closely as small ones.
        const double slack = std::min(latency / 4.0, 64.0);
        meanError_ += (static_cast<double>(error) - meanError_) * 0.02;
        const double off = meanError_ - wanted_;
        if (off > slack || off < -slack) {
          const auto step = static_cast<int64_t>(off * 0.1);
          const int64_t nudge = step != 0 ? step : (off > 0 ? 1 : -1);
          anchorFrame_ -= nudge;
          meanError_ -= static_cast<double>(nudge);
        }
      }
    }
    std::lock_guard<std::mutex> lock(engineLock_);
    int pos = 0;
    while (pos < frames) {
      if (const TimedMessage* m = ring_.Peek()) {
        // differs: live-notes-next-buffer
        // A live message starts this buffer; a timed one keeps its distance to the others.
        const int64_t at = m->live ? 0 : DeviceFrame(m->timeUs) - bufferStart;
        if (at <= pos) {
          quiet_.store(false);  // before the message is taken (see Tend)
          engine_.Apply(m->Message());
          ring_.Pop();
          continue;
        }
        if (at < frames) {
          engine_.Render(out + 2 * pos, static_cast<int>(at) - pos);
          pos = static_cast<int>(at);
          continue;
        }
      }
      engine_.Render(out + 2 * pos, frames - pos);
      pos = frames;
    }
    streamFrames_ += frames;
    if (wav_ != nullptr) wav_->Write(out, static_cast<size_t>(frames));
    // Nothing to play and nothing heard: a voice still fading far under hearing (some
    // SoundFonts' releases last seconds) does not keep the device, and the server, running.
    bool silent = ring_.Peek() == nullptr;
    for (int i = 0; silent && i < 2 * frames; ++i) silent = std::abs(out[i]) <= kQuietSample;
    silentFrames_ = silent ? silentFrames_ + frames : 0;
    if (droppable_ > 0) {
      bool unheard = true;
      for (int i = 0; unheard && i < 2 * frames; ++i) unheard = std::abs(out[i]) <= kUnheardSample;
      unheardFrames_ = unheard ? unheardFrames_ + frames : 0;
      // What the server holds of the stream: the queue, and as much again that its sink may
      // have read ahead.
      const bool queueSilent = unheardFrames_ >= 2 * droppable_;
      if (queueSilent != queueSilent_.load(std::memory_order_relaxed))
        queueSilent_.store(queueSilent);
    }
    const bool quiet = silentFrames_ >= quietFrames_;
    if (quiet != quiet_.load(std::memory_order_relaxed)) quiet_.store(quiet);
  }

  FluidEngine& engine_;
  const Clock* clock_;
  std::mutex& engineLock_;
  WavWriter* wav_;
  int lead_ = 0;
  EventRing<16384> ring_;
  std::unique_ptr<AudioDevice> device_;
  bool anchored_ = false;
  int64_t anchorFrame_ = 0;
  int64_t anchorUs_ = 0;
  int64_t streamFrames_ = 0;
  double meanError_ = 0;
  double wanted_ = 0;        // the error the tie keeps (a lane with a lead learns it)
  int64_t learnUntil_ = -1;  // the stream frame from which it is learnt, -1 once it is
  // Silence (nothing to play, nothing heard): counted by the device's thread, acted
  // on by the program's thread (Tend) once it has lasted `quietFrames_`.
  int64_t silentFrames_ = 0;
  int64_t quietFrames_ = kRate;
  std::atomic<bool> quiet_{false};
  // Frames in a row under hearing, and whether they cover the queue (SetDroppableQueue).
  int droppable_ = 0;
  int64_t unheardFrames_ = 0;
  std::atomic<bool> queueSilent_{false};
  bool streamOpen_ = false;
  bool deviceLost_ = false;
  int64_t stoppedAtUs_ = 0;
  int64_t firstUs_ = 0;  // the time of the note that started the device again
  bool haveFirst_ = false;
};

class FluidSynthOutput final : public SynthOutput {
 public:
  FluidSynthOutput(std::unique_ptr<FluidEngine> engine, const Clock* clock)
      : engine_(std::move(engine)), clock_(clock), rendered_(FrameOfUs(clock->NowUs())) {}
  ~FluidSynthOutput() override { Close(); }

  bool OpenWav(const std::string& path, std::string& error) {
    return wav_.Open(path, kRate, 2, error);
  }
  bool HasWav() const { return wav_.IsOpen(); }

  // On a PulseAudio server without a WAV file, music played on the interface's schedule goes
  // through a stream of large buffers (few wakeups for the program and the server) and notes
  // played live through a second stream of small ones, each with an engine of its own on the
  // one SoundFont: a live note never waits behind the music queued at the server. Through
  // SDL, or with a WAV file (which holds exactly what was played), one stream of small
  // buffers plays everything.
  bool OpenDevice(std::string& error) {
    WavWriter* wav = wav_.IsOpen() ? &wav_ : nullptr;
    const bool split = wav == nullptr && PulseAudioFirst();
    auto lane = std::make_unique<Lane>(*engine_, clock_, engineLock_, wav);
    // A PulseAudio server that is not there is no news: SDL's drivers are tried next.
    std::string noPulse;
    std::unique_ptr<AudioDevice> device;
    if (split) {
      device = OpenPulseAudioDevice(kRate, lane->Source(), noPulse, kTimedBufferFrames,
                                    kTimedQueuedBuffers);
    } else if (PulseAudioFirst()) {
      device = OpenPulseAudioDevice(kRate, lane->Source(), noPulse, kLiveBufferFrames);
    }
    const bool pulse = device != nullptr;
    if (split && pulse) lane->SetLead(kTimedLeadFrames);
    if (!device) device = OpenSdlAudioDevice(kRate, lane->Source(), error);
    if (!device) return false;
    log::Dev(log::Channel::kAudio, "audio device opened: %s%s%s",
             pulse ? "a PulseAudio stream" : "an SDL2 device", noPulse.empty() ? "" : "; ",
             noPulse.c_str());
    lane->SetDevice(std::move(device));
    if (!lane->Open(error)) return false;
    lanes_.push_back(std::move(lane));
    if (split && pulse) {
      std::string noSplit;
      liveEngine_ = FluidEngine::CreateSharing(*engine_, noSplit);
      if (liveEngine_) {
        auto live = std::make_unique<Lane>(*liveEngine_, clock_, engineLock_, nullptr);
        live->SetDevice(OpenPulseAudioStreamBeside(*lanes_[0]->Device(), kRate, live->Source(),
                                                   kLiveBufferFrames));
        live->SetDroppableQueue(2 * kLiveBufferFrames);
        if (live->Device() != nullptr) lanes_.push_back(std::move(live));
      }
    }
    mode_ = Mode::kDevice;
    return true;
  }

  void StartVirtual() { mode_ = Mode::kVirtual; }

  void StartThread() {
    mode_ = Mode::kThread;
    thread_ = std::thread([this] {
      std::unique_lock<std::mutex> lock(threadMutex_);
      while (!stopThread_) {
        RenderToFrame(FrameOfUs(clock_->NowUs() - kThreadLagUs));
        threadWake_.wait_for(lock, kThreadPeriod, [this] { return stopThread_; });
      }
    });
  }

  void Send(int64_t timeUs, std::span<const uint8_t> message) override {
    Put(timeUs, message, false);
  }
  void SendLive(int64_t timeUs, std::span<const uint8_t> message) override {
    Put(timeUs, message, true);
  }

  // differs: audio-device-stops-in-silence
  // The audio device is stopped after a silence (no voice left and nothing to play) so that
  // neither the program nor the sound server does any work while nothing sounds.
  void Tend() override {
    if (closed_ || mode_ != Mode::kDevice) return;
    for (auto& lane : lanes_) lane->Tend();
  }

  void RenderUntil(int64_t nowUs) override {
    if (!closed_ && mode_ == Mode::kVirtual) RenderToFrame(FrameOfUs(nowUs));
  }

  void Close() override {
    if (closed_) return;
    closed_ = true;
    if (mode_ == Mode::kDevice) {
      for (auto& lane : lanes_) lane->Close();
      lanes_.clear();
    } else if (mode_ == Mode::kThread) {
      {
        std::lock_guard<std::mutex> lock(threadMutex_);
        stopThread_ = true;
      }
      threadWake_.notify_all();
      thread_.join();
      RenderToFrame(FrameOfUs(clock_->NowUs()));
    }
    wav_.Close();
  }

 private:
  enum class Mode { kVirtual, kDevice, kThread };
  // differs: music-stream
  // Scheduled music: 5.8 ms buffers, four queued (23 ms), the server's sink a buffer ahead;
  // live notes: 1.45 ms buffers, two queued.
  static constexpr int kTimedBufferFrames = 512;
  static constexpr int kTimedQueuedBuffers = 4;
  static constexpr int kLiveBufferFrames = 64;
  // The queue and the buffer the server's sink runs ahead: where the music's first note goes.
  static constexpr int kTimedLeadFrames = kTimedQueuedBuffers * kTimedBufferFrames;

  void Put(int64_t timeUs, std::span<const uint8_t> message, bool live) {
    if (closed_ || message.empty() || message.size() > 3 || message[0] >= 0xF0) return;
    if (mode_ == Mode::kDevice) {
      if (lanes_.size() == 1) {
        lanes_[0]->Put(timeUs, message, live);
      } else if (IsNoteOn(message)) {
        // A note sounds on the lane of its kind; everything else (its end, the channels'
        // settings) reaches both, so both play every channel alike.
        lanes_[live ? 1 : 0]->Put(timeUs, message, live);
      } else {
        for (auto& lane : lanes_) lane->Put(timeUs, message, live);
      }
      return;
    }
    TimedMessage m;
    m.timeUs = timeUs;
    m.length = static_cast<uint8_t>(message.size());
    m.live = live;
    std::copy(message.begin(), message.end(), m.bytes);
    ring_.Push(m);  // a full ring (the audio side stalled) loses the message
  }

  // Renders up to (not including) `frame`, each message at its own frame.
  void RenderToFrame(int64_t frame) {
    while (rendered_ < frame) {
      for (const TimedMessage* m = ring_.Peek(); m != nullptr && FrameOfUs(m->timeUs) <= rendered_;
           m = ring_.Peek()) {
        engine_->Apply(m->Message());
        ring_.Pop();
      }
      int64_t end = frame;
      if (const TimedMessage* m = ring_.Peek()) end = std::min(end, FrameOfUs(m->timeUs));
      const int n = static_cast<int>(std::min<int64_t>(end - rendered_, kChunkFrames));
      engine_->Render(chunk_.data(), n);
      wav_.Write(chunk_.data(), n);
      rendered_ += n;
    }
  }

  std::unique_ptr<FluidEngine> engine_;
  std::unique_ptr<FluidEngine> liveEngine_;  // a second lane's, sharing engine_'s SoundFont
  const Clock* clock_;
  WavWriter wav_;
  EventRing<16384> ring_;
  Mode mode_ = Mode::kVirtual;
  bool closed_ = false;

  // Virtual time and the render thread.
  int64_t rendered_;
  std::array<int16_t, 2 * kChunkFrames> chunk_{};
  std::thread thread_;
  std::mutex threadMutex_;
  std::condition_variable threadWake_;
  bool stopThread_ = false;

  // The audio devices: the first plays everything, or the music played on a schedule when a
  // second plays the live notes. Declared last: closed before the engines go.
  std::mutex engineLock_;
  std::vector<std::unique_ptr<Lane>> lanes_;
};

void Complain(const std::string& line) {
  log::Say(line);
}

}  // namespace

std::vector<std::string> SoundFontFolders() {
  // The data folders the system names (XDG_DATA_DIRS), in its order, else the usual two; the
  // usual two are looked in last in any case.
  std::vector<std::string> folders;
  const char* named = std::getenv("XDG_DATA_DIRS");
  std::string list = named != nullptr ? named : "";
  for (size_t at = 0; at <= list.size();) {
    const size_t end = std::min(list.find(':', at), list.size());
    std::string folder = list.substr(at, end - at);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (!folder.empty() && folder[0] == '/' &&
        std::find(folders.begin(), folders.end(), folder) == folders.end())
      folders.push_back(folder);
    at = end + 1;
  }
  for (const char* usual : {"/usr/local/share", "/usr/share"})
    if (std::find(folders.begin(), folders.end(), usual) == folders.end()) folders.push_back(usual);
  return folders;
}

// differs: default-soundfont
std::string FindDefaultSoundFont() {
  // TimGM6mb first (Debian's timgm6mb-soundfont, which the package depends on: complete General
  // MIDI in 6 MB, read at start in a few milliseconds and some 13 MB in memory); then FluidR3
  // (fuller, 145 MB on disk and about 35 MB in memory with a few instruments chosen); then
  // whatever the system names its default; then the MuseScore General SoundFonts (their
  // compressed samples cost a second and over 100 MB to load). The first data folder that
  // holds one of them wins.
  static const char* const kPlaces[] = {
      "/usr/share/sounds/sf2/TimGM6mb.sf2",
      "/usr/share/sounds/sf2/FluidR3_GM.sf2",
      "/usr/share/soundfonts/FluidR3_GM.sf2",
      "/usr/share/sounds/sf2/default-GM.sf2",
      "/usr/share/soundfonts/default.sf2",
      "/usr/share/soundfonts/FluidR3_GM2-2.sf2",
      "/usr/share/sounds/sf3/default-GM.sf3",
      "/usr/share/sounds/sf3/MuseScore_General.sf3",
      "/usr/share/sounds/sf3/MuseScore_General_Lite.sf3",
  };
  // Each place is where Debian puts it; another data folder holds it at the same place below.
  constexpr size_t kShare = sizeof("/usr/share") - 1;
  for (const std::string& folder : SoundFontFolders()) {
    for (const char* place : kPlaces) {
      const std::string path = folder + (place + kShare);
      std::error_code ec;
      if (std::filesystem::is_regular_file(path, ec)) return path;  // follows the alternatives link
    }
  }
  return {};
}

// differs: soundfont-not-a-soundfont
std::string SoundFontProblem(const std::string& path) {
  std::error_code ec;
  std::ifstream in(path, std::ios::binary);
  if (std::filesystem::is_directory(path, ec) || !in) return "cannot read the SoundFont " + path;
  // A RIFF file of form "sfbk" (SoundFont 2, and 3 with its compressed samples).
  char head[12] = {};
  in.read(head, sizeof(head));
  if (in.gcount() != sizeof(head) || std::memcmp(head, "RIFF", 4) != 0 ||
      std::memcmp(head + 8, "sfbk", 4) != 0) {
    return path + " is not a SoundFont";
  }
  return {};
}

namespace {

// The SoundFont found and loaded (null after one line on standard error).
std::unique_ptr<FluidEngine> LoadEngine(const SynthConfig& config) {
  if (config.clock == nullptr) {
    Complain("the synthesizer has no clock; no built-in synthesizer");
    return nullptr;
  }
  const std::string soundFont =
      config.soundFont.empty() ? FindDefaultSoundFont() : config.soundFont;
  if (soundFont.empty()) {
    Complain("no General MIDI SoundFont is installed (--soundfont=FILE names one)");
    return nullptr;
  }
  // What a SoundFont that cannot be used costs, said on the same line.
  const std::string without =
      config.wavPath.empty()
          ? "; no built-in synthesizer"
          : "; no built-in synthesizer, and no WAV file " + config.wavPath + " is written";
  std::string error = SoundFontProblem(soundFont);
  if (!error.empty()) {
    Complain(error + without);
    return nullptr;
  }
  std::unique_ptr<FluidEngine> engine = FluidEngine::Create(soundFont, error);
  if (!engine) {
    Complain(error + without);
    return nullptr;
  }
  return engine;
}

// The rest of OpenSynth, on the program's thread: the WAV file and the audio device.
std::unique_ptr<SynthOutput> FinishSynth(const SynthConfig& config,
                                         std::unique_ptr<FluidEngine> engine) {
  if (!engine) return nullptr;
  std::string error;
  auto synth = std::make_unique<FluidSynthOutput>(std::move(engine), config.clock);
  if (!config.wavPath.empty() && !synth->OpenWav(config.wavPath, error)) {
    Complain("cannot write the WAV file " + config.wavPath + ": " + error);
    if (config.clock->IsVirtual() || !config.audioDevice) return nullptr;
  }
  if (config.clock->IsVirtual()) {
    if (!synth->HasWav()) {
      Complain("in virtual time the synthesizer only renders to a WAV file (--audio-out)");
      return nullptr;
    }
    synth->StartVirtual();
    return synth;
  }
  if (config.audioDevice) {
    if (synth->OpenDevice(error)) return synth;
    if (!synth->HasWav()) {
      // differs: no-sound-device-line
      Complain("no sound device (" + error +
               "): the program runs without the built-in synthesizer's sound; MIDI ports "
               "(--midi-out=PORT) and --audio-out=FILE.wav still work");
      PostHostNotice("No sound: the sound device cannot be opened (" + error +
                     "). The program runs without sound.");
      return nullptr;
    }
    Complain("no audio device (" + error + "); the synthesizer renders to the WAV file only");
  } else if (!synth->HasWav()) {
    Complain("without an audio device the synthesizer needs a WAV file (--audio-out)");
    return nullptr;
  }
  synth->StartThread();
  return synth;
}

// A synthesizer whose SoundFont loads on a thread of its own while the program starts (its
// first screen is drawn meanwhile). Messages wait in order until it is there and then keep
// their distances to the first note (the device ties its stream to that note's time), so the
// start is late by what was left of the loading; once notes have waited 100 ms the program
// waits for the rest of it.
class LoadingSynth final : public SynthOutput {
 public:
  explicit LoadingSynth(const SynthConfig& config) : config_(config) {
    loader_ = std::thread([this] {
      loaded_ = LoadEngine(config_);
      done_.store(true);
    });
  }
  ~LoadingSynth() override { Close(); }

  void Send(int64_t timeUs, std::span<const uint8_t> message) override {
    Put(timeUs, message, false);
  }
  void SendLive(int64_t timeUs, std::span<const uint8_t> message) override {
    Put(timeUs, message, true);
  }
  void RenderUntil(int64_t nowUs) override {
    if (Ready(false) && synth_) synth_->RenderUntil(nowUs);
  }
  void Tend() override {
    if (Ready(false) && synth_) synth_->Tend();
  }
  void Close() override {
    if (closed_) return;
    Ready(true);
    if (synth_) synth_->Close();
    closed_ = true;
  }

 private:
  struct Waiting {
    int64_t timeUs;
    std::vector<uint8_t> bytes;
    bool live;
  };

  void Put(int64_t timeUs, std::span<const uint8_t> message, bool live) {
    if (closed_ || message.empty()) return;
    const bool noteOn = (message[0] >> 4) == 0x9 && message.size() == 3 && message[2] != 0;
    if (noteOn && firstNoteUs_ < 0) firstNoteUs_ = timeUs;
    const bool waitedLong = noteOn && timeUs - firstNoteUs_ > kLongestWaitUs;
    if (!Ready(waitedLong)) {
      waiting_.push_back({timeUs, std::vector<uint8_t>(message.begin(), message.end()), live});
      return;
    }
    if (!synth_) return;
    if (live) {
      synth_->SendLive(timeUs, message);
    } else {
      synth_->Send(timeUs, message);
    }
  }

  // True once the synthesizer is open (or could not be): then what waited has been passed on.
  // `wait`: waits for the loading to end.
  bool Ready(bool wait) {
    if (opened_) return true;
    if (!wait && !done_.load()) return false;
    loader_.join();
    synth_ = FinishSynth(config_, std::move(loaded_));
    opened_ = true;
    for (const Waiting& w : waiting_) {
      if (!synth_) break;
      if (w.live) {
        synth_->SendLive(w.timeUs, w.bytes);
      } else {
        synth_->Send(w.timeUs, w.bytes);
      }
    }
    waiting_.clear();
    return true;
  }

  static constexpr int64_t kLongestWaitUs = 100000;

  SynthConfig config_;
  int64_t firstNoteUs_ = -1;  // the first note that waited
  std::thread loader_;
  std::unique_ptr<FluidEngine> loaded_;  // the loader's, taken once it is done
  std::atomic<bool> done_{false};
  bool opened_ = false;
  bool closed_ = false;
  std::unique_ptr<SynthOutput> synth_;
  std::vector<Waiting> waiting_;
};

}  // namespace

std::unique_ptr<SynthOutput> OpenSynth(const SynthConfig& config) {
  return FinishSynth(config, LoadEngine(config));
}

// differs: soundfont-loads-while-drawing
std::unique_ptr<SynthOutput> OpenSynthWhileStarting(const SynthConfig& config) {
  if (config.clock == nullptr || config.clock->IsVirtual()) return OpenSynth(config);
  return std::make_unique<LoadingSynth>(config);
}

}  // namespace hv::pc
