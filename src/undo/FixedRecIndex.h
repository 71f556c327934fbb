#pragma once
// The fixed entries of the log by file, for the undo walk: each file finds the runs of its
// entries in FixedRecList and reads them again from the open log, one at a time.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "fixlog/FindRec.h"
#include "fixlog/FixedRecList.h"

namespace tolvane {

class TRVXSeek;

// A line of COPYFILE.BAT: the copy a fix was made in, and the file it is to be put over.
struct TCopyPair {
  std::string Copy;
  std::string Original;
};

// A run of fixed entries that counts for a file.
struct TFixedRunRef {
  TFixedRecList::TRun Run;
  const TCopyPair* Copy = nullptr;  // the run was made in this copy; nullptr: the file's own
};

class TFixedRecIndex {
 public:
  // Looks up the engine's list as it is now; the list must not change while the index is used.
  // The entries of a copy that COPYFILE.BAT puts over a file count for that file as well: once
  // the batch file ran, the fixed bytes are there.
  explicit TFixedRecIndex(const TRVXSeek& engine, std::vector<TCopyPair> copies = {});
  TFixedRecIndex(const TFixedRecIndex&) = delete;
  TFixedRecIndex& operator=(const TFixedRecIndex&) = delete;

  const TRVXSeek& Engine() const { return *engine_; }
  std::size_t Size() const { return size_; }
  // The runs for the path in capitals, its own and its copies', in log order; empty when none.
  std::vector<TFixedRunRef> Find(const std::string& upperPath) const;

  // What an entry read again gives: the path its file is spelt with (for a copy's entry, the file
  // the copy goes over), its record, and whether it was made in a copy. Returns false to stop.
  using TEntryAction = std::function<bool(const std::string& spelling, const TFindRec& record, bool viaCopy)>;
  // Reads the fixed entries of the runs from the log again, in order. A log that can no longer
  // be read raises the platform's I/O error.
  void ForEachEntry(const std::string& upperPath, const std::vector<TFixedRunRef>& runs,
                    const TEntryAction& action) const;

 private:
  const TRVXSeek* engine_;
  std::size_t size_;
  std::vector<TCopyPair> copies_;
  std::vector<std::string> copyUpper_;                            // copies_[i].Copy in capitals
  std::unordered_multimap<std::string, std::size_t> byOriginal_;  // in capitals, to copies_
};

}  // namespace tolvane
