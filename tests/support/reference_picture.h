// Picture checks of the end-to-end scripts: screenshots read back and compared with the
// pictures looked at and kept in the source tree.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "headless_machine.h"

namespace hv::test {

inline bool LoadPng(const std::string& path, PngImage& image) {
  std::string error;
  const bool ok = ReadPng(path, image, error);
  EXPECT_TRUE(ok) << path << ": " << error;
  return ok;
}

// How many pixels differ (-1 when the sizes differ).
inline int DifferingPixels(const PngImage& a, const PngImage& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  int n = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) {
    if (a.pixels[i] != b.pixels[i]) ++n;
  }
  return n;
}

// How many pixels differ inside the device rectangle (x1, y1)-(x2, y2), which lies in both.
inline int DifferingIn(const PngImage& a, const PngImage& b, int x1, int y1, int x2, int y2) {
  int n = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      if (a.At(x, y) != b.At(x, y)) ++n;
    }
  }
  return n;
}

// Expects the screenshots `a` and `b` to be the same picture.
inline void ExpectSamePicture(const std::string& a, const std::string& b) {
  PngImage first, second;
  ASSERT_TRUE(LoadPng(a, first));
  ASSERT_TRUE(LoadPng(b, second));
  EXPECT_EQ(DifferingPixels(first, second), 0) << a << " and " << b;
}

// Expects the screenshot `shot` to be the reference picture `reference` pixel for pixel. With
// HV_UPDATE_REFERENCES set the screenshot becomes the reference (after it has been looked at).
inline void ExpectSameAsReference(const std::string& shot, const std::string& reference) {
  if (std::getenv("HV_UPDATE_REFERENCES") != nullptr) {
    std::filesystem::create_directories(std::filesystem::path(reference).parent_path());
    std::filesystem::copy_file(shot, reference, std::filesystem::copy_options::overwrite_existing);
    return;
  }
  PngImage expected, actual;
  ASSERT_TRUE(FileExists(reference)) << "no reference picture " << reference;
  ASSERT_TRUE(LoadPng(reference, expected));
  ASSERT_TRUE(LoadPng(shot, actual));
  EXPECT_EQ(DifferingPixels(expected, actual), 0)
      << shot << " differs from " << reference
      << " (look at both; if the new picture is right, run with HV_UPDATE_REFERENCES=1)";
}

}  // namespace hv::test
