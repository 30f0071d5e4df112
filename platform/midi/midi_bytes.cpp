// The MIDI byte-stream parser.
#include "platform/midi/midi_bytes.h"

namespace hv::pc {

void MidiStreamParser::Reset() {
  partial_.clear();
  done_.clear();
  running_ = 0;
  need_ = 0;
  sysEx_ = false;
  sysExTooLong_ = false;
}

bool MidiStreamParser::Feed(uint8_t b) {
  if (IsRealTimeByte(b)) {
    done_.assign(1, b);
    return true;
  }
  if (b == 0xF0) {
    partial_.assign(1, b);
    running_ = 0;
    sysEx_ = true;
    sysExTooLong_ = false;
    return false;
  }
  if (b == 0xF7) {
    if (!sysEx_) return false;
    sysEx_ = false;
    if (sysExTooLong_) {
      partial_.clear();
      return false;
    }
    partial_.push_back(b);
    done_.swap(partial_);
    partial_.clear();
    return true;
  }
  if (b >= 0x80) {
    // A status byte ends an unfinished system exclusive message (it is dropped) and starts a
    // new message. System common messages cancel the running status.
    sysEx_ = false;
    running_ = IsChannelStatus(b) ? b : 0;
    need_ = MidiDataBytes(b);
    partial_.assign(1, b);
    if (need_ == 0) {
      done_.swap(partial_);
      partial_.clear();
      return true;
    }
    return false;
  }
  // A data byte.
  if (sysEx_) {
    if (partial_.size() + 1 >= kMaxSysEx) {
      sysExTooLong_ = true;
    } else {
      partial_.push_back(b);
    }
    return false;
  }
  if (partial_.empty()) {
    if (running_ == 0) return false;  // no status to attach it to
    partial_.assign(1, running_);
    need_ = MidiDataBytes(running_);
  }
  partial_.push_back(b);
  if (static_cast<int>(partial_.size()) == 1 + need_) {
    done_.swap(partial_);
    partial_.clear();
    return true;
  }
  return false;
}

}  // namespace hv::pc
