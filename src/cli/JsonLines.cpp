#include "cli/JsonLines.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <random>

#include "cli/Sha256.h"
#include "cli/TerminalHost.h"
#include "engine/HexText.h"
#include "platform/DosFs.h"
#include "platform/SkippedEntries.h"
#include "platform/WholeFile.h"

namespace tolvane::cli {

nlohmann::ordered_json InstanceObject(std::string_view command, const TInstanceReport& report) {
  nlohmann::ordered_json object;
  object["type"] = "instance";
  object["command"] = command;
  object["what"] = OutcomeName(report.Outcome);
  object["dos_path"] = report.DosPath;
  const auto host = dos::HostPathOf(report.DosPath);
  object["host_path"] = host ? nlohmann::ordered_json(*host) : nlohmann::ordered_json(nullptr);
  object["offset"] = report.Offset;
  object["window"] = report.Window >= 0 ? nlohmann::ordered_json(report.Window) : nlohmann::ordered_json(nullptr);
  if (report.Count > 0) object["count"] = report.Count;
  object["record"] = report.HasRecord
                         ? nlohmann::ordered_json{{"number", report.RecordNumber}, {"name", report.RecordName}}
                         : nlohmann::ordered_json(nullptr);
  object["matched"] = SpacedHex(report.Matched);
  object["replacement"] = SpacedHex(report.Replacement);
  if (!report.Reason.empty()) object["reason"] = report.Reason;
  return object;
}

nlohmann::ordered_json SummaryObject(std::string_view command, const TRunSummary& summary) {
  using dos::TSkipReason;
  const std::size_t links = dos::SkippedSoFar(TSkipReason::Link);
  const std::size_t special = dos::SkippedSoFar(TSkipReason::Special);
  const std::size_t longPaths = dos::SkippedSoFar(TSkipReason::LongPath);
  const std::size_t badNames = dos::SkippedSoFar(TSkipReason::DosName);
  return {{"type", "summary"},
          {"command", command},
          {"searched_files", summary.SearchedFiles},
          {"found_instances", summary.FoundInstances},
          {"found_files", summary.FoundFiles},
          {"modified_instances", summary.ModifiedInstances},
          {"modified_files", summary.ModifiedFiles},
          {"dry_run", summary.DryRun},
          {"would_fix_instances", summary.WouldFixInstances},
          {"not_fixed_instances", summary.NotFixedInstances},
          // What standard error's "entries skipped" line counts, by kind.
          {"skipped_entries", links + special + longPaths + badNames},
          {"skipped_links", links},
          {"skipped_special_files", special},
          {"skipped_long_paths", longPaths},
          {"skipped_bad_names", badNames},
          // What the walk met and could not read (each one an "unreadable" object before this).
          {"unreadable_files", summary.UnreadableFiles},
          {"unreadable_directories", summary.UnreadableDirectories}};
}

nlohmann::ordered_json UnreadableObject(std::string_view command, const TUnreadableReport& report) {
  nlohmann::ordered_json object;
  object["type"] = "unreadable";
  object["command"] = command;
  object["what"] = report.Kind == TUnreadableKind::File ? "file" : "directory";
  object["dos_path"] = report.DosPath;
  const auto host = dos::HostPathOf(report.DosPath);
  object["host_path"] = host ? nlohmann::ordered_json(*host) : nlohmann::ordered_json(nullptr);
  object["read_to"] = report.ReadTo >= 0 ? nlohmann::ordered_json(report.ReadTo) : nlohmann::ordered_json(nullptr);
  object["reason"] = report.Reason;
  return object;
}

namespace {

nlohmann::ordered_json CodeLines(const std::vector<explain::TCodeLine>& lines) {
  // Starting from an explicit array makes an empty list print as [] and not as null.
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const explain::TCodeLine& line : lines)
    out.push_back(
        {{"address", line.Address},
         {"bytes", SpacedHex(std::string_view(reinterpret_cast<const char*>(line.Bytes.data()), line.Bytes.size()))},
         {"text", line.Text},
         {"matched", line.Marked}});
  return out;
}

}  // namespace

