#pragma once
// --json: the run's instances and its summary as JSON Lines on standard output, one object a line
// (objects of one run share the "command" field):
//   {"type":"instance","command":"scan","what":"found","dos_path":"C:\\DEMO\\CLOCK.COM",
//    "host_path":"/home/me/c/DEMO/CLOCK.COM","offset":290,"window":258,"count":1,
//    "record":{"number":3,"name":"INT21GETDATE"},"matched":"B4 2A CD 21","replacement":"..."}
//   {"type":"summary","command":"scan","searched_files":7,"found_instances":5,...,
//    "skipped_entries":3,"skipped_links":2,"skipped_special_files":0,"skipped_long_paths":1,
//    "skipped_bad_names":0}
// A scan or fix run starts with a "run" object (the tool and its version, the run's id, the pattern
// file with its SHA-256, the drive table, the targets) and its summary carries the same run_id and
// the run's elapsed_seconds, so the JSON Lines of many runs (shards of one scan) can be told apart
// and merged (tolvane summary):
//   {"type":"run","command":"scan","tool":"tolvane","version":"0.1.0","run_id":"5f0c...",
//    "patterns":[{"dos_path":"C:\\TOLVANE\\Pattern.RVX","host_path":"...","sha256":"..."}],
//    "drives":{"C":"/home/me/c","Z":"/"},"targets":["C:\\GAMES\\*.*"]}
// The skipped_ fields count what the walks left out (the line on standard error): links, special
// files, paths over 255 characters, names DOS cannot name. Each file or folder the walk met and
// could not read is an object before the summary, which counts them (unreadable_files,
// unreadable_directories):
//   {"type":"unreadable","command":"scan","what":"file","dos_path":"C:\\GAMES\\X.EXE",
//    "host_path":"...","read_to":null,"reason":"Access denied"}
// Bytes are written as the log's dump writes them: two capital hex digits and a blank each.
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "explain/InstanceExplainer.h"
#include "host/InstanceSink.h"

namespace CLI {
class App;
}

namespace tolvane::cli {

// The object of one instance. Every field an instance line carries is added here.
nlohmann::ordered_json InstanceObject(std::string_view command, const TInstanceReport& report);
// The object of the run's summary, with what the walks left out so far.
nlohmann::ordered_json SummaryObject(std::string_view command, const TRunSummary& summary);
// The object of a file or directory the walk could not read.
nlohmann::ordered_json UnreadableObject(std::string_view command, const TUnreadableReport& report);

// What the run object says of a run beside its command.
struct TRunHeader {
  std::vector<std::string> PatternFiles;  // DOS paths
  std::vector<std::string> Targets;       // as the walks take them (DOS paths)
};

// The run object; the run id is the caller's.
nlohmann::ordered_json RunObject(std::string_view command, std::string_view runId, const TRunHeader& header);
// 128 random bits in hex: the id of one run.
std::string NewRunId();

class TJsonLines final : public IInstanceSink {
 public:
  // With explain, each instance also carries its "place" and "instructions" (--explain).
  TJsonLines(std::string command, std::FILE* out = stdout, bool explain = false);

  // The run object, before the run's first instance.
  void Begin(const TRunHeader& header);
  void Instance(const TInstanceReport& report) override;
  // The summary object, with the run's id and elapsed time when Begin told the run.
  void Summary(const TRunSummary& summary) override;
  void Unreadable(const TUnreadableReport& report) override;

 private:
  void Write(const nlohmann::ordered_json& object);

  std::string command_;
  std::FILE* out_;
  std::optional<explain::TInstanceExplainer> explainer_;
  std::string runId_;  // empty until Begin
  std::chrono::steady_clock::time_point started_;
};

// "place": the instance's place in its file's structure; "in_data": it lies outside code;
// "instructions": {"before": [...], "after": [...]} (after only where the fix changes bytes),
// each line {"address", "bytes", "text", "matched"}.
void AddExplanation(nlohmann::ordered_json& object, const explain::TExplanation& explanation);

class TTerminalHost;

// --json on a command.
void AddJsonOption(CLI::App& command, bool& json);

// For the run of a command given --json: the sink installed and standard output kept for it.
// Without --json it does nothing.
class TJsonRun {
 public:
  TJsonRun(bool json, std::string command, TTerminalHost& terminal, bool explain = false);
  // The run object (scan, deep-scan, fix); nothing without --json.
  void Begin(const TRunHeader& header) {
    if (lines_) lines_->Begin(header);
  }

 private:
  std::optional<TJsonLines> lines_;
  std::optional<TInstanceSinkGuard> guard_;
};

}  // namespace tolvane::cli
