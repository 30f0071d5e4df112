// Reading the written form of the built-in music.
#include "midi/music_notation.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <sstream>

namespace hv {

namespace {

// Turns bars of text and drum patterns into MIDI events, and those into a table with relative
// timings. The writers parse their input and append through AddEvent to one shared MusicWriting at
// absolute ticks, so parts may be written in any order and may overlap. ToSourceTrack comes last:
// it sorts what was collected, turns times into gaps and adds the tail. The first problem is kept
// as text in the writing, and events added before it stay there, so the error has to be checked
// before a table is used.
constexpr int BEND_CENTRE = 8192;

void Fail(MusicWriting& writing, const std::string& what, const std::string& token) {
  if (writing.error.empty()) writing.error = what + " \"" + token + "\"";
}

// A bend is a 14-bit value sent as two 7-bit halves, the low one first: 6792 becomes 8 and 53 (53
// * 128 + 8). Clamping first keeps both halves below 128.
void AddBend(MusicWriting& writing, int32_t time, int value) {
  value = std::clamp(value, 0, 16383);
  AddEvent(writing, time, ORDER_BEND, 0xE0, static_cast<uint8_t>(value & 0x7F),
           static_cast<uint8_t>(value >> 7));
}

// "C5", "F#4", "Bb3" -> MIDI note; -1 when not a note name.
int ParsePitch(const std::string& text) {
  static constexpr int LETTER_SEMITONES[7] = {9, 11, 0, 2, 4, 5, 7};  // A..G
  if (text.size() < 2) return -1;
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  if (letter < 'A' || letter > 'G') return -1;
  int semitone = LETTER_SEMITONES[letter - 'A'];
  size_t at = 1;
  if (text[at] == '#') {
    ++semitone;
    ++at;
  } else if (text[at] == 'b') {
    --semitone;
    ++at;
  }
  // Exactly one digit must remain. The length test runs first, so "C#" is refused before a
  // character past its end is used.
  if (at + 1 != text.size() || !std::isdigit(static_cast<unsigned char>(text[at]))) return -1;
  const int octave = text[at] - '0';
  // Octaves begin at C and C4 is 60, hence the extra octave: Bb3 gives 12 * 4 + 10 = 58. The top
  // of the range is G9, 127; G#9 is refused.
  const int note = 12 * (octave + 1) + semitone;
  return note >= 0 && note <= 127 ? note : -1;
}

// "q", "e.", "qt", "72" -> ticks; 0 when not a length. `rest` receives what follows it.
int ParseLength(const std::string& text, std::string& rest) {
  // Only the letters take a dot or a triplet mark: "q." gives 180, "et" 40. After a number such a
  // mark is left in `rest`, where a note refuses it as a bad flag.
  size_t at = 0;
  int ticks = 0;
  if (!text.empty() && std::isdigit(static_cast<unsigned char>(text[0]))) {
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
      ticks = ticks * 10 + (text[at] - '0');
      ++at;
    }
  } else if (!text.empty()) {
    switch (text[0]) {
      case 'w':
        ticks = 480;
        break;
      case 'h':
        ticks = 240;
        break;
      case 'q':
        ticks = 120;
        break;
      case 'e':
        ticks = 60;
        break;
      case 's':
        ticks = 30;
        break;
      default:
        return 0;
    }
    at = 1;
    if (at < text.size() && text[at] == '.') {
      ticks += ticks / 2;
      ++at;
    } else if (at < text.size() && text[at] == 't') {
      ticks = ticks * 2 / 3;
      ++at;
    }
  }
  rest = text.substr(at);
  return ticks;
}

struct NoteToken {
  int note = 0;
  int ownLength = 0;  // 0: from the gate
};

}  // namespace

void AddEvent(MusicWriting& writing, int32_t time, int order, uint8_t status, uint8_t data1,
              uint8_t data2) {
  TimedEvent event;
  event.time = time;
  event.order = order;
  // The running number lets ToSourceTrack order events that share both tick and class.
  event.sequence = ++writing.sequence;
  event.status = status;
  event.data1 = data1;
  event.data2 = data2;
  writing.events.push_back(event);
}

