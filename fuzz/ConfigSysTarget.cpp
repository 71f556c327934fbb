// C:\Config.sys contents through the driver check and the driver-line rewrite, with a write
// that fails now and then.
#include <cerrno>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "FuzzTargets.h"
#include "platform/DosFs.h"
#include "settings/DriverInstall.h"
#include "settings/MainState.h"
#include "text/Errors.h"
#include "text/Text.h"

namespace tolvane::fuzz {

namespace {

// The lines as a list of lines holds them: ended by CR LF, CR or LF; a last line without an
// end counts when it holds something.
std::vector<std::string> Lines(std::string_view contents) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < contents.size(); ++i) {
    const char c = contents[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < contents.size() && contents[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

bool Mentions(std::string_view line) { return UpperCase(line).find("TOLVN.SYS") != std::string::npos; }

// DOS reads Config.sys up to a Ctrl-Z: the line that holds one counts up to it, the lines after
// it not at all (they are kept as they are).
std::string_view Read(std::string_view line) { return line.substr(0, line.find('\x1A')); }

// How many lines DOS reads: through the first that holds a Ctrl-Z.
std::size_t ReadLines(const std::vector<std::string>& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find('\x1A') != std::string::npos) return i + 1;
  return lines.size();
}

std::string Expected(std::string_view contents, const std::string& driverLine) {
  std::vector<std::string> lines = Lines(contents);
  const std::vector<std::string> before = lines;
  bool replaced = false;
  for (std::size_t i = 0; i < ReadLines(lines); ++i) {
    std::string& line = lines[i];
    const std::size_t read = Read(line).size();
    if (Mentions(Read(line))) line = driverLine + line.substr(read), replaced = true;
  }
  if (!replaced) lines.insert(lines.begin(), driverLine);
  // A rewrite that changes no line is not made: the file keeps its bytes (LF ends too).
  if (lines == before) return std::string(contents);
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Nothing but Config.sys and the program folder may be left in the root: no side file of a
// rewrite, no kept copy of the old content or of the new.
void CheckNoSideFile(const TScratchDrive& drive) {
  for (int n = 0; n < 4; ++n) FUZZ_CHECK(!drive.Exists("CONFIG.$" + std::to_string(n)));
  for (const char* kept : {"CONFIG.$TV", "CONFIG.$TW", "CONFIG.$TN", "CONFIG.$TX"}) FUZZ_CHECK(!drive.Exists(kept));
}

}  // namespace

int FuzzConfigSys(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int year = static_cast<int>(data[0]) * 40 - 200;  // some at or below 0: the default year
  const int failWrite = data[1] % 8;
  const std::string_view contents(reinterpret_cast<const char*>(data + 2), size - 2);

  TScratchDrive& drive = TScratchDrive::Get();
  drive.Reset();
  drive.Write("Config.sys", contents);

  const bool mentioned = FindDriverLine();
  std::vector<std::string> lines = Lines(contents);
  bool any = false;
  for (std::size_t i = 0; i < ReadLines(lines); ++i) any = any || Mentions(Read(lines[i]));
  FUZZ_CHECK(mentioned == any);

  TMainState state;
  SetDefaults(state);
  state.DriverFound = true;  // no reboot notice; the year goes to the (absent) resident driver
  const std::string expected = Expected(contents, DriverLine(year));

  if (failWrite != 0) {
    dos::InjectFault(dos::TFaultOp::Write, failWrite, ENOSPC);
    bool failed = false;
    try {
      InstallDriver(state, year);
    } catch (const EError&) {
      failed = true;
    }
    dos::ClearFaults();
    // A rewrite that fails leaves the old file exactly as it was; one that ends is complete.
    const std::string now = drive.Read("Config.sys");
    FUZZ_CHECK(failed ? now == std::string(contents) : now == expected);
    CheckNoSideFile(drive);
    if (failed) return 0;
  } else {
    InstallDriver(state, year);
    FUZZ_CHECK(drive.Read("Config.sys") == expected);
  }
  FUZZ_CHECK(FindDriverLine());
  CheckNoSideFile(drive);
  // A second rewrite with the same year changes nothing.
  InstallDriver(state, year);
  FUZZ_CHECK(drive.Read("Config.sys") == expected);
  return 0;
}

}  // namespace tolvane::fuzz
