#pragma once
// A host file's mode and last-write time, set and read to the nanosecond, for tests that check
// that a change leaves both as they were.
#include <sys/stat.h>
#include <time.h>

#include <filesystem>

namespace tolvane::test {

// Sets the last-write time (the access time stays); true when it was set.
bool SetWriteTime(const std::filesystem::path& file, timespec time);

// Gives the file a last-write time and a mode; a failure fails the test.
void Stamp(const std::filesystem::path& file, mode_t mode, timespec time);

// The file's status; a failure fails the test.
struct stat StatOf(const std::filesystem::path& file);

}  // namespace tolvane::test
