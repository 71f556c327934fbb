#include "engine/Walk.h"

#include <cerrno>

#include "host/Feedback.h"
#include "platform/FileHandle.h"
#include "text/Text.h"

namespace tolvane {

TWalkLister* WalkLister = nullptr;

namespace {

constexpr std::string_view kExecutableExtensions = ".EXE.COM.LIB.SYS.VBX.OCX.OBJ.OVL.BIN.386.DLL.ESL.VXD.DRV.DCU.PLB.";
constexpr std::uint8_t kListedFiles = dos::faReadOnly | dos::faHidden | dos::faSysFile | dos::faArchive;

bool EndsWith(const std::string& text, char c) { return !text.empty() && text.back() == c; }

// After the last backslash or colon (asked of every file the walk offers: a loop, where
// find_last_of looks each character up in its set with a call of its own).
std::size_t NameStart(const std::string& path) {
  for (std::size_t k = path.size(); k > 0; --k)
    if (path[k - 1] == '\\' || path[k - 1] == ':') return k;
  return 0;
}

TWalkLister plainLister;

// The subdirectories found when the plain lister (or a walk that opens its files) listed the files
// of a directory on this thread: the walk lists a directory's subdirectories right after its file
// pass, and one reading of the folder serves both. Their left-out entries are counted when they
// are taken, as a listing of them would count them then.
struct TFoundSubdirectories {
  std::string Directory;
  dos::TDirectoriesFound Found;
  bool Held = false;
};
thread_local TFoundSubdirectories foundSubdirectories;

// Holds what the listing of directory found, when it could read the folder.
void HoldSubdirectories(const std::string& directory) {
  foundSubdirectories.Directory = directory;
  foundSubdirectories.Held = dos::LastErrorCode() == 0;
}

TWalkLister& Lister() { return WalkLister != nullptr ? *WalkLister : plainLister; }

// What a walk does: its action (or, for a walk that opens its files, the opening walk's) and its
// selection.
struct TWalkOf {
  const TWalkCallback* Action;
  const TOpeningWalk* Opening;
  const TWalkCallback& Selection;
  bool Below = true;  // the folders below are walked too
  const TUnreadCallback* Unread = nullptr;
  std::string_view Top;  // the target's directory
};

// A directory the walk could not list is told; not the target's own when it does not exist (or
// lies on a drive that is not mapped): that walk visits nothing, as ever.
void TellListFault(const TWalkOf& walk, const std::string& directory, const TListFault& fault) {
  if (fault.Code == 0 || walk.Unread == nullptr || !*walk.Unread) return;
  const bool missing = fault.Code == ENOENT || fault.Code == ENOTDIR || fault.Code == ENODEV;
  if (directory == walk.Top && missing) return;
  (*walk.Unread)(TUnreadableKind::Directory, directory, fault.Text);
}

std::int64_t WalkDirOf(const std::string& directory, const std::string& mask, const TWalkOf& walk);

std::int64_t WalkFilePass(const std::string& directory, const std::string& mask, const TWalkOf& walk) {
  std::int64_t total = 0;
  std::string path;  // one for the whole pass: it keeps its room from file to file
  TListFault fault;
  const std::vector<dos::TFileEntry> files = Lister().Files(directory, mask, fault);
  TellListFault(walk, directory, fault);
  for (const dos::TFileEntry& entry : files) {
    ProcessMessages();
    // Joined uncut: the listing leaves out what would be longer than a DOS path may be.
    path.assign(directory).append(entry.Name);
    if (walk.Selection(path, entry) > 0) {
      ShowStatus("File \"%s\"", {path});
      total += walk.Action != nullptr ? (*walk.Action)(path, entry) : walk.Opening->Action(path, entry, std::nullopt);
      GaugeAdvance(entry.Size / 1024);
    }
    if (StopFlag.load()) break;
  }
  return total;
}

// The file pass of a walk that opens its files: the same files, entries and status lines.
std::int64_t WalkOpenedFilePass(const std::string& directory, const std::string& mask, const TWalkOf& walk) {
  const TOpeningWalk& opening = *walk.Opening;
  dos::TDirectoryFiles files(
      directory, mask, kListedFiles, [&](std::string_view name) { return opening.Use(directory, name); },
      &foundSubdirectories.Found);
  HoldSubdirectories(directory);
  TellListFault(walk, directory, LastListFault());
  std::int64_t total = 0;
  // Both kept for the whole pass: they keep their room from file to file.
  std::string path;
  dos::TFileEntry entry;
  for (std::size_t k = 0; k < files.Count(); ++k) {
    ProcessMessages();
    std::optional<dos::THandle> opened;
    const bool taken = files.Take(k, entry, opened);
    if (!taken && files.Gone(k) && walk.Unread != nullptr && *walk.Unread) {
      // Listed, and gone when its turn came: the name is all the walk knows of it.
      path.assign(directory).append(files.Name(k));
      (*walk.Unread)(TUnreadableKind::File, path, dos::LastErrorText());
    }
    if (taken) {
      dos::TFile held(opened.value_or(dos::kNoHandle));  // closed unless the action takes it
      path.assign(directory).append(entry.Name);
      if (walk.Selection(path, entry) > 0) {
        ShowStatus("File \"%s\"", {path});
        held.Release();
        total += opening.Action(path, entry, opened);
        GaugeAdvance(entry.Size / 1024);
      }
    }
    if (StopFlag.load()) break;
  }
  return total;
}

std::int64_t WalkSubdirectories(const std::string& directory, const std::string& mask, const TWalkOf& walk) {
  std::int64_t total = 0;
  for (const dos::TFileEntry& entry : Lister().Subdirectories(directory)) {
    const std::string subdirectory = directory + entry.Name + "\\";
    ShowStatus("Directory \"%s\"", {subdirectory});
    ProcessMessages();
    total += WalkDirOf(subdirectory, mask, walk);
    if (StopFlag.load()) break;
  }
  return total;
}

std::int64_t WalkDirOf(const std::string& directory, const std::string& mask, const TWalkOf& walk) {
  if (StopFlag.load()) return 0;
  const bool opens = walk.Opening != nullptr && WalkLister == nullptr;
  std::int64_t total = opens ? WalkOpenedFilePass(directory, mask, walk) : WalkFilePass(directory, mask, walk);
  if (walk.Below) total += WalkSubdirectories(directory, mask, walk);
  return total;
}

}  // namespace

std::vector<dos::TFileEntry> ListFiles(const std::string& directory, const std::string& mask) {
  return dos::FindFiles(directory + mask, kListedFiles);
}

std::vector<dos::TFileEntry> ListFilesNamed(const std::string& directory,
                                            const std::unordered_set<std::string>& names) {
  return dos::FindFilesMatching(
      directory, [&names](std::string_view name) { return names.contains(UpperCase(name)); }, kListedFiles);
}

std::vector<dos::TFileEntry> ListSubdirectories(const std::string& directory) {
  // Hidden and system directories are never listed; names from a dot on are left out as well.
  std::vector<dos::TFileEntry> found = dos::FindDirectories(directory);
  std::erase_if(found, [](const dos::TFileEntry& entry) { return entry.Name.starts_with('.'); });
  return found;
}

namespace {

// What ListSubdirectories lists, from the directories a listing found.
std::vector<dos::TFileEntry> Subdirectories(dos::TDirectoriesFound& found) {
  for (dos::TSkippedEntry& skipped : found.LeftOut) dos::NoteSkipped(skipped.Reason, std::move(skipped.HostPath));
  found.LeftOut.clear();
  std::vector<dos::TFileEntry> subdirectories = std::move(found.Entries);
  found.Entries.clear();
  std::erase_if(subdirectories, [](const dos::TFileEntry& entry) { return entry.Name.starts_with('.'); });
  return subdirectories;
}

}  // namespace

std::vector<dos::TFileEntry> ListFilesAndSubdirectories(const std::string& directory, const std::string& mask,
                                                        std::vector<dos::TFileEntry>& subdirectories,
                                                        TListFault& fault) {
  dos::TDirectoriesFound found;
  std::vector<dos::TFileEntry> files = dos::FindFilesAndDirectories(directory + mask, kListedFiles, found);
  fault = LastListFault();
  subdirectories = Subdirectories(found);
  return files;
}

TListFault LastListFault() {
  const int code = dos::LastErrorCode();
  if (code == 0) return {};
  return {code, dos::LastErrorText()};
}

std::vector<dos::TFileEntry> TWalkLister::Files(const std::string& directory, const std::string& mask,
                                                TListFault& fault) {
  std::vector<dos::TFileEntry> files =
      dos::FindFilesAndDirectories(directory + mask, kListedFiles, foundSubdirectories.Found);
  fault = LastListFault();
  HoldSubdirectories(directory);
  return files;
}

std::vector<dos::TFileEntry> TWalkLister::Subdirectories(const std::string& directory) {
  if (!foundSubdirectories.Held || foundSubdirectories.Directory != directory) return ListSubdirectories(directory);
  foundSubdirectories.Held = false;
  return tolvane::Subdirectories(foundSubdirectories.Found);
}

TWalkCallback TVisitOnce::Select(TWalkCallback selection) {
  if (!active_) return selection;
  return [this, selection = std::move(selection)](const std::string& path, const dos::TFileEntry& entry) {
    const std::int64_t selected = selection(path, entry);
    return selected > 0 && visited_.insert(path).second ? selected : std::int64_t{0};
  };
}

std::string FileExtension(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot < NameStart(path)) return {};
  return path.substr(dot);
}

