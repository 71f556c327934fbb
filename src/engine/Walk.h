#pragma once
// The one walk over a target that every file command uses: the counting pass, the search walk
// and the undo walk differ only in the pair of callbacks they hand in.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/CountedList.h"
#include "host/InstanceSink.h"
#include "platform/DirectoryFiles.h"
#include "platform/DosFs.h"

namespace tolvane {

// A selection callback selects a file with a result above zero; an action callback's result is
// added to the walk's total. Both get the file's full DOS path and its directory entry; either may
// carry what it works for (a lambda that holds the run), so the walk needs no globals.
using TWalkCallback = std::function<std::int64_t(const std::string& path, const dos::TFileEntry& entry)>;

// The directory (ending with its backslash or colon) and the mask a walk over the target visits:
// the target made absolute and upper-cased, a directory turned into directory + "*.*".
struct TWalkTarget {
  std::string Directory;
  std::string Mask;
};
TWalkTarget SplitTarget(const std::string& target);

// Why a directory's files could not be listed: the host's errno and the system's text
// (LastErrorText()); Code 0: the folder was read, maybe with nothing in it to list.
struct TListFault {
  int Code = 0;
  std::string Text;
};
// The fault of the listing that the platform made last on this thread.
TListFault LastListFault();

// What a walk could not read, told as it meets it: a directory whose files it could not list, a
// listed file that was gone when the walk came to open it. The walk goes on.
using TUnreadCallback = std::function<void(TUnreadableKind kind, const std::string& path, const std::string& reason)>;

// Where the walk takes its listings from. The plain one asks the platform at the moment the walk
// comes to a directory; one made ahead of the walk (ListAhead.h) hands over what it listed.
class TWalkLister {
 public:
  // The plain one reads a folder once for both: Subdirectories right after Files of the same
  // directory on the same thread takes what that listing found.
  virtual ~TWalkLister() = default;
  // The files of directory (ending with a backslash or colon) that match the mask, in name order;
  // fault says why there are none when the folder could not be read.
  virtual std::vector<dos::TFileEntry> Files(const std::string& directory, const std::string& mask, TListFault& fault);
  // The subdirectories of directory the walk enters (neither hidden nor system), in name order.
  virtual std::vector<dos::TFileEntry> Subdirectories(const std::string& directory);
};
// The walk's lister while one is set; null: the plain one.
extern TWalkLister* WalkLister;
// What the plain lister lists.
std::vector<dos::TFileEntry> ListFiles(const std::string& directory, const std::string& mask);
std::vector<dos::TFileEntry> ListSubdirectories(const std::string& directory);
// ListFiles and ListSubdirectories in one reading of the folder (the entries both leave out are
// counted at once).
std::vector<dos::TFileEntry> ListFilesAndSubdirectories(const std::string& directory, const std::string& mask,
                                                        std::vector<dos::TFileEntry>& subdirectories,
                                                        TListFault& fault);
// What ListFiles lists for each of the names (in capitals, no wildcards), in one listing.
std::vector<dos::TFileEntry> ListFilesNamed(const std::string& directory, const std::unordered_set<std::string>& names);

// How far a walk over a target goes: its mask in its folder and in every folder below (the
// program's walk: a target naming one file also names that file in every folder below), or only
// in its folder (the command line's file targets: the file named and nothing else).
enum class TWalkDepth { Below, Alone };
// Alone for a target that names an existing file (no wildcard) when fileTargetsAlone is set,
// Below otherwise.
TWalkDepth DepthOf(const std::string& target, bool fileTargetsAlone);

// Clears StopFlag and walks the target's directory with its mask (SplitTarget). Returns the total
// of the action results. With unread, what the walk cannot read is told there (not a target
// directory that does not exist: that walk visits nothing).
std::int64_t WalkFiles(const std::string& target, const TWalkCallback& action, const TWalkCallback& selection,
                       TWalkDepth depth = TWalkDepth::Below, const TUnreadCallback& unread = {});

// The files of directory (ending with a backslash or colon) that match the mask, then every
// subdirectory that is neither hidden nor system, with the same mask. Pending events run before
// each listed file and before each subdirectory is entered; Stop ends the walk after the entry
// at hand.
std::int64_t WalkDir(const std::string& directory, const std::string& mask, const TWalkCallback& action,
                     const TWalkCallback& selection);

// A walk that opens the files it offers: each in the folder it listed, its entry taken from the
// open handle (one status call per file, not one at the listing and one at the open). The action
// gets what became of the open: the handle, open for reading and the action's to close;
// kNoHandle when it failed (LastErrorText says why); nullopt when the file was listed without
// being opened (the action opens it by its path). Files whose name Use passes are never offered.
// While threads list ahead of the walk (WalkLister), their listings are taken as WalkFiles takes
// them, and nothing is opened by the walk.
using TWalkOpenedCallback = std::function<std::int64_t(const std::string& path, const dos::TFileEntry& entry,
                                                       std::optional<dos::THandle> opened)>;
struct TOpeningWalk {
  TWalkOpenedCallback Action;
  // By the directory (as the walk spells it) and the file's name alone.
  std::function<dos::TFileUse(const std::string& directory, std::string_view name)> Use;
};
// WalkFiles with such an action.
std::int64_t WalkFilesOpening(const std::string& target, const TOpeningWalk& walk, const TWalkCallback& selection,
                              TWalkDepth depth = TWalkDepth::Below, const TUnreadCallback& unread = {});

// Whether SelectExecutable can take a file of this name (no directory part).
bool ExecutableName(std::string_view name, bool allFilesIf);
// Executable extensions (or every file when allFilesIf, the run's AllFilesIf, is set), never a
// backup or copy ("._2", ".~2"), and at least 8 bytes.
std::int64_t SelectExecutable(const std::string& path, const dos::TFileEntry& entry, bool allFilesIf);
// The search walk's selection: SelectExecutable with the run's AllFilesIf.
TWalkCallback ExecutableSelection(bool allFilesIf);
// Every file (the undo walk does its own choosing).
std::int64_t SelectAll(const std::string& path, const dos::TFileEntry& entry);

// The files the walks of a run over more than one target have visited: a file already visited by
// an earlier walk with the same set is not visited again, since a file target also names that
// file in the folders below, so targets overlap ("scan DIR/*" names DIR's files and its folders).
// With one target it keeps nothing.
class TVisitOnce {
 public:
  explicit TVisitOnce(std::size_t targets) : active_(targets > 1) {}
  TVisitOnce(const TVisitOnce&) = delete;
  TVisitOnce& operator=(const TVisitOnce&) = delete;

  // The selection, less the files this set has seen selected (each selected file is marked
  // seen). The set must outlive the walks.
  TWalkCallback Select(TWalkCallback selection);

 private:
  const bool active_;
  std::unordered_set<std::string> visited_;
};
// The counting pass: the files the selection selects (by default ExecutableSelection(false)) and
// their kilobytes (each file's size in whole kilobytes); false when Stop was chosen during the
// count. With keep, every file it counts is also kept there, in walk order (the scan on several
// jobs takes its list of files from there instead of listing the tree once more). With mayTake
// (false for a file name the selection cannot take), no other file is looked at.
bool CountFiles(const std::string& target, std::int64_t& fileCount, std::int64_t& totalKB,
                const TWalkCallback& selection = ExecutableSelection(false), TCountedList* keep = nullptr,
                const std::function<bool(std::string_view name)>& mayTake = {}, TWalkDepth depth = TWalkDepth::Below);

// The extension of the path's file name, from its last "." on; empty without one.
std::string FileExtension(const std::string& path);

}  // namespace tolvane
