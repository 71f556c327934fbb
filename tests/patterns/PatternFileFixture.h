#pragma once
// A temporary drive C: with the program folder C:\TOLVANE, and a recording host for the
// loader's status lines.
#include <filesystem>
#include <string>

#include "engine/RVXSeek.h"
#include "host/Host.h"
#include "support/DosDrive.h"
#include "support/RecordingHost.h"

namespace tolvane::test {

class PatternFileFixture : public DosDrive {
 protected:
  // Writes C:\TOLVANE\<name> and returns its DOS path.
  std::string WritePatternFile(const std::string& name, std::string_view contents) {
    drive.Write("TOLVANE/" + name, contents);
    return "C:\\TOLVANE\\" + name;
  }
  std::string ReadProgramFile(const std::string& name) { return drive.Read("TOLVANE/" + name); }

  TRecordingHost host;
  THostGuard guard{host};
};

// Lines joined with CR LF after each.
inline std::string CrLf(std::initializer_list<std::string_view> lines) {
  std::string out;
  for (std::string_view line : lines) {
    out += line;
    out += "\r\n";
  }
  return out;
}

}  // namespace tolvane::test
