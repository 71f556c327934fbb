#pragma once
// An owning file handle: closes its handle when it goes, however the scope is left.
#include <utility>

#include "platform/DosFs.h"

namespace tolvane::dos {

class TFile {
 public:
  TFile() = default;
  explicit TFile(THandle handle) : handle_(handle) {}
  ~TFile() { FileClose(handle_); }
  TFile(TFile&& other) noexcept : handle_(other.Release()) {}
  TFile& operator=(TFile&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  TFile(const TFile&) = delete;
  TFile& operator=(const TFile&) = delete;

  THandle Get() const { return handle_; }
  explicit operator bool() const { return handle_ != kNoHandle; }
  // Gives the handle up without closing it.
  THandle Release() { return std::exchange(handle_, kNoHandle); }
  // Closes the handle held (if any) and takes this one.
  void Reset(THandle handle = kNoHandle) {
    if (handle != handle_) FileClose(handle_);
    handle_ = handle;
  }

 private:
  THandle handle_ = kNoHandle;
};

}  // namespace tolvane::dos
