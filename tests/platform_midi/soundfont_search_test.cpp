// The SoundFont the built-in synthesizer takes by default, among those installed: the data
// folders (XDG_DATA_DIRS) hold fake ones, empty files at the places Debian's packages put them.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/midi/outputs.h"

namespace hv::pc::test {
namespace {

// Each package's file, as Debian installs it.
constexpr const char* kTimGM6mb = "sounds/sf2/TimGM6mb.sf2";                     // timgm6mb
constexpr const char* kFluidR3 = "sounds/sf2/FluidR3_GM.sf2";                    // fluid
constexpr const char* kDefaultGm = "sounds/sf2/default-GM.sf2";                  // alternative
constexpr const char* kMuseScore = "sounds/sf3/MuseScore_General.sf3";           // general
constexpr const char* kMuseScoreLite = "sounds/sf3/MuseScore_General_Lite.sf3";  // -small

class SoundFontSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* before = std::getenv("XDG_DATA_DIRS");
    if (before != nullptr) saved_ = before;
    hadValue_ = before != nullptr;
    root_ = std::filesystem::temp_directory_path() /
            ("hv_soundfonts_" + std::to_string(getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
  }
  void TearDown() override {
    if (hadValue_) {
      setenv("XDG_DATA_DIRS", saved_.c_str(), 1);
    } else {
      unsetenv("XDG_DATA_DIRS");
    }
    std::filesystem::remove_all(root_);
  }
  // A data folder `name` holding `files`.
  std::string Folder(const std::string& name, const std::vector<std::string>& files) {
    const std::filesystem::path folder = root_ / name;
    std::filesystem::create_directories(folder);
    for (const std::string& file : files) {
      std::filesystem::create_directories((folder / file).parent_path());
      std::ofstream(folder / file) << "";
    }
    return folder.string();
  }

  std::filesystem::path root_;
  std::string saved_;
  bool hadValue_ = false;
};

TEST_F(SoundFontSearch, TheSmallCompleteOneComesFirstThenTheFallbacksInOrder) {
  struct Case {
    std::vector<std::string> installed;
    const char* chosen;
  };
  const Case cases[] = {
      {{kMuseScoreLite, kMuseScore, kDefaultGm, kFluidR3, kTimGM6mb}, kTimGM6mb},
      {{kMuseScoreLite, kDefaultGm, kFluidR3}, kFluidR3},
      {{kMuseScoreLite, kMuseScore, kDefaultGm}, kDefaultGm},
      {{kMuseScoreLite, kMuseScore}, kMuseScore},
      {{kMuseScoreLite}, kMuseScoreLite},
      {{"soundfonts/FluidR3_GM.sf2", kMuseScoreLite}, "soundfonts/FluidR3_GM.sf2"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string folder = Folder("case" + std::to_string(++n), c.installed);
    setenv("XDG_DATA_DIRS", folder.c_str(), 1);
    EXPECT_EQ(FindDefaultSoundFont(), folder + "/" + c.chosen) << "case " << n;
  }
}

// The first data folder that holds a SoundFont wins, as data folders do; entries that are not
// absolute are no data folders, and a folder where a file should be is no SoundFont.
TEST_F(SoundFontSearch, TheFirstDataFolderWithOneWins) {
  const std::string first = Folder("first", {kMuseScoreLite});
  const std::string second = Folder("second", {kTimGM6mb});
  const std::string none = Folder("none", {});
  std::filesystem::create_directories(std::filesystem::path(none) / kTimGM6mb);
  setenv("XDG_DATA_DIRS", ("relative/share:" + none + "/:" + first + ":" + second).c_str(), 1);
  EXPECT_EQ(FindDefaultSoundFont(), first + "/" + kMuseScoreLite);
  setenv("XDG_DATA_DIRS", (second + ":" + first).c_str(), 1);
  EXPECT_EQ(FindDefaultSoundFont(), second + "/" + kTimGM6mb);
}

}  // namespace
}  // namespace hv::pc::test
