// The "Save To:" and "Load From:" prompts of the File and Setup menus.
#pragma once

#include <string>

namespace hv {

// PromptKind of the Save To and Load From prompts: 1 the setup file, anything else a student
// file.
constexpr int kPromptSetupFile = 1;
constexpr int kPromptStudentFile = 2;

// "Save To:" / "Load From:" prompts: ask for a file name, then write or read the setup file
// (kind 1) or a student file (other kinds). True when the file was actually read or written.
bool SaveToPrompt(int kind, std::string& fileName);
bool LoadFromPrompt(int kind, std::string& fileName);

}  // namespace hv
