#pragma once
// Where the main pane breaks a line that is wider than the pane: after a backslash or a blank,
// so that a long path reads in whole folder names; a piece with no such place that is still
// too wide is cut where the width ends. Most lines fit and are told so from a table of the
// characters' widths, without laying the line out.
#include <QFont>
#include <QFontMetricsF>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tolvane::app {

class TLineWrapper {
 public:
  explicit TLineWrapper(const QFont& font);

  void SetWidth(int pixels) { width_ = pixels; }
  int Width() const { return width_; }
  // The byte offsets at which the line's second, third, ... rows start, appended to `starts`
  // (nothing when it fits). Rows join back into the line; a row ends after a backslash or a
  // blank unless one piece alone is too wide. A width of 0 or less breaks nothing.
  void Breaks(std::string_view line, std::vector<std::uint32_t>& starts) const;
  // The line's width in pixels as the pane draws it.
  qreal TextWidth(std::string_view text) const;

 private:
  bool SurelyFits(std::string_view line) const;
  std::size_t LongestFittingRow(std::string_view line, std::size_t from) const;

  QFontMetricsF metrics_;
  std::array<qreal, 128> ascii_{};  // the widths of the printable ASCII characters, 0 for others
  qreal slack_ = 0;                 // what kerning and rounding may add to the table's sum
  int width_ = 0;
};

}  // namespace tolvane::app
