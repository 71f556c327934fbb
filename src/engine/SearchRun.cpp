#include "engine/SearchRun.h"

#include <optional>

#include "engine/FileTargetGroups.h"
#include "engine/ListAhead.h"
#include "engine/ParallelScan.h"
#include "engine/RVXSeek.h"
#include "engine/Run.h"
#include "engine/ScanFile.h"
#include "engine/SchemeIndex.h"
#include "engine/Unreadable.h"
#include "engine/Walk.h"
#include "fixlog/LogLock.h"
#include "fixlog/LogReadBack.h"
#include "fixlog/LogTarget.h"
#include "fixlog/ModeJournal.h"
#include "fixlog/OutputSlot.h"
#include "fixlog/OutputTail.h"
#include "fixlog/RunLock.h"
#include "host/Feedback.h"
#include "host/Host.h"
#include "host/InstanceSink.h"
#include "host/PaneRecorder.h"
#include "host/Unbreakable.h"
#include "patterns/PatternFile.h"
#include "text/Errors.h"

namespace tolvane {

namespace {

// Enter answers No (DefaultAnswerOf): deleting the log also deletes the undo history, so it takes
// a deliberate Yes; the question says so.
constexpr std::string_view kLogQuestion =
    "If you overwrite log file ,you CAN NOT restore previous repairs. Would you like to continue?\n"
    "Yes deletes the old log; No (the default) keeps it and adds to it; Cancel ends the command.";

void AddSummaryLines(const TRun& run) {
  const TRVXSeek& seek = run.CurrentSeek;
  const bool dryRun = run.Options.DryRunIf && seek.FixRun;
  AddMessage("%d File(s) Searched %d instance(s) found in %d File(s)",
             {seek.SearchedFiles, seek.FoundInstances, seek.FoundFiles});
  AddMessage("               %d instance(s) modified in %d File(s)", {seek.ModifiedInstances, seek.ModifiedFiles});
  // Only when there were any: a run that could not read part of its target says so at its end.
  if (seek.UnreadableFiles > 0 || seek.UnreadableDirectories > 0)
    AddMessage("               %d File(s) and %d Directory(ies) could not be read, not searched",
               {seek.UnreadableFiles, seek.UnreadableDirectories});
  if (dryRun)
    AddMessage("Dry run: %d instance(s) would be fixed; no file, backup, log or COPYFILE.BAT was written",
               {seek.WouldFixInstances});
  if (IInstanceSink* sink = InstanceSink())
    sink->Summary({.SearchedFiles = seek.SearchedFiles,
                   .FoundFiles = seek.FoundFiles,
                   .FoundInstances = seek.FoundInstances,
                   .ModifiedInstances = seek.ModifiedInstances,
                   .ModifiedFiles = seek.ModifiedFiles,
                   .DryRun = dryRun,
                   .WouldFixInstances = seek.WouldFixInstances,
                   .UnreadableFiles = seek.UnreadableFiles,
                   .UnreadableDirectories = seek.UnreadableDirectories});
}

// True for Yes: a new log is started (once this run holds the log; a log that cannot be emptied
// is appended to). No appends, Cancel ends the command silently. Asked only when there is a log
// to lose.
bool AskNewLog(const TMainState& state) {
  if (!state.OverWriteRecFileIf || !dos::FileExists(state.LogFile)) return false;
  switch (Host().MessageBox(TQuestionId::LogQuestion, TMsgKind::Warning, kLogQuestion,
                            TMsgButton::Yes | TMsgButton::No | TMsgButton::Cancel)) {
    case TMsgButton::Yes: return true;
    case TMsgButton::No: return false;
    default: Abort();
  }
}

// The log and, for Fix, COPYFILE.BAT open for appending, held for this run alone, with what a
// killed run left half-written at their ends cut back.
void OpenRunOutputs(const TMainState& state, bool fix, bool newLog, const std::string& batchFolder) {
  OpenOutput(LogSlot, state.LogFile);
  HoldLogForRun(LogSlot);
  if (newLog && LogSlot.Handle != dos::kNoHandle) TakeBackTo(LogSlot, 0);
  // Read through under the lock, as it stands now: fixes logged in a log Undo refuses would be
  // beyond its reach. (A Scan's entries hold no fix: its log is only appended to.)
  if (const std::optional<TLogFault> fault = fix ? FindLogFault(LogSlot.Handle, LogSlot.End) : std::nullopt) {
    const std::string path = LogSlot.Path;
    CloseOutput(LogSlot);
    RaiseUserError("%s", {LogFaultMessage(path, *fault)});
  }
  CutPartialEntry(LogSlot);
  if (fix) {
    OpenOutput(BatchSlot, (batchFolder.empty() ? OutputHome() : batchFolder) + "\\COPYFILE.BAT");
    CutPartialLine(BatchSlot);
  }
}

// Closes the log; for Fix, tells about deferred copies written in this run, then closes the batch.
void CloseRunOutputs(bool fix, const std::string& batchFolder) {
  CloseOutput(LogSlot);
  if (!fix) return;
  if (BatchSlot.Written) {
    const std::string notice = Format("Undirectly modify used,please run \"%s\\COPYFILE.BAT\"",
                                      {batchFolder.empty() ? OutputHome() : batchFolder});
    AddMessage("%s", {notice});
    Host().MessageBox(TQuestionId::CopyFileNotice, TMsgKind::Confirm, notice, static_cast<TMsgButtons>(TMsgButton::OK));
  }
  CloseOutput(BatchSlot);
}

}  // namespace

namespace {

// The pattern set stays as loaded for the whole walk: its scheme index is built once.
class TRunIndexScope {
 public:
  explicit TRunIndexScope(TRVXSeek& seek) : seek_(seek), index_(seek) { seek_.RunIndex = &index_; }
  ~TRunIndexScope() { seek_.RunIndex = nullptr; }
  TRunIndexScope(const TRunIndexScope&) = delete;
  TRunIndexScope& operator=(const TRunIndexScope&) = delete;

