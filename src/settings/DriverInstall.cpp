#include "settings/DriverInstall.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/Feedback.h"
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
// DOS reads a Config.sys of some kilobytes; far more is no Config.sys to rewrite.
constexpr std::int64_t kConfigCap = 1024 * 1024;

std::vector<std::string> KeptPlaces(std::string_view name) {
  return {"C:\\" + std::string(name), Homepath() + "\\" + std::string(name)};
}

// The new content beside it while it is written in place: with it, the next start tells a
// rewrite cut short from a Config.sys the user changed after one.
constexpr std::string_view kFreshName = "CONFIG.$TN";
constexpr std::string_view kFreshPartName = "CONFIG.$TX";

// The side file of that name in the first place that holds one.
std::optional<std::string> ExistingSide(std::string_view name) {
  for (const std::string& place : KeptPlaces(name))
    if (dos::FileExists(place)) return place;
  return std::nullopt;
}

// The kept old content of a rewrite that was cut short, if any.
std::optional<std::string> KeptFromCutRewrite() { return ExistingSide(kKeptName); }

std::string ReadConfigFile(std::string_view path) {
  const std::optional<std::string> read = dos::ReadWholeFile(path, kConfigCap);
  if (!read) dos::RaiseFileError(path);
  return *read;
}

// True when the file holds what writing fresh over old in place leaves at some moment: the first
// bytes of fresh, then old's from there on (nothing of old once fresh reaches past its end).
bool IsCutRewrite(std::string_view now, std::string_view old, std::string_view fresh) {
  std::size_t k = 0;
  while (k < now.size() && k < fresh.size() && now[k] == fresh[k]) ++k;
  return now.substr(k) == (k < old.size() ? old.substr(k) : std::string_view());
}

// The bytes of C:\Config.sys to start from; empty when missing. After a rewrite that was cut
// short they are the old content kept beside it, so the next rewrite completes it. A kept copy
// is never preferred to a Config.sys that changed after the cut: a rewrite (rewriting) then
// stops with a message that names both, and the start-up check reads Config.sys as DOS would.
std::string LoadConfigBytes(bool rewriting) {
  const std::optional<std::string> keptPath = KeptFromCutRewrite();
  const std::optional<std::string> freshPath = ExistingSide(kFreshName);
  if (!keptPath) {
    if (freshPath && rewriting) dos::DeleteFile(*freshPath);  // left after a rewrite that was complete
    return dos::FileExists(kConfigSys) ? ReadConfigFile(kConfigSys) : std::string();
  }
  const std::string old = ReadConfigFile(*keptPath);
  if (!dos::FileExists(kConfigSys)) return old;
  const std::string now = ReadConfigFile(kConfigSys);
  if (freshPath) {
    const std::string fresh = ReadConfigFile(*freshPath);
    if (now == fresh) {
      // The rewrite was complete; only its clean-up was cut short.
      if (rewriting) {
        dos::DeleteFile(*keptPath);
        dos::DeleteFile(*freshPath);
      }
      return now;
    }
    if (IsCutRewrite(now, old, fresh)) return old;
  } else if (now == old) {
    return old;
  }
  if (!rewriting) return now;
  RaiseUserError(
      "%s holds C:\\Config.sys as it was before a rewrite that was cut short, and C:\\Config.sys has changed "
      "since. Nothing was changed: compare the two, keep the one you want as C:\\Config.sys and delete %s",
      {*keptPath, *keptPath});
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

std::vector<std::string> LoadConfigLines(bool rewriting) { return SplitConfigLines(LoadConfigBytes(rewriting)); }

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

// The bytes, complete and on the disk, under the name in the first place that takes them (written
// under the part name, then renamed). Empty when none does; why the first place failed is then
// in why (the clean-up after a failure must not leave "No error" as the reason).
std::string KeepContent(const std::string& bytes, std::string_view partName, std::string_view name, std::string& why) {
  const std::vector<std::string> parts = KeptPlaces(partName), kept = KeptPlaces(name);
  const auto note = [&why] {
    if (why.empty()) why = dos::LastErrorText();
  };
  for (std::size_t k = 0; k < parts.size(); ++k) {
    if (dos::FileExists(parts[k])) dos::DeleteFile(parts[k]);  // left by a run killed while keeping
    dos::TFile side(dos::FileCreateNew(parts[k]));
    if (!side) {
      note();
      continue;
    }
    const bool written = WriteAll(side.Get(), bytes) && dos::FileSync(side.Get());
    if (!written) note();
    side.Reset();
    if (written && dos::RenameFile(parts[k], kept[k])) return kept[k];
    if (written) note();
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
    // What a cut rewrite kept is in the new file now.
    for (const std::string_view name : {kKeptName, kFreshName})
      if (const std::optional<std::string> side = ExistingSide(name)) dos::DeleteFile(*side);
    return;
  }
  const auto failed = [](const std::string& why) {
    return EInOutError(Format("%s: %s", {kConfigSys, why.empty() ? std::string("Disk full") : why}));
  };
  std::optional<std::string> kept = KeptFromCutRewrite();
  bool keptNow = false;
  std::string why;
  if (!kept) {
    const std::string old = ReadConfigFile(kConfigSys);
    const std::string place = KeepContent(old, kKeptPartName, kKeptName, why);
    if (place.empty()) throw failed(why);
    kept = place;
    keptNow = true;
  }
  const std::string fresh = KeepContent(contents, kFreshPartName, kFreshName, why);
  if (fresh.empty()) {
    if (keptNow) dos::DeleteFile(*kept);  // Config.sys was not touched
    throw failed(why);
  }
  if (!WriteInPlace(contents)) {
    why = dos::LastErrorCode() != 0 ? dos::LastErrorText() : std::string();
    // The old content back in place; the kept copy stays when even that fails.
    const std::optional<std::string> old = dos::ReadWholeFile(*kept, kConfigCap);
    if (old && WriteInPlace(*old)) {
      dos::DeleteFile(*kept);
      dos::DeleteFile(fresh);
    }
    throw failed(why);
  }
  // The kept copy goes first: a new content left alone beside the file means a rewrite that
  // was complete.
  dos::DeleteFile(*kept);
  dos::DeleteFile(fresh);
}

}  // namespace

