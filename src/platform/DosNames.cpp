// Which host names the DOS view shows, and DOS wildcard masks.
#include <array>

#include "platform/DosInternal.h"
#include "text/Text.h"

namespace tolvane::dos {

namespace {

// The bytes a DOS name cannot hold: control characters, DEL and \ / : * ? " < > |. Every name of
// every listing is tested, so the test is one look-up a byte.
constexpr std::array<bool, 256> kNotInDosName = [] {
  std::array<bool, 256> table{};
  for (int byte = 0; byte < 0x20; ++byte) table[byte] = true;
  table[0x7F] = true;
  for (const unsigned char c : std::string_view("\\/:*?\"<>|")) table[c] = true;
  return table;
}();

// "*" any run of characters (dots too), "?" exactly one; the mask already in capitals.
bool Glob(std::string_view mask, std::string_view name) {
  std::size_t m = 0, n = 0;
  std::size_t starMask = std::string_view::npos, starName = 0;
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == '*') {
      starMask = m++;
      starName = n;
    } else if (m < mask.size() && (mask[m] == '?' || mask[m] == UpperChar(name[n]))) {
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

bool AllStars(std::string_view text) { return !text.empty() && text.find_first_not_of('*') == std::string_view::npos; }

}  // namespace

namespace detail {

bool IsDosName(std::string_view name) {
  if (name.empty()) return false;
  for (const char c : name)
    if (kNotInDosName[static_cast<unsigned char>(c)]) return false;
  return true;
}

}  // namespace detail

TNameMask::TNameMask(std::string_view mask) : mask_(UpperCase(mask)) {
  // "*" takes every name; "*.*" too, since a name without an extension has an empty one.
  everyName_ =
      AllStars(mask_) || (mask_.ends_with(".*") && AllStars(std::string_view(mask_).substr(0, mask_.size() - 2)));
}

bool TNameMask::Matches(std::string_view name) const {
  if (everyName_ || Glob(mask_, name)) return true;
  // A name without an extension has an empty one: "GAME.*" and "GAME." both match "GAME".
  if (name.find('.') != std::string_view::npos) return false;
  const std::string_view mask = mask_;
  if (mask.ends_with(".*")) return Glob(mask.substr(0, mask.size() - 2), name);
  if (mask.ends_with('.')) return Glob(mask.substr(0, mask.size() - 1), name);
  return false;
}

bool MatchesMask(std::string_view mask, std::string_view name) { return TNameMask(mask).Matches(name); }

}  // namespace tolvane::dos
