#include "fixlog/LogTarget.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "platform/DosFs.h"
#include "text/Errors.h"
#include "text/Text.h"

namespace tolvane {
namespace {

// Extensions of files the program or the user needs as they are: pattern files, the help file,
// and programs (the walk's executable extensions and batch files).
constexpr std::array<std::string_view, 20> kRefusedExtensions = {".RVX", ".SAV", ".HLP", ".EXE", ".COM", ".LIB", ".SYS",
                                                                 ".VBX", ".OCX", ".OBJ", ".OVL", ".BIN", ".386", ".DLL",
                                                                 ".ESL", ".VXD", ".DRV", ".DCU", ".PLB", ".BAT"};

std::string ExtensionOf(std::string_view path) {
  const std::size_t name = path.find_last_of("\\:");
  const std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || (name != std::string_view::npos && dot < name)) return {};
  return UpperCase(path.substr(dot));
}

// The first bytes of a DOS program ("MZ", "ZM") or a Linux one (ELF).
bool LooksLikeProgram(const std::string& host) {
  const int fd = open(host.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  char head[4] = {};
  const ssize_t got = read(fd, head, sizeof head);
  close(fd);
  if (got >= 2 && ((head[0] == 'M' && head[1] == 'Z') || (head[0] == 'Z' && head[1] == 'M'))) return true;
  return got == 4 && std::memcmp(head,
                                 "\x7F"
                                 "ELF",
                                 4) == 0;
}

}  // namespace

std::string LogTargetProblem(std::string_view logPath, std::string_view asTyped, TLogLook look) {
  const std::string named = "Log file " + std::string(asTyped.empty() ? logPath : asTyped) + ": ";
  const std::string full = dos::ExpandPath(logPath);
  if (full.size() < 2 || !dos::DriveFolder(full[0])) return named + "no drive " + full.substr(0, 2) + " is mapped";
  const std::string extension = ExtensionOf(full);
  for (const std::string_view refused : kRefusedExtensions)
    if (extension == refused)
      return named +
             (extension == ".RVX" || extension == ".SAV" ? "a pattern file"
              : extension == ".HLP"                      ? "the help file"
                                                         : "a program") +
             " is never a log";
  const auto host = dos::HostPathOf(full);
  if (!host) return named + (full.size() > 255 ? "the path is too long" : "a folder on the way is a link or missing");
  struct stat st;
  if (lstat(host->c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return named + "is a folder";
    if (!S_ISREG(st.st_mode)) return named + "is a link or special file";
    if (access(host->c_str(), W_OK) != 0) return named + std::strerror(errno);
    if (look == TLogLook::PlaceAndContent && LooksLikeProgram(*host)) return named + "is a program, never a log";
    return {};
  }
  if (errno != ENOENT) return named + std::strerror(errno);
  // A new log: its folder must be there and take a new file.
  const std::size_t cut = host->rfind('/');
  const std::string folder = cut == 0 ? "/" : host->substr(0, cut);
  struct stat folderStatus;
  if (lstat(folder.c_str(), &folderStatus) != 0) return named + std::strerror(errno);
  if (!S_ISDIR(folderStatus.st_mode)) return named + std::strerror(ENOTDIR);
  if (access(folder.c_str(), W_OK | X_OK) != 0) return named + std::strerror(errno);
  return {};
}

void CheckLogTarget(std::string_view logPath, std::string_view asTyped, TLogLook look) {
  const std::string problem = LogTargetProblem(logPath, asTyped, look);
  if (!problem.empty()) throw TUserException(problem);
}

}  // namespace tolvane
