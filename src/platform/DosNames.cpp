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

// A stem DOS takes for a device whatever extension follows: CON, NUL, AUX, PRN, COM1..COM9,
// LPT1..LPT9 and CLOCK$, in any case. "CON.EXE" opens the console on DOS, so neither a scan nor
// a COPY line may name such a file.
bool IsDeviceStem(std::string_view stem) {
  const auto upper = [](char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); };
  const auto is = [&](std::string_view device) {
    if (stem.size() != device.size()) return false;
    for (std::size_t i = 0; i < device.size(); ++i)
      if (upper(stem[i]) != device[i]) return false;
    return true;
  };
  if (stem.size() == 4 && stem[3] >= '1' && stem[3] <= '9')
    return is("COM" + std::string(1, stem[3])) || is("LPT" + std::string(1, stem[3]));
  return is("CON") || is("NUL") || is("AUX") || is("PRN") || is("CLOCK$");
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

bool IsDosFileName(std::string_view name) {
  if (!IsDosName(name)) return false;
  // A leading blank, and a name that is all extension (".EXE"), DOS cannot name either.
  if (name.front() == ' ') return false;
  if (name.front() == '.') return name.size() > 1 && name.find('.', 1) != std::string_view::npos;
  // Only a name as short as a device's stem, or one with a dot within it, can be one: most names
  // pass with a look at their length and first byte.
  const std::size_t dot = name.find('.');
  const std::string_view stem = name.substr(0, dot);
  return stem.size() < 3 || stem.size() > 6 || !IsDeviceStem(stem);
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
