#include "undo/FixedRecIndex.h"

#include <algorithm>
#include <optional>

#include "engine/RVXSeek.h"
#include "platform/DosFs.h"
#include "text/Text.h"
#include "undo/LogEntry.h"
#include "undo/LogStream.h"

namespace tolvane {

namespace {
// Entries are read again where they lie, so a small piece at a time.
constexpr std::int64_t kEntryPiece = 4096;
}  // namespace

TFixedRecIndex::TFixedRecIndex(const TRVXSeek& engine, std::vector<TCopyPair> copies)
    : engine_(&engine), size_(engine.FixedRecList.size()) {
  for (TCopyPair& pair : copies) {
    std::string upper = UpperCase(pair.Copy);
    if (engine.FixedRecList.RunsOf(TFixedRecList::KeyOf(upper)).empty()) continue;
    copyUpper_.push_back(std::move(upper));
    copies_.push_back(std::move(pair));
  }
  for (std::size_t i = 0; i < copies_.size(); ++i) byOriginal_.emplace(UpperCase(copies_[i].Original), i);
}

std::vector<TFixedRunRef> TFixedRecIndex::Find(const std::string& upperPath) const {
  std::vector<TFixedRunRef> runs;
  const TFixedRecList& list = engine_->FixedRecList;
  for (const TFixedRecList::TRun& run : list.RunsOf(TFixedRecList::KeyOf(upperPath))) runs.push_back({run});
  if (byOriginal_.empty()) return runs;
  const auto [first, last] = byOriginal_.equal_range(upperPath);
  if (first == last) return runs;
  // In the order of the lines of COPYFILE.BAT, as the multimap keeps equal keys.
  for (auto it = first; it != last; ++it)
    for (const TFixedRecList::TRun& run : list.RunsOf(TFixedRecList::KeyOf(copyUpper_[it->second])))
      runs.push_back({run, &copies_[it->second]});
  // The file's own entries and its copies' are treated in log order.
  std::stable_sort(runs.begin(), runs.end(),
                   [](const TFixedRunRef& a, const TFixedRunRef& b) { return a.Run.Offset < b.Run.Offset; });
  return runs;
}

void TFixedRecIndex::ForEachEntry(const std::string& upperPath, const std::vector<TFixedRunRef>& runs,
                                  const TEntryAction& action) const {
  const TFixedRecList& list = engine_->FixedRecList;
  TLogStream log(list.Log(), kEntryPiece);
  TFindRec record;
  for (const TFixedRunRef& ref : runs) {
    const std::string& expected =
        ref.Copy ? copyUpper_[static_cast<std::size_t>(ref.Copy - copies_.data())] : upperPath;
    log.Reset(ref.Run.Offset);
    for (std::uint32_t kept = 0; kept < ref.Run.Count;) {
      const std::optional<std::string> path = ReadLogEntry(log, record, list.LogPath(), false);
      if (!path) {
        if (log.Failed()) dos::RaiseFileError(list.LogPath());
        break;
      }
      if (!record.HasRepl) continue;
      ++kept;
      // The keys of two paths can be equal; the run then belongs to the other path.
      if (UpperCase(*path) != expected) break;
      if (!action(ref.Copy ? ref.Copy->Original : *path, record, ref.Copy != nullptr)) return;
    }
  }
}

}  // namespace tolvane
