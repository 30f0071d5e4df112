// The setup file and the student file: their byte layouts, the pure encoders and decoders,
// and the load and save operations at the file level.
//
// Setup file: tag "Hvs1" then the 271-byte setup block (275 bytes). Student file: tag "Hvs2",
// the setup block, the student block (tallies, current icon, speed, name, score entries):
// 338 + n + 6 x entryCount bytes. All integers little-endian; a boolean is on only for 1.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "notation/score.h"
#include "state/setup_record.h"
#include "state/student_record.h"

namespace hv {

constexpr int kSetupBlockSize = 271;
constexpr int kSetupFileSize = 4 + kSetupBlockSize;     // 275
constexpr int kStudentFixedSize = kSetupFileSize + 63;  // 338, without name and entries
constexpr int kInstrumentNameLength = 16;

// Offsets within the setup block.
namespace setup_offset {
constexpr int kInstruments = 0;
constexpr int kColors = 64;
constexpr int kVoiceRotate = 82;
constexpr int kArticulation = 83;
constexpr int kDefaultInstrument = 84;
constexpr int kReplayCount = 85;
constexpr int kIrq = 86;
constexpr int kDataPort = 87;
constexpr int kStatusPort = 89;
constexpr int kProgramChangeDelay = 91;
constexpr int kThruWhileRunning = 93;
constexpr int kThruAfterExit = 94;
constexpr int kNames = 95;
}  // namespace setup_offset

// Offsets within a student file (from the start of the file).
namespace student_offset {
constexpr int kTallies = 275;
constexpr int kCurrentIcon = 331;
constexpr int kSpeed = 333;
constexpr int kNameLength = 335;
constexpr int kName = 336;  // then entryCount at 336 + n, entries at 338 + n
}  // namespace student_offset

// Everything a student file carries.
struct StudentImage {
  SetupRecord setup;
  std::array<ActivityTally, ACTIVITY_COUNT> tallies{};  // index 0 is activity 1
  int16_t currentIcon = 37;
  int16_t speed = 55;
  std::string name;
  int16_t entryCount = 0;
  ScoreRecords entries{};  // numbered from 1
};

// --- pure codec ---------------------------------------------------------------------------
std::vector<uint8_t> EncodeSetupBlock(const SetupRecord& record);
std::vector<uint8_t> EncodeSetupFile(const SetupRecord& record);
std::vector<uint8_t> EncodeStudentFile(const StudentImage& image);

// Decoders read field by field: a file that ends early changes only the fields it holds
// completely. A name longer than 64 characters keeps its first 64 and the rest is skipped by
// its stated length; more than 249 score entries keep the first 249. Fields whose value would
// lie outside their table (a colour above 15, articulation outside 1..4, a default instrument
// outside 1..11, an icon that is not a note or accidental icon, a speed that is not 10..100 in
// steps of 5) keep their previous value. False, with nothing changed, when the tag does not
// match exactly.
bool DecodeSetupFile(std::span<const uint8_t> bytes, SetupRecord& record);
bool DecodeStudentFile(std::span<const uint8_t> bytes, StudentImage& image);
// The setup block at the start of `bytes` (no tag), with the rules above.
void DecodeSetupBlock(std::span<const uint8_t> bytes, SetupRecord& record);

// --- the program's state <-> a student image ------------------------------------------------
StudentImage GatherStudentImage();
void ScatterStudentImage(const StudentImage& image);

// --- file operations (report failures with ShowFileError) -----------------------------------
// Each returns true when the file was read (tag accepted) or written completely.
bool LoadSetupFile(const std::string& name);
bool LoadStudentFile(const std::string& name);
// Asks before replacing an existing file. The new file is written beside the old one and
// renamed over it only when the whole write succeeded, so a failed save leaves the old file.
bool SaveSetupFile(const std::string& name);
bool SaveStudentFile(const std::string& name);

// The name of the temporary file a save writes before renaming it over `name`.
std::string SaveTemporaryName(const std::string& name);

}  // namespace hv
