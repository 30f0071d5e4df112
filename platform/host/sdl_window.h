// The host window: one resizable SDL window showing the current screen with its 4:3 shape
// kept, keyboard and mouse events turned into BIOS keys and mouse moves. Only this file's
// implementation sees SDL.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/rgb.h"
#include "platform/host/presenter.h"

namespace hv::pc {

// Sets what SDL must know before any of its parts starts (the host handles SIGINT and
// SIGTERM itself). Called before the window or the audio device opens.
void PrepareSdl();

// What the window tells the machine.
class HostEventSink {
 public:
  virtual ~HostEventSink() = default;
  virtual void OnKeyBytes(const std::vector<uint8_t>& bytes) = 0;
  // A pixel of the frame that is shown (clamped to it).
  virtual void OnMouseMove(int frameX, int frameY) = 0;
  virtual void OnMouseButton(int button, bool down) = 0;  // 0 left, 1 right
  virtual void OnCloseRequest() = 0;
};

// The mouse cursor over the frame.
struct CursorOverlay {
  enum Kind { None, Graphics, TextCell } kind = None;
  int x = 0, y = 0;                  // Graphics: top left of the shape in frame pixels
  int col = 0, row = 0;              // TextCell
  std::array<uint16_t, 32> masks{};  // Graphics
};

// Where the machine's frames are shown: the window, or a test's stand-in.
class FrameScreen {
 public:
  virtual ~FrameScreen() = default;
  // Shows `frame` with the cursor drawn over it.
  virtual void Present(const RgbImage& frame, const CursorOverlay& cursor) = 0;
  // True when the screen needs drawing again (exposed, resized, toggled).
  virtual bool NeedsRedraw() const = 0;
  virtual double RefreshHz() const = 0;
};

struct WindowConfig {
  int baseWidth = 640;  // width of the adapter's graphics screen: the window is N x this wide
  bool fullscreen = false;
  int scale = 0;  // 0: the remembered size, or fit the desktop
  // The size the window had when the program last ended (0: none kept), and the file its size
  // and full-screen state are kept in when it closes (empty: not kept).
  int rememberedWidth = 0, rememberedHeight = 0;
  std::string stateFile;
};

class SdlWindow final : public FrameScreen {
 public:
  // Opens the window (and SDL's video). Null with `error` set when no window can be opened.
  static std::unique_ptr<SdlWindow> Open(const WindowConfig& config, std::string& error);
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Takes every waiting host event; with `timeoutMs` > 0 first waits up to that long for one.
  // `acceptInput` false drops keys and mouse events (scripted runs) but still hears the close
  // request and the fullscreen toggles.
  void PumpEvents(int timeoutMs, bool acceptInput, HostEventSink& sink);

  // Shows `frame` with the cursor drawn over it: Upload, then Show.
  void Present(const RgbImage& frame, const CursorOverlay& cursor) override;
  // Copies the frame into the window's texture and draws the cursor over the copy.
  bool Upload(const RgbImage& frame, const CursorOverlay& cursor);
  // Draws the texture letterboxed into the window and shows it.
  void Show();
  // Shows the window all black, as it is until the program's first frame (no frame is kept).
  void ShowBlank();
  bool NeedsRedraw() const override { return needsRedraw_; }
  double RefreshHz() const override { return refreshHz_; }
  void ToggleFullscreen();

  // Ends a PumpEvents wait from any thread.
  static void Wake();

 private:
  SdlWindow() = default;
  void SetIconOnce();
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool needsRedraw_ = true;
  bool framePresented_ = false;  // a frame of the program's own has been shown
  double refreshHz_ = 60.0;
  friend struct SdlWindowAccess;
};

}  // namespace hv::pc
