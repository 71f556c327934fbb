#include "app/PaneWrap.h"

#include "app/AppText.h"

namespace tolvane::app {
namespace {

bool IsBreakAfter(char c) { return c == '\\' || c == ' '; }
// A UTF-8 continuation byte: no row starts there.
bool IsInsideCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

TLineWrapper::TLineWrapper(const QFont& font) : metrics_(font) {
  for (int c = 0x20; c < 0x7F; ++c) ascii_[c] = metrics_.horizontalAdvance(QChar(c));
  slack_ = 2 * metrics_.averageCharWidth();
}

qreal TLineWrapper::TextWidth(std::string_view text) const { return metrics_.horizontalAdvance(FromBytes(text)); }

bool TLineWrapper::SurelyFits(std::string_view line) const {
  qreal sum = 0;
  for (char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= ascii_.size() || ascii_[byte] == 0) return false;  // laid out to be sure
    sum += ascii_[byte];
  }
  // Kerning and rounding move a laid-out line by a fraction of a pixel per pair at most.
  return sum + slack_ + line.size() * 0.05 <= width_;
}

std::size_t TLineWrapper::LongestFittingRow(std::string_view line, std::size_t from) const {
  // The last break place whose row fits (rows widen as they take more pieces).
  std::size_t fitting = 0;
  for (std::size_t at = from; at + 1 < line.size(); ++at) {
    if (!IsBreakAfter(line[at])) continue;
    std::string_view row = line.substr(from, at + 1 - from);
    if (row.back() == ' ') row.remove_suffix(1);  // a blank at a row's end takes no room
    if (TextWidth(row) > width_) break;
    fitting = at + 1;
  }
  if (fitting != 0) return fitting;
  // No break place fits: as many characters as fit, at least one.
  std::size_t low = from + 1, high = line.size();
  while (low < line.size() && IsInsideCharacter(line[low])) ++low;
  while (low < high) {
    std::size_t middle = low + (high - low + 1) / 2;
    while (middle < high && IsInsideCharacter(line[middle])) ++middle;
    if (middle > low && TextWidth(line.substr(from, middle - from)) <= width_)
      low = middle;
    else
      high = middle - 1;
    while (high > low && IsInsideCharacter(line[high])) --high;
  }
  return low;
}

void TLineWrapper::Breaks(std::string_view line, std::vector<std::uint32_t>& starts) const {
  if (width_ <= 0 || SurelyFits(line)) return;
  std::size_t from = 0;
  while (from < line.size()) {
    std::string_view rest = line.substr(from);
    while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
    if (TextWidth(rest) <= width_) return;
    from = LongestFittingRow(line, from);
    if (from >= line.size()) return;
    starts.push_back(static_cast<std::uint32_t>(from));
  }
}

}  // namespace tolvane::app
