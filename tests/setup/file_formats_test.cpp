// The byte layouts of the setup file and the student file, and how the readers treat files
// that are short, oversized or out of range.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "setup/data_files.h"
#include "setup/setup_defaults.h"

namespace hv {
namespace {

using Bytes = std::vector<uint8_t>;

// The encoders and decoders are tested on byte vectors in memory, with no disk involved. Records
// whose fields hold different values are encoded and checked byte by byte, or decoded into a
// record that starts with other values, so that each field shows whether it was read or kept.
// Further tests cut, patch or hand-build the bytes: a wrong tag refuses the whole file, while a
// missing or out-of-range field merely keeps its previous value. Words are stored low byte first,
// and the word helpers here follow that order independently of the code under test.
uint16_t WordAt(const Bytes& b, size_t offset) {
  return static_cast<uint16_t>(b.at(offset) | (b.at(offset + 1) << 8));
}

// Overwrites two bytes in place, low byte first, so 0x1234 becomes 34 12. The vector does not
// grow: at() throws if the offset is beyond its end.
void PutWord(Bytes& b, size_t offset, uint16_t value) {
  b.at(offset) = static_cast<uint8_t>(value & 0xFF);
  b.at(offset + 1) = static_cast<uint8_t>(value >> 8);
}

void AppendWord(Bytes& b, uint16_t value) {
  b.push_back(static_cast<uint8_t>(value & 0xFF));
  b.push_back(static_cast<uint8_t>(value >> 8));
}

// A record in which every field has a value of its own.
SetupRecord DistinctRecord() {
  SetupRecord r;
  // The four bytes of a row come from ranges that do not overlap: 0 to 15, 21 to 36, 61 to 76 and
  // 101 to 116. Swapped fields or rows therefore show up.
  for (int row = 1; row <= kInstrumentCount; ++row) {
    r.Instrument(row) =
        InstrumentEntry{static_cast<uint8_t>(row - 1), static_cast<uint8_t>(row + 20),
                        static_cast<uint8_t>(row + 60), static_cast<uint8_t>(row + 100)};
  }
  for (int i = 0; i < kNamedInstruments; ++i) {
    // Six characters, a letter, eight blanks and a full stop make exactly sixteen. The stop at the
    // end reveals a name that was cut or trimmed.
    r.instrumentNames[i] = "Sound " + std::string(1, static_cast<char>('A' + i)) + "        .";
  }
  // The remainder keeps colours within 0 to 15: slot 16 holds 0 and slot 18 holds 2.
  for (int slot = 1; slot <= kColorSlots; ++slot)
    r.ColorSlot(slot) = static_cast<uint8_t>(slot % 16);
  r.voiceRotate = false;
  r.articulation = 3;
  r.defaultInstrument = 7;
  r.replayCount = 42;
  r.midi.irq = 5;
  // The two bytes of each port differ, so a wrong byte order is noticed, and 0xABCD has its top
  // bit set, so a sign error is too.
  r.midi.dataPort = 0x1234;
  r.midi.statusPort = 0xABCD;
  r.midi.programChangeDelay = 999;
  // The two flags are opposites, so reading one in place of the other fails.
  r.midi.midiThruWhileRunning = false;
  r.midi.midiThruAfterExit = true;
  return r;
}

// The usual target for decoding. Fields not set here keep what SetupRecord starts with, such as
// data port 0x330, which the truncation test relies on.
SetupRecord DefaultRecord() {
  SetupRecord r;
  SetDefaultInstruments(r);
  SetDefaultInstrumentNames(r);
  for (int slot = 1; slot <= kColorSlots; ++slot) r.ColorSlot(slot) = 1;
  return r;
}

// Compares the encoded blocks, so names count as equal when they agree after padding or cutting to
// sixteen characters.
bool SameSetup(const SetupRecord& a, const SetupRecord& b) {
  return EncodeSetupBlock(a) == EncodeSetupBlock(b);
}

// Score entries are numbered from 1 and entry 0 is left alone. The x values are negative to
// exercise signed words. The count must fit the buffer, whose usable entries end at 249.
StudentImage DistinctStudent(const std::string& name, int entries) {
  StudentImage s;
  s.setup = DistinctRecord();
  for (int a = 0; a < ACTIVITY_COUNT; ++a) {
    s.tallies[a] = ActivityTally{static_cast<uint16_t>(a * 3), static_cast<uint16_t>(1000 + a)};
  }
  s.currentIcon = 48;
  s.speed = 85;
  s.name = name;
  s.entryCount = static_cast<int16_t>(entries);
  for (int k = 1; k <= entries; ++k) {
    s.entries[k] = ScoreEntry{static_cast<int16_t>(10 + k % 24), static_cast<int16_t>(-k),
                              static_cast<int16_t>(35 + k % 5)};
  }
  return s;
}

TEST(SetupFileFormat, EveryFieldAtItsOffset) {
  const SetupRecord r = DistinctRecord();
  const Bytes b = EncodeSetupFile(r);
  ASSERT_EQ(b.size(), 275u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "Hvs1");
  // Offsets below are within the block, which follows the four tag bytes. Instruments take 16 rows
  // of 4 bytes, colours start at 64, single settings at 82 and names at 95; eleven names of 16
  // bytes end the block at 271.
  const size_t base = 4;
  for (int row = 1; row <= kInstrumentCount; ++row) {
    const size_t at = base + 4 * (row - 1);
    EXPECT_EQ(b[at], row - 1) << row;
    EXPECT_EQ(b[at + 1], row + 20) << row;
    EXPECT_EQ(b[at + 2], row + 60) << row;
    EXPECT_EQ(b[at + 3], row + 100) << row;
  }
  for (int slot = 1; slot <= kColorSlots; ++slot) EXPECT_EQ(b[base + 64 + slot - 1], slot % 16);
  EXPECT_EQ(b[base + 82], 0);  // voice rotate off
  EXPECT_EQ(b[base + 83], 3);
  EXPECT_EQ(b[base + 84], 7);
  EXPECT_EQ(b[base + 85], 42);
  EXPECT_EQ(b[base + 86], 5);
  EXPECT_EQ(WordAt(b, base + 87), 0x1234);
  EXPECT_EQ(b[base + 87], 0x34);  // little-endian
  EXPECT_EQ(WordAt(b, base + 89), 0xABCD);
  EXPECT_EQ(WordAt(b, base + 91), 999);
  EXPECT_EQ(b[base + 93], 0);
  EXPECT_EQ(b[base + 94], 1);
  for (int i = 0; i < kNamedInstruments; ++i) {
    EXPECT_EQ(std::string(b.begin() + base + 95 + 16 * i, b.begin() + base + 95 + 16 * (i + 1)),
              r.instrumentNames[i]);
  }
}

TEST(SetupFileFormat, RoundTrip) {
  const SetupRecord written = DistinctRecord();
  // The target starts with different values, so a field that the decoder forgot would make the
  // comparison fail.
  SetupRecord read = DefaultRecord();
  ASSERT_TRUE(DecodeSetupFile(EncodeSetupFile(written), read));
  EXPECT_TRUE(SameSetup(read, written));
  EXPECT_EQ(read.midi.dataPort, 0x1234);
  EXPECT_FALSE(read.voiceRotate);
  EXPECT_EQ(read.instrumentNames[10], written.instrumentNames[10]);
}

TEST(SetupFileFormat, NamesArePaddedToSixteenCharacters) {
  SetupRecord r = DefaultRecord();
  r.instrumentNames[0] = "Flute";
  r.instrumentNames[1] = "A name much longer than sixteen";
  const Bytes b = EncodeSetupFile(r);
  ASSERT_EQ(b.size(), 275u);
  // The names start at 4 + 95 = 99, and the second follows 16 bytes later at 115. Short names are
  // filled with blanks and long ones lose everything after the sixteenth character.
  EXPECT_EQ(std::string(b.begin() + 99, b.begin() + 115), "Flute           ");
  EXPECT_EQ(std::string(b.begin() + 115, b.begin() + 131), "A name much long");
}

// A setup file written byte by byte, not by the encoder.
TEST(SetupFileFormat, HandBuiltFileLoadsCompletely) {
  // Because the encoder takes no part, a mistake made alike in writing and reading cannot cancel
  // itself out here.
  Bytes b = {'H', 'v', 's', '1'};
  for (int row = 1; row <= 16; ++row) {
    b.insert(b.end(), {static_cast<uint8_t>(row % 16), static_cast<uint8_t>(row * 2),
                       static_cast<uint8_t>(100), static_cast<uint8_t>(30 + row)});
  }
  // Slot 1 gives 14, slot 16 gives 15 and slot 18 gives 13, all valid colours.
  for (int slot = 1; slot <= 18; ++slot) b.push_back(static_cast<uint8_t>(15 - slot % 16));
  // In order: voice rotation, articulation, default instrument, replay count and interrupt.
  b.insert(b.end(), {1, 4, 11, 9, 7});
  AppendWord(b, 0x300);
  AppendWord(b, 0x301);
  AppendWord(b, 250);
  b.insert(b.end(), {0, 1});
  for (int i = 0; i < 11; ++i) {
    // Numbers 10 to 20 all have two digits, so each name is 11 + 2 + 3 = 16 characters long.
    const std::string name = "Instrument " + std::to_string(10 + i) + "   ";
    b.insert(b.end(), name.begin(), name.end());
  }
  ASSERT_EQ(b.size(), 275u);

  SetupRecord r = DefaultRecord();
  ASSERT_TRUE(DecodeSetupFile(b, r));
  EXPECT_EQ(r.Instrument(1).channel, 1);
  EXPECT_EQ(r.Instrument(16).channel, 0);
  EXPECT_EQ(r.Instrument(16).program, 32);
  EXPECT_EQ(r.Instrument(16).velocity, 100);
  EXPECT_EQ(r.Instrument(16).note, 46);
  EXPECT_EQ(r.ColorSlot(1), 14);
  EXPECT_EQ(r.ColorSlot(18), 13);
  EXPECT_TRUE(r.voiceRotate);
  EXPECT_EQ(r.articulation, 4);
  EXPECT_EQ(r.defaultInstrument, 11);
  EXPECT_EQ(r.replayCount, 9);
  EXPECT_EQ(r.midi.irq, 7);
  EXPECT_EQ(r.midi.dataPort, 0x300);
  EXPECT_EQ(r.midi.statusPort, 0x301);
  EXPECT_EQ(r.midi.programChangeDelay, 250);
  EXPECT_FALSE(r.midi.midiThruWhileRunning);
  EXPECT_TRUE(r.midi.midiThruAfterExit);
  EXPECT_EQ(r.instrumentNames[0], "Instrument 10   ");
  EXPECT_EQ(r.instrumentNames[10], "Instrument 20   ");
}

TEST(SetupFileFormat, TagIsCaseExact) {
  for (const char* tag : {"hvs1", "HVS1", "Hvs2", "hVs1", "Hvs"}) {
    Bytes b = EncodeSetupFile(DistinctRecord());
    std::memcpy(b.data(), tag, std::strlen(tag));
    // The last tag is shorter than four characters, so the file is cut to three bytes to test one
    // that ends inside the tag.
    if (std::strlen(tag) < 4) b.resize(std::strlen(tag));
    SetupRecord r = DefaultRecord();
    EXPECT_FALSE(DecodeSetupFile(b, r)) << tag;
    // A refused file must leave the record exactly as it was, not partly filled.
    EXPECT_TRUE(SameSetup(r, DefaultRecord())) << tag;
  }
}

TEST(SetupFileFormat, BooleansAreOnOnlyForExactlyOne) {
  struct Case {
    uint8_t byte;
    bool on;
  };
  for (const Case c : {Case{0, false}, Case{1, true}, Case{2, false}, Case{255, false}}) {
    Bytes b = EncodeSetupFile(DistinctRecord());
    b[4 + 82] = c.byte;
    b[4 + 93] = c.byte;
    b[4 + 94] = c.byte;
    SetupRecord r = DefaultRecord();
    ASSERT_TRUE(DecodeSetupFile(b, r));
    // The cast makes the failure message print a number; a uint8_t would be streamed as a
    // character.
    EXPECT_EQ(r.voiceRotate, c.on) << int(c.byte);
    EXPECT_EQ(r.midi.midiThruWhileRunning, c.on) << int(c.byte);
    EXPECT_EQ(r.midi.midiThruAfterExit, c.on) << int(c.byte);
  }
}

// A file that ends early changes only the fields it holds completely.
TEST(SetupFileFormat, TruncatedFileChangesOnlyTheFieldsItHolds) {
  const Bytes full = EncodeSetupFile(DistinctRecord());
  // Ends in the middle of the data port word (offset 87..88 of the block).
  const Bytes cut(full.begin(), full.begin() + 4 + 88);
  // Decoding still succeeds on a cut file. The fields before the cut take the file's values and
  // those after it stay at their defaults.
  SetupRecord r = DefaultRecord();
  ASSERT_TRUE(DecodeSetupFile(cut, r));
  EXPECT_EQ(r.Instrument(16).note, 116);  // held
  EXPECT_EQ(r.ColorSlot(18), 2);          // held
  EXPECT_EQ(r.replayCount, 42);           // held
  EXPECT_EQ(r.midi.irq, 5);               // held
  // Taking over just the low byte 0x34 would have produced 0x334, a port found in neither record.
  EXPECT_EQ(r.midi.dataPort, 0x330);      // half there: unchanged
  EXPECT_EQ(r.midi.statusPort, 0x331);
  EXPECT_TRUE(r.midi.midiThruWhileRunning);
  EXPECT_EQ(r.instrumentNames[0], "User Sound      ");

  // A file of the tag alone changes nothing but is a setup file.
  SetupRecord tagOnly = DefaultRecord();
  ASSERT_TRUE(DecodeSetupFile(Bytes{'H', 'v', 's', '1'}, tagOnly));
  EXPECT_TRUE(SameSetup(tagOnly, DefaultRecord()));

  // A name cut short keeps its old text; the names before it are read.
  const Bytes inNames(full.begin(), full.begin() + 4 + 95 + 16 + 5);
  SetupRecord names = DefaultRecord();
  ASSERT_TRUE(DecodeSetupFile(inNames, names));
  EXPECT_EQ(names.instrumentNames[0], DistinctRecord().instrumentNames[0]);
  EXPECT_EQ(names.instrumentNames[1], "User Sound      ");
}

TEST(SetupFileFormat, ValuesOutsideTheirTablesKeepThePreviousValue) {
  Bytes b = EncodeSetupFile(DistinctRecord());
  // Each patched value lies just past a limit or well beyond it: colours go from 0 to 15,
  // articulation from 1 to 4 and the default instrument from 1 to 11. Such a value does not make
  // the decoder refuse the file.
  b[4 + 64] = 16;       // colour slot 1
  b[4 + 64 + 17] = 99;  // colour slot 18
  b[4 + 83] = 0;        // articulation
  b[4 + 84] = 12;       // default instrument
  SetupRecord r = DefaultRecord();
  // These differ from the 3 and 7 in the encoded record, so a value that was kept can be told from
  // one that was read.
  r.articulation = 2;
  r.defaultInstrument = 1;
  ASSERT_TRUE(DecodeSetupFile(b, r));
  EXPECT_EQ(r.ColorSlot(1), 1);
  EXPECT_EQ(r.ColorSlot(18), 1);
  EXPECT_EQ(r.ColorSlot(2), 2);  // in range: read
  EXPECT_EQ(r.articulation, 2);
  EXPECT_EQ(r.defaultInstrument, 1);

  // The opposite limits are tried now, on the record that the first decode left behind.
  b[4 + 83] = 5;
  b[4 + 84] = 0;
  ASSERT_TRUE(DecodeSetupFile(b, r));
  EXPECT_EQ(r.articulation, 2);
  EXPECT_EQ(r.defaultInstrument, 1);
}

TEST(StudentFileFormat, EveryFieldAtItsOffset) {
  const StudentImage s = DistinctStudent("Ada", 3);
  const Bytes b = EncodeStudentFile(s);
  // The tallies take 14 times 4 bytes from 275, so the icon is at 331, the speed at 333 and the
  // length of the name at 335. The name starts at 336, and everything after it moves with its
  // length: with three letters the count is at 339 and the entries start at 341.
  ASSERT_EQ(b.size(), 338u + 3 + 6 * 3);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "Hvs2");
  EXPECT_EQ(Bytes(b.begin() + 4, b.begin() + 275), EncodeSetupBlock(s.setup));
  for (int a = 0; a < ACTIVITY_COUNT; ++a) {
    EXPECT_EQ(WordAt(b, 275 + 4 * a), a * 3) << a;
    EXPECT_EQ(WordAt(b, 277 + 4 * a), 1000 + a) << a;
  }
  EXPECT_EQ(WordAt(b, 331), 48);
  EXPECT_EQ(WordAt(b, 333), 85);
  EXPECT_EQ(b[335], 3);
  EXPECT_EQ(std::string(b.begin() + 336, b.begin() + 339), "Ada");
  EXPECT_EQ(WordAt(b, 339), 3);
  for (int k = 1; k <= 3; ++k) {
    const size_t at = 341 + 6 * (k - 1);
    EXPECT_EQ(static_cast<int16_t>(WordAt(b, at)), s.entries[k].position);
    EXPECT_EQ(static_cast<int16_t>(WordAt(b, at + 2)), -k);  // signed words
    EXPECT_EQ(static_cast<int16_t>(WordAt(b, at + 4)), s.entries[k].code);
  }
}

TEST(StudentFileFormat, RoundTrip) {
  // 249 is the largest number of entries the reader takes over, so this covers a full score.
  const StudentImage written = DistinctStudent("Grace Hopper", 249);
  StudentImage read;
  ASSERT_TRUE(DecodeStudentFile(EncodeStudentFile(written), read));
  EXPECT_TRUE(SameSetup(read.setup, written.setup));
  for (int a = 0; a < ACTIVITY_COUNT; ++a) {
    EXPECT_EQ(read.tallies[a].correct, written.tallies[a].correct);
    EXPECT_EQ(read.tallies[a].tries, written.tallies[a].tries);
  }
  EXPECT_EQ(read.currentIcon, 48);
  EXPECT_EQ(read.speed, 85);
  EXPECT_EQ(read.name, "Grace Hopper");
  EXPECT_EQ(read.entryCount, 249);
  EXPECT_EQ(read.entries, written.entries);
}

TEST(StudentFileFormat, EmptyNameAndEmptyScore) {
  struct Case {
    std::string name;
    int entries;
    size_t size;
  };
  for (const Case& c : {Case{"", 2, 338 + 12}, Case{"Bo", 0, 338 + 2}, Case{"", 0, 338}}) {
    const Bytes b = EncodeStudentFile(DistinctStudent(c.name, c.entries));
    ASSERT_EQ(b.size(), c.size) << c.name << c.entries;
    EXPECT_EQ(b[335], c.name.size());
    StudentImage read;
    // An empty name and a count of zero are real values in the file and must replace these old
    // ones, unlike fields that the file lacks.
    read.name = "Old Name";
    read.entryCount = 17;
    ASSERT_TRUE(DecodeStudentFile(b, read));
    EXPECT_EQ(read.name, c.name);
    EXPECT_EQ(read.entryCount, c.entries);
  }
}

// Builds a student file whose name and entry count are whatever it claims.
Bytes ClaimingFile(int nameLength, int claimedEntries, int storedEntries) {
  // An empty student file is cut at 335, just before the length byte, and the rest is rebuilt. The
  // claimed count need not match the entries stored, and entry k holds k, 2k and 3k so that its
  // origin can be recognised. The length must fit one byte.
  Bytes b = EncodeStudentFile(DistinctStudent("", 0));
  b.resize(335);
  b.push_back(static_cast<uint8_t>(nameLength));
  for (int i = 0; i < nameLength; ++i) b.push_back(static_cast<uint8_t>('a' + i % 26));
  AppendWord(b, static_cast<uint16_t>(claimedEntries));
  for (int k = 1; k <= storedEntries; ++k) {
    AppendWord(b, static_cast<uint16_t>(k));
    AppendWord(b, static_cast<uint16_t>(2 * k));
    AppendWord(b, static_cast<uint16_t>(3 * k));
  }
  return b;
}

TEST(StudentFileFormat, LongNameIsClippedAndTheRestSkippedByItsLength) {
  const Bytes b = ClaimingFile(200, 2, 2);
  ASSERT_EQ(b.size(), 338u + 200 + 12);
  StudentImage read;
  ASSERT_TRUE(DecodeStudentFile(b, read));
  // 64 characters are kept, but the reader moves on by the 200 that the file states. Index 63 is
  // the last one kept: 63 % 26 is 11, the letter l.
  ASSERT_EQ(read.name.size(), 64u);
  EXPECT_EQ(read.name.substr(0, 3), "abc");
  EXPECT_EQ(read.name[63], 'a' + 63 % 26);
  // The fields after the name are found at 336 + 200.
  EXPECT_EQ(read.entryCount, 2);
  EXPECT_EQ(read.entries[2], (ScoreEntry{2, 4, 6}));
}

TEST(StudentFileFormat, MoreThan249EntriesKeepTheFirst249) {
  StudentImage read;
  // A marker just behind the last usable entry, to show whether the reader goes one too far.
  read.entries[250] = ScoreEntry{7, 7, 7};
  ASSERT_TRUE(DecodeStudentFile(ClaimingFile(4, 300, 300), read));
  EXPECT_EQ(read.entryCount, 249);
  EXPECT_EQ(read.entries[1], (ScoreEntry{1, 2, 3}));
  EXPECT_EQ(read.entries[249], (ScoreEntry{249, 498, 747}));
  EXPECT_EQ(read.entries[250], (ScoreEntry{7, 7, 7}));  // the spare entry is never written

  // A count that is negative as a signed word (or huge) never writes past the buffer either.
  StudentImage huge;
  ASSERT_TRUE(DecodeStudentFile(ClaimingFile(0, 0xFFFF, 10), huge));
  // The count is clipped to 249 even though just ten entries are stored; it is not lowered to the
  // number found.
  EXPECT_EQ(huge.entryCount, 249);
  EXPECT_EQ(huge.entries[10], (ScoreEntry{10, 20, 30}));
  StudentImage negative;
  // 0x8000 would be -32768 as a signed word, yet it is clipped like any other count that is too
  // large.
  ASSERT_TRUE(DecodeStudentFile(ClaimingFile(0, 0x8000, 10), negative));
  EXPECT_EQ(negative.entryCount, 249);
}

TEST(StudentFileFormat, TruncatedFileChangesOnlyTheFieldsItHolds) {
  const Bytes full = EncodeStudentFile(DistinctStudent("Lin", 5));
  struct Case {
    size_t length;
    bool talliesRead, nameRead, countRead;
    int entriesRead;
  };
  // With a three-letter name, 338 bytes hold the length and two letters, 339 the whole name and
  // 341 the count as well. The last case is 363 bytes long: three entries and four of the six
  // bytes of the fourth.
  for (const Case& c :
       {Case{275, false, false, false, 0}, Case{333, true, false, false, 0},
        Case{338, true, false, false, 0}, Case{339, true, true, false, 0},
        Case{341, true, true, true, 0}, Case{341 + 6 * 3 + 4, true, true, true, 3}}) {
    const Bytes cut(full.begin(), full.begin() + static_cast<long>(c.length));
    StudentImage read;
    read.name = "Old";
    read.entryCount = 1;
    // Entry 4 is the one cut in the last case. It must keep all three old numbers and not mix them
    // with the two words that are there.
    read.entries[4] = ScoreEntry{9, 9, 9};
    ASSERT_TRUE(DecodeStudentFile(cut, read)) << c.length;
    EXPECT_EQ(read.tallies[13].tries, c.talliesRead ? 1013 : 0) << c.length;
    EXPECT_EQ(read.name, c.nameRead ? "Lin" : "Old") << c.length;
    // The count is taken as soon as its word is complete, so it can be 5 while fewer entries were
    // read.
    EXPECT_EQ(read.entryCount, c.countRead ? 5 : 1) << c.length;
    for (int k = 1; k <= 5; ++k) {
      const bool held = k <= c.entriesRead;
      if (held) {
        EXPECT_EQ(read.entries[k].x, -k) << c.length;
      } else if (k == 4) {
        EXPECT_EQ(read.entries[4], (ScoreEntry{9, 9, 9})) << c.length;
      }
    }
  }
}

TEST(StudentFileFormat, TagIsCaseExact) {
  for (const char* tag : {"hvs2", "HVS2", "Hvs1"}) {
    Bytes b = EncodeStudentFile(DistinctStudent("X", 1));
    std::memcpy(b.data(), tag, 4);
    StudentImage read;
    // The old name shows that a wrong tag stops the reader before it changes the image.
    read.name = "Kept";
    EXPECT_FALSE(DecodeStudentFile(b, read)) << tag;
    EXPECT_EQ(read.name, "Kept");
    EXPECT_EQ(read.tallies[0].tries, 0);
  }
}

TEST(StudentFileFormat, IconAndSpeedOutsideTheirRangesKeepThePreviousValue) {
  struct Case {
    uint16_t icon, speed;
    int16_t wantIcon, wantSpeed;
  };
  // The kept values are the 37 and 55 that a new image starts with. Icons 35 and 50 are taken but
  // 40 between them is not, so the check is more than a plain range. Speeds 10 and 100 are the
  // limits, and 57 is refused inside them because it is not a multiple of 5.
  for (const Case& c : {Case{35, 10, 35, 10}, Case{50, 100, 50, 100}, Case{40, 57, 37, 55},
                        Case{0, 0, 37, 55}, Case{200, 105, 37, 55}, Case{0xFFFF, 5, 37, 55}}) {
    Bytes b = EncodeStudentFile(DistinctStudent("", 0));
    PutWord(b, 331, c.icon);
    PutWord(b, 333, c.speed);
    StudentImage read;
    ASSERT_TRUE(DecodeStudentFile(b, read));
    EXPECT_EQ(read.currentIcon, c.wantIcon) << c.icon;
    EXPECT_EQ(read.speed, c.wantSpeed) << c.speed;
  }
}

TEST(StudentFileFormat, NameIsClippedTo64WhenWritten) {
  // The writer clips as well as the reader: the length byte says 64, so the file agrees with
  // itself at 338 + 64 = 402 bytes.
  StudentImage s = DistinctStudent(std::string(80, 'z'), 0);
  const Bytes b = EncodeStudentFile(s);
  EXPECT_EQ(b[335], 64);
  EXPECT_EQ(b.size(), 338u + 64);
}

TEST(SetupDefaults, InstrumentTable) {
  SetupRecord r;
  SetDefaultInstruments(r);
  SetDefaultInstrumentNames(r);
  EXPECT_EQ(r.Instrument(1).channel, NOT_SET_UP_CHANNEL);
  EXPECT_EQ(r.Instrument(1).program, 0);
  // Rows 2 to 12 have no note of their own and a program one less than the row number, so row 2
  // has program 1 and row 12 has program 11.
  for (int row = 2; row <= 12; ++row) {
    EXPECT_EQ(r.Instrument(row).channel, 0);
    EXPECT_EQ(r.Instrument(row).program, row - 1);
    EXPECT_EQ(r.Instrument(row).velocity, 80);
    EXPECT_EQ(r.Instrument(row).note, 0);
  }
  // Rows 13 to 16 work the other way round: they share program 0 and differ by note.
  const int notes[4] = {36, 34, 32, 40};
  for (int row = 13; row <= 16; ++row) {
    EXPECT_EQ(r.Instrument(row).program, 0);
    EXPECT_EQ(r.Instrument(row).velocity, 80);
    EXPECT_EQ(r.Instrument(row).note, notes[row - 13]);
  }
  for (const auto& name : r.instrumentNames) EXPECT_EQ(name, "User Sound      ");
}

}  // namespace
}  // namespace hv
