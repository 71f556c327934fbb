// Which host names the DOS view shows, and DOS wildcard masks.
#include "platform/DosInternal.h"
#include "text/Text.h"

namespace tolvane::dos {

namespace detail {

bool IsDosName(std::string_view name) {
  if (name.empty()) return false;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
    switch (c) {
      case '\\':
      case '/':
      case ':':
      case '*':
      case '?':
      case '"':
      case '<':
      case '>':
      case '|': return false;
      default: break;
    }
  }
  return true;
}

}  // namespace detail

namespace {

// "*" any run of characters (dots too), "?" exactly one; compared in capitals.
bool Glob(std::string_view mask, std::string_view name) {
  std::size_t m = 0, n = 0;
  std::size_t starMask = std::string_view::npos, starName = 0;
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == '*') {
      starMask = m++;
      starName = n;
    } else if (m < mask.size() && (mask[m] == '?' || UpperChar(mask[m]) == UpperChar(name[n]))) {
      ++m;
      ++n;
    } else if (starMask != std::string_view::npos) {
      m = starMask + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

}  // namespace

bool MatchesMask(std::string_view mask, std::string_view name) {
  if (Glob(mask, name)) return true;
  // A name without an extension has an empty one: "GAME.*" and "GAME." both match "GAME".
  if (name.find('.') != std::string_view::npos) return false;
  if (mask.ends_with(".*")) return Glob(mask.substr(0, mask.size() - 2), name);
  if (mask.ends_with('.')) return Glob(mask.substr(0, mask.size() - 1), name);
  return false;
}

}  // namespace tolvane::dos
