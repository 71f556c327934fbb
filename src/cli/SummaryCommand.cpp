// tolvane summary FILE...: the JSON Lines of several runs (--json; the shards of one scan run on
// many cores or machines) merged into one summary object: every count of the runs' summaries
// added up, so that the shards of a tree give the totals of one run over it. Only reads; runs
// without the driver line.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "text/Errors.h"

namespace tolvane::cli {
namespace {

std::vector<std::string> files;

void Setup(CLI::App& app) {
  CLI::App* command = app.add_subcommand(
      "summary",
      "Merge the --json output of several runs (shards of one scan) into one summary object; runs without the "
      "driver line");
  command->add_option("file", files, "JSON Lines of a run (- for standard input)")->required()->type_name("FILE");
}

struct TMerged {
  nlohmann::ordered_json summary = nlohmann::ordered_json::object();
  int runs = 0;
  std::set<std::string> digests;  // of the runs' pattern files
  std::vector<std::string> problems;
};

void AddSummary(TMerged& merged, const nlohmann::ordered_json& object) {
  ++merged.runs;
  for (const auto& [key, value] : object.items()) {
    if (key == "type" || key == "command" || key == "run_id" || key == "elapsed_seconds") continue;
    nlohmann::ordered_json& total = merged.summary[key];
    if (value.is_number_integer())
      total = (total.is_null() ? 0 : total.get<long long>()) + value.get<long long>();
    else if (value.is_boolean())
      total = (total.is_boolean() && total.get<bool>()) || value.get<bool>();
  }
}

void ReadRuns(TMerged& merged, const std::string& name, std::istream& in) {
  std::string line;
  int number = 0;
  std::set<std::string> started, summarized;  // run ids
  while (std::getline(in, line)) {
    ++number;
    if (line.empty()) continue;
    nlohmann::ordered_json object;
    try {
      object = nlohmann::ordered_json::parse(line);
    } catch (const nlohmann::json::exception&) {
      merged.problems.push_back(name + ", line " + std::to_string(number) + ": not a JSON object");
      continue;
    }
    const std::string type = object.value("type", "");
    const std::string id = object.value("run_id", "");
    if (type == "run") {
      started.insert(id);
      for (const auto& file : object.value("patterns", nlohmann::ordered_json::array()))
        if (file.contains("sha256") && file["sha256"].is_string()) merged.digests.insert(file["sha256"]);
    } else if (type == "summary") {
      summarized.insert(id);
      AddSummary(merged, object);
    }
  }
  // A shard that was stopped or killed before its end has no summary: its totals are missing.
  for (const std::string& id : started)
    if (!summarized.contains(id)) merged.problems.push_back(name + ": run " + id + " has no summary (it did not end)");
  if (number == 0 || (started.empty() && summarized.empty()))
    merged.problems.push_back(name + ": holds no run's JSON Lines");
}

int Run(TCliContext&, const CLI::App&) {
  TMerged merged;
  for (const std::string& file : files) {
    if (file == "-") {
      ReadRuns(merged, "standard input", std::cin);
      continue;
    }
    std::ifstream in(file);
    if (!in) {
      merged.problems.push_back(file + ": cannot be read");
      continue;
    }
    ReadRuns(merged, file, in);
  }
  if (merged.digests.size() > 1)
    merged.problems.push_back("the runs used different pattern files (" + std::to_string(merged.digests.size()) +
                              " digests): their totals do not add up to one scan's");
  nlohmann::ordered_json out{{"type", "summary"}, {"command", "summary"}, {"runs", merged.runs}};
  for (const auto& [key, value] : merged.summary.items()) out[key] = value;
  const std::string line = out.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
  for (const std::string& problem : merged.problems) std::fprintf(stderr, "tolvane summary: %s\n", problem.c_str());
  if (!merged.problems.empty()) return kExitError;
  return out.value("found_instances", 0) > 0 ? kExitOk : kExitNoneFound;
}

const TCommandRegistrar registrar{Setup, Run, TDriverGate::NotRequired};

}  // namespace
}  // namespace tolvane::cli
