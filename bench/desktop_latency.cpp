// Sound within one buffer: a right click on the main screen's empty staff sounds the buzz at
// once; from the click leaving the bench (sent to the window through the X server) to its first
// sample at the sound server's sink: median under 6 ms and worst under 10 ms over 20 clicks,
// each sent once the program has stopped its audio device in the silence after the one before
// (no stream of its left on the server), as the idle bench wants it. The sink is PulseAudio's
// null sink, heard through its monitor with 64-frame fragments; a sample's time at the sink is
// taken as the arrival of its fragment less the frames after it. Shown as well: clicks while
// the device still plays out the last sound (0.8 s apart), and the key of an icon command
// (Arpegg: its 96 ms flash, then the buzz), both ways; the key after a silence must sound
// within 100 ms, median of 5 (96 ms of it are the program's own flash). While the device
// still plays, its queue (two buffers) comes before the note, so that figure is a little
// higher; the tail of the last sound still rings then, so the stream cannot start anew.
#include "desktop_sink.h"

namespace {

using namespace hv::bench;

// A right click at the centre of the staff area of `w`.
double RightClick(XClient& x, Window w) {
  Display* d = x.Dpy();
  XWindowAttributes a{};
  XGetWindowAttributes(d, w, &a);
  const int px = a.width * 300 / 640, py = a.height * 150 / 480;
  XWarpPointer(d, 0, w, 0, 0, 0, 0, px, py);
  XFlush(d);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return x.PressAndRelease(w, {ButtonPress, ButtonPressMask}, {ButtonRelease, ButtonReleaseMask},
                           [&](XEvent& ev, bool press) {
                             ev.xbutton.x = px;
                             ev.xbutton.y = py;
                             ev.xbutton.button = Button3;
                             ev.xbutton.same_screen = True;
                             if (!press) ev.xbutton.state = Button3Mask;
                           });
}

// The key A: the Arpegg icon flashes (96 ms, the program's own) and then sounds the buzz.
double ArpeggKey(XClient& x, Window w) {
  return x.Key(w, XK_a);
}

// How the device is found by each action.
enum class Device { kRunning, kStopped };

// `count` actions, each `spacingMs` after the one before, or (kStopped) once the program has
// stopped its audio device in the silence after it; an action that found the device otherwise
// is not counted.
Figures Clicks(const Desktop& desktop, SinkListener& sink, XClient& x, Window w, int count,
               int spacingMs, Device device, double (*act)(XClient&, Window) = RightClick) {
  std::vector<double> latencies;
  for (int i = 0; i < count; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(spacingMs));
    const bool stopped = WaitForStoppedDevice(desktop, device == Device::kStopped ? 5000 : 0);
    if (stopped != (device == Device::kStopped)) {
      std::printf("  action %d found the device %s\n", i + 1, stopped ? "stopped" : "running");
      continue;
    }
    const double sent = act(x, w);
    const double onset = sink.OnsetAfter(sent - 1, 500);
    if (onset < 0) {
      std::printf("  action %d: no sound at the sink within 500 ms\n", i + 1);
      continue;
    }
    latencies.push_back(onset - sent);
  }
  return Summarize(latencies);
}

}  // namespace

int main() {
  Desktop desktop;
  if (!desktop.Up()) return Verdict(false, "an X server and a sound server for the bench");
  SinkListener sink(desktop);
  if (!sink.Ok()) return Verdict(false, "the sink can be heard");
  DesktopRun run(desktop);
  XClient x(desktop.DisplayName());
  const Window w = ToMainScreen(x);
  if (!w) return Verdict(false, "the program's window appears");
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const Figures open = Clicks(desktop, sink, x, w, 10, 800, Device::kRunning);
  std::printf(
      "click to sink, device running (0.8 s after the last sound): median %.2f ms, worst "
      "%.2f ms, %d of 10 heard\n",
      open.median, open.worst, open.heard);
  const Figures closed = Clicks(desktop, sink, x, w, 20, 200, Device::kStopped);
  std::printf(
      "click to sink, device stopped in the silence before each: median %.2f ms, worst "
      "%.2f ms, %d of 20 heard\n",
      closed.median, closed.worst, closed.heard);
  const Figures iconRunning = Clicks(desktop, sink, x, w, 5, 800, Device::kRunning, ArpeggKey);
  std::printf(
      "key A (Arpegg icon: flash, then the buzz) to sink, device running: median %.1f ms, "
      "worst %.1f ms, %d of 5 heard\n",
      iconRunning.median, iconRunning.worst, iconRunning.heard);
  const Figures icon = Clicks(desktop, sink, x, w, 5, 200, Device::kStopped, ArpeggKey);
  std::printf(
      "key A (Arpegg icon: flash, then the buzz) to sink, device stopped: median %.1f ms, "
      "worst %.1f ms, %d of 5 heard\n",
      icon.median, icon.worst, icon.heard);
  const int click =
      Verdict(closed.heard == 20 && closed.median < 6 && closed.worst < 10,
              "click to first sample at the sink: median under 6 ms, worst under 10 ms");
  const int command =
      Verdict(icon.heard == 5 && icon.median < 100,
              "an icon command after a silence sounds within 100 ms of its key (median)");
  return click | command;
}
