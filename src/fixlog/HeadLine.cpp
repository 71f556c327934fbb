#include "fixlog/HeadLine.h"

#include <algorithm>

#include "fixlog/OutputSlot.h"
#include "text/Format.h"
#include "text/Text.h"

namespace tolvane {

namespace {

constexpr std::string_view kHeadStart = "Find In ";
constexpr std::string_view kAt = " at ";
constexpr std::string_view kNameStart = ", (";
constexpr std::size_t kLineRoom = kLogLineMax - 2;  // the CR LF takes the last two characters

std::string Rest(std::int64_t position, std::string_view name) { return Format(" at %d, (%s)", {position, name}); }

// Plain decimal digits with an optional minus sign, within 64 bits.
std::optional<std::int64_t> Decimal(std::string_view text) {
  std::size_t i = text.starts_with('-') ? 1 : 0;
  // Eighteen digits cannot overflow 64 bits, so the loop needs no check of its own.
  if (i == text.size() || text.size() - i > 18) return std::nullopt;
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return text.starts_with('-') ? -value : value;
}

}  // namespace

bool HeadLineFits(std::string_view path, std::int64_t position, std::string_view name) {
  return kHeadStart.size() + path.size() + Rest(position, name).size() <= kLineRoom;
}

std::string HeadLine(std::string_view path, std::int64_t position, std::string_view name) {
  const std::string rest = Rest(position, name);
  // The inner minimum keeps the unsigned subtraction from wrapping when the tail alone fills the
  // line; the path then gets no room.
  const std::size_t room = kLineRoom - std::min(kLineRoom, kHeadStart.size() + rest.size());
  std::string line(kHeadStart);
  line += path.substr(0, std::min(path.size(), room));
  line += rest;
  return line;
}

std::optional<THeadParts> SplitHeadLine(std::string_view line) {
  if (!line.starts_with(kHeadStart)) return std::nullopt;
  std::size_t nameStart = line.size();
  // Each pass tries the next ", (" to the left. In "Find In a at 5, (x, (y)" the last one leaves
  // "5, (x", which is no number; the one before leaves 5, and the path is "a".
  while (nameStart > kHeadStart.size()) {
    nameStart = line.rfind(kNameStart, nameStart - 1);
    if (nameStart == std::string_view::npos || nameStart < kHeadStart.size()) break;
    const std::size_t at = line.rfind(kAt, nameStart);
    if (at == std::string_view::npos || at + 1 < kHeadStart.size()) continue;
    const std::size_t numberStart = at + kAt.size();
    if (numberStart > nameStart) continue;
    if (const auto position = Decimal(line.substr(numberStart, nameStart - numberStart))) {
      // "Find In  at 5, (R)": the blank of "Find In " is also the one of " at ".
      const std::size_t pathStart = std::min(kHeadStart.size(), at);
      return THeadParts{std::string(line.substr(pathStart, at - pathStart)), *position};
    }
  }
  return std::nullopt;
}

}  // namespace tolvane
