#pragma once
// A run's instances as data, for front ends that print them for programs (the command line's
// --json): beside its pane line, every instance a run finds, fixes, skips or restores is handed
// to the installed sink, and so is the run's summary. Without a sink nothing is built.
#include <cstdint>
#include <string_view>

namespace tolvane {

// What happened to an instance.
enum class TInstanceOutcome {
  Found,             // Scan, Deep Scan, or a record that only reports
  Fixed,             // Fix wrote the replacement
  Skipped,           // Fix left it as it was (declined, in use, refused)
  WouldFix,          // a dry run: Fix would write the replacement
  Restored,          // Undo wrote the old bytes back
  AlreadyRestored,   // Undo: the file no longer holds what the fix wrote
  NothingToRestore,  // Undo: the log entry holds no bytes to compare or write
};

std::string_view OutcomeName(TInstanceOutcome outcome);

struct TInstanceReport {
  TInstanceOutcome Outcome = TInstanceOutcome::Found;
  std::string_view DosPath;  // the path the run used (on the indirect route, the copy's)
  std::int64_t Offset = -1;  // file offset of the instance itself
  std::int64_t Window = -1;  // where the pane's and the log's window starts; -1: none
  int Count = 0;             // the run's instances so far, this one included (Scan, Fix)
  bool HasRecord = false;    // Undo knows no record
  int RecordNumber = 0;      // the match record's number word
  std::string_view RecordName;
  std::string_view Matched;      // the bytes the instance covers, as they were found
  std::string_view Replacement;  // the bytes a fix writes there (Undo: the bytes it writes back)
  // Why a fix left the instance as it was, in full, when the instance itself stood in its way
  // (a path the fix log cannot name whole); empty otherwise (declined, or a Scan).
  std::string_view Reason;
};

// What the search walk could not read (the pane's "not searched" lines).
enum class TUnreadableKind { File, Directory };
struct TUnreadableReport {
  TUnreadableKind Kind = TUnreadableKind::File;
  std::string_view DosPath;  // a directory's ends with its backslash
  std::string_view Reason;   // the system's ("Access denied", "I/O error", "File not found")
  std::int64_t ReadTo = -1;  // a file whose read failed after this many bytes; -1: none read
};

// The run's counters, as its summary lines (or Undo's) give them.
struct TRunSummary {
  std::int32_t SearchedFiles = 0;
  std::int32_t FoundFiles = 0;
  std::int32_t FoundInstances = 0;
  std::int32_t ModifiedInstances = 0;  // Undo: restored
  std::int32_t ModifiedFiles = 0;
  bool DryRun = false;
  std::int32_t WouldFixInstances = 0;  // a dry run
  // Instances a fix left as they were for a reason of their own (TInstanceReport::Reason), as the
  // sinks counted them; the run itself leaves it 0.
  std::int32_t NotFixedInstances = 0;
  // Files and directories the walk could not read (TUnreadableReport).
  std::int32_t UnreadableFiles = 0;
  std::int32_t UnreadableDirectories = 0;
};

class IInstanceSink {
 public:
  virtual ~IInstanceSink() = default;
  virtual void Instance(const TInstanceReport& report) = 0;
  virtual void Summary(const TRunSummary& summary) = 0;
  // Before the summary; a sink that names no such entry leaves it.
  virtual void Unreadable(const TUnreadableReport&) {}
};

// The installed sink, or null.
IInstanceSink* InstanceSink();
void SetInstanceSink(IInstanceSink* sink);

// Installs a sink for the lifetime of the guard, then puts the previous one back.
class TInstanceSinkGuard {
 public:
  explicit TInstanceSinkGuard(IInstanceSink& sink) : previous_(InstanceSink()) { SetInstanceSink(&sink); }
  ~TInstanceSinkGuard() { SetInstanceSink(previous_); }
  TInstanceSinkGuard(const TInstanceSinkGuard&) = delete;
  TInstanceSinkGuard& operator=(const TInstanceSinkGuard&) = delete;

 private:
  IInstanceSink* previous_;
};

}  // namespace tolvane
