#pragma once
// A file's bytes read through a map of it instead of copies: a scan of a large file needs no copy
// into a buffer of its own. A map of a file that another program cuts short faults where the
// bytes went (SIGBUS), so a file is mapped only under a read lease: while it is held, every other
// open for writing and every truncation waits (up to the system's lease-break time, 45 s by
// default) until this program lets go, and is announced to it by a signal. The reader looks at
// Broken() before it goes on to more bytes of the map and, when it is set, takes what it still
// needs out of the map and reads the rest; the writer goes on once the map is given up. A file
// that takes no lease (another program has it open for writing, a file of another owner without
// CAP_LEASE, a file system without leases) is not mapped.
#include <cstdint>

#include "platform/DosFs.h"

namespace tolvane::dos {

class TMappedFile {
 public:
  TMappedFile() = default;
  ~TMappedFile();
  TMappedFile(const TMappedFile&) = delete;
  TMappedFile& operator=(const TMappedFile&) = delete;

  // Takes the read lease on the open handle for its first size bytes; false (nothing held) when
  // the lease is refused, or when a fault waits at the fault seam (whose reads a map would skip).
  bool Start(THandle handle, std::int64_t size);
  bool Active() const { return size_ > 0; }
  // Maps the bytes from offset from on (at most windowBytes of them, never past the size given to
  // Start) and returns where byte from is, end set to the offset after the last byte mapped;
  // null when the map fails (the caller reads instead). The window mapped before is given up.
  const std::uint8_t* Map(std::int64_t from, std::int64_t windowBytes, std::int64_t& end);
  // Another program asked to write or cut a leased file since Start: stop using the map.
  bool Broken() const;
  // Gives up the map and the lease.
  void Stop();
  // How many lease breaks this process has been told of (for the tests).
  static unsigned BreaksSeen();

 private:
  void Unmap();

  int fd_ = -1;
  std::int64_t size_ = 0;
  void* map_ = nullptr;
  std::size_t mapLength_ = 0;
  unsigned breaksAtStart_ = 0;
};

}  // namespace tolvane::dos
