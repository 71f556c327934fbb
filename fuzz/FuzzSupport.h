#pragma once
// What the fuzz targets share: the rule check and a scratch drive C: of this process.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane::fuzz {

// A broken rule: says which and where, then aborts so that the input is kept as a crash.
#define FUZZ_CHECK(condition)                                                           \
  do {                                                                                  \
    if (!(condition)) {                                                                 \
      std::fprintf(stderr, "%s:%d: rule broken: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                     \
    }                                                                                   \
  } while (0)

// A host folder (one per process, removed at exit) mapped as drive C:, with the program in
// C:\TOLVANE; drives.ini lines and other tables of earlier inputs are reset on every call.
class TScratchDrive {
 public:
  static TScratchDrive& Get();
  // Maps C: (and nothing else but Z:, which points at an empty folder of ours, never at "/").
  void Reset();
  const std::string& Root() const { return root_; }
  // Host path below the drive.
  std::string Host(std::string_view relative) const { return root_ + "/" + std::string(relative); }
  void Write(std::string_view relative, std::string_view bytes) const;
  std::string Read(std::string_view relative) const;
  bool Exists(std::string_view relative) const;
  // Removes everything below relative (a folder) and makes it again, empty.
  void Empty(std::string_view relative) const;

 private:
  TScratchDrive();
  ~TScratchDrive();
  std::string root_;
};

// The input split at its first line ends: up to count lines (without LF), then the rest.
std::vector<std::string_view> SplitFields(const std::uint8_t* data, std::size_t size, int count);

}  // namespace tolvane::fuzz