TWalkTarget SplitTarget(const std::string& target) {
  std::string path = UpperCase(dos::ExpandPath(target));
  if (dos::DirectoryExists(path)) {
    if (EndsWith(path, '\\'))
      path += "*.*";
    else if (!EndsWith(path, '*'))
      path += "\\*.*";
  }
  const std::size_t split = NameStart(path);
  return {path.substr(0, split), path.substr(split)};
}

TWalkDepth DepthOf(const std::string& target, bool fileTargetsAlone) {
  if (!fileTargetsAlone) return TWalkDepth::Below;
  const std::string full = dos::ExpandPath(target);
  const bool wildcard = full.find_first_of("*?", NameStart(full)) != std::string::npos;
  return !wildcard && dos::FileExists(full) ? TWalkDepth::Alone : TWalkDepth::Below;
}

std::int64_t WalkFiles(const std::string& target, const TWalkCallback& action, const TWalkCallback& selection,
                       TWalkDepth depth, const TUnreadCallback& unread) {
  const TWalkTarget walk = SplitTarget(target);
  StopFlag.store(false);
  return WalkDirOf(walk.Directory, walk.Mask,
                   {&action, nullptr, selection, depth == TWalkDepth::Below, &unread, walk.Directory});
}

std::int64_t WalkDir(const std::string& directory, const std::string& mask, const TWalkCallback& action,
                     const TWalkCallback& selection) {
  return WalkDirOf(directory, mask, {&action, nullptr, selection, true, nullptr, {}});
}

