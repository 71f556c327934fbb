#pragma once
// The files of one directory for a walk that opens them in turn: listed by name and kind alone,
// each then opened by its name in the very directory that was listed, and its entry taken from
// the open handle. A file costs one status call (on the handle, which the open needs anyway to
// make sure it is a regular file) instead of one at the listing and another at the open, and the
// open looks up one name instead of the whole path.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DosFs.h"

namespace tolvane::dos {

// What the walk wants of a listed file, by its name alone.
enum class TFileUse {
  Pass,     // the walk cannot take it by its name: neither looked at nor opened, only listed
  Open,     // opened when its turn comes, its entry taken from the handle
  ListNow,  // its entry taken at the listing, as FindFiles takes it (a file that grows in the run)
};

class TDirectoryFiles {
 public:
  // The regular files FindFiles(directory + mask, attrs) lists (attrs without faDirectory), the
  // directory with its closing backslash or colon. The same entries are left out and counted
  // (SkippedEntries.h) as there. The directory is
  // held open (beneath its drive folder, no link on the way) while this lives. With
  // alsoDirectories, the same reading of the folder finds what FindDirectories lists of it.
  TDirectoryFiles(std::string_view directory, std::string_view mask, std::uint8_t attrs,
                  const std::function<TFileUse(std::string_view name)>& use,
                  TDirectoriesFound* alsoDirectories = nullptr);
  ~TDirectoryFiles();
  TDirectoryFiles(const TDirectoryFiles&) = delete;
  TDirectoryFiles& operator=(const TDirectoryFiles&) = delete;

  // The listed files, in name order (those use passes too: a walk lets events through before
  // each listed entry).
  std::size_t Count() const;

  // The k-th file, in turn: false when use passes it or when it is no file of the listing by now (gone, or a link, a
  // folder or a special file: left out and counted as a listing leaves it out). Otherwise entry
  // is its entry and opened says what became of it: the handle, open for reading (the caller's to
  // close); kNoHandle when it could not be opened (LastErrorText says why); nullopt when it was
  // listed without being opened (the caller opens it by its path). Every open passes the fault
  // seam as FileOpen's does.
  bool Take(std::size_t k, TFileEntry& entry, std::optional<THandle>& opened);
  // Whether Take found the k-th file gone (removed since the listing; LastErrorText says so).
  bool Gone(std::size_t k) const;
  // The k-th file's name as the listing found it.
  std::string_view Name(std::size_t k) const;

 private:
  // A listed file: where its name stands in names_, what use said, and its entry once taken.
  struct TListed;
  // Takes the entry by a status call on the name, as a listing does; false when a listing would
  // leave it out (counted as there). The name is followed by a NUL.
  bool CompleteByName(TListed& file, std::string_view name, int dirFd, std::size_t pathBase);
  std::string_view NameOf(const TListed& file) const;

  int dirFd_ = -1;
  std::string hostDir_;
  // The names of the listed files one after the other, each followed by a NUL (for the calls by
  // name): a file costs no string of its own, and the sort moves small records.
  std::string names_;
  std::vector<TListed> files_;
};

}  // namespace tolvane::dos
