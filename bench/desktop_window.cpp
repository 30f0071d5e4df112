// Window at once, and something in it soon: from the program's start (fork and exec) to its
// window mapped on the X server under 30 ms, and to its first drawn content (the first frame
// with a pixel that is not black in the middle of the window: the title screen) under 35 ms,
// the medians of 7 starts in a real window with the audio on a sound server and the default
// SoundFont; both for a plain start and for a start from the desktop menu (--menu, its data
// folder already set up). The program puts a blank first frame (as black as the window's
// background, so not told apart here) right after the window is mapped.
// HV_WINDOW_BEFORE=PROGRAM measures an older build beside this one, each start of it right
// after one of this build's, and prints its medians beside.
// Earlier figures: mapped at 25 ms, first content at 72 ms (first round), 36 to 38 ms (second).
// Where the time went, and what this round cut (ms under Xvfb, medians): the dynamic linker
// before main (libpq's libraries, now loaded only for a server history: about 6 of 15), SDL's
// video start (12 to 15: the X connections, XKB, XInput2, RandR and the input method's Compose
// table), the icon (3.5, now sent after the first frame), the blank frame (a 720x400 image
// scaled: 5.6; now a fill of the surface, its pages touched on a thread: 2), and the first
// event look (SDL's round trips for the window's first events: 1 to 5, now after the first
// frame).
#include "desktop_sink.h"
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
  std::vector<double> mapped, content, note;
};

// The sink of the bench's sound server, heard for the title music's first note.
SinkListener* g_sink = nullptr;

// `count` starts with `args` (and `env`): when the window was mapped and when it first showed
// something. False when a start never showed its window.
bool MeasureOne(const Desktop& desktop, const char* kind, const std::vector<std::string>& args,
                const std::vector<std::string>& env, int i, Starts& starts);

// `count` starts, each followed by one of the build HV_WINDOW_BEFORE names (when set) into
// `before`.
bool Measure(const Desktop& desktop, const char* kind, const std::vector<std::string>& args,
             const std::vector<std::string>& env, int count, Starts& starts, Starts& before) {
  const char* older = std::getenv("HV_WINDOW_BEFORE");
  const std::string olderKind = std::string(kind) + " (before)";
  for (int i = 0; i < count; ++i) {
    if (!MeasureOne(desktop, kind, args, env, i, starts)) return false;
    if (older == nullptr || *older == '\0') continue;
    const char* own = std::getenv("HV_BENCH_BINARY");
    const std::string ownBinary = own != nullptr ? own : "";
    setenv("HV_BENCH_BINARY", older, 1);
    const bool shown = MeasureOne(desktop, olderKind.c_str(), args, env, i, before);
    if (own != nullptr) {
      setenv("HV_BENCH_BINARY", ownBinary.c_str(), 1);
    } else {
      unsetenv("HV_BENCH_BINARY");
    }
    if (!shown) return false;
  }
  return true;
}

// Start `i` + 1 of `kind`.
bool MeasureOne(const Desktop& desktop, const char* kind, const std::vector<std::string>& args,
                const std::vector<std::string>& env, int i, Starts& starts) {
  {
    XClient x(desktop.DisplayName());
    Display* d = x.Dpy();
    if (!d) {
      std::printf("%s start %d: no connection to the X server\n", kind, i + 1);
      return false;
    }
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    XSync(d, False);
    // What the last start left playing at the sink has ended (its sound is heard apart from
    // this start's first note: 50 ms of silence end a sound).
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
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
    // The title music's first sample at the sound server's sink.
    const double heard = g_sink ? g_sink->OnsetAfter(run.StartMs(), 3000) : -1;
    const double noteMs = heard >= 0 ? heard - run.StartMs() : -1;
    starts.mapped.push_back(mappedMs);
    starts.content.push_back(contentMs);
    starts.note.push_back(noteMs);
    std::printf(
        "%s start %d: window shown at %.1f ms, first content at %.1f ms, first note at "
        "the sink at %.1f ms\n",
        kind, i + 1, mappedMs, contentMs, noteMs);
  }
  return true;
}

int main() {
  XSetErrorHandler(IgnoreXError);
  Desktop desktop;
  if (!desktop.Up()) return Verdict(false, "an X server and a sound server for the bench");
  SinkListener sink(desktop);
  if (!sink.Ok()) return Verdict(false, "the sound server's sink is heard");
  g_sink = &sink;
  Starts plain, menu, plainBefore, menuBefore;
  if (!Measure(desktop, "plain", {}, {}, 7, plain, plainBefore))
    return Verdict(false, "the program's window appears");
  // A menu start's data folder, set up as a user's is after the first start.
  const std::string dataHome = desktop.RuntimeDir() + "/data-home";
  std::filesystem::create_directories(dataHome + "/harmovista");
  WriteSetupFile(dataHome + "/harmovista");
  if (!Measure(desktop, "menu", {"--menu"}, {"XDG_DATA_HOME=" + dataHome}, 7, menu, menuBefore))
    return Verdict(false, "the program's window appears on a menu start");
  int result = 0;
  struct Kind {
    const char* name;
    const Starts& starts;
    const Starts& before;
  };
  for (const Kind& k : {Kind{"plain", plain, plainBefore}, Kind{"--menu", menu, menuBefore}}) {
    const double mapped = Median(k.starts.mapped), content = Median(k.starts.content);
    std::printf(
        "%s start to window shown: median %.1f ms (%.1f to %.1f); to first content: median "
        "%.1f ms (%.1f to %.1f)\n",
        k.name, mapped, *std::min_element(k.starts.mapped.begin(), k.starts.mapped.end()),
        *std::max_element(k.starts.mapped.begin(), k.starts.mapped.end()), content,
        *std::min_element(k.starts.content.begin(), k.starts.content.end()),
        *std::max_element(k.starts.content.begin(), k.starts.content.end()));
    if (!k.before.mapped.empty()) {
      std::printf(
          "%s start, the build before, in the same run: window shown %.1f ms, first "
          "content %.1f ms, first note %.1f ms\n",
          k.name, Median(k.before.mapped), Median(k.before.content), Median(k.before.note));
    } else {
      std::printf("%s start before: window shown 22 to 25 ms, first content 36 to 38 ms\n", k.name);
    }
    result |= Verdict(mapped < 30, "from start to the window shown under 30 ms");
    result |= Verdict(content > 0 && content < 35, "from start to first drawn content under 35 ms");
    const double note = Median(k.starts.note);
    std::printf("%s start to the title music's first note at the sink: median %.1f ms\n", k.name,
                note);
    result |= Verdict(note > 0 && note < 100, "from start to the first note under 100 ms");
  }
  return result;
}