void WriteVoice(MusicWriting& writing, const std::vector<const char*>& bars,
                const VoiceStyle& style, int32_t startTime) {
  int32_t now = startTime;
  // Velocity and gate carry over from bar to bar until the next v or g token changes them.
  int velocity = style.velocity;
  int gate = style.gatePercent;
  int32_t barStart = startTime;
  for (const char* bar : bars) {
    std::istringstream tokens(bar);
    std::string token;
    while (tokens >> token) {
      if (token == "|") continue;
      if (token == "P+") {
        AddEvent(writing, now, ORDER_PEDAL_DOWN, 0xB0, 64, 127);
        continue;
      }
      if (token == "P-") {
        AddEvent(writing, now, ORDER_PEDAL_UP, 0xB0, 64, 0);
        continue;
      }
      // A small g followed by a digit is taken as a gate, so the note G has to be written as a
      // capital.
      if ((token[0] == 'v' || token[0] == 'g') && token.size() > 1 &&
          std::isdigit(static_cast<unsigned char>(token[1]))) {
        (token[0] == 'v' ? velocity : gate) = std::stoi(token.substr(1));
        continue;
      }
      const size_t colon = token.find(':');
      if (colon == std::string::npos) {
        Fail(writing, "no length in", token);
        return;
      }
      std::string flags;
      const int length = ParseLength(token.substr(colon + 1), flags);
      if (length <= 0) {
        Fail(writing, "bad length in", token);
        return;
      }
      const std::string pitches = token.substr(0, colon);
      if (pitches != "r") {
        std::vector<NoteToken> notes;
        std::istringstream parts(pitches);
        std::string part;
        while (std::getline(parts, part, '+')) {
          NoteToken note;
          const size_t equals = part.find('=');
          if (equals != std::string::npos) {
            // An own length that is not a positive number falls back to the gate.
            note.ownLength = std::atoi(part.c_str() + equals + 1);
            part = part.substr(0, equals);
          }
          note.note = ParsePitch(part);
          if (note.note < 0) {
            Fail(writing, "bad note in", token);
            return;
          }
          notes.push_back(note);
        }
        // Flags change copies, so they end with this token. They apply in written order: from a
        // gate of 90, ' gives 45, '_ gives 100 and _' gives 50.
        int noteVelocity = velocity;
        int noteGate = gate;
        bool scoop = false;
        bool vibrato = false;
        for (char flag : flags) {
          switch (flag) {
            case '^':
              scoop = true;
              break;
            case '~':
              vibrato = true;
              break;
            case '>':
              noteVelocity += style.accent;
              break;
            case '\'':
              noteGate /= 2;
              break;
            case '_':
              noteGate = 100;
              break;
            default:
              Fail(writing, "bad flag in", token);
              return;
          }
        }
        noteVelocity = std::clamp(noteVelocity, 1, 127);
        // A quarter at gate 90 sounds 120 * 90 / 100 = 108 ticks. The minimum of one tick keeps a
        // note off from landing on the tick of its own note on, where it would sort first and
        // leave the note sounding.
        const int sounding = std::max(1, length * noteGate / 100);
        int longest = 0;
        if (scoop) {
          AddBend(writing, now, BEND_CENTRE - style.scoopDepth);
        }
        for (const NoteToken& n : notes) {
          const int own = n.ownLength > 0 ? n.ownLength : sounding;
          longest = std::max(longest, own);
          AddEvent(writing, now, ORDER_NOTE_ON, 0x90, static_cast<uint8_t>(n.note),
                   static_cast<uint8_t>(noteVelocity));
          // The release is a note on with velocity 0. An own length may run past the token's
          // length; the next token still starts on time.
          AddEvent(writing, now + own, ORDER_NOTE_OFF, 0x90, static_cast<uint8_t>(n.note), 0);
        }
        int32_t bendFree = now;  // the scoop ends here
        if (scoop) {
          // With the default style there are 6 steps, 6 ticks apart. The first rises to 6792 + 233
          // = 7025 and the last lands exactly on the centre, whatever the rounding before it.
          const int steps = std::max(1, style.scoopTicks / 6);
          for (int k = 1; k <= steps; ++k) {
            const int32_t t = now + style.scoopTicks * k / steps;
            AddBend(writing, t, BEND_CENTRE - style.scoopDepth + style.scoopDepth * k / steps);
          }
          bendFree = now + style.scoopTicks;
        }
        if (vibrato) {
          const int32_t end = now + longest;
          // Vibrato waits for both the delay and the end of the scoop. With the defaults and a
          // note of 108 ticks, the phase starts at 60 and bends fall at 65, 70 and so on up to
          // 105. The first is 8192 + 32, as phase and swell are both 0.125 there. A note too short
          // for one bend gets none.
          int32_t t = std::max<int32_t>(bendFree, now + style.vibratoDelay) + style.vibratoStep;
          const int32_t phaseStart = t - style.vibratoStep;
          bool any = false;
          for (; t < end - style.vibratoStep / 2; t += style.vibratoStep) {
            // The depth swells in over the first cycle.
            const double phase = static_cast<double>(t - phaseStart) / style.vibratoPeriod;
            const double swell = std::min(1.0, phase);
            const double wave = std::sin(2 * std::numbers::pi * phase);
            AddBend(writing, t,
                    BEND_CENTRE + static_cast<int>(std::lround(style.vibratoDepth * swell * wave)));
            any = true;
          }
          // Bend acts on the whole channel, so it must return to the centre or later notes would
          // be out of tune. At a shared tick this sorts before the next note on, and a scoop of
          // that next note, added later, still follows it.
          if (any) AddBend(writing, end, BEND_CENTRE);
        }
      }
      now += length;
    }
    barStart += TICKS_PER_MEASURE;
    // A bar of the wrong length is reported, then the position moves to the proper bar line so
    // that the bars after it stay aligned with the other parts.
    if (now != barStart) {
      Fail(writing,
           "bar of " + std::to_string(now - (barStart - TICKS_PER_MEASURE)) + " ticks:", bar);
      now = barStart;
    }
  }
  // Parts share the writing, so only a later end replaces the one already there.
  writing.endTime = std::max(writing.endTime, now);
}