std::int64_t WalkFilesOpening(const std::string& target, const TOpeningWalk& walk, const TWalkCallback& selection,
                              TWalkDepth depth, const TUnreadCallback& unread) {
  const TWalkTarget split = SplitTarget(target);
  StopFlag.store(false);
  return WalkDirOf(split.Directory, split.Mask,
                   {nullptr, &walk, selection, depth == TWalkDepth::Below, &unread, split.Directory});
}

// Whether the extension (from its dot on; none counts too) followed by a dot occurs in
// kExecutableExtensions, in any case. Asked of every listed file: it builds no string.
bool ExecutableExtension(std::string_view extension) {
  char needle[8];
  if (extension.size() + 1 > sizeof needle) return false;  // longer than any entry there
  for (std::size_t k = 0; k < extension.size(); ++k) needle[k] = UpperChar(extension[k]);
  needle[extension.size()] = '.';
  return kExecutableExtensions.find(std::string_view(needle, extension.size() + 1)) != std::string_view::npos;
}

bool ExecutableName(std::string_view name, bool allFilesIf) {
  const std::size_t dot = name.rfind('.');
  const std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot);
  const std::string_view tag = extension.substr(0, 3);
  if (tag == "._2" || tag == ".~2") return false;
  return allFilesIf || ExecutableExtension(extension);
}

std::int64_t SelectExecutable(const std::string& path, const dos::TFileEntry& entry, bool allFilesIf) {
  if (!ExecutableName(std::string_view(path).substr(NameStart(path)), allFilesIf)) return 0;
  return entry.Size >= 8 ? 1 : 0;
}

TWalkCallback ExecutableSelection(bool allFilesIf) {
  return [allFilesIf](const std::string& path, const dos::TFileEntry& entry) {
    return SelectExecutable(path, entry, allFilesIf);
  };
}

std::int64_t SelectAll(const std::string&, const dos::TFileEntry&) { return 1; }

bool CountFiles(const std::string& target, std::int64_t& fileCount, std::int64_t& totalKB,
                const TWalkCallback& selection, TCountedList* keep,
                const std::function<bool(std::string_view name)>& mayTake, TWalkDepth depth) {
  std::int64_t counted = 0;
  const auto count = [&counted, keep](const std::string& path, const dos::TFileEntry& entry) {
    ++counted;
    if (keep != nullptr) keep->push_back(path, entry);
    return entry.Size / 1024;
  };
  if (mayTake) {
    // Only the names it may take are looked at, each as a listing looks at it; nothing is opened.
    TOpeningWalk walk;
    walk.Action = [&count](const std::string& path, const dos::TFileEntry& entry, std::optional<dos::THandle>) {
      return count(path, entry);
    };
    walk.Use = [&mayTake](const std::string&, std::string_view name) {
      return mayTake(name) ? dos::TFileUse::ListNow : dos::TFileUse::Pass;
    };
    totalKB = WalkFilesOpening(target, walk, selection, depth);
  } else {
    totalKB = WalkFiles(target, count, selection, depth);
  }
  fileCount = counted;
  return !StopFlag.load();
}

}  // namespace tolvane
