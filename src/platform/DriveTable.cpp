// The drive table, the program's own path, the current directory and the DOS form of paths.
#include <unistd.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "platform/DosInternal.h"
#include "platform/image/DiskImage.h"
#include "platform/image/DosboxConf.h"
#include "platform/image/ImageDrive.h"
#include "text/Text.h"

namespace tolvane::dos {

namespace fs = std::filesystem;

namespace {

struct TDrive {
  std::string folder;     // as mapped, absolute, without a trailing "/"
  std::string canonical;  // with symbolic links resolved, to recognise host paths
  std::string origin;     // where the mapping comes from
  // A disk image's drive: its files are extracted at the first use; folder is then empty.
  std::shared_ptr<image::TImageDrive> image;
};

// Indexed by letter, 0 for A: to 25 for Z:; an empty slot is an unmapped drive.
std::array<std::optional<TDrive>, 26> drives;
bool drivesReady = false;
// Empty until SetProgramHostPath or ProgramHostDir fills it. EnsureDrives derives C: from it once,
// so a path set after the table is ready does not move C: by itself.
std::string programHostFile;
// The current directory: set explicitly, or taken once from the host's working directory (and
// taken again after the drive table changes).
std::optional<std::string> currentDir;
bool currentDirExplicit = false;

// Absolute, "." and ".." folded, no trailing "/" (except the root itself).
std::string NormalHostPath(const fs::path& path, const fs::path& base) {
  fs::path absolute = path.is_absolute() ? path : base / path;
  // The folding works on the text alone: "/a/link/.." becomes "/a" wherever the link points.
  // Resolving links is left to CanonicalHostPath.
  std::string text = absolute.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

std::string CanonicalHostPath(const std::string& path) {
  std::error_code ec;
  // The weak form also takes a path whose last parts do not exist: links are resolved in the part
  // that does, and the rest is only folded.
  fs::path canonical = fs::weakly_canonical(path, ec);
  return ec ? path : NormalHostPath(canonical, "/");
}

fs::path WorkingDirectory() {
  std::error_code ec;
  fs::path cwd = fs::current_path(ec);
  return ec ? fs::path("/") : cwd;
}

void EnsureDrives() {
  if (!drivesReady) ResetDrives(ProgramHostDir());
}

int DriveIndex(char letter) {
  const char upper = UpperChar(letter);
  return (upper >= 'A' && upper <= 'Z') ? upper - 'A' : -1;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The "\r" goes only at the end, where a line with CRLF endings keeps it after getline has split
// at "\n".
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

std::string Quoted(std::string_view text) {
  std::string out(1, '\'');
  out += text;
  out += '\'';
  return out;
}

// "C=DIR" with DIR taken against base; false (error recorded) when malformed or not a folder.
bool MapOption(std::string_view mapping, const fs::path& base, const std::string& origin) {
  const auto equals = mapping.find('=');
  const std::string_view letter = Trim(mapping.substr(0, std::min(equals, mapping.size())));
  std::string_view folderText = equals == std::string_view::npos ? "" : Trim(mapping.substr(equals + 1));
  if (letter.size() != 1 || DriveIndex(letter[0]) < 0 || folderText.empty())
    return detail::Fail(EINVAL, Quoted(mapping) + " is not a drive mapping (X=FOLDER)");
  // "~" is the home folder, as in a shell and in DOSBox's own configuration.
  std::string expanded(folderText);
  if (const char* home = std::getenv("HOME");
      home != nullptr && *home == '/' && (expanded == "~" || expanded.starts_with("~/")))
    expanded = home + expanded.substr(1);
  folderText = expanded;
  const std::string folder = NormalHostPath(expanded, base);
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    // A disk image ("hdd.img", "hdd.img:2") is a drive too.
    if (const auto name = image::SplitImageName(folderText, base.string())) {
      std::string why;
      const auto volume = image::LocateVolume(*name, why);
      if (!volume) return detail::Fail(EINVAL, why);
      MapImageDrive(letter[0], *volume, origin);
      detail::Succeed();
      return true;
    }
    return detail::Fail(ENOENT, "Drive folder not found: " + folder);
  }
  MapDrive(letter[0], folder, origin);
  detail::Succeed();
  return true;
}

}  // namespace

// ---- the drive table -----------------------------------------------------------------------

void ResetDrives(std::string_view programHostDir) {
  drives = {};
  // Set before the first MapDrive below, which would otherwise call EnsureDrives and come back
  // here without end.
  drivesReady = true;
  currentDir.reset();
  currentDirExplicit = false;
  const std::string programDir = NormalHostPath(std::string(programHostDir), WorkingDirectory());
  // With the program in /opt/tolvane, C: becomes /opt and the program folder is C:\tolvane.
  MapDrive('C', fs::path(programDir).parent_path().string(), "the folder that holds the program folder");
  MapDrive('Z', "/", "the host root");
}

void MapDrive(char letter, std::string_view hostDir) { MapDrive(letter, hostDir, "mapped by the program"); }

void MapDrive(char letter, std::string_view hostDir, std::string_view origin) {
  const int index = DriveIndex(letter);
  if (index < 0) return;
  if (!drivesReady) EnsureDrives();
  const std::string folder = NormalHostPath(std::string(hostDir), WorkingDirectory());
  drives[index] = TDrive{folder, CanonicalHostPath(folder), std::string(origin), nullptr};
  if (!currentDirExplicit) currentDir.reset();
}

void MapImageDrive(char letter, const image::TImageVolume& volume, std::string_view origin) {
  const int index = DriveIndex(letter);
  if (index < 0) return;
  if (!drivesReady) EnsureDrives();
  drives[index] =
      TDrive{std::string(), std::string(), std::string(origin), std::make_shared<image::TImageDrive>(volume)};
  if (!currentDirExplicit) currentDir.reset();
}

std::optional<std::string> DriveImage(char letter) {
  EnsureDrives();
  const int index = DriveIndex(letter);
  if (index < 0 || !drives[index] || !drives[index]->image) return std::nullopt;
  return drives[index]->image->Volume().Describe();
}

bool CommitImages() {
  std::string failures;
  for (int i = 0; i < 26; ++i) {
    if (!drives[i] || !drives[i]->image) continue;
    std::string why;
    if (drives[i]->image->Commit(why)) continue;
    if (!failures.empty()) failures += ". ";
    failures += std::string(1, static_cast<char>('A' + i)) + ": (" + drives[i]->image->Volume().HostFile +
                ") was left as it was, without this run's changes: " + why;
  }
  if (failures.empty()) {
    detail::Succeed();
    return true;
  }
  return detail::Fail(EIO, failures);
}

void UnmapDrive(char letter) {
  const int index = DriveIndex(letter);
  if (index < 0) return;
  EnsureDrives();
  drives[index].reset();
  if (!currentDirExplicit) currentDir.reset();
}

bool MapDriveOption(std::string_view mapping) { return MapOption(Trim(mapping), WorkingDirectory(), "--drive"); }

namespace {

// A drive table is a few lines; anything far larger is not one.
constexpr off_t kDrivesIniMax = 64 * 1024;

// The file's text, read with the DOS view's guards: only a regular file (a FIFO would hold every
// command, a device such as /dev/zero would never end), and only up to the size cap. nullopt
// with the reason recorded when it is something else; an empty text when there is no file.
std::optional<std::string> ReadDrivesIni(const std::string& hostFile) {
  // O_NONBLOCK makes the open of a FIFO return at once instead of waiting for a writer, and
  // O_NOCTTY keeps a terminal from becoming the controlling one. The type is then checked on the
  // descriptor, so the check and the read concern the same file.
  const int fd = open(hostFile.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    // A missing table is no error: the empty text makes LoadDrivesIni succeed without mapping
    // anything.
    if (errno == ENOENT || errno == ENOTDIR) return std::string();
    detail::Fail(errno, hostFile + ": " + std::strerror(errno));
    return std::nullopt;
  }
  struct stat st {};
  std::string text;
  const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (regular && st.st_size <= kDrivesIniMax) {
    text.resize(static_cast<std::size_t>(st.st_size));
    const ssize_t got = read(fd, text.data(), text.size());
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  }
  close(fd);
  if (!regular)
    detail::Fail(EINVAL, hostFile + ": not a regular file");
  else if (st.st_size > kDrivesIniMax)
    detail::Fail(EFBIG, hostFile + ": larger than a drive table (64 KB)");
  else
    return text;
  return std::nullopt;
}

}  // namespace

bool LoadDosboxConf(std::string_view hostFile) {
  const std::string file = NormalHostPath(std::string(hostFile), WorkingDirectory());
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return detail::Fail(ENOENT, "DOSBox configuration not found: " + file);
  const std::optional<std::string> contents = ReadDrivesIni(file);
  if (!contents) return false;
  for (const image::TDosboxMount& mount : image::ParseDosboxMounts(*contents, fs::path(file).parent_path().string())) {
    const std::string origin = file + " line " + std::to_string(mount.Line) + " (" + mount.Text + ")";
    const std::string where = file + ", line " + std::to_string(mount.Line) + ": ";
    if (!mount.Image) {
      if (!fs::is_directory(mount.Path, ec))
        return detail::Fail(ENOENT, where + "Drive folder not found: " + mount.Path);
      MapDrive(mount.Letter, mount.Path, origin);
      continue;
    }
    const auto name = image::SplitImageName(mount.Path, "/");
    if (!name) return detail::Fail(ENOENT, where + "Disk image not found: " + mount.Path);
    std::string why;
    const auto volume = image::LocateVolume(*name, why);
    if (!volume) return detail::Fail(EINVAL, where + why);
    MapImageDrive(mount.Letter, *volume, origin);
  }
  detail::Succeed();
  return true;
}

std::optional<std::string> DefaultDosboxConf() { return image::DefaultDosboxConf(); }

bool LoadDrivesIni(std::string_view hostFile) {
  const std::optional<std::string> contents = ReadDrivesIni(std::string(hostFile));
  if (!contents) return false;
  std::istringstream in(*contents);
  const fs::path base = fs::path(std::string(hostFile)).parent_path();
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string_view text = Trim(line);
    if (text.empty() || text.front() == ';' || text.front() == '#' || text.front() == '[') continue;
    // "dosbox_conf=FILE": the drives of a DOSBox configuration, in this line's place.
    if (const auto equals = text.find('=');
        equals != std::string_view::npos && UpperCase(Trim(text.substr(0, equals))) == "DOSBOX_CONF") {
      const std::string conf = NormalHostPath(std::string(Trim(text.substr(equals + 1))), base);
      if (LoadDosboxConf(conf)) continue;
      const std::string why = LastErrorText();
      return detail::Fail(LastErrorCode(), std::string(hostFile) + ", line " + std::to_string(number) + ": " + why);
    }
    if (!MapOption(text, base, std::string(hostFile) + " line " + std::to_string(number))) {
      const std::string why = LastErrorText();
      return detail::Fail(LastErrorCode(), std::string(hostFile) + ", line " + std::to_string(number) + ": " + why);
    }
  }
  detail::Succeed();
  return true;
}

std::string DriveOrigin(char letter) {
  EnsureDrives();
  const int index = DriveIndex(letter);
  return index < 0 || !drives[index] ? std::string() : drives[index]->origin;
}

std::optional<std::string> DriveFolder(char letter) {
  EnsureDrives();
  const int index = DriveIndex(letter);
  if (index < 0 || !drives[index]) return std::nullopt;
  if (const auto& image = drives[index]->image) {
    std::string why;
    auto folder = image->Folder(why);
    if (!folder)
      detail::Fail(EIO, std::string(1, static_cast<char>('A' + index)) + ": (" + image->Volume().HostFile + ") " + why);
    return folder;
  }
  return drives[index]->folder;
}

// ---- the program ---------------------------------------------------------------------------

std::string ProgramHostDir() {
  if (programHostFile.empty()) {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    programHostFile = ec ? NormalHostPath("tolvane", WorkingDirectory()) : self.string();
  }
  return fs::path(programHostFile).parent_path().string();
}

void SetProgramHostPath(std::string_view hostFile) {
  programHostFile = NormalHostPath(std::string(hostFile), WorkingDirectory());
}

std::string ProgramPath() {
  ProgramHostDir();  // fills programHostFile
  // Fails when a name on the way cannot be a DOS name or no drive covers the path; the bare file
  // name on C: then stands in.
  if (auto dosPath = DosPathOf(programHostFile)) return *dosPath;
  return "C:\\" + fs::path(programHostFile).filename().string();
}

// ---- paths ---------------------------------------------------------------------------------

std::string CurrentDir() {
  if (!currentDir) currentDir = DosPathOf(WorkingDirectory().string()).value_or("C:\\");
  return *currentDir;
}

// The path is expanded against the old current directory before the change, and a failed check
// leaves that directory as it was.
bool SetCurrentDir(std::string_view path) {
  std::string full = ExpandPath(path);
  if (!DirectoryExists(full)) return false;
  currentDir = std::move(full);
  currentDirExplicit = true;
  return true;
}

// The result has at least the three characters "X:\", and callers cut those off unchecked. With
// C:\GAMES current, "SAVE" gives C:\GAMES\SAVE, "/SAVE" gives C:\SAVE and "d:SAVE" gives D:\SAVE,
// since there is one current directory, not one for each drive. Only the drive letter changes
// case.
std::string ExpandPath(std::string_view path) {
  const bool hasDrive = path.size() >= 2 && path[1] == ':' && DriveIndex(path[0]) >= 0;
  const bool absolute = path.size() > (hasDrive ? 2u : 0u) && IsSeparator(path[hasDrive ? 2 : 0]);
  // Kept in a local until the end because parts holds views into it. A path with both drive and
  // root needs no current directory, so the host is not asked for one.
  const std::string current = hasDrive && absolute ? std::string() : CurrentDir();
  char drive = hasDrive ? UpperChar(path[0]) : current[0];
  if (hasDrive) path.remove_prefix(2);
  std::vector<std::string_view> parts;
  auto addComponents = [&parts](std::string_view text) {
    while (!text.empty()) {
      const auto end = std::find_if(text.begin(), text.end(), IsSeparator);
      const std::string_view part(text.data(), static_cast<std::size_t>(end - text.begin()));
      if (part == "..") {
        // At the root ".." has nothing to take off and is dropped, so no path climbs above its
        // drive.
        if (!parts.empty()) parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.push_back(part);
      }
      text.remove_prefix(part.size() + (end == text.end() ? 0 : 1));
    }
  };
  if (!absolute && drive == current[0]) addComponents(std::string_view(current).substr(3));
  addComponents(path);
  std::string out{drive, ':', '\\'};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += '\\';
    out += parts[i];
  }
  return out;
}

