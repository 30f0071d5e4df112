// The SDL window: presentation with the 4:3 shape kept, and host input as BIOS keys and mouse
// moves.
#include "platform/host/sdl_window.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/devices/keyboard.h"
#include "platform/devices/text_screen.h"
#include "platform/devices/utf8.h"
#include "platform/host/window_state.h"
#include "platform/log.h"

namespace hv::pc {
namespace {

std::atomic<uint32_t> g_wakeEvent{0};

// Decodes UTF-8 text into code points; a byte that starts no well-formed sequence is skipped.
std::vector<char32_t> CodePoints(const char* s) {
  std::vector<char32_t> out;
  const std::string_view text(s);
  for (size_t i = 0; i < text.size();) {
    if (const std::optional<char32_t> cp = NextCodePoint(text, i)) {
      out.push_back(*cp);
    } else {
      ++i;
    }
  }
  return out;
}

// The BIOS bytes of a key that is not text: Enter, Esc, Tab, Backspace, the extended keys,
// Alt-letter and Ctrl-letter. Empty when the key gives text (or nothing).
std::vector<uint8_t> KeyDownBytes(const SDL_Keysym& k) {
  const bool alt = (k.mod & KMOD_ALT) != 0;
  const bool ctrl = (k.mod & KMOD_CTRL) != 0;
  const bool shift = (k.mod & KMOD_SHIFT) != 0;
  const bool numLock = (k.mod & KMOD_NUM) != 0;
  auto ext = [](uint8_t scan) { return std::vector<uint8_t>{0, scan}; };
  switch (k.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return {13};
    case SDLK_ESCAPE:
      return {27};
    case SDLK_TAB:
      return shift ? ext(0x0F) : std::vector<uint8_t>{9};
    case SDLK_BACKSPACE:
      return {8};
    case SDLK_UP:
      return ext(scan::kUp);
    case SDLK_DOWN:
      return ext(scan::kDown);
    case SDLK_LEFT:
      return ext(scan::kLeft);
    case SDLK_RIGHT:
      return ext(scan::kRight);
    case SDLK_HOME:
      return ext(scan::kHome);
    case SDLK_END:
      return ext(scan::kEnd);
    case SDLK_PAGEUP:
      return ext(scan::kPgUp);
    case SDLK_PAGEDOWN:
      return ext(scan::kPgDn);
    case SDLK_INSERT:
      return ext(scan::kIns);
    case SDLK_DELETE:
      return ext(scan::kDel);
    default:
      break;
  }
  if (!numLock) {
    // The keypad without Num Lock is the cursor keypad.
    switch (k.sym) {
      case SDLK_KP_8:
        return ext(scan::kUp);
      case SDLK_KP_2:
        return ext(scan::kDown);
      case SDLK_KP_4:
        return ext(scan::kLeft);
      case SDLK_KP_6:
        return ext(scan::kRight);
      case SDLK_KP_7:
        return ext(scan::kHome);
      case SDLK_KP_1:
        return ext(scan::kEnd);
      case SDLK_KP_9:
        return ext(scan::kPgUp);
      case SDLK_KP_3:
        return ext(scan::kPgDn);
      case SDLK_KP_0:
        return ext(scan::kIns);
      case SDLK_KP_PERIOD:
        return ext(scan::kDel);
      default:
        break;
    }
  }
  if (k.sym >= SDLK_F1 && k.sym <= SDLK_F10) {
    const uint8_t i = static_cast<uint8_t>(k.sym - SDLK_F1);
    // As the BIOS reports them: plain 0x3B.., Shift 0x54.., Ctrl 0x5E.., Alt 0x68..
    if (alt) return ext(static_cast<uint8_t>(0x68 + i));
    if (ctrl) return ext(static_cast<uint8_t>(0x5E + i));
    if (shift) return ext(static_cast<uint8_t>(0x54 + i));
    return ext(static_cast<uint8_t>(scan::kF1 + i));
  }
  if (k.sym >= SDLK_a && k.sym <= SDLK_z) {
    const char letter = static_cast<char>(k.sym);
    if (alt && !ctrl) {
      const uint8_t s = scan::AltLetter(letter);
      if (s != 0) return ext(s);
    }
    if (ctrl && !alt) return {static_cast<uint8_t>(letter - 'a' + 1)};
  }
  return {};
}

}  // namespace

void PrepareSdl() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  // The window's class (X11) and application id (Wayland) are the desktop entry's name, so the
  // desktop groups the window with its menu entry; the sound server shows the program's name.
  setenv("SDL_VIDEO_X11_WMCLASS", "harmovista", 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", "harmovista", 0);
  SDL_SetHint(SDL_HINT_APP_NAME, "Harmovista");
  // The window shows its frames through a plain window surface scaled by our own code: no GL
  // renderer (on a machine without a GPU that is a software renderer with a thread per core).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

struct SdlWindow::Impl {
  SDL_Window* window = nullptr;
  std::vector<uint32_t> pixels;    // the frame last uploaded, cursor drawn (0x00RRGGBB)
  std::vector<int> columns;        // source column of each window column of the area
  SDL_Surface* wrap = nullptr;     // `pixels` as a surface, for windows of another format
  int frameW = 640, frameH = 480;  // the frame last shown
  bool fullscreen = false;
  bool suppressText = false;  // the key that just went down must not also give its text
  bool videoInited = false;
  Uint64 lastPumpMs = 0;
  int windowedW = 0, windowedH = 0;  // the size when not full screen, kept between runs
  std::string stateFile;
  bool iconSet = false;  // the icon is given once the first frame is shown (SetIconOnce)
};

namespace {

// differs: video-drivers-stay-loaded
// The libraries the window brought in (video and graphics drivers) stay loaded until the
// process ends. Some keep what they allocate only in their own globals, and unloading them at
// the window's end would leave that memory behind, lost.
void KeepLoadedLibraries() {
  std::vector<std::string> names;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) -> int {
        if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
          static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
        return 0;
      },
      &names);
  for (const std::string& name : names)
    dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

// The largest frame an adapter shows (the text screen's 720 columns, the 480 rows of VGA).
constexpr size_t kLargestFramePixels = 720 * 480;

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowConfig& config, std::string& error) {
  PrepareSdl();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<SdlWindow> self(new SdlWindow());
  self->impl_ = std::make_unique<Impl>();
  Impl& m = *self->impl_;
  m.videoInited = true;

  const int base = std::max(320, config.baseWidth);
  int w = base, h = base * 3 / 4;
  if (config.scale > 0) {
    w = base * config.scale;
    h = w * 3 / 4;
  } else if (config.rememberedWidth > 0 && config.rememberedHeight > 0) {
    w = config.rememberedWidth;
    h = config.rememberedHeight;
  } else {
    SDL_Rect usable{0, 0, 1024, 768};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
      // As large as fits on the desktop, with room for the window's frame.
      const Rect fit = LetterboxRect(usable.w * 9 / 10, usable.h * 9 / 10);
      if (fit.w >= w) {
        w = fit.w;
        h = fit.h;
      }
    }
  }
  // Hidden until its surface is made (which may make the window anew), so the desktop sees one
  // window appear, with its icon.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
  if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  m.fullscreen = config.fullscreen;
  m.window =
      SDL_CreateWindow("Harmovista", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!m.window) {
    error = SDL_GetError();
    return nullptr;
  }
  m.windowedW = w;
  m.windowedH = h;
  m.stateFile = config.stateFile;
  SDL_Surface* surface = SDL_GetWindowSurface(m.window);
  if (!surface) {
    error = SDL_GetError();
    return nullptr;
  }
  // The surface's memory is new, and so is the copy of the first frame: their pages are first
  // touched on a thread of their own while the window is made ready and shown, rather than by
  // the first frame.
  std::thread toucher([surface, &m] {
    std::memset(surface->pixels, 0, static_cast<size_t>(surface->h) * surface->pitch);
    m.pixels.assign(kLargestFramePixels, 0);
    m.pixels.clear();  // the memory is kept for the first frame
  });
  struct ToucherJoiner {
    std::thread& t;
    ~ToucherJoiner() {
      if (t.joinable()) t.join();
    }
  } toucherJoiner{toucher};
  SDL_ShowWindow(m.window);
  log::Dev(log::Channel::kWindow, "window shown at %dx%d%s", w, h,
           (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) ? ", full screen" : "");
  SDL_ShowCursor(SDL_DISABLE);  // the driver's cursor is drawn instead
  SDL_StartTextInput();
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
    self->refreshHz_ = mode.refresh_rate;
  if (toucher.joinable()) toucher.join();
  if (g_wakeEvent.load() == 0) {
    const Uint32 type = SDL_RegisterEvents(1);
    if (type != static_cast<Uint32>(-1)) g_wakeEvent.store(type);
  }
  return self;
}

