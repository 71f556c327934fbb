#pragma once
// The head line of a fix-log entry, "Find In %s at %d, (%s)": written so that the reader gets the
// path and the position back whole, and read from the right, so that a path holding a comma or
// " at " comes back whole too.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvane {

// True when the head line fits a line of the log (kLogLineMax characters with its CR LF) uncut.
bool HeadLineFits(std::string_view path, std::int64_t position, std::string_view name);

// The head line as written. One that does not fit loses characters from the end of its path, never
// its position: an entry whose fix was refused for it, or one without a fix, still reads back.
std::string HeadLine(std::string_view path, std::int64_t position, std::string_view name);

struct THeadParts {
  std::string Path;
  std::int64_t Position = 0;
};

// A line that begins with "Find In ", taken apart at the last ", (" that a decimal number and the
// " at " before it stand in front of. Nothing when the line has no such place.
std::optional<THeadParts> SplitHeadLine(std::string_view line);

}  // namespace tolvane
