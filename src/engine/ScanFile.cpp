#include "engine/ScanFile.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/FastScan.h"
#include "engine/FileScan.h"
#include "engine/FindHit.h"
#include "engine/Fix.h"
#include "engine/HexText.h"
#include "engine/RVXSeek.h"
#include "engine/Run.h"
#include "engine/ScanCore.h"
#include "engine/ScanSteps.h"
#include "engine/SchemeIndex.h"
#include "engine/Unreadable.h"
#include "fixlog/HeadLine.h"
#include "fixlog/LogHit.h"
#include "fixlog/ModeJournal.h"
#include "fixlog/OutputSlot.h"
#include "host/Feedback.h"
#include "host/Host.h"
#include "host/InstanceSink.h"
#include "patterns/TMMatch.h"
#include "text/Text.h"

namespace tolvane {

namespace {

// The fixed window as the log shows it, worked out on a copy: the file is not touched yet.
std::string ReplacementText(const TFileScan& scan, int hit, int start) {
  std::uint8_t window[kScanBufferSize];
  const int available = scan.Filled - start;
  std::copy(scan.Buffer + start, scan.Buffer + scan.Filled, window);
  ApplyRepl(window, available, hit - start, *scan.Record, scan.Bindings);
  return HexText(window, hit - start + scan.Record->MatchLen, available);
}

// The entry goes to the log before the fix goes to the file: a run that is killed between the two
// leaves an entry for which Undo finds the old bytes and writes nothing, never a change that no
// log holds. A fix that then cannot be written takes its entry back.
TChangedRange FixAndLog(TFileScan& scan, int hit, int start, std::int64_t position, const std::string& found) {
  const std::string after = ReplacementText(scan, hit, start);
  const std::int64_t entryStart = OutputEnd(LogSlot);
  try {
    WriteHitEntry(scan.FileName, position, found, after, scan.Record->Name);
  } catch (...) {
    ShowHit(scan.FileName, position, false, scan.Seek->FoundInstances);
    // ScanFile puts the mode back only for a file that holds a fix; read-only may be off.
    if (!scan.Modified) dos::FileRestoreAttr(scan.Handle, scan.Entry);
    throw;
  }
  TChangedRange changed;
  try {
    changed = WriteFix(scan, hit);
  } catch (...) {
    TakeBackTo(LogSlot, entryStart);
    throw;
  }
  ShowHit(scan.FileName, position, true, scan.Seek->FoundInstances);
  return changed;
}

// A record whose replacement keeps every byte only reports: a Fix run neither asks about its
// hits nor backs up, writes or counts them as modified, since nothing would change.
bool WritesBytes(const TMMatch& record) {
  return std::any_of(record.ReplKinds.begin(), record.ReplKinds.end(), [](char kind) { return kind != ekAny; });
}

// Why the instance is left as it is, in full (the pane's line is cut at 255 characters; the reason
// comes first there, so a long path may be cut at the end of the line, the reason never).
std::string RefuseLongPath(const std::string& fileName, std::int64_t position, std::string_view name) {
  AddMessage("not fixed, the fix log can not name the whole path of file \"%s\"", {fileName});
  return "the fix log's head line (" + std::to_string(HeadLine(fileName, position, name).size()) +
         " characters) cannot hold the path whole (" + std::to_string(fileName.size()) +
         " characters) within 255, so Undo could not find the fix";
}

// An instance as data for the installed sink: the bytes the replacement covers as found, and as a
// fix writes them. Taken before the fix step changes the buffer; empty without a sink.
class TInstanceBytes {
 public:
  TInstanceBytes(const TFileScan& scan, int hit, bool always)
      : active_(always || InstanceSink() != nullptr), hit_(hit) {
    if (!active_) return;
    const TMMatch& record = *scan.Record;
    const int available = scan.Filled - hit;
    const int length = std::clamp(static_cast<int>(record.MatchLen), 0, available);
    matched_.assign(reinterpret_cast<const char*>(scan.Buffer + hit), static_cast<std::size_t>(length));
    // The replacement takes the variables a match at the hit itself binds.
    std::uint8_t window[kScanBufferSize];
    std::copy(scan.Buffer + hit, scan.Buffer + scan.Filled, window);
    TMatchState bound;
    FindMatch(window, available, record, bound);
    ApplyRepl(window, available, 0, record, bound);
    replacement_.assign(reinterpret_cast<const char*>(window), static_cast<std::size_t>(length));
  }