SdlWindow::~SdlWindow() {
  if (!impl_) return;
  if (impl_->window && !impl_->stateFile.empty())
    SaveWindowState(impl_->stateFile, {impl_->windowedW, impl_->windowedH, impl_->fullscreen});
  if (impl_->wrap) SDL_FreeSurface(impl_->wrap);
  if (impl_->window) SDL_DestroyWindow(impl_->window);
  if (impl_->videoInited) {
    KeepLoadedLibraries();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
}

void SdlWindow::Wake() {
  const uint32_t type = g_wakeEvent.load();
  if (type == 0) return;
  SDL_Event ev;
  SDL_zero(ev);
  ev.type = type;
  SDL_PushEvent(&ev);
}

void SdlWindow::ToggleFullscreen() {
  impl_->fullscreen = !impl_->fullscreen;
  SDL_SetWindowFullscreen(impl_->window, impl_->fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  log::Dev(log::Channel::kWindow, "full screen %s", impl_->fullscreen ? "on" : "off");
  needsRedraw_ = true;
}

void SdlWindow::PumpEvents(int timeoutMs, bool acceptInput, HostEventSink& sink) {
  Impl& m = *impl_;
  // Until the program's first frame is shown, a look that does not wait takes nothing: SDL
  // answers the window's first events (focus, keyboard state, grabs) with several round trips
  // to the display, which would come before that frame. What comes meanwhile waits in the
  // display connection, in order, and is taken at the first look after the frame.
  if (timeoutMs <= 0 && !framePresented_) return;
  // A program that calls in again at once finds nothing new: the display connection is asked
  // at most once a millisecond unless the call waits.
  const Uint64 nowTicks = SDL_GetTicks64();
  if (timeoutMs <= 0 && nowTicks == m.lastPumpMs) return;
  m.lastPumpMs = nowTicks;
  if (timeoutMs > 0 && framePresented_) SetIconOnce();
  SDL_Event ev;
  bool have = timeoutMs > 0 ? SDL_WaitEventTimeout(&ev, timeoutMs) == 1 : SDL_PollEvent(&ev) == 1;
  auto mouseTo = [&](int wx, int wy) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(m.window, &ww, &wh);
    int fx = 0, fy = 0;
    WindowToFrame(LetterboxRect(ww, wh), m.frameW, m.frameH, wx, wy, fx, fy);
    sink.OnMouseMove(fx, fy);
  };
  while (have) {
    switch (ev.type) {
      case SDL_QUIT:
        sink.OnCloseRequest();
        break;
      case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_CLOSE) sink.OnCloseRequest();
        if (ev.window.event == SDL_WINDOWEVENT_EXPOSED ||
            ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            ev.window.event == SDL_WINDOWEVENT_SHOWN || ev.window.event == SDL_WINDOWEVENT_RESTORED)
          needsRedraw_ = true;
        if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          log::Dev(log::Channel::kWindow, "window resized to %dx%d", ev.window.data1,
                   ev.window.data2);
        }
        if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED &&
            !(SDL_GetWindowFlags(m.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) && !m.fullscreen) {
          m.windowedW = ev.window.data1;
          m.windowedH = ev.window.data2;
        }
        break;
      case SDL_KEYDOWN: {
        const SDL_Keysym& k = ev.key.keysym;
        m.suppressText = false;
        const bool alt = (k.mod & KMOD_ALT) != 0;
        if (k.sym == SDLK_F11 || (alt && (k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER))) {
          if (!ev.key.repeat) ToggleFullscreen();
          m.suppressText = true;
          break;
        }
        if (!acceptInput) break;
        std::vector<uint8_t> bytes = KeyDownBytes(k);
        if (!bytes.empty()) {
          sink.OnKeyBytes(bytes);
          m.suppressText = true;
        } else if ((k.mod & (KMOD_CTRL | KMOD_ALT)) && k.sym >= SDLK_a && k.sym <= SDLK_z) {
          m.suppressText = true;
        }
        break;
      }
      case SDL_TEXTINPUT: {
        if (m.suppressText) {
          m.suppressText = false;
          break;
        }
        if (!acceptInput) break;
        std::vector<uint8_t> bytes;
        for (char32_t cp : CodePoints(ev.text.text)) {
          if (cp >= 0x20 && cp < 0x7F) {
            bytes.push_back(static_cast<uint8_t>(cp));
          } else if (const uint8_t ch = UnicodeToCp437(cp); ch >= 0x20) {
            bytes.push_back(ch);
          }
        }
        if (!bytes.empty()) sink.OnKeyBytes(bytes);
        break;
      }
      case SDL_MOUSEMOTION:
        if (acceptInput) mouseTo(ev.motion.x, ev.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (!acceptInput) break;
        if (ev.button.button == SDL_BUTTON_LEFT || ev.button.button == SDL_BUTTON_RIGHT) {
          mouseTo(ev.button.x, ev.button.y);
          sink.OnMouseButton(ev.button.button == SDL_BUTTON_LEFT ? 0 : 1,
                             ev.type == SDL_MOUSEBUTTONDOWN);
        }
        break;
      default:
        break;
    }
    have = SDL_PollEvent(&ev) == 1;
  }
  // A window resized or uncovered shows the whole last frame again at once, scaled to its new
  // size, rather than what the window system left in it until the program's next frame (black
  // before the first).
  if (needsRedraw_ && !framePresented_) ShowBlank();
  if (needsRedraw_ && !m.pixels.empty()) Show();
}

