#pragma once
// The parts of a run that a forced end must not cut: a log entry, and a file from the moment it
// is made writable until it is put back and closed. A forced end (the command line's repeated
// Ctrl-C after a grace period) waits until none is under way, and none starts after it. It also
// writes the run's summary, which the run installs for its length.
#include <functional>

namespace tolvane {

class TUnbreakable {
 public:
  // Once an end has begun, a part that would start waits for the end instead (parts nested in
  // one that is under way go on).
  TUnbreakable();
  ~TUnbreakable();
  TUnbreakable(const TUnbreakable&) = delete;
  TUnbreakable& operator=(const TUnbreakable&) = delete;
};

// The run's summary lines as they stand, for a forced end.
class TEndingSummary {
 public:
  explicit TEndingSummary(std::function<void()> write);
  ~TEndingSummary();
  // Before the run writes its summary itself: a forced end then writes none.
  void Dismiss();
  TEndingSummary(const TEndingSummary&) = delete;
  TEndingSummary& operator=(const TEndingSummary&) = delete;

 private:
  std::function<void()>* previous_;
  std::function<void()>* mine_;
};

// For a forced end, on a thread of its own: false when no run is under way (nothing is then
// done). Otherwise waits until no part is under way and none can start, calls atEnd, writes the
// run's summary and returns true; the caller ends the program right after it.
bool EndBetweenParts(const std::function<void()>& atEnd);

}  // namespace tolvane
