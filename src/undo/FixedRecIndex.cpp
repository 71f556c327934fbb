#include "undo/FixedRecIndex.h"

#include "engine/RVXSeek.h"

namespace tolvane {

namespace {
const TFixedRecIndex* activeIndex = nullptr;
}

TFixedRecIndex::TFixedRecIndex(const TRVXSeek& engine) : engine_(&engine), size_(engine.FixedRecList.size()) {
  for (const auto& item : engine.FixedRecList) byText_[item.Text].push_back({&item.Text, &item.Record});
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
