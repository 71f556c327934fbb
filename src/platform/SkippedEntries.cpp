/*
 * Keeps one process-wide collection that listings on several threads add to and the counting calls
 * read. A TSkipCount empties it, then publishes its address in an atomic pointer; its destructor
 * sets the pointer back to null, which turns later reports into no-ops. The pointer says whether
 * to collect, the lock guards what was collected.
 */
#include "platform/SkippedEntries.h"

#include <atomic>
#include <mutex>
#include <unordered_set>

namespace tolvane::dos {
namespace {

struct TCollected {
  std::mutex lock;
  std::unordered_set<std::string> seen;
  std::vector<TSkippedEntry> entries;
};

// Workers of a scan on several jobs list directories too.
std::atomic<TCollected*> collecting{nullptr};

// A static outlives the TSkipCount, so a thread that loaded the pointer just before it was cleared
// still locks a live object.
TCollected& Collected() {
  static TCollected collected;
  return collected;
}

}  // namespace

TSkipCount::TSkipCount() {
  TCollected& collected = Collected();
  {
    std::lock_guard guard(collected.lock);
    collected.seen.clear();
    collected.entries.clear();
  }
  collecting.store(&collected);
}

TSkipCount::~TSkipCount() { collecting.store(nullptr); }

std::vector<TSkippedEntry> TSkipCount::Entries() const {
  TCollected& collected = Collected();
  std::lock_guard guard(collected.lock);
  return collected.entries;
}

std::size_t TSkipCount::Count(TSkipReason reason) const {
  TCollected& collected = Collected();
  std::lock_guard guard(collected.lock);
  std::size_t count = 0;
  for (const TSkippedEntry& entry : collected.entries) count += entry.Reason == reason ? 1 : 0;
  return count;
}

std::size_t TSkipCount::Total() const {
  TCollected& collected = Collected();
  std::lock_guard guard(collected.lock);
  return collected.entries.size();
}

std::size_t SkippedSoFar(TSkipReason reason) {
  TCollected* collected = collecting.load();
  if (collected == nullptr) return 0;
  std::lock_guard guard(collected->lock);
  std::size_t count = 0;
  for (const TSkippedEntry& entry : collected->entries) count += entry.Reason == reason ? 1 : 0;
  return count;
}

// Relaxed is enough for a hint: NoteSkipped loads the pointer again before using it.
bool CountingSkipped() { return collecting.load(std::memory_order_relaxed) != nullptr; }

void NoteSkipped(TSkipReason reason, std::string hostPath) {
  TCollected* collected = collecting.load();
  if (collected == nullptr) return;
  std::lock_guard guard(collected->lock);
  // The path alone decides: reported again with another reason, it keeps the first.
  if (collected->seen.insert(hostPath).second) collected->entries.push_back({reason, std::move(hostPath)});
}

}  // namespace tolvane::dos
