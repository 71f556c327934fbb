// Writing a loaded pattern set as a pattern file.
#include "patterns/PatternFile.h"
#include "patterns/Rewrite.h"
#include "platform/DosFs.h"
#include "platform/WholeFile.h"
#include "text/Errors.h"
#include "text/TextFile.h"

namespace tolvane {

namespace {

// Writes the whole text to a side file first and then puts it in place, so a failed write
// leaves the old file as it was.
void SaveWhole(std::string_view path, const std::string& contents) {
  const std::string temporary = std::string(path) + ".$$$";
  const auto writeAll = [&contents](dos::THandle handle) {
    return dos::FileWrite(handle, contents.data(), static_cast<std::int64_t>(contents.size())) ==
           static_cast<std::int64_t>(contents.size());
  };
  switch (dos::WriteBesideThenReplace(path, temporary, writeAll)) {
    case dos::TReplaceOutcome::Replaced: return;
    case dos::TReplaceOutcome::SideFailed: dos::RaiseFileError(temporary);
    case dos::TReplaceOutcome::RenameFailed: dos::RaiseFileError(path);
  }
}

}  // namespace

void WritePatterns(const TPatternSet& patterns, std::string_view path) {
  std::string contents;
  auto line = [&contents](const std::string& text) { contents += WithCrLf(text); };
  for (std::size_t i = 0; i < patterns.SchemeList.size(); ++i) {
    line(Format("@ %d", {static_cast<long long>(i)}));
    line(MatchLine(*patterns.SchemeList[i]));
  }
  for (std::size_t i = 0; i < patterns.MatchList.size(); ++i) {
    line(Format("# F_%d", {static_cast<long long>(i)}));
    line(MatchLine(*patterns.MatchList[i]));
    line(ReplLine(*patterns.MatchList[i]));
  }
  for (std::size_t i = 0; i < patterns.ExcludeList.size(); ++i) {
    line(Format("^ %d", {static_cast<long long>(i)}));
    line(MatchLine(*patterns.ExcludeList[i]));
  }
  SaveWhole(path, contents);
}

}  // namespace tolvane
