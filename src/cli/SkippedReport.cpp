/*
 * Tells the user which directory entries a run left out. ReportSkipped prints nothing when there
 * were none, otherwise the one-line summary from SkippedSummary, and in verbose mode a sorted list
 * of the entries below it. Both take their wording from the kKinds table.
 */
#include "cli/SkippedReport.h"

#include <algorithm>
#include <array>
#include <vector>

namespace tolvane::cli {
namespace {

struct TKindName {
  const char* one;
  const char* many;
};

// In the order the summary names them.
constexpr std::array<std::pair<dos::TSkipReason, TKindName>, dos::kSkipReasons> kKinds = {{
    {dos::TSkipReason::Link, {"link", "links"}},
    {dos::TSkipReason::Special, {"special file", "special files"}},
    {dos::TSkipReason::LongPath, {"path over 255 characters", "paths over 255 characters"}},
    {dos::TSkipReason::DosName, {"name DOS cannot name", "names DOS cannot name"}},
}};

const char* NameOf(dos::TSkipReason reason) {
  for (const auto& [kind, name] : kKinds)
    if (kind == reason) return name.one;
  // A reason with no row in the table still gets a printable word.
  return "entry";
}

// A host name may hold any byte but "/" and NUL: control bytes are shown, not sent to the terminal.
std::string Printable(const std::string& path) {
  std::string shown;
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    // An escape byte shows as \x1B. Bytes from 0x80 up pass unchanged, so UTF-8 names stay
    // readable.
    if (byte < 0x20 || byte == 0x7F) {
      // Room for the backslash, the x, two digits and the closing NUL.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      shown += escaped;
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace

// Kinds with a count of zero are left out: two links and one long path give "3 entries skipped: 2
// links, 1 path over 255 characters".
std::string SkippedSummary(const dos::TSkipCount& skipped) {
  const std::size_t total = skipped.Total();
  std::string text = std::to_string(total) + (total == 1 ? " entry" : " entries") + " skipped: ";
  bool first = true;
  for (const auto& [kind, name] : kKinds) {
    const std::size_t count = skipped.Count(kind);
    if (count == 0) continue;
    text += (first ? "" : ", ") + std::to_string(count) + " " + (count == 1 ? name.one : name.many);
    first = false;
  }
  return text;
}

void ReportSkipped(const dos::TSkipCount& skipped, bool verbose, std::FILE* out) {
  if (skipped.Total() == 0) return;
  // Pushes out buffered results first, so that on a shared terminal the report comes after them.
  std::fflush(stdout);
  const std::string summary = SkippedSummary(skipped);
  if (!verbose) {
    std::fprintf(out, "%s; --verbose lists them\n", summary.c_str());
    return;
  }
  std::fprintf(out, "%s:\n", summary.c_str());
  // In path order, as the walk met them, whatever thread listed them first.
  std::vector<dos::TSkippedEntry> entries = skipped.Entries();
  // Sorts a copy, leaving the count object as it was. The order is by byte value, so capitals come
  // before small letters.
  std::sort(entries.begin(), entries.end(),
            [](const dos::TSkippedEntry& a, const dos::TSkippedEntry& b) { return a.HostPath < b.HostPath; });
  for (const dos::TSkippedEntry& entry : entries)
    std::fprintf(out, "  %s: %s\n", NameOf(entry.Reason), Printable(entry.HostPath).c_str());
}

}  // namespace tolvane::cli