  // A dry run's line under the pane line: the bytes as they are and as a fix would write them.
  void ShowWouldFix() const {
    AddMessage("      old %s", {SpacedHex(matched_)});
    AddMessage("      new %s", {SpacedHex(replacement_)});
  }

  void Report(const TFileScan& scan, std::int64_t position, TInstanceOutcome outcome,
              std::string_view reason = {}) const {
    if (!active_ || !InstanceSink()) return;
    TInstanceReport report;
    report.Outcome = outcome;
    report.DosPath = scan.FileName;
    report.Offset = scan.Base + hit_;
    report.Window = position;
    report.Count = scan.Seek->FoundInstances;
    report.HasRecord = true;
    report.RecordNumber = scan.Record->Number;
    report.RecordName = scan.Record->Name;
    report.Matched = matched_;
    report.Replacement = replacement_;
    report.Reason = reason;
    InstanceSink()->Instance(report);
  }

 private:
  bool active_;
  int hit_;
  std::string matched_;
  std::string replacement_;
};

}  // namespace

// Counts the hit, shows and logs it, and in a Fix run lets the fix step change it.
static TChangedRange CountShowAndFix(TFileScan& scan, int hit) {
  TRVXSeek& seek = *scan.Seek;
  if (scan.Hits == 0) ++seek.FoundFiles;
  ++seek.FoundInstances;
  ++scan.Hits;
  const int start = WindowStart(hit);
  const std::int64_t position = scan.Base + start;
  const std::string found = HexText(scan.Buffer + start, kScanWindowBytes, scan.Filled - start);
  // Undo finds a fix only by its head line: a fix whose path the line cannot hold whole is not made.
  const std::string_view name = scan.Record->Name;
  const bool writes = WritesBytes(*scan.Record);
  const bool fixable = HeadLineFits(scan.FileName, position, name);
  const bool dryRun = scan.Run->Options.DryRunIf && seek.FixRun;
  const TInstanceBytes bytes(scan, hit, dryRun);
  std::string refused;
  if (writes && !fixable && (seek.AskIf || seek.FixIf)) refused = RefuseLongPath(scan.FileName, position, name);
  if (dryRun) {
    // The question as a Fix asks it; nothing is prepared, written or logged.
    const bool wouldFix = writes && fixable && AskFix(scan.FileName, position, found, seek);
    ShowHit(scan.FileName, position, false, seek.FoundInstances);
    if (wouldFix) {
      ++seek.WouldFixInstances;
      bytes.ShowWouldFix();
    }
    bytes.Report(scan, position,
                 wouldFix ? TInstanceOutcome::WouldFix
                 : writes ? TInstanceOutcome::Skipped
                          : TInstanceOutcome::Found,
                 refused);
    return {};
  }
  // Checked again after the question, which may have waited long: a file replaced or changed
  // meanwhile is not prepared, backed up or written.
  if (writes && fixable && !scan.Changed && AskFix(scan.FileName, position, found, seek) &&
      (scan.Prepared || StillAsScanned(scan, hit)) && PrepareForWrite(scan)) {
    scan.Prepared = true;
    // Read after PrepareForWrite: on the indirect route the log names the copy, whose name may
    // be longer.
    if (!HeadLineFits(scan.FileName, position, name)) {
      refused = RefuseLongPath(scan.FileName, position, name);
    } else if (StillAsScanned(scan, hit)) {
      const TChangedRange changed = FixAndLog(scan, hit, start, position, found);
      bytes.Report(scan, position, TInstanceOutcome::Fixed);
      return changed;
    }
  }
  if (scan.Run->Options.NoLogIf && !seek.FixRun)
    ShowHit(scan.FileName, position, false, seek.FoundInstances);  // a scan that keeps no log
  else
    LogHit(scan.FileName, position, found, "", scan.Record->Name, seek.FoundInstances);
  bytes.Report(scan, position, seek.FixRun && writes ? TInstanceOutcome::Skipped : TInstanceOutcome::Found, refused);
  return {};
}

namespace {

// The bytes shown past the end of the match, for the instructions that follow it.
constexpr int kViewTail = 32;

// The instance's bytes for a host that shows its code, taken before the fix step changes the
// buffer. The replacement takes the variables a match at the hit itself binds.
TInstanceView ViewOf(const TFileScan& scan, int hit) {
  const TMMatch& record = *scan.Record;
  TInstanceView view;
  const int start = WindowStart(hit);
  const int end = std::clamp(hit + static_cast<int>(record.MatchLen) + kViewTail, hit, scan.Filled);
  view.FileName = scan.FileName;
  view.Position = scan.Base + start;
  view.Hit = hit - start;
  view.MatchLen = record.MatchLen;
  view.Before.assign(scan.Buffer + start, scan.Buffer + end);
  view.RecordName = record.Name;
  view.Number = scan.Seek->FoundInstances + 1;
  std::vector<std::uint8_t> rest(scan.Buffer + hit, scan.Buffer + scan.Filled);
  TMatchState bound;
  if (FindMatch(rest.data(), static_cast<int>(rest.size()), record, bound) == 0) {
    view.After = view.Before;
    ApplyRepl(view.After.data(), static_cast<int>(view.After.size()), view.Hit, record, bound);
    if (view.After == view.Before) view.After.clear();  // a record that only reports
  }
  return view;
}

}  // namespace

TChangedRange TreatHit(TFileScan& scan, int hit) {
  if (!Host().WantsInstances()) return CountShowAndFix(scan, hit);
  TInstanceView view = ViewOf(scan, hit);
  Host().InstanceFound(view);
  const std::int32_t modified = scan.Seek->ModifiedInstances;
  const TChangedRange changed = CountShowAndFix(scan, hit);
  view.FileName = scan.FileName;
  view.Changed = scan.Seek->ModifiedInstances != modified;
  Host().InstanceShown(view);
  return changed;
}

namespace {

// The scan of a run: events, Stop, the file's status line and the bar, and every hit reported
// and, in a Fix run, fixed. The reference tells at every block; otherwise the feedback comes at
// the run's pace, and the file's last status line and the gauge are never skipped.
class TRunSink final : public TScanSink {
 public:
  TRunSink(bool everyBlock, TFeedbackPace& pace) : everyBlock_(everyBlock), pace_(pace) {}

