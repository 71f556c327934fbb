#include "settings/DriverInstall.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/Host.h"
#include "platform/DosFs.h"
#include "platform/DriverPort.h"
#include "platform/FileHandle.h"
#include "platform/WholeFile.h"
#include "text/Errors.h"
#include "text/Text.h"
#include "text/TextFile.h"

namespace tolvane {

namespace {

// While C:\Config.sys is rewritten, its old content is kept beside it under this name (in the
// root, or in the program's folder when the root takes no new file), complete before the
// rewrite starts. One that is there means a rewrite was cut short: it holds the file as it was.
constexpr std::string_view kKeptName = "CONFIG.$TV";
constexpr std::string_view kKeptPartName = "CONFIG.$TW";  // the kept copy while it is written

std::vector<std::string> KeptPlaces(std::string_view name) {
  return {"C:\\" + std::string(name), Homepath() + "\\" + std::string(name)};
}

// The kept old content of a rewrite that was cut short, if any.
std::optional<std::string> KeptFromCutRewrite() {
  for (const std::string& kept : KeptPlaces(kKeptName))
    if (dos::FileExists(kept)) return kept;
  return std::nullopt;
}

// The bytes of C:\Config.sys as it stands (or as a rewrite cut short kept it); empty when missing.
std::string LoadConfigBytes() {
  std::string source(kConfigSys);
  if (const std::optional<std::string> kept = KeptFromCutRewrite())
    source = *kept;
  else if (!dos::FileExists(kConfigSys))
    return {};
  const std::optional<std::string> read = dos::ReadWholeFile(source);
  if (!read) dos::RaiseFileError(source);
  return *read;
}

// The lines of C:\Config.sys as a list of lines holds them: ended by CR LF, CR or LF, of any
// length, every byte kept (a Ctrl-Z too), so that rewriting the file loses nothing.
std::vector<std::string> SplitConfigLines(const std::string& contents) {
  std::vector<std::string> lines;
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

std::vector<std::string> LoadConfigLines() { return SplitConfigLines(LoadConfigBytes()); }

bool MentionsDriver(std::string_view line) { return UpperCase(line).find(kDriverFile) != std::string::npos; }

// The lines that DOS reads: its text ends at a Ctrl-Z, and what stands after it is no line.
std::size_t ReadLineCount(const std::vector<std::string>& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find('\x1A') != std::string::npos) return i + 1;
  return lines.size();
}

std::string_view BeforeCtrlZ(std::string_view line) { return line.substr(0, line.find('\x1A')); }

// A name beside C:\Config.sys that is free.
std::string FreeSideName() {
  for (int n = 0;; ++n) {
    std::string name = "C:\\CONFIG.$" + std::to_string(n);
    if (!dos::FileExists(name) && !dos::DirectoryExists(name)) return name;
  }
}

bool WriteAll(dos::THandle h, std::string_view bytes) {
  return dos::FileWrite(h, bytes.data(), static_cast<std::int64_t>(bytes.size())) ==
         static_cast<std::int64_t>(bytes.size());
}

// The old content, complete and on the disk, under kKeptName in the first place that takes it.
// Empty when none does.
std::string KeepOldContent(const std::string& old) {
  const std::vector<std::string> parts = KeptPlaces(kKeptPartName), kept = KeptPlaces(kKeptName);
  for (std::size_t k = 0; k < parts.size(); ++k) {
    if (dos::FileExists(parts[k])) dos::DeleteFile(parts[k]);  // left by a run killed while keeping
    dos::TFile side(dos::FileCreateNew(parts[k]));
    if (!side) continue;
    const bool written = WriteAll(side.Get(), old) && dos::FileSync(side.Get());
    side.Reset();
    if (written && dos::RenameFile(parts[k], kept[k])) return kept[k];
    dos::DeleteFile(parts[k]);
  }
  return {};
}

// The bytes written over the file's own, the rest cut off, and all on the disk.
bool WriteInPlace(std::string_view bytes) {
  const dos::TFile file(dos::FileOpen(kConfigSys, dos::TOpenMode::ReadWrite));
  return file && dos::FileSeek(file.Get(), 0, dos::TSeekOrigin::Begin) == 0 && WriteAll(file.Get(), bytes) &&
         dos::FileTruncate(file.Get(), static_cast<std::int64_t>(bytes.size())) && dos::FileSync(file.Get());
}

// Every line followed by CR LF. An existing file is written in place, so it keeps its owner,
// mode and links; its old content is kept beside it until the new one is complete and on the
// disk. A missing one is written beside and renamed into place.
void WriteConfigLines(const std::vector<std::string>& lines) {
  const auto entry = dos::FileEntry(kConfigSys);
  if (entry && (entry->Attr & dos::faReadOnly)) throw EInOutError(Format("%s: %s", {kConfigSys, "Access denied"}));
  std::string contents;
  for (const std::string& line : lines) contents += WithCrLf(line);
  if (!entry) {
    const auto writeAll = [&contents](dos::THandle h) { return WriteAll(h, contents) && dos::FileSync(h); };
    if (dos::WriteBesideThenReplace(kConfigSys, FreeSideName(), writeAll) != dos::TReplaceOutcome::Replaced)
      dos::RaiseFileError(kConfigSys);
    return;
  }
  std::optional<std::string> kept = KeptFromCutRewrite();
  if (!kept) {
    const std::optional<std::string> old = dos::ReadWholeFile(kConfigSys);
    if (!old) dos::RaiseFileError(kConfigSys);
    const std::string place = KeepOldContent(*old);
    if (place.empty()) dos::RaiseFileError(kConfigSys);
    kept = place;
  }
  if (!WriteInPlace(contents)) {
    const int error = dos::LastErrorCode();
    const std::string why = dos::LastErrorText();
    // The old content back in place; the kept copy stays when even that fails.
    const std::optional<std::string> old = dos::ReadWholeFile(*kept);
    if (old && WriteInPlace(*old)) dos::DeleteFile(*kept);
    throw EInOutError(Format("%s: %s", {kConfigSys, error ? why : std::string("Disk full")}));
  }
  dos::DeleteFile(*kept);
}

}  // namespace

bool FindDriverLine() {
  const std::vector<std::string> lines = LoadConfigLines();
  for (std::size_t i = 0; i < ReadLineCount(lines); ++i)
    if (MentionsDriver(BeforeCtrlZ(lines[i]))) return true;
  return false;
}

std::string DriverLine(int year) {
  return "DEVICE=" + Homepath() + "\\TOLVN.SYS " + IntToStr(year <= 0 ? kDefaultStartYear : year);
}

std::optional<int> DriverLineYear() {
  const std::vector<std::string> lines = LoadConfigLines();
  std::optional<int> year;
  const std::string start = UpperCase("DEVICE=" + Homepath() + "\\TOLVN.SYS ");
  for (std::size_t i = 0; i < ReadLineCount(lines); ++i) {
    const std::string_view text = BeforeCtrlZ(lines[i]);
    if (!MentionsDriver(text)) continue;
    // Only a line as this program writes it, with a year it accepts.
    const std::string upper = UpperCase(text);
    const std::string digits = upper.starts_with(start) ? upper.substr(start.size()) : std::string();
    if (digits.empty() || digits.size() > 4 || digits.find_first_not_of("0123456789") != std::string::npos)
      return std::nullopt;
    const int found = std::stoi(digits);
    if (found < 100 || found > 9900 || digits != IntToStr(found) || (year && *year != found)) return std::nullopt;
    year = found;
  }
  return year;
}

bool InstallDriver(const TMainState& state, int year) {
  std::vector<std::string> lines = LoadConfigLines();
  const std::vector<std::string> before = lines;
  if (year <= 0) year = kDefaultStartYear;
  const std::string driverLine = DriverLine(year);
  // Only lines before a Ctrl-Z count (the bytes after it are kept as they are): a driver line
  // there is no line, and the new one goes first.
  bool replaced = false;
  for (std::size_t i = 0; i < ReadLineCount(lines); ++i) {
    std::string& line = lines[i];
    const std::string_view text = BeforeCtrlZ(line);
    if (!MentionsDriver(text)) continue;
    line = driverLine + line.substr(text.size());
    replaced = true;
  }
  if (!replaced) lines.insert(lines.begin(), driverLine);
  // A rewrite that would change no line is not made (Set Range's OK with the year the line holds):
  // the file keeps its bytes and its time. After a rewrite cut short the file is written whole.
  if (lines != before || KeptFromCutRewrite() || !dos::FileExists(kConfigSys)) WriteConfigLines(lines);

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
  if (year < INT32_MIN || year > INT32_MAX) throw EConvertError(Format("'%s' is not a valid integer value", {text}));
  if (year < 100 || year > 9900) RaiseUserError("Error! Starting year must between 100-9900");
  return static_cast<int>(year);
}

}  // namespace tolvane
