#include "undo/RestoreFile.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/RVXSeek.h"
#include "fixlog/ModeJournal.h"
#include "host/Feedback.h"
#include "host/InstanceSink.h"
#include "host/Unbreakable.h"
#include "platform/FileAt.h"
#include "platform/FileHandle.h"
#include "text/Format.h"
#include "text/Text.h"
#include "undo/FixedRecIndex.h"
#include "undo/OpenForRestore.h"

namespace tolvane {

namespace {

enum class TEntryResult { Restored, Kept, SkipFile };

// Exactly bytes.size() bytes from the position; false when fewer can be read.
// One call each (no seek first): an undo of many entries makes two calls an entry.
bool ReadAt(dos::THandle handle, std::int64_t position, std::string& bytes) {
  if (position < 0) return false;
  const auto want = static_cast<std::int64_t>(bytes.size());
  return dos::FileReadAt(handle, position, bytes.data(), want) == want;
}

bool WriteAt(dos::THandle handle, std::int64_t position, const std::string& bytes) {
  const auto want = static_cast<std::int64_t>(bytes.size());
  return position >= 0 && dos::FileWriteAt(handle, position, bytes.data(), want) == want;
}

void Report(const std::string& path, const TFindRec& record, TInstanceOutcome outcome) {
  IInstanceSink* sink = InstanceSink();
  if (!sink) return;
  TInstanceReport report;
  report.Outcome = outcome;
  report.DosPath = path;
  report.Offset = record.FilePos;
  report.Matched = record.NewBytes;
  report.Replacement = record.OldBytes;
  sink->Instance(report);
}

TEntryResult RestoreEntry(const std::string& path, const std::string& upperPath, dos::THandle handle,
                          const TFindRec& record, TRVXSeek& engine) {
  // Nothing to compare or nothing to write: the file is never touched for such an entry.
  if (record.NewBytes.empty() || record.OldBytes.empty()) {
    AddMessage("File \"%s\" has nothing to restore at position %d", {upperPath, record.FilePos});
    Report(path, record, TInstanceOutcome::NothingToRestore);
    return TEntryResult::Kept;
  }
  for (;;) {
    std::string found(record.NewBytes.size(), '\0');
    if (!ReadAt(handle, record.FilePos, found) || found != record.NewBytes) {
      AddMessage("File \"%s\" has been fixed at position %d", {upperPath, record.FilePos});
      Report(path, record, TInstanceOutcome::AlreadyRestored);
      return TEntryResult::Kept;
    }
    // OldBytes is never longer than NewBytes, so only bytes just compared are overwritten.
    if (WriteAt(handle, record.FilePos, record.OldBytes)) {
      ++engine.ModifiedInstances;
      AddMessage("File \"%s\" has been restored at position %d", {upperPath, record.FilePos});
      Report(path, record, TInstanceOutcome::Restored);
      return TEntryResult::Restored;
    }
    // A write that failed part-way may have left a mixture: put the fixed bytes back, so the
    // place still reads as the log says and a later Undo can try again.
    WriteAt(handle, record.FilePos, found);
    const std::string question =
        Format("Undo file \"%s\",but it can not be restored. Would you like to continue with undo?", {path});
    if (!AskRetryOrIgnore(path, question)) return TEntryResult::SkipFile;
  }
}

// Puts the file's attributes and time back and closes it, however its entries ended.
class TRestoredFileCloser {
 public:
  TRestoredFileCloser(const std::string& path, const dos::TFileEntry& entry, dos::THandle handle, TRVXSeek& engine)
      : path_(path), entry_(entry), handle_(handle), engine_(engine) {}
  ~TRestoredFileCloser() {
    if (restored) ++engine_.ModifiedFiles;
    dos::FileRestoreAttr(handle_, entry_);  // the file written, whatever its path leads to by now
    dos::FileSetTime(handle_, entry_);
    dos::FileClose(handle_);
    RunJournal.Done();
  }
  TRestoredFileCloser(const TRestoredFileCloser&) = delete;
  TRestoredFileCloser& operator=(const TRestoredFileCloser&) = delete;

  bool restored = false;

