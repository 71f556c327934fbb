// Executable headers through the header reader, and the bytes at its parts through the
// explanation: whatever the headers claim, every part lies inside the file, every offset has a
// place, and decoding reads only the bytes it is given (the sanitizers see to the last).
#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "FuzzTargets.h"
#include "explain/ByteSource.h"
#include "explain/ExeLayout.h"
#include "explain/Explain.h"

namespace tolvane::fuzz {

namespace {

constexpr std::string_view kNames[] = {"X.EXE", "X.COM", "X.SYS", "X.VXD"};

void ExplainAt(const explain::TExeLayout& layout, const std::vector<std::uint8_t>& file, std::int64_t offset) {
  if (offset < 0 || offset >= static_cast<std::int64_t>(file.size())) return;
  // The window as the scan hands it over: up to 80 bytes from 32 before the offset.
  const std::int64_t position = std::max<std::int64_t>(offset - 32, 0);
  const std::size_t length = std::min<std::size_t>(80, file.size() - static_cast<std::size_t>(position));
  // Its own copy, so that a read past the window is a read past an allocation.
  const std::vector<std::uint8_t> window(file.begin() + position,
                                         file.begin() + position + static_cast<std::ptrdiff_t>(length));
  const explain::TExplanation explanation =
      explain::ExplainInstance(layout, {.Position = position,
                                        .Hit = static_cast<int>(offset - position),
                                        .MatchLen = 6,
                                        .Before = window,
                                        .After = window});
  FUZZ_CHECK(!explanation.Place.empty());
  for (const explain::TCodeLine& line : explanation.Before) {
    FUZZ_CHECK(!line.Bytes.empty());
    FUZZ_CHECK(line.Offset + static_cast<std::int64_t>(line.Bytes.size()) <= static_cast<std::int64_t>(window.size()));
  }
  FUZZ_CHECK(!explain::ExplanationLines(explanation, "  ").empty());
}

}  // namespace

int FuzzExeLayout(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view name = kNames[data[0] % std::size(kNames)];
  // The file in an allocation of its own size.
  const std::vector<std::uint8_t> file(data + 1, data + size);
  const explain::TMemorySource source(file);
  const explain::TExeLayout layout = explain::ReadLayout(source, name);
  const std::int64_t fileSize = static_cast<std::int64_t>(file.size());
  FUZZ_CHECK(layout.FileSize == fileSize);
  if (layout.Kind == explain::TExeKind::Unknown) FUZZ_CHECK(layout.Parts.empty());
  std::int64_t previousStart = 0;
  for (const explain::TPart& part : layout.Parts) {
    FUZZ_CHECK(part.FileStart >= previousStart);
    FUZZ_CHECK(part.FileSize > 0);
    FUZZ_CHECK(part.FileStart + part.FileSize <= fileSize);
    previousStart = part.FileStart;
  }
  for (const std::int64_t offset : {std::int64_t{-1}, std::int64_t{0}, fileSize / 2, fileSize - 1, fileSize})
    FUZZ_CHECK(!explain::Locate(layout, offset).Text.empty());
  // The first and last byte of a few parts.
  const std::size_t shown = std::min<std::size_t>(layout.Parts.size(), 8);
  for (std::size_t k = 0; k < shown; ++k) {
    const explain::TPart& part = layout.Parts[k];
    const explain::TPlace place = explain::Locate(layout, part.FileStart);
    FUZZ_CHECK(place.Part != nullptr);
    ExplainAt(layout, file, part.FileStart);
    ExplainAt(layout, file, part.FileStart + part.FileSize - 1);
  }
  ExplainAt(layout, file, fileSize / 2);
  return 0;
}

}  // namespace tolvane::fuzz
