// The note tracker and the MIDI log.
#include "platform/midi/midi_sink.h"

#include <cerrno>
#include <cinttypes>
#include <cstring>

#include "platform/log.h"

namespace hv::pc {

void NoteTracker::Send(int64_t, std::span<const uint8_t> m) {
  if (m.empty() || m[0] < 0x80 || m[0] >= 0xF0) return;
  const int ch = m[0] & 0x0F;
  const int kind = m[0] >> 4;
  used_[ch] = true;
  if ((kind == 0x9 || kind == 0x8) && m.size() >= 3) {
    on_[ch][m[1] & 0x7F] = kind == 0x9 && m[2] != 0;
  } else if (kind == 0xB && m.size() >= 3 && (m[1] == 120 || m[1] == 123)) {
    for (bool& n : on_[ch]) n = false;  // all sound off, all notes off
  }
}

std::vector<std::vector<uint8_t>> NoteTracker::SilenceMessages() const {
  std::vector<std::vector<uint8_t>> out;
  for (int ch = 0; ch < 16; ++ch) {
    for (int n = 0; n < 128; ++n) {
      if (on_[ch][n]) {
        out.push_back({static_cast<uint8_t>(0x90 | ch), static_cast<uint8_t>(n), 0});
      }
    }
  }
  for (int ch = 0; ch < 16; ++ch) {
    if (!used_[ch]) continue;
    out.push_back({static_cast<uint8_t>(0xB0 | ch), 120, 0});      // all sound off
    out.push_back({static_cast<uint8_t>(0xB0 | ch), 64, 0});       // sustain off
    out.push_back({static_cast<uint8_t>(0xE0 | ch), 0x00, 0x40});  // pitch bend centred
    out.push_back({static_cast<uint8_t>(0xB0 | ch), 1, 0});        // modulation off
  }
  return out;
}

bool NoteTracker::AnySounding() const {
  for (const auto& ch : on_) {
    for (bool n : ch) {
      if (n) return true;
    }
  }
  return false;
}

MidiLog::MidiLog(const std::string& path) : path_(path), file_(std::fopen(path.c_str(), "w")) {}

MidiLog::~MidiLog() {
  if (file_ != nullptr) std::fclose(file_);
}

void MidiLog::Send(int64_t timeUs, std::span<const uint8_t> message) {
  if (file_ == nullptr || failed_ || message.empty()) return;
  std::fprintf(file_, "%" PRId64, timeUs / 1000);
  for (uint8_t b : message) std::fprintf(file_, " %02X", b);
  std::fputc('\n', file_);
  // The log is complete up to the last message whatever ends the run. A log that cannot be
  // written is told once and left.
  if (std::fflush(file_) != 0 || std::ferror(file_) != 0) {
    failed_ = true;
    log::Sayf("cannot write the MIDI log %s (%s); it ends here", path_.c_str(),
              std::strerror(errno));
  }
}

}  // namespace hv::pc