  bool BeforeRead(const TFileScan&) override {
    due_ = everyBlock_ || pace_.Due();
    if (due_) ProcessMessages();
    return !StopFlag.load();
  }
  void AfterRead(const TFileScan& scan, bool last) override {
    // The status line and the bar show the same place: both are told at the same moments.
    if (!due_ && !last) return;
    GaugeShow(scan.Base / 1024);  // first: the status line that follows draws them together
    ShowFileStatus(scan);
  }
  TChangedRange Hit(TFileScan& scan, int hit) override { return TreatHit(scan, hit); }

 private:
  const bool everyBlock_;
  TFeedbackPace& pace_;
  bool due_ = false;
};

// The scan of a file outside a walk that built the run's index: the file builds its own (apart
// from ScanFile, whose every call would otherwise make room for one).
[[gnu::noinline]] void ScanWithOwnIndex(TFileScan& scan, TRVXSeek& seek, TScanSink& sink) {
  const TSchemeIndex own(seek);
  ScanWindows(scan, seek, seek.FixIf || seek.AskIf, &own, sink);
}

// Puts a changed file's attributes and time back (the time through the handle, so that closing
// does not overwrite it) and closes it; runs however the scan ended.
void FinishFile(TFileScan& scan) {
  if (scan.Modified) {
    ++scan.Seek->ModifiedFiles;
    // A file that someone else wrote since keeps the time of that write; one that is only no longer
    // at its path (a folder on the way swapped) is still as the fix step left it, and gets its own.
    const bool ownTime = !scan.Changed || (scan.Expected && dos::HandleState(scan.Handle) == scan.Expected);
    // Through the handle: the file written, whatever its path leads to by now.
    if (scan.Handle != dos::kNoHandle)
      dos::FileRestoreAttr(scan.Handle, scan.Entry);
    else
      dos::FileRestoreAttr(scan.FileName, scan.Entry);
    if (ownTime) dos::FileSetTime(scan.Handle, scan.Entry);
  }
  if (scan.Handle != dos::kNoHandle) dos::FileClose(scan.Handle);
  scan.Handle = dos::kNoHandle;
  if (scan.Prepared || scan.Writing) RunJournal.Done();
  scan.Writing.reset();
}

}  // namespace

namespace {

// The file name's room, handed from each file's scan to the next on the thread: a path is mostly
// longer than a string holds without an allocation of its own.
thread_local std::string spareFileName;

class TKeptFileName {
 public:
  explicit TKeptFileName(std::string& name) : name_(name) { name_ = std::move(spareFileName); }
  ~TKeptFileName() { spareFileName = std::move(name_); }
  TKeptFileName(const TKeptFileName&) = delete;
  TKeptFileName& operator=(const TKeptFileName&) = delete;

