// Loading and saving the setup file and student files.
#include "setup/data_files.h"

#include <algorithm>

#include "midi/performance.h"
#include "platform/pc.h"
#include "screen/message_boxes.h"
#include "state/state.h"
#include "state/student_record.h"

namespace hv {
namespace {

// More than the longest student file can hold that a reader uses: 338 + 255 + 6 x 249.
constexpr uint16_t kReadLimit = 4096;

// Opens `name` for reading and reads what it holds (up to kReadLimit bytes). False when the
// open failed with anything but "access denied" (a file that is there but cannot be read,
// which then reads as empty).
bool ReadWholeFile(const std::string& name, std::vector<uint8_t>& bytes) {
  pc::DosFiles& files = pc::Files();
  uint16_t handle = 0;
  const int result = files.Open(name, pc::DosFiles::kRead, handle);
  if (result == pc::kDosAccessDenied) return true;
  if (result != pc::kDosOk) return false;
  bytes.assign(kReadLimit, 0);
  uint16_t done = 0;
  files.Read(handle, bytes.data(), kReadLimit, done);  // read errors: the record keeps
  bytes.resize(done);                                  // whatever was read
  files.Close(handle);
  return true;
}

bool FileExists(const std::string& name) {
  pc::DosFiles& files = pc::Files();
  uint16_t handle = 0;
  const int result = files.Open(name, pc::DosFiles::kRead, handle);
  if (result == pc::kDosOk) files.Close(handle);
  return result == pc::kDosOk || result == pc::kDosAccessDenied;
}

// True when `name` is there but may not be written (a read-only file, or a folder).
bool RefusesWrites(const std::string& name) {
  pc::DosFiles& files = pc::Files();
  uint16_t handle = 0;
  const int result = files.Open(name, pc::DosFiles::kReadWrite, handle);
  if (result == pc::kDosOk) files.Close(handle);
  return result == pc::kDosAccessDenied;
}

// Writes the whole file beside `name` and renames it over `name` only when every byte is
// stored; otherwise the temporary file goes and the old file stays as it was.
bool WriteFileSafely(const std::string& name, const std::vector<uint8_t>& bytes) {
  const bool exists = FileExists(name);
  if (exists && !ConfirmYesNo(kConfirmReplace)) return false;
  pc::DosFiles& files = pc::Files();
  // The new file replaces the old one by a rename, which a read-only file would not stop: it
  // is refused here as writing over it would be.
  if (exists && RefusesWrites(name)) {
    ShowFileError(kDiskFull);
    return false;
  }
  const std::string temporary = SaveTemporaryName(name);
  uint16_t handle = 0;
  bool open = false, renamed = false;
  bool stored = false;
  try {
    if (files.Create(temporary, handle) != pc::kDosOk) {
      ShowFileError(kDiskFull);
      return false;
    }
    open = true;
    const auto count = static_cast<uint16_t>(bytes.size());
    uint16_t done = 0;
    stored = files.Write(handle, bytes.data(), count, done) == pc::kDosOk && done == count;
    stored = stored && files.Commit(handle) == pc::kDosOk;
    open = false;
    stored = files.Close(handle) == pc::kDosOk && stored;
    renamed = stored && files.Rename(temporary, name) == pc::kDosOk;
  } catch (...) {
    // The run ended inside one of the save's file calls (a signal while the disk kept it
    // waiting): the save is rolled back unless its rename was done, and the old file stays.
    if (open) files.Close(handle);
    if (!renamed) files.Delete(temporary);
    throw;
  }
  if (!renamed) {
    files.Delete(temporary);
    ShowFileError(kDiskFull);
  }
  return renamed;
}

}  // namespace

std::string SaveTemporaryName(const std::string& name) {
  return name + ".$$$";
}

StudentImage GatherStudentImage() {
  StudentImage image;
  image.setup = setup;
  image.tallies = student.tallies;
  image.currentIcon = currentIcon;
  image.speed = speed;
  image.name = studentName;
  image.entryCount = entryCount;
  image.entries = ScoreBuffer;
  return image;
}

void ScatterStudentImage(const StudentImage& image) {
  setup = image.setup;
  student.tallies = image.tallies;
  currentIcon = image.currentIcon;
  studentName = image.name;
  entryCount = image.entryCount;
  ScoreBuffer = image.entries;
  ApplySpeed(image.speed);  // noteLength and soundingLength follow
}

bool LoadSetupFile(const std::string& name) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(name, bytes)) {
    ShowFileError(kFileNotFound);
    return false;
  }
  SetupRecord record = setup;
  if (!DecodeSetupFile(bytes, record)) {
    ShowFileError(kNotValidSetupFile);
    return false;
  }
  setup = record;
  return true;
}

bool LoadStudentFile(const std::string& name) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(name, bytes)) {
    ShowFileError(kFileNotFound);
    return false;
  }
  StudentImage image = GatherStudentImage();
  if (!DecodeStudentFile(bytes, image)) {
    ShowFileError(kNotValidStudentFile);
    return false;
  }
  ScatterStudentImage(image);
  historyStudentFile = name;
  return true;
}

bool SaveSetupFile(const std::string& name) {
  return WriteFileSafely(name, EncodeSetupFile(setup));
}

bool SaveStudentFile(const std::string& name) {
  if (!WriteFileSafely(name, EncodeStudentFile(GatherStudentImage()))) return false;
  historyStudentFile = name;
  return true;
}

}  // namespace hv