std::optional<std::string> DosPathOf(std::string_view hostPath) {
  EnsureDrives();
  if (hostPath.empty()) return std::nullopt;
  std::string host = NormalHostPath(std::string(hostPath), WorkingDirectory());
  // Resolve links in the folders above, not in the name itself: the DOS view never enters links.
  if (host != "/") {
    const fs::path path(host);
    const std::string parent = CanonicalHostPath(path.parent_path().string());
    std::string joined = parent == "/" ? std::string() : parent;
    joined += '/';
    joined += path.filename().string();
    host = std::move(joined);
  }
  int best = -1;
  std::size_t bestLength = 0;
  for (int i = 0; i < 26; ++i) {
    if (!drives[i]) continue;
    std::string extracted;
    if (drives[i]->image) {
      const auto at = drives[i]->image->ExtractedFolder();
      if (!at) continue;
      extracted = *at;
    }
    const std::string& folder = drives[i]->image ? extracted : drives[i]->canonical;
    const bool inside = host == folder || folder == "/" ||
                        (host.size() > folder.size() && host.starts_with(folder) && host[folder.size()] == '/');
    if (inside && (best < 0 || folder.size() > bestLength)) {
      best = i;
      bestLength = folder.size();
    }
  }
  if (best < 0) return std::nullopt;
  std::string out{static_cast<char>('A' + best), ':', '\\'};
  std::string_view rest = std::string_view(host).substr(std::min(bestLength, host.size()));
  bool first = true;
  while (!rest.empty()) {
    if (rest.front() == '/') {
      rest.remove_prefix(1);
      continue;
    }
    const auto end = rest.find('/');
    const std::string_view part = rest.substr(0, end);
    if (!detail::IsDosName(part)) return std::nullopt;
    if (!first) out += '\\';
    out += part;
    first = false;
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
  }
  return out;
}

}  // namespace tolvane::dos
