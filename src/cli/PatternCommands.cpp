// tolvane patterns [FILE]: the pattern author's check. Loads a pattern file as a run would and
// lists every record in list order (schemes, match records, exclusions) with its normalised
// texts; a file the engine would refuse gives the loader's error (exit 1).
//
// tolvane rewrite-patterns: Pattern.Sav -> Pattern.RVX, then Search.Sav -> Search.RVX, in the
// program's home directory (C:\TOLVANE through the drive table).
//
// The listing only reads: it is the one command that runs without the driver line (its help says
// so). The rewrite writes the program's pattern files and is gated like every other command (the
// build runs it on a drive of its own that has the line).
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "engine/RVXSeek.h"
#include "engine/RewriteCommand.h"
#include "patterns/PatternFile.h"
#include "patterns/Rewrite.h"
#include "text/Format.h"

namespace tolvane::cli {
namespace {

constexpr const char* kPatterns = "patterns";
constexpr const char* kRewrite = "rewrite-patterns";

std::string patternFile;

void SetupList(CLI::App& app) {
  CLI::App* list = app.add_subcommand(
      kPatterns, "Load a pattern file and list its records (default: Pattern.RVX); runs without the driver line");
  list->add_option("file", patternFile, "DOS path or host path of the pattern file");
}

void SetupRewrite(CLI::App& app) {
  app.add_subcommand(kRewrite,
                     "Rewrite Pattern.Sav and Search.Sav of the program folder into Pattern.RVX and Search.RVX");
}

void PrintLine(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

// Records may carry names and texts up to 255 characters each: lines are built uncut.
void PrintPatternSet(const TRVXSeek& seek, int matchCount) {
  for (std::size_t i = 0; i < seek.SchemeList.size(); ++i) {
    const TMMatch& r = *seek.SchemeList[i];
    PrintLine(FormatUncut("scheme %d \"%s\" len=%d match=%s",
                          {static_cast<long long>(i), r.Name, r.MatchLen, MatchToText(r)}));
  }
  for (std::size_t i = 0; i < seek.MatchList.size(); ++i) {
    const TMMatch& r = *seek.MatchList[i];
    const std::string mask = ByteToHex(static_cast<std::uint8_t>(r.SchemeMask >> 8)) +
                             ByteToHex(static_cast<std::uint8_t>(r.SchemeMask & 0xFF));
    PrintLine(
        FormatUncut("match %d \"%s\" number=%d len=%d mask=%s match=%s repl=%s",
                    {static_cast<long long>(i), r.Name, r.Number, r.MatchLen, mask, MatchToText(r), ReplToText(r)}));
  }
  for (std::size_t i = 0; i < seek.ExcludeList.size(); ++i) {
    const TMMatch& r = *seek.ExcludeList[i];
    PrintLine(FormatUncut("exclude %d \"%s\" len=%d match=%s",
                          {static_cast<long long>(i), r.Name, r.MatchLen, MatchToText(r)}));
  }
  PrintLine(Format("There are %d kinds of pattern", {matchCount}));
}

int RunRewrite(TCliContext& context, const CLI::App&) {
  ReWritePattern(Homepath(), context.State().Seek);
  return kExitOk;
}

int RunList(TCliContext& context, const CLI::App&) {
  const std::string path = patternFile.empty() ? context.State().PatternFile : context.DosPath(patternFile);
  TRVXSeek seek;
  const int matchCount = LoadPatterns(seek, path);
  context.Terminal().FinishStatus();  // the status line ends before the listing starts
  PrintPatternSet(seek, matchCount);
  return kExitOk;
}

const TCommandRegistrar listRegistrar{SetupList, RunList, TDriverGate::NotRequired};
const TCommandRegistrar rewriteRegistrar{SetupRewrite, RunRewrite};

}  // namespace
}  // namespace tolvane::cli
