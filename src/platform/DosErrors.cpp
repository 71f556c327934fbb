// Why the last operation failed, and the seam through which tests make one fail.
#include <signal.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/DosInternal.h"
#include "text/Errors.h"

namespace tolvane::dos {

namespace {

thread_local int lastError = 0;
thread_local std::string lastErrorText;  // a text of its own instead of the errno's

struct TFault {
  TFaultOp op;
  int remaining;
  int error;
};

std::mutex faultLock;
std::vector<TFault> faults;
// How many faults wait: every open asks, and without one waiting it takes no lock.
std::atomic<std::size_t> faultsWaiting{0};

}  // namespace

namespace detail {

bool Fail(int error) {
  lastError = error;
  lastErrorText.clear();
  return false;
}

bool Fail(int error, std::string text) {
  lastError = error;
  lastErrorText = std::move(text);
  return false;
}

void Succeed() {
  lastError = 0;
  lastErrorText.clear();
}

bool FaultsWaiting() { return faultsWaiting.load(std::memory_order_acquire) != 0; }

bool TakeFault(TFaultOp op, int& error) {
  if (faultsWaiting.load(std::memory_order_acquire) == 0) return false;
  std::lock_guard<std::mutex> guard(faultLock);
  bool hit = false;
  for (auto it = faults.begin(); it != faults.end();) {
    if (it->op == op && --it->remaining == 0) {
      if (!hit) error = it->error;
      hit = true;
      it = faults.erase(it);
    } else {
      ++it;
    }
  }
  faultsWaiting.store(faults.size(), std::memory_order_release);
  if (hit && error == kFaultKill) raise(SIGKILL);
  return hit;
}

}  // namespace detail

void InjectFault(TFaultOp op, int nth, int error) {
  if (nth < 1) return;
  std::lock_guard<std::mutex> guard(faultLock);
  faults.push_back({op, nth, error});
  faultsWaiting.store(faults.size(), std::memory_order_release);
}

void ClearFaults() {
  std::lock_guard<std::mutex> guard(faultLock);
  faults.clear();
  faultsWaiting.store(0, std::memory_order_release);
}

bool FaultPending() {
  std::lock_guard<std::mutex> guard(faultLock);
  return !faults.empty();
}

int LastErrorCode() { return lastError; }

std::string LastErrorText() {
  if (!lastErrorText.empty()) return lastErrorText;
  switch (lastError) {
    case 0: return "No error";
    case ENOENT: return "File not found";
    case ENOTDIR: return "Path not found";
    case EACCES:
    case EPERM: return "Access denied";
    case EROFS: return "Disk is write-protected";
    case ETXTBSY: return "File in use";
    case ENOSPC:
    case EDQUOT: return "Disk full";
    case EIO: return "I/O error";
    case ENAMETOOLONG: return "Path too long";
    case EEXIST: return "File exists";
    case EISDIR: return "Is a folder";
    case ENODEV: return "Invalid drive";
    case EBADF: return "Invalid handle";
    case ELOOP: return "Link or special file";
    case EINVAL: return "Invalid file name";
    case EMFILE:
    case ENFILE: return "Too many open files";
    case ENOTEMPTY: return "Folder not empty";
    case EXDEV: return "Not the same drive";
    default: return std::strerror(lastError);
  }
}

void RaiseFileError(std::string_view path) { throw EInOutError(Format("%s: %s", {path, LastErrorText()})); }

}  // namespace tolvane::dos
