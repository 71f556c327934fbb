#include "platform/MappedFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

#include "platform/DosInternal.h"

namespace tolvane::dos {

namespace {

// How many lease breaks this process was told of. The lease signal does not say which lease
// (without F_SETSIG, one more call a file): every map in use is given up on any break.
std::atomic<unsigned> leaseBreaks{0};
static_assert(std::atomic<unsigned>::is_always_lock_free);

struct sigaction previousAction {};

void OnLeaseBreak(int signal, siginfo_t* info, void* context) {
  leaseBreaks.fetch_add(1, std::memory_order_relaxed);
  // Whatever else the program asked of the signal still happens.
  if ((previousAction.sa_flags & SA_SIGINFO) != 0 && previousAction.sa_sigaction != nullptr)
    previousAction.sa_sigaction(signal, info, context);
  else if ((previousAction.sa_flags & SA_SIGINFO) == 0 && previousAction.sa_handler != SIG_DFL &&
           previousAction.sa_handler != SIG_IGN)
    previousAction.sa_handler(signal);
}

// The lease's break is told with SIGIO, whose default ends the process: a handler is in place
// before the first lease is taken.
bool CatchLeaseBreaks() {
  static const bool caught = [] {
    struct sigaction action {};
    action.sa_sigaction = OnLeaseBreak;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    return sigaction(SIGIO, &action, &previousAction) == 0;
  }();
  return caught;
}

std::size_t PageBytes() {
  static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return page;
}

}  // namespace

TMappedFile::~TMappedFile() { Stop(); }

unsigned TMappedFile::BreaksSeen() { return leaseBreaks.load(std::memory_order_relaxed); }

bool TMappedFile::Start(THandle handle, std::int64_t size) {
  Stop();
  if (handle == kNoHandle || size <= 0 || detail::FaultsWaiting() || !CatchLeaseBreaks()) return false;
  if (fcntl(handle, F_SETLEASE, F_RDLCK) != 0) return false;
  fd_ = handle;
  size_ = size;
  breaksAtStart_ = leaseBreaks.load(std::memory_order_relaxed);
  return true;
}

const std::uint8_t* TMappedFile::Map(std::int64_t from, std::int64_t windowBytes, std::int64_t& end) {
  Unmap();
  if (!Active() || from < 0 || from >= size_) return nullptr;
  const std::int64_t start = from - from % static_cast<std::int64_t>(PageBytes());
  const std::int64_t stop = std::min(size_, start + windowBytes);
  // MAP_POPULATE: the window's pages are set up in one call, not in a fault each.
  void* map = mmap(nullptr, static_cast<std::size_t>(stop - start), PROT_READ, MAP_SHARED | MAP_POPULATE, fd_, start);
  if (map == MAP_FAILED) return nullptr;
  map_ = map;
  mapLength_ = static_cast<std::size_t>(stop - start);
  end = stop;
  return static_cast<const std::uint8_t*>(map) + (from - start);
}

bool TMappedFile::Broken() const { return Active() && leaseBreaks.load(std::memory_order_relaxed) != breaksAtStart_; }

void TMappedFile::Unmap() {
  if (map_ != nullptr) munmap(map_, mapLength_);
  map_ = nullptr;
  mapLength_ = 0;
}

void TMappedFile::Stop() {
  Unmap();
  // The lease goes with the handle's close as well; given up here, a waiting writer goes on now.
  if (fd_ >= 0) fcntl(fd_, F_SETLEASE, F_UNLCK);
  fd_ = -1;
  size_ = 0;
}

}  // namespace tolvane::dos
