#pragma once
// Whole files: read at once, or written beside the old one and then put in its place.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/DosFs.h"

namespace tolvane::dos {

// The most a whole read takes unless told otherwise: a file larger than that is refused before a
// byte is held, so that a huge file (a mistake, or a device-like file) cannot use up the memory.
inline constexpr std::int64_t kWholeFileCap = 64 * 1024 * 1024;

// Every byte of the file; nullopt when it cannot be opened or read, or is larger than cap bytes
// (LastErrorText() says why: "larger than 1048576 bytes, the most read of it at once").
std::optional<std::string> ReadWholeFile(std::string_view path, std::int64_t cap = kWholeFileCap);

enum class TReplaceOutcome {
  Replaced,      // path now holds the new bytes
  SideFailed,    // the side file could not be created or written
  RenameFailed,  // the side file was written but could not take path's place
};

// Creates the side file (a name beside path, on its drive), lets fill write the new contents
// through its handle (false: a write failed), gives it the exact mode of keepMode when one is
// given, and renames it over path in one step: path holds either its old bytes or all the new
// ones. On failure the side file is removed and LastErrorText() keeps the reason of the failure.
TReplaceOutcome WriteBesideThenReplace(std::string_view path, std::string_view side,
                                       const std::function<bool(THandle)>& fill, const TFileEntry* keepMode = nullptr);

}  // namespace tolvane::dos
