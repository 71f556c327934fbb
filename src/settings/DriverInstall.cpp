#include "settings/DriverInstall.h"

#include <cstdint>
#include <vector>

#include "host/Host.h"
#include "platform/DosFs.h"
#include "platform/DriverPort.h"
#include "platform/WholeFile.h"
#include "text/Errors.h"
#include "text/Text.h"
#include "text/TextFile.h"

namespace tolvane {

namespace {

// The lines of C:\Config.sys as a list of lines holds them: ended by CR LF, CR or LF, of any
// length, every byte kept (a Ctrl-Z too), so that rewriting the file loses nothing.
std::vector<std::string> LoadConfigLines() {
  std::vector<std::string> lines;
  if (!dos::FileExists(kConfigSys)) return lines;
  const std::optional<std::string> read = dos::ReadWholeFile(kConfigSys);
  if (!read) dos::RaiseFileError(kConfigSys);
  const std::string& contents = *read;
  std::string line;
  for (std::size_t i = 0; i < contents.size(); ++i) {
    const char c = contents[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(line));
      line.clear();
      if (c == '\r' && i + 1 < contents.size() && contents[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

bool MentionsDriver(std::string_view line) { return UpperCase(line).find(kDriverFile) != std::string::npos; }

// A name beside C:\Config.sys that is free.
std::string FreeSideName() {
  for (int n = 0;; ++n) {
    std::string name = "C:\\CONFIG.$" + std::to_string(n);
    if (!dos::FileExists(name) && !dos::DirectoryExists(name)) return name;
  }
}

// Every line followed by CR LF, one write each, into a new file that then replaces the old one.
void WriteConfigLines(const std::vector<std::string>& lines) {
  const auto old = dos::FileEntry(kConfigSys);
  if (old && (old->Attr & dos::faReadOnly)) throw EInOutError(Format("%s: %s", {kConfigSys, "Access denied"}));
  const auto writeLines = [&lines](dos::THandle h) {
    for (const std::string& line : lines) {
      const std::string text = WithCrLf(line);
      if (dos::FileWrite(h, text.data(), static_cast<std::int64_t>(text.size())) !=
          static_cast<std::int64_t>(text.size()))
        return false;
    }
    return true;
  };
  // Whatever step fails, the error names C:\Config.sys, which keeps its old lines.
  if (dos::WriteBesideThenReplace(kConfigSys, FreeSideName(), writeLines, old ? &*old : nullptr) !=
      dos::TReplaceOutcome::Replaced)
    dos::RaiseFileError(kConfigSys);
}

}  // namespace

bool FindDriverLine() {
  for (const std::string& line : LoadConfigLines())
    if (MentionsDriver(line)) return true;
  return false;
}

std::string DriverLine(int year) {
  return "DEVICE=" + Homepath() + "\\TOLVN.SYS " + IntToStr(year <= 0 ? kDefaultStartYear : year);
}

bool InstallDriver(const TMainState& state, int year) {
  std::vector<std::string> lines = LoadConfigLines();
  if (year <= 0) year = kDefaultStartYear;
  const std::string driverLine = DriverLine(year);
  bool replaced = false;
  for (std::string& line : lines) {
    if (MentionsDriver(line)) {
      line = driverLine;
      replaced = true;
    }
  }
  if (!replaced) lines.insert(lines.begin(), driverLine);
  WriteConfigLines(lines);

  if (!state.DriverFound) {
    const TMsgButton answer = Host().MessageBox(TQuestionId::DriverNotice, TMsgKind::Confirm,
                                                "The TOLVN.sys device driver has been added to \"C:\\Config.sys\",\n"
                                                "You should reboot before using the Tolvane 2000 software",
                                                static_cast<TMsgButtons>(TMsgButton::OK));
    if (answer == TMsgButton::OK) dos::ExitWindows(0, 0);
  } else {
    SetDriverYear(year);
  }
  return true;
}

void SetDriverYear(int year) {
  // The registers are our own copy: nothing of the caller's is changed.
  dos::TRegisters registers{dos::kDriverQueryAX, dos::kDriverQueryBX, dos::kDriverQueryCX};
  dos::DriverPort().Interrupt(dos::kPresenceInterrupt, registers);
  if (registers.AX != dos::kDriverReplyAX) return;
  registers.AX = static_cast<std::uint16_t>((registers.AX & 0xFF00) | dos::kSetYearFunction);
  registers.BX = static_cast<std::uint16_t>(year);
  dos::DriverPort().Interrupt(dos::kSetYearInterrupt, registers);
}

int CheckStartYear(std::string_view text) {
  // The box's text converts as a 32-bit integer: a wider number is no integer value at all.
  const long long year = StrToInt(text);
  if (year < INT32_MIN || year > INT32_MAX)
    throw EConvertError(Format("'%s' is not a valid integer value", {text}));
  if (year < 100 || year > 9900) RaiseUserError("Error! Starting year must between 100-9900");
  return static_cast<int>(year);
}

}  // namespace tolvane