 private:
  std::string& name_;
};

}  // namespace

int ScanFile(const std::string& path, const dos::TFileEntry& entry, TRun& run, std::optional<dos::THandle> opened,
             std::int64_t sizeAtOpen) {
  TRVXSeek& seek = run.CurrentSeek;
  TFileScan scan;
  const TKeptFileName kept(scan.FileName);
  scan.FileName.assign(path);
  scan.Entry = entry;
  scan.Seek = &seek;
  scan.Run = &run;
  ++seek.SearchedFiles;
  scan.Handle = opened ? *opened : dos::FileOpen(path, dos::TOpenMode::Read);
  if (scan.Handle == dos::kNoHandle) {
    // Why the open failed: the walk's open says so until the next platform call of this thread.
    ReportUnreadableFile(run, path, dos::LastErrorText());
    return 0;
  }
  // The walk took the entry from the status of the handle it opened, unless it says otherwise.
  if (opened) scan.SizeAtOpen = sizeAtOpen >= 0 ? sizeAtOpen : entry.Size;
  try {
    // The reference searches every window; otherwise the run's index (or, outside a walk that
    // built one, the file's own) passes over those that cannot hit.
    const bool reference = run.Options.ScanMethod == TScanMethod::Blocks;
    const TSchemeIndex* index = reference ? nullptr : seek.RunIndex;
    TRunSink sink(reference, run.Pace);
    if (!reference && index == nullptr)
      ScanWithOwnIndex(scan, seek, sink);
    else
      ScanWindows(scan, seek, seek.FixIf || seek.AskIf, index, sink);
  } catch (...) {
    FinishFile(scan);
    throw;
  }
  FinishFile(scan);
  if (!scan.ReadFault.empty()) ReportUnreadableFile(run, scan.FileName, scan.ReadFault, scan.ReadFaultAt);
  return scan.Hits;
}

void ShowFileStatus(const TFileScan& scan) { ShowFileStatus(scan.FileName, scan.Base, scan.Entry.Size); }

void ShowFileStatus(std::string_view fileName, std::int64_t base, std::int64_t size) {
  const std::int64_t percent = size > 0 ? base * 100 / size : 0;
  ShowStatus("File %s %d / %d, %d%% finished", {fileName, base, size, percent});
}

TWalkCallback ScanEntry(TRun& run) {
  return [&run](const std::string& path, const dos::TFileEntry& entry) { return ScanFile(path, entry, run); };
}

TOpeningWalk ScanOpenedEntry(TRun& run) {
  // The run's output files, their paths in capitals: they grow during the run, so the walk takes
  // their entries at the listing, as WalkFiles does.
  std::vector<std::string> outputs;
  for (const TOutputSlot* slot : {&LogSlot, &BatchSlot})
    if (!slot->Path.empty()) outputs.push_back(UpperCase(dos::ExpandPath(slot->Path)));
  TOpeningWalk walk;
  walk.Action = [&run](const std::string& path, const dos::TFileEntry& entry, std::optional<dos::THandle> opened) {
    return ScanFile(path, entry, run, opened);
  };
  walk.Use = [outputs = std::move(outputs), allFilesIf = run.Options.AllFilesIf](const std::string& directory,
                                                                                 std::string_view name) {
    if (!ExecutableName(name, allFilesIf)) return dos::TFileUse::Pass;
    for (const std::string& output : outputs)
      if (output.size() == directory.size() + name.size() && UpperCase(directory + std::string(name)) == output)
        return dos::TFileUse::ListNow;
    return dos::TFileUse::Open;
  };
  return walk;
}

}  // namespace tolvane
