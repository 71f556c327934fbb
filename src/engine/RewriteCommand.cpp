#include "engine/RewriteCommand.h"

#include <memory>
#include <string>

#include "engine/RVXSeek.h"
#include "patterns/PatternFile.h"
#include "patterns/Rewrite.h"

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
  LoadPatterns(*seek, home + "\\" + std::string(source));
  WritePatterns(*seek, home + "\\" + std::string(target));
}

}  // namespace

void ReWritePattern(std::string_view homeDir, TRVXSeek*& seekSlot) {
  RewriteOne(homeDir, "Pattern.Sav", "Pattern.RVX", seekSlot);
  RewriteOne(homeDir, "Search.Sav", "Search.RVX", seekSlot);
}

}  // namespace tolvane
