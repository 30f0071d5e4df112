// Integer conversion of the line editor: decimal, or hexadecimal after a "$".
#include "platform/devices/parse_integer.h"

#include <climits>

namespace hv::pc {

bool ParseInteger(std::string_view text, long& value) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  unsigned base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  if (i == text.size()) return false;  // no digits

  // The magnitude may reach LONG_MAX, or LONG_MAX + 1 with a minus sign.
  const unsigned long limit =
      negative ? static_cast<unsigned long>(LONG_MAX) + 1 : static_cast<unsigned long>(LONG_MAX);
  unsigned long magnitude = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    unsigned digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else {
      return false;
    }
    if (magnitude > (limit - digit) / base) return false;  // out of range
    magnitude = magnitude * base + digit;
  }
  if (negative) {
    value = magnitude == static_cast<unsigned long>(LONG_MAX) + 1 ? LONG_MIN
                                                                  : -static_cast<long>(magnitude);
  } else {
    value = static_cast<long>(magnitude);
  }
  return true;
}

}  // namespace hv::pc
