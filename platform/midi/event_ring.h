// A single-producer single-consumer ring of timed MIDI messages (up to three bytes): the
// program's thread puts, the audio thread takes, neither ever waits for the other.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>

namespace hv::pc {

struct TimedMessage {
  int64_t timeUs = 0;
  uint8_t length = 0;
  uint8_t bytes[3] = {};
  // Played live (thru, immediate): an audio device plays it at the start of its next buffer
  // rather than one buffer after its time.
  bool live = false;
  std::span<const uint8_t> Message() const { return {bytes, length}; }
};

template <size_t Capacity>
class EventRing {
  static_assert((Capacity & (Capacity - 1)) == 0, "a power of two");

 public:
  // False when the ring is full (the message is lost).
  bool Push(const TimedMessage& m) {
    const size_t head = head_.load(std::memory_order_relaxed);
    if (head - tail_.load(std::memory_order_acquire) >= Capacity) return false;
    slots_[head & (Capacity - 1)] = m;
    head_.store(head + 1, std::memory_order_release);
    return true;
  }
  // The oldest message, or null when there is none.
  const TimedMessage* Peek() const {
    const size_t tail = tail_.load(std::memory_order_relaxed);
    if (tail == head_.load(std::memory_order_acquire)) return nullptr;
    return &slots_[tail & (Capacity - 1)];
  }
  // True when every message put has been taken (either side may ask).
  bool Empty() const {
    return tail_.load(std::memory_order_acquire) == head_.load(std::memory_order_acquire);
  }
  void Pop() { tail_.store(tail_.load(std::memory_order_relaxed) + 1, std::memory_order_release); }

 private:
  std::array<TimedMessage, Capacity> slots_{};
  std::atomic<size_t> head_{0};
  std::atomic<size_t> tail_{0};
};

}  // namespace hv::pc
