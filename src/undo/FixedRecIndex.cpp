#include "undo/FixedRecIndex.h"

#include <algorithm>

#include "engine/RVXSeek.h"
#include "text/Text.h"

namespace tolvane {

namespace {
const TFixedRecIndex* activeIndex = nullptr;
}

TFixedRecIndex::TFixedRecIndex(const TRVXSeek& engine, const std::vector<TCopyPair>& copies)
    : engine_(&engine), size_(engine.FixedRecList.size()) {
  std::size_t order = 0;
  for (const auto& item : engine.FixedRecList) {
    const std::string& spelling = item.Spelling.empty() ? item.Text : item.Spelling;
    byText_[item.Text].push_back({&item.Text, &item.Record, &spelling, order++});
  }
  for (const TCopyPair& pair : copies) {
    const auto copy = byText_.find(UpperCase(pair.Copy));
    if (copy == byText_.end()) continue;
    const std::vector<TFixedRecRef> entries = copy->second;
    const std::string& upper = names_.emplace_back(UpperCase(pair.Original));
    const std::string& spelling = names_.emplace_back(pair.Original);
    std::vector<TFixedRecRef>& target = byText_[upper];
    for (const TFixedRecRef& ref : entries) target.push_back({&upper, ref.Record, &spelling, ref.Order, true});
    // The file's own entries and its copies' are treated in log order.
    std::stable_sort(target.begin(), target.end(),
                     [](const TFixedRecRef& a, const TFixedRecRef& b) { return a.Order < b.Order; });
  }
}

const std::vector<TFixedRecRef>* TFixedRecIndex::Find(std::string_view upperPath) const {
  const auto found = byText_.find(upperPath);
  return found == byText_.end() ? nullptr : &found->second;
}

TActiveIndexGuard::TActiveIndexGuard(const TFixedRecIndex& index) : previous_(activeIndex) { activeIndex = &index; }
TActiveIndexGuard::~TActiveIndexGuard() { activeIndex = previous_; }

const TFixedRecIndex* ActiveIndexFor(const TRVXSeek& engine) {
  if (activeIndex && &activeIndex->Engine() == &engine && activeIndex->Size() == engine.FixedRecList.size())
    return activeIndex;
  return nullptr;
}

}  // namespace tolvane
