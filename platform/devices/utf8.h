// UTF-8: the form of the text screen's dumps, of script lines and of the window's text input.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace hv::pc {

// Appends the UTF-8 form of code point `cp` to `out`.
void AppendUtf8(std::string& out, char32_t cp);

// The code point of the UTF-8 sequence of `s` at `i`, with `i` advanced past it; nullopt (and
// `i` unchanged) when the sequence is malformed: a continuation byte where a sequence starts, a
// byte that starts no sequence, a missing or wrong continuation byte.
std::optional<char32_t> NextCodePoint(std::string_view s, size_t& i);

}  // namespace hv::pc