void SdlWindow::Present(const RgbImage& frame, const CursorOverlay& cursor) {
  if (!Upload(frame, cursor)) return;
  const bool first = !framePresented_;
  framePresented_ = true;
  Show();
  if (!first) SetIconOnce();  // for a run that never waits (a script on program time)
}

// differs: window-icon-and-size
// The icon goes to the window when the program first waits after its first frame is shown (or
// at its second frame): decoding it and sending its 256 KB to the display took about 3.5 ms
// (the display's own time, mostly), which came before that frame when it was done before the
// window was shown. The desktop finds the window's icon from its class (the desktop entry's)
// meanwhile. (A thread started while SDL opens its video, to decode it or to load the fonts,
// made the window come later under Xvfb, not sooner.)
void SdlWindow::SetIconOnce() {
  Impl& m = *impl_;
  if (m.iconSet) return;
  m.iconSet = true;
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  if (!WindowIcon(pixels, w, h)) return;
  SDL_Surface* icon =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;
  SDL_SetWindowIcon(m.window, icon);
  SDL_FreeSurface(icon);
}

void SdlWindow::ShowBlank() {
  SDL_Surface* surface = SDL_GetWindowSurface(impl_->window);
  if (!surface) return;
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  SDL_UpdateWindowSurface(impl_->window);
  needsRedraw_ = false;
}

