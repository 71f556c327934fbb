#include "host/Unbreakable.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <utility>

namespace tolvane {

namespace {

std::atomic<int> partsUnderWay{0};
std::atomic<bool> ending{false};
thread_local int partsOfThisThread = 0;

// The summary of the run under way; the mutex keeps a run from ending its summary's life while a
// forced end writes it.
std::mutex summaryMutex;
std::function<void()>* summary = nullptr;

}  // namespace

TUnbreakable::TUnbreakable() {
  if (partsOfThisThread++ > 0) {
    partsUnderWay.fetch_add(1);
    return;
  }
  // Announced first, looked at the end second (and the end the other way round): either the end
  // sees this part, or this part sees the end.
  partsUnderWay.fetch_add(1);
  if (!ending.load()) return;
  partsUnderWay.fetch_sub(1);
  for (;;) pause();  // the program ends in a moment
}

TUnbreakable::~TUnbreakable() {
  --partsOfThisThread;
  partsUnderWay.fetch_sub(1);
}

TEndingSummary::TEndingSummary(std::function<void()> write) {
  const std::lock_guard lock(summaryMutex);
  previous_ = summary;
  mine_ = new std::function<void()>(std::move(write));
  summary = mine_;
}

TEndingSummary::~TEndingSummary() { Dismiss(); }

void TEndingSummary::Dismiss() {
  const std::lock_guard lock(summaryMutex);
  if (!mine_) return;
  if (summary == mine_) summary = previous_;
  delete mine_;
  mine_ = nullptr;
}

bool EndBetweenParts(const std::function<void()>& atEnd) {
  const std::lock_guard lock(summaryMutex);
  if (!summary) return false;
  ending.store(true);
  while (partsUnderWay.load() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  atEnd();
  (*summary)();
  return true;
}

}  // namespace tolvane
