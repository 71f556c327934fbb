/*
 * Sets and reads file times and modes through POSIX calls, reporting failures to the running test.
 */
#include "support/FileStamp.h"

#include <fcntl.h>
#include <gtest/gtest.h>

namespace tolvane::test {

bool SetWriteTime(const std::filesystem::path& file, timespec time) {
  // The first entry is the access time, the second the write time.
  const timespec times[2] = {{0, UTIME_OMIT}, time};
  return utimensat(AT_FDCWD, file.c_str(), times, 0) == 0;
}

void Stamp(const std::filesystem::path& file, mode_t mode, timespec time) {
  ASSERT_TRUE(SetWriteTime(file, time)) << file;
  ASSERT_EQ(chmod(file.c_str(), mode), 0) << file;
}

struct stat StatOf(const std::filesystem::path& file) {
  // Zeroed, so a failed stat returns defined values.
  struct stat st {};
  EXPECT_EQ(stat(file.c_str(), &st), 0) << file;
  return st;
}

}  // namespace tolvane::test
