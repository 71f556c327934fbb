#pragma once
// A sweep over the fault points of a command: the nth open, create, read or write made to fail,
// for n = 1, 2, ... until the command no longer reaches the nth operation of the kind.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>

#include "platform/DosFs.h"

namespace tolvane::test {

struct TFaultKind {
  dos::TFaultOp op;
  int error;
  const char* name;
};

inline constexpr TFaultKind kFaultKinds[] = {
    {dos::TFaultOp::Open, EACCES, "open"},
    {dos::TFaultOp::Create, ENOSPC, "create"},
    {dos::TFaultOp::Read, EIO, "read"},
    {dos::TFaultOp::Write, ENOSPC, "write"},
};

// More operations than any command here makes: a sweep that reaches it has not ended.
inline constexpr int kSweepLimit = 400;

// One fault point: Arm() before the command under test, Disarm() right after it.
class TFaultPoint {
 public:
  TFaultPoint(const TFaultKind& kind, int n) : kind_(kind), n_(n) {}
  void Arm() const { dos::InjectFault(kind_.op, n_, kind_.error); }
  void Disarm() {
    reached_ = !dos::FaultPending();
    dos::ClearFaults();
  }
  bool Reached() const { return reached_; }

 private:
  TFaultKind kind_;
  int n_;
  bool reached_ = false;
};

// Runs attempt for n = 1, 2, ..., each time with the nth operation of the kind failing, until the
// command no longer reaches the nth operation. Returns the fault points that fired.
inline int Sweep(const TFaultKind& kind, const std::function<void(TFaultPoint& point)>& attempt) {
  for (int n = 1; n <= kSweepLimit; ++n) {
    SCOPED_TRACE(std::string(kind.name) + " fault at operation " + std::to_string(n));
    TFaultPoint point(kind, n);
    attempt(point);
    dos::ClearFaults();
    if (!point.Reached()) return n - 1;
    if (::testing::Test::HasFailure()) return n;
  }
  ADD_FAILURE() << "the sweep did not end";
  return kSweepLimit;
}

}  // namespace tolvane::test
