#pragma once
// What a scan or fix run came to, for its exit code: the run's summary and the instances it could
// not fix for a reason of their own (a path the fix log cannot name whole). Installed for the run
// of every search command, it hands each instance and the summary on to the sink installed before
// it (--json), and tells each reason on standard error in full.
#include <cstdio>
#include <optional>

#include "host/InstanceSink.h"

namespace tolvane::cli {

class TRunTally final : public IInstanceSink {
 public:
  explicit TRunTally(std::FILE* err = stderr);
  ~TRunTally() override;
  TRunTally(const TRunTally&) = delete;
  TRunTally& operator=(const TRunTally&) = delete;

  void Instance(const TInstanceReport& report) override;
  void Summary(const TRunSummary& summary) override;
  void Unreadable(const TUnreadableReport& report) override;

  // Instances the run left unfixed for a reason it told.
  int NotFixed() const { return notFixed_; }
  // kExitOk when the run found an instance, kExitNoneFound when it found none, kExitError when an
  // instance could not be fixed for a reason of its own (whatever else it found).
  int ExitCode() const;

 private:
  std::FILE* err_;
  IInstanceSink* next_;
  std::optional<TRunSummary> summary_;
  int found_ = 0;
  int notFixed_ = 0;
};

}  // namespace tolvane::cli
