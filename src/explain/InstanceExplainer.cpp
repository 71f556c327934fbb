/*
 * Explains matches by joining a file's layout with the bytes around each match. Explain passes on
 * bytes the caller already holds, while ExplainInFile reads a window from the file and rebuilds
 * its state before and after the replacement. Both get the layout from LayoutOf, which remembers
 * just the last file, so handling instances grouped by file avoids reading headers again.
 */
#include "explain/InstanceExplainer.h"

#include <algorithm>
#include <vector>

#include "explain/ByteSource.h"

namespace tolvane::explain {

const TExeLayout& TInstanceExplainer::LayoutOf(const std::string& fileName) {
  // read_ keeps the first call from matching the initial empty name. An unknown layout is
  // remembered too, and later changes to the file go unnoticed while the name stays the same. The
  // returned reference shows the new layout once another file is asked for.
  if (read_ && fileName == fileName_) return layout_;
  const TFileSource source(fileName);
  layout_ = ReadLayout(source, fileName);
  fileName_ = fileName;
  read_ = true;
  return layout_;
}

TExplanation TInstanceExplainer::Explain(const TInstanceView& instance) {
  return ExplainInstance(LayoutOf(instance.FileName), {.Position = instance.Position,
                                                       .Hit = instance.Hit,
                                                       .MatchLen = instance.MatchLen,
                                                       .Before = instance.Before,
                                                       .After = instance.After});
}

TExplanation TInstanceExplainer::ExplainInFile(const std::string& fileName, std::int64_t window, std::int64_t offset,
                                               std::string_view matched, std::string_view replacement) {
  constexpr std::int64_t kLeadIn = 32;  // as the scan's window
  constexpr std::int64_t kTail = 32;    // for the instructions after the match
  const TExeLayout& layout = LayoutOf(fileName);
  const TFileSource source(fileName);
  // A negative window means none is known, so the start lies 32 bytes back but not before the
  // file: offset 100 gives start 68 and hit 32, offset 10 gives start 0 and hit 10.
  const std::int64_t start = std::clamp(window >= 0 ? window : offset - kLeadIn, std::int64_t{0}, offset);
  const std::int64_t end = std::min(offset + static_cast<std::int64_t>(matched.size()) + kTail, source.Size());
  std::vector<std::uint8_t> before(static_cast<std::size_t>(std::max<std::int64_t>(end - start, 0)));
  if (before.empty() || !source.Read(start, before.data(), static_cast<std::int64_t>(before.size()))) {
    // Nothing left to read: the found bytes alone.
    before.assign(matched.begin(), matched.end());
    return ExplainInstance(
        layout,
        {.Position = offset, .Hit = 0, .MatchLen = static_cast<int>(matched.size()), .Before = before, .After = {}});
  }
  const std::size_t hit = static_cast<std::size_t>(offset - start);
  const auto put = [&](std::vector<std::uint8_t>& bytes, std::string_view piece) {
    // Stops at the end of the window, which the file's size may have cut short.
    for (std::size_t k = 0; k < piece.size() && hit + k < bytes.size(); ++k)
      bytes[hit + k] = static_cast<std::uint8_t>(piece[k]);
  };
  // Has to precede the copy into after, so that the two versions differ only where the replacement
  // does.
  put(before, matched);
  std::vector<std::uint8_t> after = before;
  put(after, replacement);
  // An empty after makes ExplanationLines print a single listing without the "before:" and
  // "after:" heads.
  if (after == before) after.clear();
  return ExplainInstance(layout, {.Position = start,
                                  .Hit = static_cast<int>(hit),
                                  .MatchLen = static_cast<int>(matched.size()),
                                  .Before = before,
                                  .After = after});
}

}  // namespace tolvane::explain
