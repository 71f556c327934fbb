/*
 * Collects the places of fixed entries as runs, then serves them by key. Add calls come first, in
 * log order; Seal sorts the runs, which the binary search in RunsOf depends on.
 */
#include "fixlog/FixedRecList.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace tolvane {

// Hash values are only good within one execution of the program, and two paths can share one.
std::uint64_t TFixedRecList::KeyOf(std::string_view upperPath) { return std::hash<std::string_view>{}(upperPath); }

void TFixedRecList::Clear() {
  runs_.clear();
  runs_.shrink_to_fit();
  count_ = 0;
  log_.Reset();
  logPath_.clear();
}

void TFixedRecList::Add(std::uint64_t key, std::uint64_t offset) {
  ++count_;
  // A full counter starts a new run instead of wrapping to 0.
  if (!runs_.empty() && runs_.back().Key == key && runs_.back().Count < std::numeric_limits<std::uint32_t>::max()) {
    ++runs_.back().Count;
    return;
  }
  runs_.push_back({key, offset, 1});
}

void TFixedRecList::Seal(dos::TFile log, std::string_view logPath) {
  runs_.shrink_to_fit();
  std::sort(runs_.begin(), runs_.end(),
            [](const TRun& a, const TRun& b) { return a.Key != b.Key ? a.Key < b.Key : a.Offset < b.Offset; });
  log_ = std::move(log);
  logPath_ = logPath;
}

std::span<const TFixedRecList::TRun> TFixedRecList::RunsOf(std::uint64_t key) const {
  const auto first =
      std::lower_bound(runs_.begin(), runs_.end(), key, [](const TRun& run, std::uint64_t k) { return run.Key < k; });
  auto last = first;
  while (last != runs_.end() && last->Key == key) ++last;
  return {first, last};
}

}  // namespace tolvane