bool SdlWindow::Upload(const RgbImage& frame, const CursorOverlay& cursor) {
  Impl& m = *impl_;
  if (frame.width <= 0 || frame.height <= 0) return false;
  const size_t count = static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height);
  if (frame.pixels.size() < count) return false;
  if (m.frameW != frame.width || m.frameH != frame.height || m.pixels.size() != count) {
    if (m.wrap) SDL_FreeSurface(m.wrap);
    m.wrap = nullptr;
    m.columns.clear();
  }
  m.frameW = frame.width;
  m.frameH = frame.height;
  m.pixels.assign(frame.pixels.begin(), frame.pixels.begin() + static_cast<ptrdiff_t>(count));
  uint32_t* dst = m.pixels.data();
  if (cursor.kind == CursorOverlay::Graphics) {
    DrawGraphicsCursor(dst, frame.width, frame.height, frame.width, cursor.x, cursor.y,
                       cursor.masks);
  } else if (cursor.kind == CursorOverlay::TextCell) {
    DrawTextCursorCell(dst, frame.width, frame.height, frame.width, cursor.col, cursor.row);
  }
  return true;
}

namespace {

bool IsXrgb(const SDL_PixelFormat* f) {
  return f->BytesPerPixel == 4 && f->Rmask == 0x00FF0000u && f->Gmask == 0x0000FF00u &&
         f->Bmask == 0x000000FFu;
}

}  // namespace

