#pragma once
// FixedRecList by file name, so that each file of the undo walk finds its entries without a
// pass over the whole list (a log may hold many thousands of entries).
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "fixlog/FindRec.h"

namespace tolvane {

class TRVXSeek;

struct TFixedRecRef {
  const std::string* Text;      // the entry's path in capitals, as read from the log
  const TFindRec* Record;
  const std::string* Spelling;  // the path whose file the entry is for, as spelt
  std::size_t Order;            // its place in the log
  bool ViaCopy = false;         // made in a copy that COPYFILE.BAT puts over this file
};

// A line of COPYFILE.BAT: the copy a fix was made in, and the file it is to be put over.
struct TCopyPair {
  std::string Copy;
  std::string Original;
};

class TFixedRecIndex {
 public:
  // Indexes the engine's list as it is now; the list must not change while the index is used.
  // The entries of a copy that COPYFILE.BAT puts over a file count for that file as well: once
  // the batch file ran, the fixed bytes are there.
  explicit TFixedRecIndex(const TRVXSeek& engine, const std::vector<TCopyPair>& copies = {});

  const TRVXSeek& Engine() const { return *engine_; }
  std::size_t Size() const { return size_; }
  // The items whose text equals the path in capitals, in list order; nullptr when none.
  const std::vector<TFixedRecRef>* Find(std::string_view upperPath) const;

 private:
  const TRVXSeek* engine_;
  std::size_t size_;
  std::deque<std::string> names_;  // the capitals and spellings of the files copies go over
  std::unordered_map<std::string_view, std::vector<TFixedRecRef>> byText_;
};

// The index of the undo walk that is running, for UndoEntry; installed by UndoFiles.
class TActiveIndexGuard {
 public:
  explicit TActiveIndexGuard(const TFixedRecIndex& index);
  ~TActiveIndexGuard();
  TActiveIndexGuard(const TActiveIndexGuard&) = delete;
  TActiveIndexGuard& operator=(const TActiveIndexGuard&) = delete;

 private:
  const TFixedRecIndex* previous_;
};

// The installed index when it was built for this engine's list as it is now; otherwise nullptr.
const TFixedRecIndex* ActiveIndexFor(const TRVXSeek& engine);

}  // namespace tolvane
