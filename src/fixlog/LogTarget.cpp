#include "fixlog/LogTarget.h"

#include <array>
#include <cerrno>
#include <cstring>

#include "fixlog/LogReadBack.h"
#include "platform/DosFs.h"
#include "platform/FileHandle.h"
#include "text/Errors.h"
#include "text/Format.h"
#include "text/Text.h"

namespace tolvane {

namespace {

// The extensions the walk takes for programs, and a batch file: a log there would be scanned,
// patched or run.
constexpr std::string_view kProgramExtensions =
    ".EXE.COM.LIB.SYS.VBX.OCX.OBJ.OVL.BIN.386.DLL.ESL.VXD.DRV.DCU.PLB.BAT.PIF.";
// The program folder's own files that a log must never take over.
constexpr std::string_view kProgramFolderExtensions = ".RVX.SAV.HLP.";

std::string Folder(const std::string& path) {
  const std::size_t slash = path.rfind('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash == 2 ? 3 : slash);
}

std::string Extension(const std::string& path) {
  const std::size_t slash = path.rfind('\\');
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return UpperCase(path.substr(dot));
}

// True when the extension (".EXE") stands whole in the list.
bool Listed(std::string_view list, const std::string& extension) {
  return extension.size() > 1 && list.find(extension + ".") != std::string_view::npos;
}

// The first bytes of a DOS program (MZ, ZM), a Linux one (ELF) or a script (#!).
bool StartsLikeProgram(const std::string& path) {
  dos::TFile file(dos::FileOpen(path, dos::TOpenMode::Read));
  if (!file) return false;
  std::array<char, 4> head{};
  const std::int64_t got = dos::FileRead(file.Get(), head.data(), static_cast<std::int64_t>(head.size()));
  const std::string_view start(head.data(), got > 0 ? static_cast<std::size_t>(got) : 0);
  return start.starts_with("MZ") || start.starts_with("ZM") ||
         start.starts_with(
             "\x7f"
             "ELF") ||
         start.starts_with("#!");
}

std::string CannotWrite(std::string_view shown) {
  const int code = dos::LastErrorCode();
  const std::string reason = code != 0 ? std::string(std::strerror(code)) : dos::LastErrorText();
  return Format("Log File %s can not be written: %s", {shown, reason});
}

// For a log that is there: refused when it starts like a program, cannot be opened for writing,
// or (looking at its content too) would not read back.
std::string ExistingLogProblem(const std::string& path, std::string_view shown, TLogLook look) {
  if (StartsLikeProgram(path))
    return Format("Log File %s names a program; choose another log name (for example RVXFind.Log)", {shown});
  const dos::TFile probe(dos::FileOpen(path, dos::TOpenMode::ReadWrite));
  if (!probe) return CannotWrite(shown);
  if (look == TLogLook::PlaceAndContent)
    if (const std::optional<TLogFault> fault = FindLogFault(path)) return LogFaultMessage(shown, *fault);
  return {};
}

}  // namespace

std::string LogTargetProblem(std::string_view logPath, std::string_view asTyped, TLogLook look) {
  const std::string shown(asTyped.empty() ? logPath : asTyped);
  if (logPath.empty()) return Format("Log File %s can not be written: %s", {shown, "no name given"});
  const std::string path = dos::ExpandPath(logPath);
  const std::string extension = Extension(path);
  const std::string folder = Folder(path);
  const std::string program = dos::ProgramPath();
  const bool programFolder = !folder.empty() && dos::SameFile(folder, Folder(program));
  if (programFolder && Listed(kProgramFolderExtensions, extension))
    return Format("Log File %s is a file of the program (a pattern or help file); choose another log name", {shown});
  if (dos::SameFile(path, program) || Listed(kProgramExtensions, extension))
    return Format("Log File %s names a program; choose another log name (for example RVXFind.Log)", {shown});

  if (!dos::HostPathOf(path)) return CannotWrite(shown);
  if (dos::DirectoryExists(path)) return Format("Log File %s can not be written: %s", {shown, std::strerror(EISDIR)});
  // A run that starts at the same time may create the log between the two looks: an entry that
  // is no regular file is looked at once more before it is called a stranger.
  for (int pass = 0; pass < 2; ++pass) {
    if (dos::FileExists(path)) return ExistingLogProblem(path, shown, look);
    if (!dos::FileEntry(path)) return folder.empty() || !dos::CanCreateIn(folder) ? CannotWrite(shown) : std::string();
  }
  return Format("Log File %s can not be written: %s", {shown, "not a regular file"});
}

void CheckLogTarget(std::string_view logPath, std::string_view asTyped, TLogLook look) {
  const std::string problem = LogTargetProblem(logPath, asTyped, look);
  if (!problem.empty()) RaiseUserError("%s", {problem});
}

}  // namespace tolvane