void SdlWindow::Show() {
  Impl& m = *impl_;
  if (m.pixels.empty()) return;
  SDL_Surface* surface = SDL_GetWindowSurface(m.window);  // a new one after a resize
  if (!surface) return;
  const Rect area = LetterboxRect(surface->w, surface->h);
  if (area.w <= 0 || area.h <= 0) return;
  if (!IsXrgb(surface->format)) {
    // A window of another pixel format: SDL converts and scales.
    if (!m.wrap) {
      m.wrap = SDL_CreateRGBSurfaceWithFormatFrom(m.pixels.data(), m.frameW, m.frameH, 32,
                                                  m.frameW * 4, SDL_PIXELFORMAT_RGB888);
    }
    if (!m.wrap) return;
    m.wrap->pixels = m.pixels.data();
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_Rect dest{area.x, area.y, area.w, area.h};
    SDL_BlitScaled(m.wrap, nullptr, surface, &dest);
    SDL_UpdateWindowSurface(m.window);
    needsRedraw_ = false;
    return;
  }
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  // Nearest-pixel scaling: each window pixel shows the frame pixel under its centre.
  if (static_cast<int>(m.columns.size()) != area.w) {
    m.columns.resize(static_cast<size_t>(area.w));
    for (int x = 0; x < area.w; ++x)
      m.columns[static_cast<size_t>(x)] = static_cast<int>(
          (2 * static_cast<int64_t>(x) + 1) * m.frameW / (2 * static_cast<int64_t>(area.w)));
  }
  auto* base = static_cast<uint8_t*>(surface->pixels);
  const int pitch = surface->pitch;
  auto row = [&](int y) {
    return reinterpret_cast<uint32_t*>(base + static_cast<ptrdiff_t>(y) * pitch);
  };
  for (int y = 0; y < surface->h; ++y) {
    uint32_t* line = row(y);
    if (y < area.y || y >= area.y + area.h) {
      std::memset(line, 0, static_cast<size_t>(surface->w) * 4);
      continue;
    }
    const int wy = y - area.y;
    const int fy = static_cast<int>((2 * static_cast<int64_t>(wy) + 1) * m.frameH /
                                    (2 * static_cast<int64_t>(area.h)));
    const int previous = wy > 0 ? static_cast<int>((2 * static_cast<int64_t>(wy) - 1) * m.frameH /
                                                   (2 * static_cast<int64_t>(area.h)))
                                : -1;
    if (fy == previous) {
      std::memcpy(line, row(y - 1), static_cast<size_t>(surface->w) * 4);
      continue;
    }
    std::memset(line, 0, static_cast<size_t>(area.x) * 4);
    std::memset(line + area.x + area.w, 0, static_cast<size_t>(surface->w - area.x - area.w) * 4);
    const uint32_t* src = m.pixels.data() + static_cast<size_t>(fy) * static_cast<size_t>(m.frameW);
    uint32_t* out = line + area.x;
    if (area.w == m.frameW) {
      std::memcpy(out, src, static_cast<size_t>(area.w) * 4);
    } else {
      const int* col = m.columns.data();
      for (int x = 0; x < area.w; ++x) out[x] = src[col[x]];
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  SDL_UpdateWindowSurface(m.window);
  needsRedraw_ = false;
}

}  // namespace hv::pc
