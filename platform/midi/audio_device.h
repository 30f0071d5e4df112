// The sound card behind the built-in synthesizer: a stream of 16-bit stereo frames at the
// synthesizer's rate, pulled from its source a buffer at a time on the device's own thread.
// In silence the synthesizer stops the device, so that neither the program nor the sound
// server does any work, and starts it again with the next note.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace hv::pc {

// What a device plays.
class AudioSource {
 public:
  virtual ~AudioSource() = default;
  // Fills `out` with `frames` interleaved stereo frames, the next of the stream; `frames` is
  // the same on every call.
  virtual void Render(int16_t* out, int frames) = 0;
};

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // How long a silence lasts before the synthesizer stops the device: what starting it again
  // costs the next note decides.
  virtual int SilenceBeforeStopMs() const = 0;
  // Starts pulling. The first buffer is asked for at once, so a note the source was given just
  // before starts it. False, with `error`, when the device cannot play (any more).
  virtual bool Start(std::string& error) = 0;
  // Stops pulling and drops what was queued but not yet played (silence, when the synthesizer
  // stops it). Returns once no Render runs; none runs again before Start.
  virtual void Stop() = 0;
  // True while the device's sound server is away (Start fails), or the stream it was playing
  // has ended without a Stop: nothing started plays. A device that can get its server back
  // tries by itself and is no longer lost once it has; one that cannot is never lost.
  // Asked on the program's thread at any time.
  virtual bool Lost() const { return false; }
  // Drops what is queued and not yet played, and asks for the next buffer at once, so that a
  // note given to the source now is heard after the sound server's own latency only. False
  // when the device cannot (then nothing changes). Asked on the program's thread while
  // started.
  virtual bool DropQueued() { return false; }
};

// Both come stopped.
// PulseAudio (or PipeWire's PulseAudio service): one connection for the whole run, a stream
// only while started. Null, with `error`, when no server answers. A server that goes away
// later is waited for (Lost), and one line each says that sound is lost and that it is back.
// `bufferFrames` is what each request of the server is answered with, `queuedBuffers` (two
// or more) how many the server keeps: the latency, and how often it wakes (more, less often).
std::unique_ptr<AudioDevice> OpenPulseAudioDevice(int rate, AudioSource& source, std::string& error,
                                                  int bufferFrames = 64, int queuedBuffers = 2);
// A second stream on the connection of `device` (one OpenPulseAudioDevice made), with a
// buffer size of its own: started and stopped on its own, answered on the same thread as the
// first, lost and back with it. Null when `device` is not a PulseAudio device.
std::unique_ptr<AudioDevice> OpenPulseAudioStreamBeside(const AudioDevice& device, int rate,
                                                        AudioSource& source, int bufferFrames,
                                                        int queuedBuffers = 2);
// Whatever SDL2 finds (its SDL_AUDIODRIVER choice): opened when started, closed when stopped.
// Null, with `error`, when SDL's audio cannot be set up.
std::unique_ptr<AudioDevice> OpenSdlAudioDevice(int rate, AudioSource& source, std::string& error);

}  // namespace hv::pc
