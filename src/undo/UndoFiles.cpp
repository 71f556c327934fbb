#include "undo/UndoFiles.h"

#include "engine/RVXSeek.h"
#include "engine/Walk.h"
#include "host/Feedback.h"
#include "undo/FixedRecIndex.h"
#include "undo/RestoreFile.h"

namespace tolvane {

namespace {

void AddSummary(const TRVXSeek& engine) {
  AddMessage("%d File(s) searched %d instance(s) undo in %d File(s)",
             {engine.SearchedFiles, engine.ModifiedInstances, engine.ModifiedFiles});
}

}  // namespace

std::int64_t UndoFiles(TRVXSeek& engine, const std::string& target) {
  CurrentSeek = &engine;
  engine.ZeroCounters();
  const auto kept = static_cast<long long>(engine.FixedRecList.size());
  AddMessage("There are %d fixed Record(s)", {kept});
  if (kept == 0) {
    AddMessage("No files need to be restored. Undo canceled.");
    return 0;
  }
  const TFixedRecIndex index(engine);
  const TActiveIndexGuard active(index);
  std::int64_t total = 0;
  try {
    total = WalkFiles(target, UndoEntry, SelectAll);
  } catch (...) {
    AddSummary(engine);
    throw;
  }
  AddSummary(engine);
  return total;
}

}  // namespace tolvane
