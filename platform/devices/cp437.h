// The text screen's character set, code page 437, and its Unicode equivalents.
#pragma once

#include <cstdint>

namespace hv::pc {

// CP437 character to a Unicode code point, and back (0 where the code point has no CP437 form).
char32_t Cp437ToUnicode(uint8_t ch);
uint8_t UnicodeToCp437(char32_t cp);

}  // namespace hv::pc
