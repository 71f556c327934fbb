// DOS paths, masks and drives.ini lines through the drive table, over a small tree that holds
// links, a FIFO, names differing only in case and names with non-ASCII bytes.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "FuzzTargets.h"
#include "platform/DosFs.h"
#include "text/Text.h"

namespace tolvane::fuzz {

namespace {

namespace fs = std::filesystem;

// Names in P that the DOS view must never show or enter.
constexpr std::string_view kHiddenTypes[] = {"LINKUP", "INNER", "PIPE"};

void MakeTree(const TScratchDrive& drive) {
  static bool made = false;
  if (made) return;
  made = true;
  drive.Write("P/Dir A/X.EXE", "x");
  drive.Write("P/SUB/Y.EXE", "y");
  drive.Write("P/SUB/y.exe", "y2");
  drive.Write("P/.hidden", "h");
  drive.Write("P/\xC3\x9Cml & 100%.com", "u");
  drive.Write("P/NOEXT", "n");
  fs::create_directory_symlink("/", drive.Host("P/LINKUP"));
  fs::create_directory_symlink(drive.Host("P/SUB"), drive.Host("P/INNER"));
  mkfifo(drive.Host("P/PIPE").c_str(), 0600);
}

bool IsDrivePath(const std::string& path) {
  return path.size() >= 3 && path[0] >= 'A' && path[0] <= 'Z' && path[1] == ':' && path[2] == '\\';
}

// The host path lies in its drive's folder, names no "." or "..", and passes through no link.
void CheckHostPath(const std::string& dos, const std::string& host) {
  const auto folder = dos::DriveFolder(dos[0]);
  FUZZ_CHECK(folder.has_value());
  FUZZ_CHECK(host.compare(0, folder->size(), *folder) == 0);
  FUZZ_CHECK(host.size() == folder->size() || host[folder->size()] == '/');
  std::string walked = *folder;
  std::string_view rest = std::string_view(host).substr(folder->size());
  while (!rest.empty()) {
    rest.remove_prefix(1);
    const auto end = rest.find('/');
    const std::string_view name = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    FUZZ_CHECK(!name.empty() && name != "." && name != "..");
    walked += "/" + std::string(name);
    struct stat st;
    if (lstat(walked.c_str(), &st) != 0) break;
    FUZZ_CHECK(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode));
  }
}

void CheckPath(std::string_view path) {
  const std::string full = dos::ExpandPath(path);
  FUZZ_CHECK(IsDrivePath(full));
  FUZZ_CHECK(dos::ExpandPath(full) == full);
  const auto host = dos::HostPathOf(path);
  if (!host) return;
  FUZZ_CHECK(full.size() <= 255);
  CheckHostPath(full, *host);
  // Back through the drive table: the same path, up to the case of the names found.
  const auto back = dos::DosPathOf(*host);
  FUZZ_CHECK(back.has_value());
  FUZZ_CHECK(UpperCase(*back) == UpperCase(full));
}

void CheckSearch(std::string_view mask, std::uint8_t attrs) {
  const std::string dirAndMask = "C:\\P\\" + std::string(mask);
  const std::string last = dos::ExpandPath(dirAndMask);
  std::string_view lastMask = std::string_view(last).substr(last.rfind('\\') + 1);
  if (lastMask.empty()) lastMask = "*.*";  // a directory alone lists everything in it
  for (const dos::TFileEntry& entry : dos::FindFiles(dirAndMask, attrs)) {
    FUZZ_CHECK(entry.Name != "." && entry.Name != "..");
    for (std::string_view hidden : kHiddenTypes) FUZZ_CHECK(entry.Name != hidden);
    FUZZ_CHECK(dos::MatchesMask(lastMask, entry.Name));
    if (!(attrs & dos::faHidden)) FUZZ_CHECK(entry.Name[0] != '.');
    if (!(attrs & dos::faDirectory)) FUZZ_CHECK(!(entry.Attr & dos::faDirectory));
  }
}

void CheckMask(std::string_view mask, std::string_view name) {
  FUZZ_CHECK(dos::MatchesMask("*.*", name));
  FUZZ_CHECK(dos::MatchesMask(mask, name) == dos::MatchesMask(UpperCase(mask), name));
  if (name.find_first_of("*?") == std::string_view::npos) FUZZ_CHECK(dos::MatchesMask(name, name));
}

// Every letter the lines map names an existing folder; a bad line stops the reading.
void CheckDrivesIni(const TScratchDrive& drive, std::string_view lines) {
  drive.Write("drives.ini", lines);
  dos::LoadDrivesIni(drive.Host("drives.ini"));
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const auto folder = dos::DriveFolder(letter);
    if (!folder) continue;
    FUZZ_CHECK(!folder->empty() && (*folder)[0] == '/');
    FUZZ_CHECK(fs::is_directory(*folder));
  }
}

}  // namespace

int FuzzDosPath(const std::uint8_t* data, std::size_t size) {
  TScratchDrive& drive = TScratchDrive::Get();
  MakeTree(drive);
  drive.Reset();
  const auto fields = SplitFields(data, size, 3);
  CheckPath(fields[0]);
  CheckPath("C:\\P\\" + std::string(fields[0]));
  CheckSearch(fields[1], size > 0 ? data[0] : dos::faAnyFile);
  CheckMask(fields[1], fields[2]);
  CheckDrivesIni(drive, fields[3]);
  drive.Reset();
  return 0;
}

}  // namespace tolvane::fuzz
