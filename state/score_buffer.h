// The ScoreBuffer: the entries of the score on the staff, shared by the free-form editing
// (notation/score.h), Replay, the activities and the student file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace hv {

// One item on the staff.
struct ScoreEntry {
  int16_t position = 0;  // StaffPosition 10..33
  int16_t x = 0;         // virtual x, at the right of the glyph
  int16_t code = 0;      // NoteCode 35..39 or AccidentalCode 46..50
  // Word 1 position, 2 x, 3 code.
  int16_t Word(int keyWord) const { return keyWord == 1 ? position : keyWord == 2 ? x : code; }
  bool operator==(const ScoreEntry&) const = default;
};
static_assert(sizeof(ScoreEntry) == 6, "a score entry is three 16-bit words");

constexpr int SCORE_CAPACITY = 250;     // entries in the buffer
constexpr int MAX_SCORE_ENTRIES = 249;  // entries ever used (PlaceIcon refuses more)

// 250 entries numbered from 1: records[1] .. records[250].
struct ScoreRecords {
  std::array<ScoreEntry, SCORE_CAPACITY> entries{};
  ScoreEntry& operator[](int k) { return entries[static_cast<size_t>(k - 1)]; }
  const ScoreEntry& operator[](int k) const { return entries[static_cast<size_t>(k - 1)]; }
  std::span<ScoreEntry> Span() { return entries; }
  bool operator==(const ScoreRecords&) const = default;
};
static_assert(sizeof(ScoreRecords) == 1500, "the score buffer is 1500 bytes");

// The score of the staff. Entries 1..entryCount (state/state.h) are the score, in placing order;
// entries beyond keep their contents for Oops (rememberedCount, state/state.h).
inline ScoreRecords ScoreBuffer{};

}  // namespace hv
