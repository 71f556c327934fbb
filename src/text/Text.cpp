/*
 * Byte-wise helpers for short texts: cutting, ASCII case, 1-based search and number conversion,
 * none depending on a locale.
 */
#include "text/Text.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "text/Errors.h"

namespace tolvane {

std::string Cut255(std::string_view text) { return std::string(text.substr(0, kShortMax)); }

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperChar(c);
  return out;
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (UpperChar(a[i]) != UpperChar(b[i])) return false;
  return true;
}

std::size_t Pos(std::string_view needle, std::string_view text) {
  const auto at = text.find(needle);
  // A match at the very start gives 1, which leaves 0 free to mean absent.
  return at == std::string_view::npos ? 0 : at + 1;
}

std::string IntToStr(long long value) { return std::to_string(value); }

long long StrToInt(std::string_view text) {
  // Plain decimal with an optional sign, nothing else: no blanks, no "0x". The magnitude is
  // gathered unsigned so that LLONG_MIN and LLONG_MAX themselves convert.
  auto fail = [text]() -> long long { throw EConvertError(Format("'%s' is not a valid integer value", {text})); };
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  // An empty text or a lone sign stops here; the loop below would otherwise return 0 for it.
  if (i == text.size()) return fail();
  const unsigned long long limit = negative ? static_cast<unsigned long long>(LLONG_MAX) + 1 : LLONG_MAX;
  unsigned long long value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return fail();
    const auto digit = static_cast<unsigned long long>(c - '0');
    // Tested before multiplying, so value never passes limit. With 922337203685477580 gathered and
    // a positive limit, digit 7 gives LLONG_MAX; digit 8 lowers the bound to 922337203685477579
    // and fails.
    if (value > (limit - digit) / 10) return fail();
    value = value * 10 + digit;
  }
  // Negated while unsigned, because the magnitude of LLONG_MIN does not fit a long long.
  return negative ? static_cast<long long>(0 - value) : static_cast<long long>(value);
}

}  // namespace tolvane