bool FindDriverLine() {
  const std::vector<std::string> lines = LoadConfigLines(false);
  for (std::size_t i = 0; i < ReadLineCount(lines); ++i)
    if (MentionsDriver(BeforeCtrlZ(lines[i]))) return true;
  return false;
}

namespace {

// The driver and its tools, copied together when the DOS of C: cannot see the program folder.
constexpr std::string_view kDriverFiles[] = {kDriverFile, "LOADSYS.COM", "TOLVNSET.COM"};

// A drive that maps the host root ("/") is no disk of the DOS that reads C:\Config.sys (under
// DOSBox, Z: is its own drive): the program folder there is not where that DOS can load from.
bool SeenByDos(const std::string& dosPath) {
  const auto folder = dos::DriveFolder(dosPath.empty() ? 'C' : dosPath[0]);
  return folder && *folder != "/";
}

std::string DriverFolder() {
  const std::string home = Homepath();
  return SeenByDos(home) ? home : std::string(kCopiedDriverFolder);
}

// Copies the driver files into C:\TOLVANE (each written beside and renamed into place; one that
// already holds the same bytes is left as it is) and says so.
void CopyDriverFiles() {
  const std::string home = Homepath();
  if (!dos::DirectoryExists(kCopiedDriverFolder) && !dos::CreateDir(kCopiedDriverFolder))
    dos::RaiseFileError(kCopiedDriverFolder);
  for (const std::string_view name : kDriverFiles) {
    const std::string from = home + "\\" + std::string(name);
    const std::string to = std::string(kCopiedDriverFolder) + "\\" + std::string(name);
    if (!dos::FileExists(from)) continue;
    const std::optional<std::string> bytes = dos::ReadWholeFile(from);
    if (!bytes) dos::RaiseFileError(from);
    if (dos::FileExists(to) && dos::ReadWholeFile(to) == bytes) continue;
    const auto fill = [&bytes](dos::THandle h) { return WriteAll(h, *bytes) && dos::FileSync(h); };
    if (dos::WriteBesideThenReplace(to, std::string(kCopiedDriverFolder) + "\\DRIVER.$TV", fill) !=
        dos::TReplaceOutcome::Replaced)
      dos::RaiseFileError(to);
  }
  AddMessage(
      "The program folder %s is not on a drive that DOS sees; %s, LOADSYS.COM and TOLVNSET.COM were copied to %s",
      {home, kDriverFile, kCopiedDriverFolder});
}

}  // namespace

std::string DriverLine(int year) {
  return "DEVICE=" + DriverFolder() + "\\TOLVN.SYS " + IntToStr(year <= 0 ? kDefaultStartYear : year);
}

std::optional<int> DriverLineYear() {
  const std::vector<std::string> lines = LoadConfigLines(false);
  std::optional<int> year;
  const std::string start = UpperCase("DEVICE=" + DriverFolder() + "\\TOLVN.SYS ");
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
  std::vector<std::string> lines = LoadConfigLines(true);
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
  if (!SeenByDos(Homepath())) CopyDriverFiles();
  // A rewrite that would change no line is not made (Set Range's OK with the year the line holds):
  // the file keeps its bytes and its time. After a rewrite cut short the file is written whole.
  if (lines != before || KeptFromCutRewrite() || !dos::FileExists(kConfigSys)) WriteConfigLines(lines);
  // On a disk image drive, the image gets the new line (and the copied driver) now.
  if (!dos::CommitImages()) throw EInOutError(dos::LastErrorText());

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
