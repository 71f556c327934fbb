/*
 * Puts itself in front of the installed sink for as long as it lives, counts what passes through,
 * and turns those counts into an exit code after the search.
 */
#include "cli/RunTally.h"

#include "cli/CliCommand.h"

namespace tolvane::cli {

TRunTally::TRunTally(std::FILE* err) : err_(err), next_(InstanceSink()) { SetInstanceSink(this); }

// Reinstalls the sink found at construction, so sinks stacked on one another must be destroyed in
// reverse order.
TRunTally::~TRunTally() { SetInstanceSink(next_); }

void TRunTally::Instance(const TInstanceReport& report) {
  ++found_;
  if (!report.Reason.empty()) {
    ++notFixed_;
    // In full: the pane's line is cut at 255 characters, and the path is what makes it long.
    std::fflush(stdout);
    std::fprintf(err_, "tolvane: %.*s: not fixed: %.*s\n", static_cast<int>(report.DosPath.size()),
                 report.DosPath.data(), static_cast<int>(report.Reason.size()), report.Reason.data());
    std::fflush(err_);
  }
  if (next_) next_->Instance(report);
}

void TRunTally::Summary(const TRunSummary& summary) {
  summary_ = summary;
  summary_->NotFixedInstances = notFixed_;
  if (notFixed_ > 0) {
    std::fflush(stdout);
    std::fprintf(err_, "tolvane: %d instance(s) not fixed (the reasons above)\n", notFixed_);
    std::fflush(err_);
  }
  if (next_) next_->Summary(*summary_);
}

void TRunTally::Unreadable(const TUnreadableReport& report) {
  if (next_) next_->Unreadable(report);
}

int TRunTally::ExitCode() const {
  // Failures outrank finds: 5 found with 1 not fixed gives kExitError.
  if (notFixed_ > 0) return kExitError;
  // Without a summary, the instances counted here decide.
  const int found = summary_ ? summary_->FoundInstances : found_;
  return found > 0 ? kExitOk : kExitNoneFound;
}

}  // namespace tolvane::cli