 private:
  TRVXSeek& seek_;
  const TSchemeIndex index_;
};

}  // namespace

void SearchFiles(const std::vector<std::string>& targets, TRun& run, std::vector<TCountedList>* counted) {
  TRVXSeek& seek = run.CurrentSeek;
  seek.ZeroCounters();
  const TRunIndexScope index(seek);
  TVisitOnce once(targets.size());
  const TWalkCallback selection = once.Select(ExecutableSelection(run.Options.AllFilesIf));
  TEndingSummary ending([&run] { AddSummaryLines(run); });
  TFileTargetGroups groups(targets);  // listed now, not when the count listed
  const TUnreadCallback unread = [&run](TUnreadableKind kind, const std::string& path, const std::string& reason) {
    if (kind == TUnreadableKind::Directory)
      ReportUnreadableDirectory(run, path, reason);
    else
      ReportUnreadableFile(run, path, reason);
  };
  try {
    for (std::size_t i = 0; i < targets.size(); ++i) {
      const TFileTargetGroups::TUse grouped(groups, i);
      // Workers scan ahead when --jobs asks for them.
      const TScanAhead ahead(targets[i], run, counted != nullptr ? &(*counted)[i] : nullptr);
      const TWalkDepth depth = DepthOf(targets[i], run.Options.FileTargetsAloneIf);
      // Each walk starts with Stop cleared. On one thread the walk opens the files it scans.
      if (TScanAhead::Wanted(run))
        WalkFiles(targets[i], ahead.Action(), selection, depth, unread);
      else
        WalkFilesOpening(targets[i], ScanOpenedEntry(run), selection, depth, unread);
      if (StopFlag.load()) break;
    }
  } catch (...) {
    ending.Dismiss();
    AddSummaryLines(run);
    throw;
  }
  ending.Dismiss();
  AddSummaryLines(run);
}

void SearchFiles(const std::string& target, TRun& run, TCountedList* counted) {
  std::vector<TCountedList> lists;
  if (counted != nullptr) lists.push_back(std::move(*counted));
  SearchFiles({target}, run, counted != nullptr ? &lists : nullptr);
}

void RunSearch(TMainState& state, const std::vector<std::string>& targets, bool fix, const std::string& patternFile,
               const TPaneRecorder& pane, const TRunOptions& options) {
  TRVXSeek& seek = *state.Seek;
  TRun run(seek, options);
  // A log the run could not keep, or one that would take over a file the user needs, ends the
  // command before the walk.
  if (!(fix && options.DryRunIf)) CheckLogTarget(state.LogFile, {}, TLogLook::Place);
  run.Options.AllFilesIf = !state.OnlyExecIf;
  GaugeStart(-1);  // the counting pass leaves the bar alone
  seek.FixIf = fix;
  seek.AskIf = fix;
  seek.FixRun = fix;
  seek.BackUpIf = state.BackUpIf;

  std::int64_t fileCount = 0;
  std::int64_t totalKB = 0;
  // Workers that scan ahead take their files from the count (kept only for them), per target.
  std::vector<TCountedList> counted(targets.size());
  std::vector<TCountedList>* keep = TScanAhead::Wanted(run) ? &counted : nullptr;
  TVisitOnce countedOnce(targets.size());  // the search walk counts its own visits
  const TWalkCallback counting = countedOnce.Select(ExecutableSelection(run.Options.AllFilesIf));
  TFileTargetGroups groups(targets);
  for (std::size_t i = 0; i < targets.size(); ++i) {
    std::int64_t files = 0;
    std::int64_t kilobytes = 0;
    bool complete = false;
    {
      const TFileTargetGroups::TUse grouped(groups, i);
      const TWalkDepth depth = DepthOf(targets[i], run.Options.FileTargetsAloneIf);
      // Threads list the tree just ahead of the count when workers will scan it (a group's
      // targets list each folder once already; a file alone has no tree).
      std::optional<TListAhead> listing;
      if (const int threads = TScanAhead::CountListThreads(run);
          threads > 0 && !groups.Grouped(i) && depth == TWalkDepth::Below)
        listing.emplace(targets[i], threads);
      complete = CountFiles(
          targets[i], files, kilobytes, counting, keep != nullptr ? &counted[i] : nullptr,
          [&run](std::string_view name) { return ExecutableName(name, run.Options.AllFilesIf); }, depth);
    }
    if (!complete) return;
    fileCount += files;
    totalKB += kilobytes;
  }
  AddMessage("Count %d file(s),%f MB are scanning", {fileCount, static_cast<double>(totalKB) / 1024.0});

  LoadPatterns(seek, patternFile);
  // A scan without a log asks nothing about one; a dry run asks as a Fix does, then opens nothing.
  const bool noLog = !fix && run.Options.NoLogIf;
  const bool newLog = !noLog && AskNewLog(state);
  const bool logs = !noLog && !(fix && run.Options.DryRunIf);

  // A Fix writes beside the files (marks, backups, copies, COPYFILE.BAT): one run at a time per
  // drive, taken before the log, as Undo takes them.
  std::optional<TRunLock> runLock;
  if (fix && !run.Options.DryRunIf) {
    std::vector<std::string> written = targets;
    written.push_back(OutputHome());
    runLock.emplace(written);
  }
  // What a killed run left of modes and times is put back before any file is looked at again.
  std::optional<TJournalScope> journal;
  if (runLock) journal.emplace(OutputHome() + "\\" + std::string(kModeJournalName));
  try {
    GaugeStart(totalKB);
    if (logs) OpenRunOutputs(state, fix, newLog, run.Options.BatchFolder);
    SearchFiles(targets, run, keep);
  } catch (...) {
    CloseRunOutputs(fix, run.Options.BatchFolder);
    throw;
  }
  CloseRunOutputs(fix, run.Options.BatchFolder);
  Host().ShowResult(pane.Lines());
}

void RunSearch(TMainState& state, const std::string& target, bool fix, const std::string& patternFile,
               const TPaneRecorder& pane, const TRunOptions& options) {
  RunSearch(state, std::vector<std::string>{target}, fix, patternFile, pane, options);
}

}  // namespace tolvane
