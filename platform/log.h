// The platform's messages on standard error.
//
// A message for the user is one line, "harmovista: TEXT" (Say): what went wrong, or what the run
// does without. Every one is written whole and flushed at once, so a line is never split by
// another and is there even when the run ends the next moment.
//
// Developer channels are off by default. The environment variable HV_LOG switches them on, as a
// list of channel names separated by commas ("HV_LOG=audio,script", "HV_LOG=all"); each line is
// "harmovista [CHANNEL] TEXT". A name that is no channel is told once, in a user line.
#pragma once

#include <cstdarg>
#include <functional>
#include <string>
#include <string_view>

namespace hv::pc::log {

enum class Channel {
  kAudio,   // the audio device: opened, stopped in a silence, started again
  kMidi,    // MIDI ports: what is looked for, opened and connected
  kScript,  // script lines as they are carried out, with their program time
  kWindow,  // the window: shown, resized, full screen
};
inline constexpr int kChannelCount = 4;

// The channel's name in HV_LOG and in its lines ("audio", "midi", "script", "window").
std::string_view ChannelName(Channel channel);

// The channels a value of HV_LOG names, as bits (1 << channel); `unknown` gets the names that
// are no channel, separated by commas (empty when there are none).
unsigned ParseChannels(std::string_view names, std::string& unknown);

// A one-line message for the user.
void Say(std::string_view text);
// The same with printf formatting.
void Sayf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// True when `channel` is on (HV_LOG is read at the first use).
bool On(Channel channel);
// A developer line on `channel`, when it is on.
void Dev(Channel channel, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Tests: the channels switched on from `names` as if it were HV_LOG, and every line written to
// `sink` instead of standard error (an empty function: standard error again).
void SetChannelsForTest(std::string_view names);
void SetSinkForTest(std::function<void(std::string_view line)> sink);

}  // namespace hv::pc::log
