#pragma once
// Where the fixed entries of a fix log are, for Undo. The log is read once to note, for each file,
// the places of its entries; the log stays open (under the shared lock taken for that read) and
// each file's entries are read again when the undo walk comes to it. So memory grows with the
// number of places noted (16 bytes and a count each), never with the entries' text.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileHandle.h"

namespace tolvane {

class TFixedRecList {
 public:
  // Fixed entries of one file that follow each other in the log (entries without a fix may lie
  // between them, never a fixed entry of another file).
  struct TRun {
    std::uint64_t Key;     // KeyOf the file's path in capitals
    std::uint64_t Offset;  // where the first entry begins in the log
    std::uint32_t Count;   // how many fixed entries the run holds
  };

  static std::uint64_t KeyOf(std::string_view upperPath);

  // Forgets every entry and closes the log.
  void Clear();
  // One more fixed entry, in log order.
  void Add(std::uint64_t key, std::uint64_t offset);
  // Ends the adding: the log the entries were read from stays open for reading them again.
  void Seal(dos::TFile log, std::string_view logPath);

  // The number of fixed entries.
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  // The runs with this key, in log order.
  std::span<const TRun> RunsOf(std::uint64_t key) const;
  dos::THandle Log() const { return log_.Get(); }
  const std::string& LogPath() const { return logPath_; }

 private:
  std::vector<TRun> runs_;  // sorted by key, then offset, once sealed
  std::size_t count_ = 0;
  dos::TFile log_;
  std::string logPath_;
};

}  // namespace tolvane
