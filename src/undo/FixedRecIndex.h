#pragma once
// FixedRecList by file name, so that each file of the undo walk finds its entries without a
// pass over the whole list (a log may hold many thousands of entries).
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "fixlog/FindRec.h"

namespace tolvane {

class TRVXSeek;

struct TFixedRecRef {
  const std::string* Text;  // the entry's path in capitals, as read from the log
  const TFindRec* Record;
};

class TFixedRecIndex {
 public:
  // Indexes the engine's list as it is now; the list must not change while the index is used.
  explicit TFixedRecIndex(const TRVXSeek& engine);

  const TRVXSeek& Engine() const { return *engine_; }
  std::size_t Size() const { return size_; }
  // The items whose text equals the path in capitals, in list order; nullptr when none.
  const std::vector<TFixedRecRef>* Find(std::string_view upperPath) const;

 private:
  const TRVXSeek* engine_;
  std::size_t size_;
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
