#pragma once
// A drive C: with the program in C:\TOLVANE, a pattern file of one fix, and a target C:\T of a
// few files holding instances (one read-only, one in a subdirectory, one with none). Runs Fix,
// Scan and Undo as the front ends do and tells whether every file can still be brought back.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/MainState.h"
#include "support/DosDrive.h"
#include "support/RecordingHost.h"
#include "text/Errors.h"

namespace tolvane::test {

// The bytes the pattern file's fix finds, and what it writes.
inline constexpr std::string_view kInstance = "\x2D\x6C\x07";
inline constexpr std::string_view kFixed = "\x2D\xD0\x07";

// A recording host that can act at chosen moments: when a status text or a pane line is shown.
class THookHost : public TRecordingHost {
 public:
  std::function<void(std::string_view text)> onStatus;
  std::function<void(std::string_view line)> onMessage;
  std::function<void(std::string_view question)> onAskFix;  // before the answer is taken
  void SetStatus(std::string_view text) override {
    TRecordingHost::SetStatus(text);
    if (onStatus) onStatus(text);
  }
  void AppendMessage(std::string_view line) override {
    TRecordingHost::AppendMessage(line);
    if (onMessage) onMessage(line);
  }
  std::optional<double> waitLimit;  // what WaitLimitSeconds answers
  std::vector<std::string> waitNotices;
  std::optional<double> WaitLimitSeconds() const override { return waitLimit; }
  void WaitNotice(std::string_view text) override {
    waitNotices.emplace_back(text);
    TRecordingHost::WaitNotice(text);
  }
  TFixAnswer AskFix(std::string_view question) override {
    if (onAskFix) onAskFix(question);
    return TRecordingHost::AskFix(question);
  }
};

// How a command ended: nothing (it ran to its end), the error box's text, or the silent abort.
struct TOutcome {
  bool failed = false;
  bool aborted = false;
  std::string message;
};

// Runs the command and tells how it ended.
template <typename Command>
TOutcome CaughtOutcome(Command command) {
  TOutcome outcome;
  try {
    command();
  } catch (const EError& error) {
    outcome.failed = true;
    outcome.message = error.what();
  } catch (const EAbort&) {
    outcome.aborted = true;
  }
  return outcome;
}

class ReliabilityDrive : public DosDrive {
 protected:
  void SetUp() override;

  // Writes the target tree afresh (removing side files, the log and COPYFILE.BAT).
  void BuildTree();
  // Adds a file to the target and to the originals.
  void AddFile(const std::string& relative, const std::string& bytes);

  TOutcome RunFix();
  TOutcome RunScan();
  TOutcome RunUndo();

  // Host paths of the backups (._2?) and copies (.~2?) that lie beside the file.
  std::vector<std::filesystem::path> SideFiles(const std::string& relative, std::string_view tag) const;
  // Empty when every file equals its original, or (allowBackups) has a backup that equals it, and
  // (checkBackups) every backup equals its file's original; otherwise what is wrong.
  std::string Unrestorable(bool allowBackups, bool checkBackups = true) const;
  // The copies that the COPY lines of COPYFILE.BAT put over C:\BUSY\RUN.EXE, as host paths; each
  // line of the batch file must be such a line.
  std::vector<std::filesystem::path> BusyProgramCopies() const;
  // Empty when every file has the mode it had before the run; otherwise which have not.
  std::string ModesChanged() const;
  // Below the target C:\T, not the drive's root.
  std::string Read(const std::string& relative) const { return drive.Read("T/" + relative); }
  std::filesystem::path HostPath(const std::string& relative) const { return drive.path() / "T" / relative; }

  THookHost host;
  THostGuard guard{host};
  TMainState state;
  std::map<std::string, std::string> originals;  // below T/, by relative host path
};

// Bytes of a given size (a repeating ramp) with the instance at each of the offsets.
std::string WithInstances(std::size_t size, std::initializer_list<std::size_t> offsets);

// True when the message is one the system gives for a failed run or undo, or a platform file
// error ("C:\...: why").
bool IsSystemMessage(const std::string& message);

}  // namespace tolvane::test
