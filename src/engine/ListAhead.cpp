#include "engine/ListAhead.h"

#include <algorithm>

#include "text/Text.h"

namespace tolvane {

namespace {

// The entries held for the walk at most: the threads wait when they are this far ahead.
constexpr std::size_t kHoldAtMost = 1 << 14;

}  // namespace

TListAhead::TListAhead(const std::string& target, int threads, const std::string& freshName)
    : mask_(SplitTarget(target).Mask), freshName_(UpperCase(freshName)), previous_(WalkLister) {
  const std::string root = SplitTarget(target).Directory;
  // The slot goes in along with the queue entry: Work passes by a queued path that has none.
  slots_[root];
  queue_.push_back(root);
  for (int k = 0; k < std::max(1, threads); ++k) threads_.emplace_back([this] { Work(); });
  WalkLister = this;
}

TListAhead::~TListAhead() {
  WalkLister = previous_;
  {
    std::lock_guard<std::mutex> guard(lock_);
    cancel_ = true;
  }
  work_.notify_all();
  // A thread in the middle of a directory finishes it before it sees cancel_, so the join can last
  // that long.
  for (std::thread& thread : threads_) thread.join();
}

void TListAhead::Work() {
  std::unique_lock<std::mutex> guard(lock_);
  for (;;) {
    work_.wait(guard, [&] { return cancel_ || (!queue_.empty() && held_ < kHoldAtMost); });
    if (cancel_) return;
    const std::string directory = std::move(queue_.front());
    queue_.pop_front();
    const auto it = slots_.find(directory);
    if (it == slots_.end() || it->second.State != TState::Queued) continue;  // the walk has it
    TSlot& slot = it->second;  // kept while it is listed: the walk waits, erases nothing
    slot.State = TState::Listing;
    guard.unlock();
    std::vector<dos::TFileEntry> subdirectories;  // from the same reading of the folder
    TListFault fault;
    std::vector<dos::TFileEntry> files = ListFilesAndSubdirectories(directory, mask_, subdirectories, fault);
    const bool fresh = !freshName_.empty() && std::any_of(files.begin(), files.end(), [&](const dos::TFileEntry& e) {
      return SameText(e.Name, freshName_);  // asked of every entry: no upper-cased copy
    });
    guard.lock();
    held_ += files.size() + subdirectories.size();
    slot.Files = std::move(files);
    slot.Subdirectories = std::move(subdirectories);
    slot.Fresh = fresh;
    slot.Fault = std::move(fault);
    slot.State = TState::Listed;
    Queue(directory, slot.Subdirectories);
    listed_.notify_all();
  }
}

void TListAhead::Queue(const std::string& directory, const std::vector<dos::TFileEntry>& subdirectories) {
  // Pushed to the front in reverse: A, B, C go in as C, B, A, so A is taken first.
  for (auto entry = subdirectories.rbegin(); entry != subdirectories.rend(); ++entry) {
    std::string path = directory + entry->Name + "\\";
    slots_[path];
    queue_.push_front(std::move(path));
  }
  if (!subdirectories.empty()) work_.notify_all();
}

TListAhead::TSlot& TListAhead::Settled(const std::string& directory, std::unique_lock<std::mutex>& guard) {
  TSlot& slot = slots_[directory];
  listed_.wait(guard, [&] { return slot.State != TState::Listing; });
  return slot;
}

void TListAhead::Release(std::size_t entries) {
  // Only crossing the limit wakes the threads: from 16390 entries, a release of 10 leaves 16380,
  // below 16384.
  const bool wasFull = held_ >= kHoldAtMost;
  held_ -= entries;
  if (wasFull && held_ < kHoldAtMost) work_.notify_all();
}

std::vector<dos::TFileEntry> TListAhead::Files(const std::string& directory, const std::string& mask,
                                               TListFault& fault) {
  // The walk's own listing: its fault is this thread's.
  const auto listNow = [&] {
    std::vector<dos::TFileEntry> files = ListFiles(directory, mask);
    fault = LastListFault();
    return files;
  };
  if (mask != mask_) return listNow();
  std::unique_lock<std::mutex> guard(lock_);
  TSlot& slot = Settled(directory, guard);
  if (slot.State == TState::Listed && !slot.FilesTaken) {
    slot.FilesTaken = true;
    std::vector<dos::TFileEntry> files = std::move(slot.Files);
    Release(files.size());
    if (!slot.Fresh) {
      fault = std::move(slot.Fault);
      return files;
    }
  } else if (slot.State == TState::Queued) {
    slot.State = TState::Walk;  // no thread has started it: the walk lists it now
  }
  guard.unlock();
  return listNow();
}

std::vector<dos::TFileEntry> TListAhead::Subdirectories(const std::string& directory) {
  std::unique_lock<std::mutex> guard(lock_);
  TSlot& slot = Settled(directory, guard);
  if (slot.State == TState::Listed) {
    std::vector<dos::TFileEntry> subdirectories = std::move(slot.Subdirectories);
    // Files the walk never took still count in held_, so they are given back here too.
    Release(subdirectories.size() + (slot.FilesTaken ? 0 : slot.Files.size()));
    slots_.erase(directory);
    return subdirectories;
  }
  slots_.erase(directory);  // a thread that comes to it later passes it by
  guard.unlock();
  std::vector<dos::TFileEntry> subdirectories = ListSubdirectories(directory);
  guard.lock();
  Queue(directory, subdirectories);
  return subdirectories;
}

}  // namespace tolvane
