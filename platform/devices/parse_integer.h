// Integer conversion of the text screen's line editor.
#pragma once

#include <string_view>

namespace hv::pc {

// Integer conversion of the line editor: decimal, or hexadecimal with a leading "$"; optional
// sign; surrounding blanks not allowed. False (value unchanged) when the text does not convert.
bool ParseInteger(std::string_view text, long& value);

}  // namespace hv::pc
