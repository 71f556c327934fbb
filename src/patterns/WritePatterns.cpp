// Writing a loaded pattern set as a pattern file, and the rewriting command.
#include <memory>

#include "patterns/PatternFile.h"
#include "patterns/Rewrite.h"
#include "platform/DosFs.h"
#include "text/Errors.h"
#include "text/TextFile.h"

namespace tolvane {

namespace {

// Writes the whole text to a side file first and then puts it in place, so a failed write
// leaves the old file as it was.
void SaveWhole(std::string_view path, const std::string& contents) {
  const std::string temporary = std::string(path) + ".$$$";
  const dos::THandle handle = dos::FileCreate(temporary);
  if (handle == dos::kNoHandle) dos::RaiseFileError(temporary);
  const bool written = dos::FileWrite(handle, contents.data(), static_cast<std::int64_t>(contents.size())) ==
                       static_cast<std::int64_t>(contents.size());
  dos::FileClose(handle);
  if (!written || !dos::RenameFile(temporary, path)) {
    const std::string failed = written ? std::string(path) : temporary;
    dos::DeleteFile(temporary);
    dos::RaiseFileError(failed);
  }
}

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

void WritePatterns(const TRVXSeek& seek, std::string_view path) {
  std::string contents;
  auto line = [&contents](const std::string& text) { contents += WithCrLf(text); };
  for (std::size_t i = 0; i < seek.SchemeList.size(); ++i) {
    line(Format("@ %d", {static_cast<long long>(i)}));
    line(MatchLine(*seek.SchemeList[i]));
  }
  for (std::size_t i = 0; i < seek.MatchList.size(); ++i) {
    line(Format("# F_%d", {static_cast<long long>(i)}));
    line(MatchLine(*seek.MatchList[i]));
    line(ReplLine(*seek.MatchList[i]));
  }
  for (std::size_t i = 0; i < seek.ExcludeList.size(); ++i) {
    line(Format("^ %d", {static_cast<long long>(i)}));
    line(MatchLine(*seek.ExcludeList[i]));
  }
  SaveWhole(path, contents);
}

void ReWritePattern(std::string_view homeDir, TRVXSeek*& seekSlot) {
  RewriteOne(homeDir, "Pattern.Sav", "Pattern.RVX", seekSlot);
  RewriteOne(homeDir, "Search.Sav", "Search.RVX", seekSlot);
}

}  // namespace tolvane
