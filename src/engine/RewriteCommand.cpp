#include "engine/RewriteCommand.h"

#include <memory>
#include <string>

#include "engine/RVXSeek.h"
#include "patterns/PatternFile.h"
#include "patterns/Rewrite.h"
#include "text/Errors.h"

namespace tolvane {

namespace {

struct TSeekSlotGuard {
  TRVXSeek*& slot;
  ~TSeekSlotGuard() { slot = nullptr; }
};

void RewriteOne(std::string_view homeDir, std::string_view source, std::string_view target, TRVXSeek*& seekSlot) {
  auto seek = std::make_unique<TRVXSeek>();
  seekSlot = seek.get();
  TSeekSlotGuard guard{seekSlot};
  const std::string home(homeDir);
  const std::string sourcePath = home + "\\" + std::string(source);
  const std::string targetPath = home + "\\" + std::string(target);
  // A pattern file without match records finds nothing: a source cut short or emptied would put
  // one in place of the patterns the run reads, and every later run would report no instance.
  if (LoadPatterns(*seek, sourcePath) == 0)
    RaiseUserError("Pattern File \"%s\" holds no match record, \"%s\" is left as it is", {sourcePath, targetPath});
  WritePatterns(*seek, targetPath);
}

}  // namespace

void ReWritePattern(std::string_view homeDir, TRVXSeek*& seekSlot) {
  RewriteOne(homeDir, "Pattern.Sav", "Pattern.RVX", seekSlot);
  RewriteOne(homeDir, "Search.Sav", "Search.RVX", seekSlot);
}

}  // namespace tolvane
