// One file's scan, without the scheme index (the reference) and with it, and the index alone (each
// of its passes too): 16 MB of this program's own machine code (repeated) in a temporary folder,
// the shipped fix pattern set, a Scan run (nothing is fixed; the pane and the log go nowhere).
// Figures are bytes per second; compare runs on the same machine only.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/FastScan.h"
#include "engine/FileScan.h"
#include "engine/RVXSeek.h"
#include "engine/RecordGate.h"
#include "engine/RegionReader.h"
#include "engine/Run.h"
#include "engine/ScanFile.h"
#include "engine/SchemeIndex.h"
#include "fixlog/OutputSlot.h"
#include "host/Host.h"
#include "patterns/PatternFile.h"
#include "platform/DosFs.h"

namespace {

using namespace tolvane;
namespace fs = std::filesystem;

constexpr std::size_t kFileBytes = 16 << 20;

// This program's own machine code, or the file TOLVANE_BENCH_BYTES names (the same bytes for
// builds that are compared).
std::vector<std::uint8_t> ProgramBytes() {
  const char* named = std::getenv("TOLVANE_BENCH_BYTES");
  std::ifstream exe(named != nullptr ? named : "/proc/self/exe", std::ios::binary);
  const std::vector<char> own((std::istreambuf_iterator<char>(exe)), std::istreambuf_iterator<char>());
  std::vector<std::uint8_t> bytes;
  while (bytes.size() < kFileBytes) bytes.insert(bytes.end(), own.begin(), own.end());
  bytes.resize(kFileBytes);
  return bytes;
}

struct TScanSetup {
  TScanSetup() {
    folder = fs::temp_directory_path() / ("tolvane-scanbench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::vector<std::uint8_t> bytes = ProgramBytes();
    std::ofstream(folder / "CODE.EXE", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    dos::MapDrive('S', std::string(TOLVANE_SOURCE_DIR) + "/data");
    dos::MapDrive('T', folder.string());
    LoadPatterns(seek, "S:\\Pattern.Sav");
    entry = *dos::FileEntry("T:\\CODE.EXE");
    OpenOutput(LogSlot, "T:\\BENCH.LOG");  // hits are logged as in a run
  }
  ~TScanSetup() {
    CloseOutput(LogSlot);
    fs::remove_all(folder);
  }
  fs::path folder;
  TRVXSeek seek;
  dos::TFileEntry entry;
};

TScanSetup& Setup() {
  static TScanSetup setup;
  return setup;
}

void ScanWith(benchmark::State& state, TScanMethod method) {
  TScanSetup& setup = Setup();
  // No host installed: the program's silent host takes the status lines and the pane.
  TRun run(setup.seek, {.ScanMethod = method});
  for (auto _ : state) benchmark::DoNotOptimize(ScanFile("T:\\CODE.EXE", setup.entry, run));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileBytes));
}

void BM_ScanFileBlocks(benchmark::State& state) { ScanWith(state, TScanMethod::Blocks); }
void BM_ScanFileRegions(benchmark::State& state) { ScanWith(state, TScanMethod::Regions); }

// The one pass over a region for the schemes' occurrences.
void BM_SchemeIndexFind(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = ProgramBytes();
  const TSchemeIndex index(Setup().seek);
  std::vector<TSchemeOccurrence> found;
  for (auto _ : state) {
    found.clear();
    for (std::size_t at = 0; at < bytes.size(); at += kRegionBytes)
      index.Find(bytes.data() + at, kRegionBytes, static_cast<std::int64_t>(at), INT64_MAX, found);
    benchmark::DoNotOptimize(found.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
  state.counters["occurrences"] = static_cast<double>(found.size());
}

// The same pass over one region again and again: the bytes stay in cache, as after a read.
void FindInOneRegion(benchmark::State& state, const TSchemeIndex& index, const std::vector<std::uint8_t>& bytes) {
  std::vector<TSchemeOccurrence> found;
  for (auto _ : state) {
    found.clear();
    index.Find(bytes.data(), kRegionBytes, 0, INT64_MAX, found);
    benchmark::DoNotOptimize(found.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kRegionBytes));
}

void BM_SchemeIndexFindCached(benchmark::State& state) {
  FindInOneRegion(state, TSchemeIndex(Setup().seek), ProgramBytes());
}

// The same, limited to each pass in turn (0 the table, 1 SSE2, 2 AVX2, 3 AVX-512): one region of
// the bytes in cache.
void BM_SchemeIndexPass(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = ProgramBytes();
  TSchemeIndex index(Setup().seek);
  const auto pass = static_cast<TSchemePass>(state.range(0));
  index.LimitPass(pass);
  if (index.Pass() != pass) {
    state.SkipWithError("this processor has no such pass");
    return;
  }
  FindInOneRegion(state, index, bytes);
}

// The record gate over the windows the index lets through: one of 1279 bytes from each scheme
// occurrence on.
void BM_RecordGateWindows(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = ProgramBytes();
  const TSchemeIndex index(Setup().seek);
  if (index.Gate() == nullptr) {
    state.SkipWithError("the pattern set has no record gate");
    return;
  }
  std::vector<TSchemeOccurrence> found;
  index.Find(bytes.data(), static_cast<std::int64_t>(bytes.size()), 0, INT64_MAX, found);
  constexpr std::int64_t kWindow = kScanBufferSize;
  std::int64_t passed = 0;
  TRecordAnswer answer;
  for (auto _ : state) {
    passed = 0;
    for (const TSchemeOccurrence& o : found)
      if (o.Start + kWindow <= static_cast<std::int64_t>(bytes.size()))
        passed += index.Gate()->MatchingRecords(bytes.data() + o.Start, kWindow, answer);
    benchmark::DoNotOptimize(passed);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * found.size()));
  state.counters["windows"] = static_cast<double>(found.size());
  state.counters["passed"] = static_cast<double>(passed);
}

BENCHMARK(BM_ScanFileBlocks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanFileRegions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SchemeIndexFind)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SchemeIndexFindCached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SchemeIndexPass)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecordGateWindows)->Unit(benchmark::kMillisecond);

}  // namespace
