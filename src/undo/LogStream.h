#pragma once
// The fix log read from its open file a piece at a time, by the same rules as TextLineReader
// (a line ends at CR, a LF after it is skipped, Ctrl-Z ends the file), so that Undo never holds
// the whole log. A line keeps up to kLogLineMax characters: a head line names a long path whole.
#include <cstdint>
#include <string>

#include "platform/DosFs.h"

namespace tolvane {

class TLogStream {
 public:
  // piece: the bytes read at a time (whole logs go in big pieces, single entries in small ones).
  explicit TLogStream(dos::THandle handle, std::int64_t piece = 64 * 1024) : handle_(handle), piece_(piece) {}
  bool AtEnd();
  std::string ReadLine();
  std::uint64_t Mark() const { return start_ + next_; }
  // Goes back (or on) to a mark, or to any offset of the file where an entry begins.
  void Reset(std::uint64_t mark);
  // A read of the file failed (the log then ends there).
  bool Failed() const { return failed_; }

 private:
  // At least one unread byte in the buffer, unless the file has ended.
  bool Fill();

  dos::THandle handle_;
  std::int64_t piece_;
  std::string buffer_;
  std::uint64_t start_ = 0;  // the file offset of buffer_[0]
  std::size_t next_ = 0;     // the next unread byte in buffer_
  bool ended_ = false;
  bool failed_ = false;
};

}  // namespace tolvane