// Adds to the object it is given, so these keys follow the instance's own fields.
void AddExplanation(nlohmann::ordered_json& object, const explain::TExplanation& explanation) {
  object["place"] = explanation.Place;
  object["in_data"] = explanation.InData;
  nlohmann::ordered_json instructions{{"before", CodeLines(explanation.Before)}};
  if (!explanation.After.empty()) instructions["after"] = CodeLines(explanation.After);
  object["instructions"] = std::move(instructions);
}

nlohmann::ordered_json RunObject(std::string_view command, std::string_view runId, const TRunHeader& header) {
  nlohmann::ordered_json patterns = nlohmann::ordered_json::array();
  for (const std::string& file : header.PatternFiles) {
    const auto host = dos::HostPathOf(file);
    const std::optional<std::string> contents = dos::ReadWholeFile(file);
    patterns.push_back(
        {{"dos_path", file},
         {"host_path", host ? nlohmann::ordered_json(*host) : nlohmann::ordered_json(nullptr)},
         {"sha256", contents ? nlohmann::ordered_json(Sha256Hex(*contents)) : nlohmann::ordered_json(nullptr)}});
  }
  nlohmann::ordered_json drives = nlohmann::ordered_json::object();
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    if (const auto folder = dos::DriveFolder(letter)) drives[std::string(1, letter)] = *folder;
  return {{"type", "run"},   {"command", command},   {"tool", "tolvane"}, {"version", TOLVANE_VERSION},
          {"run_id", runId}, {"patterns", patterns}, {"drives", drives},  {"targets", header.Targets}};
}

std::string NewRunId() {
  std::random_device random;
  char hex[33];
  for (int i = 0; i < 4; ++i) std::snprintf(hex + 8 * i, 9, "%08x", static_cast<unsigned>(random()));
  return hex;
}

TJsonLines::TJsonLines(std::string command, std::FILE* out, bool explain) : command_(std::move(command)), out_(out) {
  if (explain) explainer_.emplace();
}

void TJsonLines::Begin(const TRunHeader& header) {
  runId_ = NewRunId();
  started_ = std::chrono::steady_clock::now();
  Write(RunObject(command_, runId_, header));
}

void TJsonLines::Summary(const TRunSummary& summary) {
  nlohmann::ordered_json object = SummaryObject(command_, summary);
  if (!runId_.empty()) {
    object["run_id"] = runId_;
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started_;
    object["elapsed_seconds"] = std::round(elapsed.count() * 1000.0) / 1000.0;
  }
  Write(object);
}

void TJsonLines::Unreadable(const TUnreadableReport& report) { Write(UnreadableObject(command_, report)); }

void TJsonLines::Instance(const TInstanceReport& report) {
  nlohmann::ordered_json object = InstanceObject(command_, report);
  // A report with a negative offset has no spot in the file to explain; its object is still
  // written, without the extra fields.
  if (explainer_ && report.Offset >= 0)
    AddExplanation(object, explainer_->ExplainInFile(std::string(report.DosPath), report.Window, report.Offset,
                                                     report.Matched, report.Replacement));
  Write(object);
}

void TJsonLines::Write(const nlohmann::ordered_json& object) {
  // Paths are bytes; a name that is not UTF-8 gets U+FFFD where JSON cannot carry it.
  const std::string line = object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  std::fwrite(line.data(), 1, line.size(), out_);
  std::fputc('\n', out_);
  // Nobody reads the lines any more (--json | head -1): the run ends as Stop ends it, between two
  // log entries, as the pane's lines end it.
  if (std::fflush(out_) != 0 || std::ferror(out_)) {
    std::clearerr(out_);
    if (!TTerminalHost::Interrupted()) TTerminalHost::RequestInterrupt();
  }
}

void AddJsonOption(CLI::App& command, bool& json) {
  command.add_flag(
      "--json", json,
      "Print JSON Lines instead of the text: one object per instance, one \"unreadable\" object per file or "
      "folder the walk could not read, then one summary object (its skipped_ fields count the entries "
      "the walk left out, its unreadable_ fields what it could not read)");
}

TJsonRun::TJsonRun(bool json, std::string command, TTerminalHost& terminal, bool explain) {
  if (!json) return;
  terminal.MachineOutput = true;
  lines_.emplace(std::move(command), stdout, explain);
  // The guard is built from the sink, so the sink has to exist first. Members are destroyed in
  // reverse order, which removes the guard before the sink it was given.
  guard_.emplace(*lines_);
}

}  // namespace tolvane::cli