void WriteDrums(MusicWriting& writing, const std::vector<DrumBar>& bars, int hitTicks, int velocity,
                int32_t startTime) {
  constexpr int STEPS = 16;
  constexpr int STEP_TICKS = TICKS_PER_MEASURE / STEPS;
  int32_t barStart = startTime;
  for (const DrumBar& bar : bars) {
    for (int step = 0; step < STEPS; ++step) {
      const int32_t time = barStart + step * STEP_TICKS;
      // Going through the rows within each step strikes simultaneous drums in row order.
      for (const DrumRow& row : bar.rows) {
        const std::string steps = row.steps;
        if (steps.size() != STEPS) {
          Fail(writing, "drum row is not sixteen steps:", steps);
          return;
        }
        int hit = 0;
        // With velocity 92 the four marks give 112, 92, 64 and 41, fractions dropped.
        switch (steps[static_cast<size_t>(step)]) {
          case 'X':
            hit = velocity + 20;
            break;
          case 'x':
            hit = velocity;
            break;
          case 'o':
            hit = velocity * 70 / 100;
            break;
          case 'g':
            hit = velocity * 45 / 100;
            break;
          case '.':
            break;
          default:
            Fail(writing, "bad drum step in", steps);
            return;
        }
        if (hit == 0) continue;
        AddEvent(writing, time, ORDER_NOTE_ON, 0x90, row.note,
                 static_cast<uint8_t>(std::clamp(hit, 1, 127)));
        // When hitTicks equals a step of 30 ticks, this release shares its tick with the drum's
        // next hit and sorts before it, so the new hit is not cut off.
        AddEvent(writing, time + hitTicks, ORDER_NOTE_OFF, 0x90, row.note, 0);
      }
    }
    barStart += TICKS_PER_MEASURE;
  }
  writing.endTime = std::max(writing.endTime, barStart);
}

SourceTrack ToSourceTrack(MusicWriting& writing, const std::vector<SourceEvent>& tail) {
  std::vector<TimedEvent>& events = writing.events;
  // Sorts the writing's own events in place. No two sequence numbers from AddEvent are equal, so
  // the order is fully determined.
  std::stable_sort(events.begin(), events.end(), [](const TimedEvent& a, const TimedEvent& b) {
    if (a.time != b.time) return a.time < b.time;
    if (a.order != b.order) return a.order < b.order;
    // Note offs at one tick: the note struck last is released first.
    if (a.order == ORDER_NOTE_OFF) return a.sequence > b.sequence;
    return a.sequence < b.sequence;
  });
  SourceTrack track;
  int32_t previous = 0;
  for (const TimedEvent& e : events) {
    int32_t gap = e.time - previous;
    // A gap of 500 becomes two overflow events and a timing of 20; a gap of exactly 240 becomes
    // one overflow and a timing of 0.
    while (gap >= OVERFLOW_TICKS) {
      track.push_back({0xF8, 0, 0, 0});
      gap -= OVERFLOW_TICKS;
    }
    track.push_back({static_cast<uint8_t>(gap), e.status, e.data1, e.data2});
    previous = e.time;
  }
  for (const SourceEvent& e : tail) track.push_back(e);
  return track;
}

}  // namespace hv
