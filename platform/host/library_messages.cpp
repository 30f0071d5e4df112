// The sound libraries' own messages. SDL loads ALSA and JACK by name at run time and RtMidi
// links them, so both are reached by their symbols instead of being linked here.
#include "platform/host/library_messages.h"

#include <dlfcn.h>

#include <mutex>

namespace hv::pc {
namespace {

using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                                  const char* format, ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler);
using JackMessageFunction = void (*)(const char* message);
using JackSetMessageFunction = void (*)(JackMessageFunction);

void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}
void QuietJack(const char*) {}

// The library, loaded already or now; it stays loaded for the run.
void* Library(const char* soname) {
  void* handle = dlopen(soname, RTLD_NOW | RTLD_NOLOAD);
  return handle ? handle : dlopen(soname, RTLD_NOW);
}

template <typename F>
F Symbol(void* library, const char* name) {
  return library ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
}

}  // namespace

void SilenceLibraryMessages() {
  static std::once_flag once;
  std::call_once(once, [] {
    void* alsa = Library("libasound.so.2");
    if (auto set = Symbol<AlsaSetErrorHandler>(alsa, "snd_lib_error_set_handler")) set(QuietAlsa);
    void* jack = Library("libjack.so.0");
    if (auto set = Symbol<JackSetMessageFunction>(jack, "jack_set_error_function")) set(QuietJack);
    if (auto set = Symbol<JackSetMessageFunction>(jack, "jack_set_info_function")) set(QuietJack);
  });
}

}  // namespace hv::pc
