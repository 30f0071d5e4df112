// The platform's messages on standard error.
#include "platform/log.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace hv::pc::log {
namespace {

// Builds each message as one string and passes it to a single writer, which hands it to a test
// sink or to standard error. One mutex guards the shared state and stays held while a line goes
// out, so lines from different threads do not mix. The channel bits come from the environment at
// the first channel query, or from a test, and are checked before a developer line is formatted.
// The names follow the order of the Channel enum, whose values index them.
constexpr std::array<std::string_view, kChannelCount> kChannelNames = {"audio", "midi", "script",
                                                                       "window"};

struct State {
  std::mutex mutex;
  bool channelsRead = false;
  unsigned channels = 0;
  std::function<void(std::string_view)> sink;
};

State& TheState() {
  static State state;
  return state;
}

// Writes one whole line; the caller holds the mutex.
void WriteLine(State& s, std::string_view line) {
  // The sink runs with the mutex held, so it must not call Say, Dev or On: the mutex is not
  // recursive.
  if (s.sink) {
    s.sink(line);
    return;
  }
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

std::string Format(const char* format, va_list args) {
  va_list copy;
  // Measuring uses up the list it reads, so it gets a copy and args stays fresh for the second
  // pass.
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n <= 0) return {};
  // The extra byte takes the terminating null, which the resize cuts off again: "abc" gives n = 3,
  // a buffer of 4 and a text of 3.
  std::string text(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<size_t>(n));
  return text;
}

// Takes the channels from HV_LOG at the first use; the caller holds the mutex.
void ReadChannels(State& s) {
  if (s.channelsRead) return;
  s.channelsRead = true;
  const char* names = std::getenv("HV_LOG");
  if (names == nullptr || *names == '\0') return;
  std::string unknown;
  s.channels = ParseChannels(names, unknown);
  if (!unknown.empty()) {
    // Say would lock the mutex the caller already holds.
    WriteLine(s, "harmovista: HV_LOG names no such channel: " + unknown +
                     " (the channels: audio, midi, script, window, all)");
  }
}

}  // namespace

std::string_view ChannelName(Channel channel) {
  return kChannelNames[static_cast<size_t>(channel)];
}

// Blanks around a name and empty entries are skipped: "audio, foo,,script" gives bits 1 | 4 = 5
// and "foo" in unknown.
unsigned ParseChannels(std::string_view names, std::string& unknown) {
  unknown.clear();
  unsigned bits = 0;
  while (!names.empty()) {
    const size_t comma = names.find(',');
    std::string_view name = names.substr(0, comma);
    names = comma == std::string_view::npos ? std::string_view() : names.substr(comma + 1);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (name.empty()) continue;
    if (name == "all") {
      bits |= (1u << kChannelCount) - 1;
      continue;
    }
    bool found = false;
    for (int c = 0; c < kChannelCount; ++c) {
      if (name == kChannelNames[static_cast<size_t>(c)]) {
        bits |= 1u << c;
        found = true;
      }
    }
    if (!found) {
      if (!unknown.empty()) unknown += ",";
      unknown += name;
    }
  }
  return bits;
}

void Say(std::string_view text) {
  State& s = TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  std::string line = "harmovista: ";
  line += text;
  WriteLine(s, line);
}

void Sayf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = Format(format, args);
  va_end(args);
  Say(text);
}

bool On(Channel channel) {
  State& s = TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  ReadChannels(s);
  return (s.channels & (1u << static_cast<int>(channel))) != 0;
}

void Dev(Channel channel, const char* format, ...) {
  // On releases the mutex before it is taken again below; formatting runs without it.
  if (!On(channel)) return;
  va_list args;
  va_start(args, format);
  const std::string text = Format(format, args);
  va_end(args);
  State& s = TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  std::string line = "harmovista [";
  line += ChannelName(channel);
  line += "] ";
  line += text;
  WriteLine(s, line);
}

void SetChannelsForTest(std::string_view names) {
  State& s = TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  std::string unknown;
  s.channels = ParseChannels(names, unknown);
  // Keeps a later On from replacing these channels with those of HV_LOG.
  s.channelsRead = true;
}

void SetSinkForTest(std::function<void(std::string_view line)> sink) {
  State& s = TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.sink = std::move(sink);
}

}  // namespace hv::pc::log