 private:
  const std::string& path_;
  const dos::TFileEntry& entry_;
  dos::THandle handle_;
  TRVXSeek& engine_;
};

// A copy's fix counts for the file the copy was to go over only once the batch file put it
// there: when the file holds it. Otherwise the file is not opened for it at all.
bool HoldsCopysFix(const std::string& path, const TFindRec& record) {
  const dos::TFile file(dos::FileOpen(path, dos::TOpenMode::Read));
  std::string found(record.NewBytes.size(), '\0');
  return file && !record.NewBytes.empty() && ReadAt(file.Get(), record.FilePos, found) && found == record.NewBytes;
}

// Which of the entries found under the path in capitals name this very file. Names match in
// capitals, but on a host that tells X.COM from x.com an entry is for the file its own spelling
// resolves to: the exact spelling when a file of that spelling exists, the first of another case
// only when none does.
class TThisFileTest {
 public:
  explicit TThisFileTest(const std::string& path) : path_(path), host_(dos::HostPathOf(path)) {}
  bool Counts(const std::string& spelling, const TFindRec& record, bool viaCopy) {
    auto [known, added] = spellings_.try_emplace(spelling, true);
    if (added && host_ && spelling != path_) {
      const std::optional<std::string> named = dos::HostPathOf(spelling);
      known->second = !named || *named == *host_;
    }
    return known->second && (!viaCopy || HoldsCopysFix(path_, record));
  }

 private:
  const std::string& path_;
  std::optional<std::string> host_;
  std::unordered_map<std::string, bool> spellings_;
};

}  // namespace

std::int64_t RestoreFile(const std::string& path, const dos::TFileEntry& entry, TRVXSeek& engine,
                         const TFixedRecIndex& index) {
  ++engine.SearchedFiles;
  if (entry.Size < 8) return 0;
  ProcessMessages();
  const std::string upper = UpperCase(path);
  const std::vector<TFixedRunRef> runs = index.Find(upper);
  if (runs.empty()) return 0;
  TThisFileTest thisFile(path);
  // Whether a copy's fix counts depends on what the file holds before any entry is written back:
  // with copies, a first reading of the entries decides which count. Without, each is decided as
  // it comes. Either way the file is opened only for an entry that counts.
  std::vector<bool> counts;
  const bool viaCopies =
      std::any_of(runs.begin(), runs.end(), [](const TFixedRunRef& run) { return run.Copy != nullptr; });
  if (viaCopies) {
    bool any = false;
    index.ForEachEntry(upper, runs, [&](const std::string& spelling, const TFindRec& record, bool viaCopy) {
      counts.push_back(thisFile.Counts(spelling, record, viaCopy));
      any = any || counts.back();
      return true;
    });
    if (!any) return 0;
  }
  dos::THandle handle = dos::kNoHandle;
  // From taking read-only off until the file is put back and closed.
  std::optional<TUnbreakable> writing;
  std::optional<TRestoredFileCloser> closer;
  std::size_t next = 0;
  index.ForEachEntry(upper, runs, [&](const std::string& spelling, const TFindRec& record, bool viaCopy) {
    if (viaCopies ? next >= counts.size() || !counts[next++] : !thisFile.Counts(spelling, record, viaCopy)) return true;
    if (!closer) {
      writing.emplace();
      // Its mode and time where the next run finds them, should this one be killed meanwhile.
      if (RunJournal.IsOpen() && !RunJournal.Note(path, entry, dos::PathState(path))) {
        AddMessage("File \"%s\" can not be restored: its mode and time can not be noted", {path});
        return false;
      }
      if (!OpenForRestore(path, entry, handle)) {
        RunJournal.Done();
        return false;
      }
      closer.emplace(path, entry, handle, engine);
    }
    const TEntryResult result = RestoreEntry(path, upper, handle, record, engine);
    if (result == TEntryResult::Restored) closer->restored = true;
    return result != TEntryResult::SkipFile;
  });
  return 0;
}

TWalkCallback UndoEntry(TRVXSeek& engine, const TFixedRecIndex& index) {
  return [&engine, &index](const std::string& path, const dos::TFileEntry& entry) {
    return RestoreFile(path, entry, engine, index);
  };
}

}  // namespace tolvane
