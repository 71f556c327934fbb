#pragma once
// The run's instances by their pane line, for the result window's code view, packed one after
// another into one buffer. A map of instance views kept five small heap blocks per instance,
// spread between the pane's lines: a million instances held a quarter of a gigabyte, and once
// freed the pages could not go back to the system because the pane's lines sat on each of them.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "host/InstanceView.h"

namespace tolvane::app {

class TInstanceStore {
 public:
  // Keeps the instance of a pane line (a later one for the same line takes its place).
  void Put(int line, const TInstanceView& instance);
  std::optional<TInstanceView> Get(int line) const;
  std::size_t Size() const { return index_.size(); }
  // Forgets every instance and frees the buffer.
  void Clear();

 private:
  struct TEntry {
    int line;
    std::size_t at;  // where its bytes start in packed_
  };
  std::vector<TEntry> index_;  // in line order: lines only grow during a run
  std::string packed_;
};

}  // namespace tolvane::app
