// Window at once: from the program's start (fork and exec) to its window mapped on the X
// server: under 80 ms (goal 25 ms), the median of 7 starts in a real window with the audio on
// a sound server and the default SoundFont. The program puts its first frame (a blank screen,
// as black as the window's background, so not told apart here) right after the window is
// mapped, before it reads its fonts, the SoundFont or the MIDI ports. Also shown: when the
// title screen's first picture is in the window.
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

int main() {
  XSetErrorHandler(IgnoreXError);
  Desktop desktop;
  if (!desktop.Up()) return Verdict(false, "an X server and a sound server for the bench");
  std::vector<double> mapped, title;
  for (int i = 0; i < 7; ++i) {
    XClient x(desktop.DisplayName());
    Display* d = x.Dpy();
    if (!d) {
      std::printf("start %d: no connection to the X server\n", i + 1);
      return Verdict(false, "a connection to the bench's X server");
    }
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    XSync(d, False);
    DesktopRun run(desktop);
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
    if (mappedMs < 0) return Verdict(false, "the program's window appears");
    double titleMs = -1;
    while (titleMs < 0 && SteadyMs() < end) {
      if (ShowsSomething(d, w)) {
        titleMs = SteadyMs() - run.StartMs();
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    mapped.push_back(mappedMs);
    title.push_back(titleMs);
    std::printf("start %d: window shown at %.1f ms, title screen at %.1f ms\n", i + 1, mappedMs,
                titleMs);
  }
  const double median = Median(mapped);
  std::printf("start to window shown: median %.1f ms (title screen: median %.1f ms)\n", median,
              Median(title));
  return Verdict(median < 80, "from start to the window shown under 80 ms");
}
