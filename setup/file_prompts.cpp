// The "Save To:" and "Load From:" prompts: a file name in the prompt box, then the file written
// or read; and the same box asking only for a name.
#include "setup/file_prompts.h"

#include "platform/pc.h"
#include "screen/message_boxes.h"
#include "setup/data_files.h"
#include "state/mouse.h"
#include "state/screen_metrics.h"

namespace hv {

namespace {

bool FilePrompt(bool save, int kind, std::string& fileName) {
  PromptBox(true);
  MouseHide();
  pc::Gfx().OutTextXY(ToDevX(108), ToDevY(160), save ? "Save To:" : "Load From:");
  MouseShow();
  bool cancelled = false;
  EditTextField(save ? 188 : 204, 160, fileName, cancelled);
  bool done = false;
  if (!cancelled && !fileName.empty()) {
    if (mousePresent) SetHandCursor();
    if (save) {
      done = kind == kPromptSetupFile ? SaveSetupFile(fileName) : SaveStudentFile(fileName);
    } else {
      done = kind == kPromptSetupFile ? LoadSetupFile(fileName) : LoadStudentFile(fileName);
    }
    if (mousePresent) SetArrowCursor();
  }
  PromptBox(false);
  return done;
}

}  // namespace

bool FileNamePrompt(const std::string& label, std::string& fileName) {
  PromptBox(true);
  MouseHide();
  pc::Gfx().OutTextXY(ToDevX(108), ToDevY(160), label);
  MouseShow();
  bool cancelled = false;
  // The field starts two character cells after the label, as after "Load From:".
  EditTextField(108 + 8 * static_cast<int>(label.size()) + 16, 160, fileName, cancelled);
  PromptBox(false);
  return !cancelled && !fileName.empty();
}

bool SaveToPrompt(int kind, std::string& fileName) {
  return FilePrompt(true, kind, fileName);
}

bool LoadFromPrompt(int kind, std::string& fileName) {
  return FilePrompt(false, kind, fileName);
}

}  // namespace hv
