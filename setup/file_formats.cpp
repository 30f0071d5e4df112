// The byte layouts of the setup file and the student file.
#include <algorithm>
#include <cstring>

#include "setup/data_files.h"

namespace hv {
namespace {

// Converts setup records and student images to bytes and back, working only on what the caller
// passes in. FieldWriter appends fields to a vector and FieldReader takes them off the front of a
// span, so position alone identifies a field. WriteSetupBlock and ReadSetupBlock therefore have to
// name the same fields in the same order and widths; both file kinds share them. The file decoders
// check the tag before they change anything, then overwrite the caller's record field by field, so
// whatever is not read keeps the value it came with.
constexpr char kSetupTag[] = "Hvs1";
constexpr char kStudentTag[] = "Hvs2";
constexpr int kMaxNameLength = 64;

// Reads fields from the front of a byte span. A field that is not wholly there is not read,
// and nothing after it is either (the file has ended).
class FieldReader {
 public:
  explicit FieldReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  bool Bytes(uint8_t* out, size_t count) {
    // The subtraction cannot wrap, because pos_ only advances after this test and so never passes
    // the end. Setting ended_ matters when some bytes are left over: with one byte left a Word
    // fails, and a later Byte must not pick that byte up as its own.
    if (ended_ || bytes_.size() - pos_ < count) {
      ended_ = true;
      return false;
    }
    std::memcpy(out, bytes_.data() + pos_, count);
    pos_ += count;
    return true;
  }
  bool Byte(uint8_t& value) { return Bytes(&value, 1); }
  bool Word(uint16_t& value) {
    uint8_t b[2];
    if (!Bytes(b, 2)) return false;
    // Low byte first: the bytes 30 03 (hex) give 0x0330.
    value = static_cast<uint16_t>(b[0] | (b[1] << 8));
    return true;
  }
  bool SignedWord(int16_t& value) {
    uint16_t w;
    if (!Word(w)) return false;
    value = static_cast<int16_t>(w);
    return true;
  }
  // Skipping past the end also ends the reading, so no later field is read from the wrong place.
  void Skip(size_t count) {
    if (ended_ || bytes_.size() - pos_ < count) {
      ended_ = true;
      return;
    }
    pos_ += count;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
  bool ended_ = false;
};

class FieldWriter {
 public:
  void Byte(uint8_t value) { out.push_back(value); }
  void Word(uint16_t value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>(value >> 8));
  }
  void SignedWord(int16_t value) { Word(static_cast<uint16_t>(value)); }
  // Writes exactly `width` bytes: longer text is cut and shorter text is filled with spaces. No
  // length or terminator is stored, so the reader must know the width.
  void Text(const std::string& text, size_t width) {
    for (size_t i = 0; i < width; ++i) {
      out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : ' ');
    }
  }
  void Tag(const char* tag) { Text(tag, 4); }
  std::vector<uint8_t> out;
};

bool TagMatches(std::span<const uint8_t> bytes, const char* tag) {
  // The size test comes first so that memcmp does not read past a span of fewer than four bytes.
  return bytes.size() >= 4 && std::memcmp(bytes.data(), tag, 4) == 0;
}

bool ReadBoolean(FieldReader& in, bool& value) {
  uint8_t b;
  if (!in.Byte(b)) return false;
  // The byte 0xFF reads as off, just as 0 does. A missing byte leaves `value` alone.
  value = (b == 1);
  return true;
}

// differs: file-values-kept
// A byte field that lies in lo..hi; out-of-range values keep the old one.
void ReadRangedByte(FieldReader& in, uint8_t& value, int lo, int hi) {
  // `b` has no value until Byte succeeds, so that test must stay first. A refused byte is still
  // consumed, which keeps the fields after it aligned.
  uint8_t b;
  if (in.Byte(b) && b >= lo && b <= hi) value = b;
}

// The results of the single reads can be ignored: after the first failure the reader refuses the
// rest, and those fields stay as they were. The reader is left just behind the block, where
// DecodeStudentFile goes on.
void ReadSetupBlock(FieldReader& in, SetupRecord& r) {
  for (auto& row : r.instruments) {
    in.Byte(row.channel);
    in.Byte(row.program);
    in.Byte(row.velocity);
    in.Byte(row.note);
  }
  for (auto& slot : r.colorScheme) ReadRangedByte(in, slot, 0, 15);
  ReadBoolean(in, r.voiceRotate);
  ReadRangedByte(in, r.articulation, 1, 4);
  ReadRangedByte(in, r.defaultInstrument, 1, kNamedInstruments);
  in.Byte(r.replayCount);
  in.Byte(r.midi.irq);
  in.Word(r.midi.dataPort);
  in.Word(r.midi.statusPort);
  in.Word(r.midi.programChangeDelay);
  ReadBoolean(in, r.midi.midiThruWhileRunning);
  ReadBoolean(in, r.midi.midiThruAfterExit);
  for (auto& name : r.instrumentNames) {
    uint8_t chars[kInstrumentNameLength];
    if (in.Bytes(chars, sizeof chars)) {
      // The padding is kept: a name saved as "Piano" comes back with eleven spaces after it.
      name.assign(reinterpret_cast<const char*>(chars), sizeof chars);
    }
  }
}

// The block must come to kSetupBlockSize: 64 bytes of instrument rows, 18 of colours, 13 of single
// settings and 176 of names make 271. A field added here moves everything behind it, including the
// offsets in the header.
void WriteSetupBlock(FieldWriter& out, const SetupRecord& r) {
  for (const auto& row : r.instruments) {
    out.Byte(row.channel);
    out.Byte(row.program);
    out.Byte(row.velocity);
    out.Byte(row.note);
  }
  for (uint8_t slot : r.colorScheme) out.Byte(slot);
  out.Byte(r.voiceRotate ? 1 : 0);
  out.Byte(r.articulation);
  out.Byte(r.defaultInstrument);
  out.Byte(r.replayCount);
  out.Byte(r.midi.irq);
  out.Word(r.midi.dataPort);
  out.Word(r.midi.statusPort);
  out.Word(r.midi.programChangeDelay);
  out.Byte(r.midi.midiThruWhileRunning ? 1 : 0);
  out.Byte(r.midi.midiThruAfterExit ? 1 : 0);
  for (const auto& name : r.instrumentNames) out.Text(name, kInstrumentNameLength);
}

bool IsIconCode(int code) {
  return (code >= 35 && code <= 39) || (code >= 46 && code <= 50);
}

// 55 passes; 57 is not a step of 5 and 105 is above the top.
bool IsSpeed(int value) {
  return value >= 10 && value <= 100 && value % 5 == 0;
}

}  // namespace

