// tolvane try PROGRAM [ARGS]: runs a DOS program under DOSBox on chosen dates and prints what it
// wrote, each date on its own copies of the drives; --compare runs it as it is and as Fix would
// leave it and prints the lines that differ. Nothing of the user's is changed.
#include <CLI/CLI.hpp>

#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "cli/TerminalHost.h"
#include "host/Host.h"
#include "text/Errors.h"
#include "text/Format.h"
#include "try/DriveCopy.h"
#include "try/FixCopy.h"
#include "try/TryCompare.h"
#include "try/TryRun.h"

namespace tolvane::cli {
namespace {

using namespace tolvane::trial;

// The parser writes into these variables through references that Setup hands over, so they must
// outlive it and cannot be locals there. Request copies most of them into the run's request, while
// keep, json and timeLimit are also read directly later on.
std::vector<std::string> commandLine;  // PROGRAM [ARGS]
std::string dateList;
std::vector<std::string> captures;
std::vector<std::string> inputLines;
std::string inputFile;
std::string currentDir;
bool noDriver = false;
bool compare = false;
std::string patterns;
int timeLimit = kDefaultTimeLimitSeconds;
// 0 stands for an option that was not given. The range check of --jobs tests given values alone,
// so a typed 0 is refused while this default passes on to the plan.
int jobs = 0;
bool keep = false;
bool json = false;

// Exit codes of try (those of a command that compares): 0 right, 1 not, 2 an error.
constexpr int kTryRight = 0;
// Without --compare this means that at least one run did not end by itself; with it, that the
// comparison was not right. What the program printed does not count in the first case.
constexpr int kTryWrong = 1;
constexpr int kTryError = 2;

void Setup(CLI::App& app) {
  CLI::App* command = app.add_subcommand(
      "try",
      "Run a DOS program under DOSBox on chosen dates and print what it wrote; --compare runs it before and "
      "after a Fix of a copy. Each run works on copies of the drives: nothing of the user's is changed");
  // At least one word is demanded here, and Request relies on that when it takes the front of
  // commandLine without a test.
  command->add_option("program", commandLine, "The DOS program (DOS path or host path) and its arguments")
      ->required()
      ->expected(1, -1)
      ->type_name("PROGRAM [ARGS]");
  // The list stays one string here and is split by ParseTryDates, so a bad date is reported while
  // the request is built and not by the parser.
  command
      ->add_option("--dates", dateList,
                   "The dates, YYYY-MM-DD, comma-separated (default: 1999-12-31,2000-01-01,"
                   "2000-02-29,2003-01-02)")
      ->type_name("D1,D2,...");
  // A vector option would otherwise go on taking the words after it. With one value per use,
  // "--capture OUT.TXT PROG.EXE" captures OUT.TXT and leaves PROG.EXE as the program; take_all
  // gathers the values of repeated uses.
  command->add_option("--capture", captures, "A DOS file the program writes, printed after each run (repeatable)")
      ->type_name("DOSFILE")
      ->take_all()
      ->expected(1)
      ->allow_extra_args(false);
  CLI::Option* input = command->add_option("--input", inputLines, "A line the program reads as typed (repeatable)")
                           ->type_name("TEXT")
                           ->take_all()
                           ->expected(1)
                           ->allow_extra_args(false);
  // The parser refuses this option together with --input, so the order in which Request looks at
  // the two never decides between them.
  command->add_option("--input-file", inputFile, "A host file whose lines the program reads as typed")
      ->type_name("FILE")
      ->excludes(input);
  command->add_option("--cd", currentDir, "The current DOS folder of the run (default: the program's)")
      ->type_name("DOSDIR");
  command->add_flag("--no-driver", noDriver, "Do not load the clock driver TOLVN.SYS (LOADSYS.COM) first");
  command->add_flag("--compare", compare,
                    "Run the program as it is and as Fix (Yes all) would leave it, on copies, and print the lines "
                    "that differ; exit 0 when every date after 1999 is right and 1999 unchanged, 1 otherwise");
  command->add_option("--patterns", patterns, "The pattern file of --compare's Fix (default Pattern.RVX)")
      ->type_name("PATH");
  command->add_option("--time-limit", timeLimit, "Seconds a run may take before it is stopped")
      ->check(CLI::Range(1, 3600))
      ->capture_default_str()
      ->type_name("SECONDS");
  command->add_option("--jobs", jobs, "Runs at once (default: one per processor core)")
      ->check(CLI::Range(1, 64))
      ->type_name("N");
  command->add_flag("--keep", keep,
                    "Keep the runs' folders (their copies, DOSBox configuration and log); "
                    "their place is printed on standard error");
  command->add_flag("--json", json,
                    "Print JSON Lines instead of the text: one object per run (with --compare "
                    "one per date), then one summary object");
}

// ---- text output -----------------------------------------------------------------------------

std::size_t Width(const std::string& text) {
  // Counts UTF-8 characters, not bytes, by leaving out continuation bytes (10xxxxxx). "é" is C3
  // A9: C3 & C0 gives C0 and counts, A9 & C0 gives 80 and does not, so the width is 1. A
  // double-width character also counts as 1.
  std::size_t width = 0;
  for (const char c : text) width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return width;
}

// A line without faults comes back as it is. With faults shown as 100 and 19100 it gets the tail
// [year fault? "100", "19100"], which lengthens it, so columns must be measured after marking.
std::string Marked(const std::string& line, const std::vector<TYearFault>& faults) {
  if (faults.empty()) return line;
  std::string marks;
  for (const TYearFault& fault : faults) marks += (marks.empty() ? "" : ", ") + ("\"" + fault.Shown + "\"");
  return line + "  [year fault? " + marks + "]";
}

// The text is an argument and not the format, because a DOS program's output may hold percent
// signs.
void PrintLine(const std::string& text) { std::printf("%s\n", text.c_str()); }

// Used for runs without --compare. The faults are looked for with the date of this run, since
// whether a year is wrong depends on the date the program was given.
void PrintRun(const TRunOutcome& run, const TTryPlan& plan, int limit) {
  const std::string date = run.Date.Text();
  const std::string end = EndText(run, limit);
  PrintLine("=== " + date + (end.empty() ? "" : ": " + end));
  // An empty LoadSys means that the plan loads no driver, so there is nothing to report. A stopped
  // run was cut off from outside and gets no driver line either.
  if (!plan.LoadSys.empty() && !run.DriverLoaded && run.End != TRunEnd::Stopped)
    PrintLine("  (the driver did not load: " + (run.Driver.empty() ? std::string("no answer") : run.Driver) + ")");
  for (const std::string& line : run.Screen) PrintLine("  " + Marked(line, YearFaults(line, run.Date)));
  for (const TCaptured& capture : run.Captures) {
    PrintLine("=== " + date + " " + capture.DosPath + (capture.Found ? "" : ": not written"));
    for (const std::string& line : capture.Lines) PrintLine("  " + Marked(line, YearFaults(line, run.Date)));
  }
}

// Shows one date of --compare: the verdict, then a two-column table for each output that differs,
// then the faults that the fix did not touch.
void PrintVerdict(const TDateVerdict& verdict) {
  PrintLine("=== " + verdict.Date.Text() + ": " + (verdict.Right ? "right, " : "WRONG, ") + verdict.Why);
  for (const TOutputDifference& difference : verdict.Differences) {
    // The headings are a row like the others, so they take part in the width and the left column
    // is never narrower than "before".
    std::vector<std::pair<std::string, std::string>> rows{{"before", "after"}};
    for (const TLinePair& pair : difference.Lines)
      rows.emplace_back(Marked(pair.Before, pair.BeforeFaults), Marked(pair.After, pair.AfterFaults));
    std::size_t width = 0;
    // The widest left cell sets the column, so the padding below cannot go negative. With cells of
    // 6 and 7 characters the width is 7 and the shorter one gets one blank. Padding by size()
    // would shift rows that hold non-ASCII text.
    for (const auto& row : rows) width = std::max(width, Width(row.first));
    if (difference.Output != "screen") PrintLine("  " + difference.Output + ":");
    for (const auto& [before, after] : rows)
      PrintLine("  " + before + std::string(width - Width(before), ' ') + " | " + after);
  }
  // A fault the fix left as it was shows in no difference.
  for (const TFaultyLine& faulty : verdict.Faulty)
    if (!faulty.Changed)
      PrintLine("  unchanged by the fix (" + faulty.Output + " line " + std::to_string(faulty.Number) +
                "): " + Marked(faulty.Line, faulty.Faults));
}

// ---- JSON --------------------------------------------------------------------------------------

using Json = nlohmann::ordered_json;

// These words are part of the JSON output, so a change here reaches whoever reads it. There is no
// default case; the return after the switch serves a value outside the enumerators.
std::string_view EndName(TRunEnd end) {
  switch (end) {
    case TRunEnd::Ended: return "ended";
    case TRunEnd::TimedOut: return "timed out";
    case TRunEnd::Stopped: return "stopped";
    case TRunEnd::Failed: return "failed";
  }
  return "";
}

Json FaultsObject(const std::vector<TYearFault>& faults) {
  // Starting from an explicit array makes an empty list print as [] and not as null.
  Json list = Json::array();
  for (const TYearFault& fault : faults) list.push_back(fault.Shown);
  return list;
}

Json RunObject(const TRunOutcome& run, const TTryPlan& plan) {
  Json object{{"type", "run"},
              {"command", "try"},
              {"state", StateName(run.State)},
              {"date", run.Date.Text()},
              {"end", EndName(run.End)},
              {"seconds", static_cast<double>(run.Took.count()) / 1000.0}};
  // Both driver keys are absent, not null, when the plan loads no driver; a reader must test for
  // them.
  if (!plan.LoadSys.empty()) {
    object["driver"] = run.Driver;
    object["driver_loaded"] = run.DriverLoaded;
  }
  if (!run.Problem.empty()) object["problem"] = run.Problem;
  // The faults of all outputs go into one flat list, each with its output's name and a line number
  // counted from 1. The screen and capture lines therefore stay as the program wrote them, without
  // the marks of the text output.
  Json faults = Json::array();
  for (const TNamedOutput& output : Outputs(run))
    for (std::size_t i = 0; i < output.Lines->size(); ++i)
      for (const TYearFault& fault : YearFaults((*output.Lines)[i], run.Date))
        faults.push_back({{"output", output.Name}, {"line", i + 1}, {"shown", fault.Shown}});
  object["screen"] = run.Screen;
  Json capturesList = Json::array();
  for (const TCaptured& capture : run.Captures)
    capturesList.push_back({{"dos_path", capture.DosPath}, {"found", capture.Found}, {"lines", capture.Lines}});
  object["captures"] = capturesList;
  object["year_faults"] = faults;
  return object;
}

Json DateObject(const TDateVerdict& verdict) {
  Json differences = Json::array();
  for (const TOutputDifference& difference : verdict.Differences) {
    Json lines = Json::array();
    for (const TLinePair& pair : difference.Lines)
      lines.push_back({{"line", pair.Number},
                       {"before", pair.Before},
                       {"after", pair.After},
                       {"before_year_faults", FaultsObject(pair.BeforeFaults)},
                       {"after_year_faults", FaultsObject(pair.AfterFaults)}});
    differences.push_back({{"output", difference.Output}, {"lines", lines}});
  }
  return {{"type", "date"},
          {"command", "try"},
          {"date", verdict.Date.Text()},
          {"right", verdict.Right},
          {"why", verdict.Why},
          {"same_lines", verdict.SameLines},
          {"differences", differences}};
}

// dump() without an indent keeps an object on one line and escapes line breaks inside strings,
// which JSON Lines needs. It throws on strings that are not valid UTF-8.
void PrintJson(const Json& object) { std::printf("%s\n", object.dump().c_str()); }

// ---- the run -----------------------------------------------------------------------------------

// The try's own folder below TMPDIR, removed at the end unless --keep.
class TScratch {
 public:
  // An empty TMPDIR counts as unset. mkdtemp makes the folder and writes its name over the six X's
  // in place, hence the writable data(). When it fails, the constructor raises and the destructor
  // does not run.
  TScratch() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tolvane-try-XXXXXX";
    if (!mkdtemp(pattern.data())) RaiseUserError("Cannot make a folder for the runs in %s", {pattern});
    path_ = pattern;
  }
  // Runs on each way out of RunTryCommand once the folder exists, errors and interrupts included.
  // The note goes to standard error so that it does not mix with JSON lines on standard output.
  ~TScratch() {
    if (keep)
      std::fprintf(stderr, "The runs' folders are in %s\n", path_.c_str());
    else
      RemoveTree(path_);
  }
  // A copy would have a second destructor removing the same folder.
  TScratch(const TScratch&) = delete;
  TScratch& operator=(const TScratch&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Binary mode hands the bytes over unchanged, line ends included. An empty file gives an empty
// string.
std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) RaiseUserError("Cannot read the input file %s", {path});
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Options that were not given leave their fields at the request's own defaults, for PlanTry to
// settle.
TTryRequest Request(TCliContext& context) {
  TTryRequest request;
  request.Program = context.DosPath(commandLine.front());
  request.Arguments.assign(commandLine.begin() + 1, commandLine.end());
  if (!currentDir.empty()) request.CurrentDir = context.DosPath(currentDir);
  if (!dateList.empty()) request.Dates = ParseTryDates(dateList);
  // A slash marks a host path, which is turned into a DOS path; a name without one, such as
  // OUT.TXT, goes on as typed.
  for (const std::string& capture : captures)
    request.Captures.push_back(capture.find('/') != std::string::npos ? context.DosPath(capture) : capture);
  if (!inputFile.empty()) {
    request.Input = ReadHostFile(inputFile);
  } else if (!inputLines.empty()) {
    std::string text;
    // The carriage return is the Enter key: "5" and "Y" become "5\rY\r", and an empty --input is a
    // bare Enter.
    for (const std::string& line : inputLines) text += line + "\r";
    request.Input = text;
  }
  request.Driver = !noDriver;
  request.StartYear = context.State().StartYear;
  request.Compare = compare;
  if (!patterns.empty()) request.PatternFile = context.DosPath(patterns);
  request.TimeLimitSeconds = timeLimit;
  request.Jobs = jobs;
  return request;
}

// The plan comes first, so a bad request raises before any folder is made. With --compare the copy
// is then fixed, because the runs after the fix start from it. Results print once all runs are
// back.
int RunTryCommand(TCliContext& context) {
  const TTryPlan plan = PlanTry(Request(context));
  // Set before the fix and the runs, so that pane lines and notices sent through the host from
  // here on stay out of the JSON.
  if (json) context.Terminal().MachineOutput = true;
  const TScratch scratch;
  if (!json) {
    // The driver covers a hundred years from its start year: 1950 gives 1950-2049.
    const std::string driver = Format(", TOLVN.SYS loaded first (years %d-%d)", {plan.StartYear, plan.StartYear + 99});
    PrintLine(plan.CommandLine + " in " + plan.CurrentDir + " on " + std::to_string(plan.Dates.size()) + " date(s)" +
              (plan.LoadSys.empty() ? ", without the clock driver" : driver));
    for (const std::string& note : plan.Notes) PrintLine(note);
  }

  TTryRunOptions options;
  options.Scratch = scratch.Path();
  options.StopRequested = [] { return TTerminalHost::Interrupted(); };
  std::optional<TFixedCopy> fixed;
  if (plan.Compare) {
    Host().SetStatus("Fixing a copy of the program's folder");
    // The fixed drives lie below the scratch folder and go away, or are kept, together with it.
    options.AfterDrives = scratch.Path() + "/after";
    fixed = FixCopy(plan, options.AfterDrives);
    options.States = {TTryState::Before, TTryState::After};
    // Cuts the program's name off at the last backslash: C:\APP\PROG.EXE gives C:\APP.
    const std::string folder = plan.Program.substr(0, plan.Program.rfind('\\'));
    if (json) {
      PrintJson({{"type", "fix"},
                 {"command", "try"},
                 {"folder", folder},
                 {"fixed", fixed->Fixed},
                 {"changes", fixed->Changes}});
    } else {
      PrintLine(Format("Fix (Yes all) of a copy of %s: %d instance(s) fixed", {folder, fixed->Fixed}));
      for (const std::string& change : fixed->Changes) PrintLine("  " + change);
    }
  }
  options.RunDone = [](const TRunOutcome&, int done, int all) {
    Host().SetStatus(Format("Runs under DOSBox: %d of %d done", {done, all}));
  };
  Host().SetStatus("Runs under DOSBox: starting");
  const std::vector<TRunOutcome> outcomes = RunTry(plan, options);
  // The progress line must be gone before results print, as both may share one terminal.
  context.Terminal().FinishStatus();
  // Tested before any counting, so an interrupted try prints no results or verdict from a partial
  // set of runs.
  if (TTerminalHost::Interrupted()) return kExitInterrupted;

  int ended = 0, timedOut = 0, failed = 0;
  for (const TRunOutcome& run : outcomes) {
    ended += run.End == TRunEnd::Ended;
    timedOut += run.End == TRunEnd::TimedOut;
    failed += run.End == TRunEnd::Failed;
  }
  int code = ended == static_cast<int>(outcomes.size()) ? kTryRight : kTryWrong;
  std::optional<TComparison> comparison;
  if (plan.Compare) {
    // The verdict replaces the code worked out from the run counts.
    comparison = CompareRuns(outcomes);
    code = comparison->Right ? kTryRight : kTryWrong;
  }

  if (json) {
    // Run objects come first, with --compare too, then the date objects, then the summary as the
    // last line.
    for (const TRunOutcome& run : outcomes) PrintJson(RunObject(run, plan));
    if (comparison)
      for (const TDateVerdict& verdict : comparison->Dates) PrintJson(DateObject(verdict));
    Json dates = Json::array();
    for (const TTryDate& date : plan.Dates) dates.push_back(date.Text());
    // "folder" is the current folder of the run here, while in the "fix" object it is the
    // program's own. "right" is added for --compare alone, and "exit" repeats the exit code for a
    // reader that sees just the stream.
    Json summary{{"type", "summary"},
                 {"command", "try"},
                 {"program", plan.Program},
                 {"folder", plan.CurrentDir},
                 {"command_line", plan.CommandLine},
                 {"dates", dates},
                 {"driver", !plan.LoadSys.empty()},
                 {"runs", outcomes.size()},
                 {"ended", ended},
                 {"timed_out", timedOut},
                 {"failed", failed},
                 {"compare", plan.Compare}};
    if (comparison) summary["right"] = comparison->Right;
    summary["notes"] = plan.Notes;
    summary["exit"] = code;
    PrintJson(summary);
    return code;
  }

  if (!comparison) {
    for (const TRunOutcome& run : outcomes) PrintRun(run, plan, timeLimit);
    // With 4 runs of which 3 ended, this says "1 of 4 run(s) did not end".
    if (code != kTryRight)
      PrintLine(Format("%d of %d run(s) did not end",
                       {static_cast<int>(outcomes.size()) - ended, static_cast<int>(outcomes.size())}));
    return code;
  }
  // With --compare the full outputs are not printed, so a run that went wrong is named here before
  // the verdicts. If it neither ended nor loaded the driver, the line gives the way it ended.
  for (const TRunOutcome& run : outcomes)
    if (run.End != TRunEnd::Ended || (!plan.LoadSys.empty() && !run.DriverLoaded))
      PrintLine(std::string(StateName(run.State)) + " the fix, " + run.Date.Text() + ": " +
                (run.End != TRunEnd::Ended ? EndText(run, timeLimit) : "the driver did not load: " + run.Driver));
  for (const TDateVerdict& verdict : comparison->Dates) PrintVerdict(verdict);
  PrintLine(comparison->Right ? "Right: 1999 unchanged, and no year fault after the fix on any date after 1999."
                              : "Not right on every date (see WRONG above).");
  return code;
}

// Turns an EError into a message and an exit code; other exceptions pass through. Standard output
// is flushed first so that lines already printed come before the error when both go to one file.
// An error raised after Ctrl-C still returns the interrupt code.
int Run(TCliContext& context, const CLI::App&) {
  try {
    return RunTryCommand(context);
  } catch (const EError& e) {
    context.Terminal().FinishStatus();
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", e.BoxText().c_str());
    return TTerminalHost::Interrupted() ? kExitInterrupted : kTryError;
  }
}

// Its constructor runs before main and hands over Setup and Run, which nothing else here calls.
// The option variables stand earlier in this file and so are initialized before it.
const TCommandRegistrar registrar{Setup, Run, TDriverGate::NotRequired};

}  // namespace
}  // namespace tolvane::cli
