#include "undo/UndoFiles.h"

#include "engine/FileTargetGroups.h"
#include "engine/Fix.h"
#include "engine/RVXSeek.h"
#include "engine/Walk.h"
#include "host/Feedback.h"
#include "host/Unbreakable.h"
#include "platform/DosFs.h"
#include "platform/WholeFile.h"
#include "settings/MainState.h"
#include "text/TextFile.h"
#include "undo/FixedRecIndex.h"
#include "undo/RestoreFile.h"

namespace tolvane {

namespace {

void AddSummary(const TRVXSeek& engine) {
  AddMessage("%d File(s) searched %d instance(s) undo in %d File(s)",
             {engine.SearchedFiles, engine.ModifiedInstances, engine.ModifiedFiles});
}

// A COPYFILE.BAT of a line a copy: far more than any run writes.
constexpr std::int64_t kBatchCap = 16 * 1024 * 1024;

// What COPYFILE.BAT puts in place: a fix made in a copy is in the file once the batch file ran.
std::vector<TCopyPair> CopiesPutInPlace() {
  std::vector<TCopyPair> pairs;
  const std::string batch = OutputHome() + "\\COPYFILE.BAT";
  if (!dos::FileExists(batch)) return pairs;
  const std::optional<std::string> contents = dos::ReadWholeFile(batch, kBatchCap);
  if (!contents) {
    // Then only the copies themselves are restored.
    AddMessage("%s is not read (%s): fixes made in copies are undone in the copies only",
               {batch, dos::LastErrorText()});
    return pairs;
  }
  for (const std::string& line : SplitTextLines(*contents))
    if (std::optional<TCopyLine> parsed = ParseCopyFileLine(line))
      pairs.push_back({std::move(parsed->Copy), std::move(parsed->Original)});
  return pairs;
}

}  // namespace

std::int64_t UndoFiles(TRVXSeek& engine, const std::string& target) {
  return UndoFiles(engine, std::vector<std::string>{target});
}

std::int64_t UndoFiles(TRVXSeek& engine, const std::vector<std::string>& targets) {
  engine.ZeroCounters();
  // Stopped while the log was read: no file is looked at, and the summary says so.
  if (StopFlag.load()) {
    AddSummary(engine);
    return 0;
  }
  const auto kept = static_cast<long long>(engine.FixedRecList.size());
  AddMessage("There are %d fixed Record(s)", {kept});
  if (kept == 0) {
    AddMessage("No files need to be restored. Undo canceled.");
    return 0;
  }
  const TFixedRecIndex index(engine, CopiesPutInPlace());
  TEndingSummary ending([&engine] { AddSummary(engine); });
  std::int64_t total = 0;
  try {
    TVisitOnce once(targets.size());
    const TWalkCallback selection = once.Select(SelectAll);
    TFileTargetGroups groups(targets);
    for (std::size_t i = 0; i < targets.size(); ++i) {
      const TFileTargetGroups::TUse grouped(groups, i);
      total += WalkFiles(targets[i], UndoEntry(engine, index), selection);  // each walk starts with Stop cleared
      if (StopFlag.load()) break;
    }
  } catch (...) {
    ending.Dismiss();
    AddSummary(engine);
    throw;
  }
  ending.Dismiss();
  AddSummary(engine);
  return total;
}

}  // namespace tolvane