std::vector<uint8_t> EncodeSetupBlock(const SetupRecord& record) {
  FieldWriter out;
  WriteSetupBlock(out, record);
  return out.out;
}

std::vector<uint8_t> EncodeSetupFile(const SetupRecord& record) {
  FieldWriter out;
  out.Tag(kSetupTag);
  WriteSetupBlock(out, record);
  return out.out;
}

// A name of 5 characters and 2 score entries give 338 + 5 + 12 = 355 bytes.
std::vector<uint8_t> EncodeStudentFile(const StudentImage& image) {
  FieldWriter out;
  out.Tag(kStudentTag);
  WriteSetupBlock(out, image.setup);
  for (const auto& tally : image.tallies) {
    out.Word(tally.correct);
    out.Word(tally.tries);
  }
  out.SignedWord(image.currentIcon);
  out.SignedWord(image.speed);
  // The same `n` goes into the length byte and sets the width of the text, so the two agree even
  // when a longer name is cut.
  const size_t n = std::min<size_t>(image.name.size(), kMaxNameLength);
  out.Byte(static_cast<uint8_t>(n));
  out.Text(image.name, n);
  // A negative count is stored as 0 and one above the table as MAX_SCORE_ENTRIES, so the loop
  // stays within the entries and matches the stored count.
  const int count = std::clamp<int>(image.entryCount, 0, MAX_SCORE_ENTRIES);
  out.SignedWord(static_cast<int16_t>(count));
  for (int k = 1; k <= count; ++k) {
    out.SignedWord(image.entries[k].position);
    out.SignedWord(image.entries[k].x);
    out.SignedWord(image.entries[k].code);
  }
  return out.out;
}

void DecodeSetupBlock(std::span<const uint8_t> bytes, SetupRecord& record) {
  FieldReader in(bytes);
  ReadSetupBlock(in, record);
}

bool DecodeSetupFile(std::span<const uint8_t> bytes, SetupRecord& record) {
  if (!TagMatches(bytes, kSetupTag)) return false;
  // TagMatches has shown that at least four bytes are there, which subspan(4) requires.
  DecodeSetupBlock(bytes.subspan(4), record);
  return true;
}

bool DecodeStudentFile(std::span<const uint8_t> bytes, StudentImage& image) {
  if (!TagMatches(bytes, kStudentTag)) return false;
  FieldReader in(bytes.subspan(4));
  ReadSetupBlock(in, image.setup);
  for (auto& tally : image.tallies) {
    in.Word(tally.correct);
    in.Word(tally.tries);
  }
  int16_t value;
  // `value` is set only when the read succeeds, so the range test must come second. A refused icon
  // is consumed all the same, and the speed is read from its own place.
  if (in.SignedWord(value) && IsIconCode(value)) image.currentIcon = value;
  if (in.SignedWord(value) && IsSpeed(value)) image.speed = value;
  uint8_t n = 0;
  if (in.Byte(n)) {
    if (n == 0) {
      image.name.clear();
    } else {
      // differs: file-values-kept
      // Keep what fits in the name; skip the rest by the stated length.
      const size_t kept = std::min<size_t>(n, kMaxNameLength);
      uint8_t chars[kMaxNameLength];
      if (in.Bytes(chars, kept)) image.name.assign(reinterpret_cast<const char*>(chars), kept);
      // A stated length of 70 keeps 64 characters and skips 6, so that the entry count is found
      // behind the name. For lengths up to 64 this skips nothing.
      in.Skip(n - kept);
    }
  }
  // Read unsigned, so that 0xFFFF counts as 65535 and is cut to the table size instead of becoming
  // -1.
  uint16_t claimed = 0;
  if (in.Word(claimed)) {
    // The count is a word 0..249; a file that claims more keeps the entries that fit.
    const int count = std::min<int>(claimed, MAX_SCORE_ENTRIES);
    image.entryCount = static_cast<int16_t>(count);
    for (int k = 1; k <= count; ++k) {
      uint8_t raw[6];
      // An entry is taken whole or not at all; a file that ends inside one leaves that entry
      // unchanged and stops the loop.
      if (!in.Bytes(raw, sizeof raw)) break;
      auto word = [&](int i) { return static_cast<int16_t>(raw[2 * i] | (raw[2 * i + 1] << 8)); };
      image.entries[k] = ScoreEntry{word(0), word(1), word(2)};
    }
  }
  // A file that ends early still counts as loaded; only the tag decides the result.
  return true;
}

}  // namespace hv
