#pragma once
// --json: the run's instances and its summary as JSON Lines on standard output, one object a line
// (objects of one run share the "command" field):
//   {"type":"instance","command":"scan","what":"found","dos_path":"C:\\DEMO\\CLOCK.COM",
//    "host_path":"/home/me/c/DEMO/CLOCK.COM","offset":290,"window":258,"count":1,
//    "record":{"number":3,"name":"INT21GETDATE"},"matched":"B4 2A CD 21","replacement":"..."}
//   {"type":"summary","command":"scan","searched_files":7,"found_instances":5,...,
//    "skipped_entries":3,"skipped_links":2,"skipped_special_files":0,"skipped_long_paths":1,
//    "skipped_bad_names":0}
// The skipped_ fields count what the walks left out (the line on standard error): links, special
// files, paths over 255 characters, names DOS cannot name.
// Bytes are written as the log's dump writes them: two capital hex digits and a blank each.
#include <cstdio>
#include <optional>
#include <string>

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

class TJsonLines final : public IInstanceSink {
 public:
  // With explain, each instance also carries its "place" and "instructions" (--explain).
  TJsonLines(std::string command, std::FILE* out = stdout, bool explain = false)
      : command_(std::move(command)), out_(out) {
    if (explain) explainer_.emplace();
  }

  void Instance(const TInstanceReport& report) override;
  void Summary(const TRunSummary& summary) override { Write(SummaryObject(command_, summary)); }

 private:
  void Write(const nlohmann::ordered_json& object);

  std::string command_;
  std::FILE* out_;
  std::optional<explain::TInstanceExplainer> explainer_;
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

 private:
  std::optional<TJsonLines> lines_;
  std::optional<TInstanceSinkGuard> guard_;
};

}  // namespace tolvane::cli
