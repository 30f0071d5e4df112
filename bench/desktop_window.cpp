// Window at once, and something in it soon: from the program's start (fork and exec) to its
// window mapped on the X server under 30 ms, and to its first drawn content (the first frame
// with a pixel that is not black in the middle of the window: the title screen) under 35 ms,
// the medians of 7 starts in a real window with the audio on a sound server and the default
// SoundFont; both for a plain start and for a start from the desktop menu (--menu, its data
// folder already set up). The program puts a blank first frame (as black as the window's
// background, so not told apart here) right after the window is mapped.
// Earlier figures: mapped at 25 ms, first content at 72 ms.
#include "desktop_support.h"

namespace {

using namespace hv::bench;

// Any pixel of the window's centre that is not black.
bool ShowsSomething(Display* d, Window w) {
  XWindowAttributes a{};
  if (!XGetWindowAttributes(d, w, &a) || a.width < 8 || a.height < 8) return false;
  XImage* image = XGetImage(d, w, a.width / 4, a.height / 4, static_cast<unsigned>(a.width / 2),
                            static_cast<unsigned>(a.height / 2), AllPlanes, ZPixmap);
  if (!image) return false;
  bool any = false;
  for (int y = 0; y < image->height && !any; y += 2)
    for (int x = 0; x < image->width && !any; x += 2)
      any = (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
  XDestroyImage(image);
  return any;
}

}  // namespace

int IgnoreXError(Display*, XErrorEvent*) {
  return 0;  // the window may go away while it is looked at
}

struct Starts {
  std::vector<double> mapped, content;
};

// `count` starts with `args` (and `env`): when the window was mapped and when it first showed
// something. False when a start never showed its window.
bool Measure(const Desktop& desktop, const char* kind, const std::vector<std::string>& args,
             const std::vector<std::string>& env, int count, Starts& starts) {
  for (int i = 0; i < count; ++i) {
    XClient x(desktop.DisplayName());
    Display* d = x.Dpy();
    if (!d) {
      std::printf("%s start %d: no connection to the X server\n", kind, i + 1);
      return false;
    }
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    XSync(d, False);
    DesktopRun run(desktop, args, env);
    Window w = 0;
    double mappedMs = -1;
    const double end = run.StartMs() + 10000;
    while (mappedMs < 0 && SteadyMs() < end) {
      if (XPending(d) == 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        continue;
      }
      XEvent ev;
      XNextEvent(d, &ev);
      if (ev.type != MapNotify) continue;
      const double at = SteadyMs();
      char* name = nullptr;
      if (XFetchName(d, ev.xmap.window, &name) && name) {
        if (std::string(name) == "Harmovista") {
          w = ev.xmap.window;
          mappedMs = at - run.StartMs();
        }
        XFree(name);
      }
    }
    if (mappedMs < 0) return false;
    double contentMs = -1;
    while (contentMs < 0 && SteadyMs() < end) {
      if (ShowsSomething(d, w)) {
        contentMs = SteadyMs() - run.StartMs();
      } else {
        std::this_thread::sleep_for(std::chrono::microseconds(500));
      }
    }
    starts.mapped.push_back(mappedMs);
    starts.content.push_back(contentMs);
    std::printf("%s start %d: window shown at %.1f ms, first content at %.1f ms\n", kind, i + 1,
                mappedMs, contentMs);
  }
  return true;
}

int main() {
  XSetErrorHandler(IgnoreXError);
  Desktop desktop;
  if (!desktop.Up()) return Verdict(false, "an X server and a sound server for the bench");
  Starts plain, menu;
  if (!Measure(desktop, "plain", {}, {}, 7, plain))
    return Verdict(false, "the program's window appears");
  // A menu start's data folder, set up as a user's is after the first start.
  const std::string dataHome = desktop.RuntimeDir() + "/data-home";
  std::filesystem::create_directories(dataHome + "/harmovista");
  WriteSetupFile(dataHome + "/harmovista");
  if (!Measure(desktop, "menu", {"--menu"}, {"XDG_DATA_HOME=" + dataHome}, 7, menu))
    return Verdict(false, "the program's window appears on a menu start");
  int result = 0;
  for (const auto& [kind, starts] : {std::pair<const char*, const Starts&>{"plain", plain},
                                     std::pair<const char*, const Starts&>{"--menu", menu}}) {
    const double mapped = Median(starts.mapped), content = Median(starts.content);
    std::printf(
        "%s start to window shown: median %.1f ms (before: 25); to first content: median "
        "%.1f ms (before: 72)\n",
        kind, mapped, content);
    result |= Verdict(mapped < 30, "from start to the window shown under 30 ms");
    result |= Verdict(content > 0 && content < 35, "from start to first drawn content under 35 ms");
  }
  return result;
}
