// The matcher over scan-sized buffers (1279 bytes: 255 kept bytes plus one 1024-byte block) of
// real machine code: this program's own bytes. Figures are bytes per second; compare runs on
// the same machine only.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/RVXSeek.h"
#include "patterns/PatternFile.h"
#include "patterns/TMMatch.h"
#include "platform/DosFs.h"

namespace {

using namespace tolvane;

constexpr int kBufferSize = 1279;
constexpr int kBuffers = 64;

// Up to kBuffers buffers cut from this executable, past its headers.
const std::vector<std::vector<std::uint8_t>>& CodeBuffers() {
  static const std::vector<std::vector<std::uint8_t>> buffers = [] {
    std::ifstream exe("/proc/self/exe", std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(exe)), std::istreambuf_iterator<char>());
    const std::size_t start = bytes.size() / 8;
    const std::size_t count = std::min<std::size_t>(kBuffers, (bytes.size() - start) / kBufferSize);
    if (count == 0) throw std::runtime_error("executable too small");
    std::vector<std::vector<std::uint8_t>> out;
    for (std::size_t i = 0; i < count; ++i) {
      const auto* from = reinterpret_cast<const std::uint8_t*>(bytes.data()) + start + std::size_t(i) * kBufferSize;
      out.emplace_back(from, from + kBufferSize);
    }
    return out;
  }();
  return buffers;
}

TMMatch Compiled(const char* match) {
  TMMatch record;
  ParseMatch(record, match);
  return record;
}

template <typename Search>
void OverBuffers(benchmark::State& state, Search search) {
  const auto& buffers = CodeBuffers();
  std::size_t next = 0;
  for (auto _ : state) {
    const auto& buffer = buffers[next++ % buffers.size()];
    benchmark::DoNotOptimize(search(buffer.data(), kBufferSize));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kBufferSize);
}

// A fix record that starts with a literal byte (the first-byte start applies).
void BM_FindMatchLiteralStart(benchmark::State& state) {
  TMMatch record = Compiled("B4 2A CD 21 81 F9 ?? ?? [72 7C 76] ??");
  OverBuffers(state, [&](const std::uint8_t* b, int n) {
    TMatchState s;
    return FindMatch(b, n, record, s);
  });
}

// A literal start that is common in this code (REX.W mov): many starts are tried.
void BM_FindMatchCommonStart(benchmark::State& state) {
  TMMatch record = Compiled("48 8B ?? ?? 48 [85 89] ?? 6C 07");
  OverBuffers(state, [&](const std::uint8_t* b, int n) {
    TMatchState s;
    return FindMatch(b, n, record, s);
  });
}

// A record starting with "??": the first literal after it anchors the starts.
void BM_FindMatchAnyStart(benchmark::State& state) {
  TMMatch record = Compiled("?? 81 ?? 6C 07 [72 73 76 77]");
  OverBuffers(state, [&](const std::uint8_t* b, int n) {
    TMatchState s;
    return FindMatch(b, n, record, s);
  });
}

// A variable and a gap at the start: the costliest shape.
void BM_FindMatchVarGap(benchmark::State& state) {
  TMMatch record = Compiled("%1 *08 3C 64 %1");
  OverBuffers(state, [&](const std::uint8_t* b, int n) {
    TMatchState s;
    return FindMatch(b, n, record, s);
  });
}

void BM_FindBytes(benchmark::State& state) {
  const TMMatch record = Compiled("6C 07");
  OverBuffers(state, [&](const std::uint8_t* b, int n) { return FindBytes(b, n, record); });
}

// The shipped fix pattern set, every record tried on the whole buffer: the scanner's upper bound
// per block (it tries match records only near scheme hits).
void BM_PatternSet(benchmark::State& state) {
  dos::MapDrive('S', std::string(TOLVANE_SOURCE_DIR) + "/data");
  TRVXSeek seek;
  LoadPatterns(seek, "S:\\Pattern.Sav");
  TMatchState bindings;
  OverBuffers(state, [&](const std::uint8_t* b, int n) {
    int found = 0;
    for (const auto& r : seek.SchemeList) found += FindBytes(b, n, *r) >= 0;
    for (const auto& r : seek.MatchList) found += FindMatch(b, n, *r, bindings) >= 0;
    for (const auto& r : seek.ExcludeList) found += FindMatch(b, n, *r, bindings) >= 0;
    return found;
  });
  state.counters["records"] =
      static_cast<double>(seek.SchemeList.size() + seek.MatchList.size() + seek.ExcludeList.size());
}

BENCHMARK(BM_FindMatchLiteralStart);
BENCHMARK(BM_FindMatchCommonStart);
BENCHMARK(BM_FindMatchAnyStart);
BENCHMARK(BM_FindMatchVarGap);
BENCHMARK(BM_FindBytes);
BENCHMARK(BM_PatternSet);

}  // namespace
