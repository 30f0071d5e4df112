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

// The same prompt box with a label of its own ("Assignment file:"), the field right after it:
// asks for a file name and neither reads nor writes. True when one was given (not cancelled,
// not empty); the box is closed again either way.
bool FileNamePrompt(const std::string& label, std::string& fileName);

}  // namespace hv
