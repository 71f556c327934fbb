// The DOS view's hot paths in a walk: resolving a path spelt as on the host and spelt in
// capitals (the case lookup), and listing a folder of 1000 files.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/DosFs.h"

namespace {

namespace fs = std::filesystem;

// A drive C: with demo/sub/tools/ holding 1000 files, made once.
struct TBenchDrive {
  fs::path root;
  TBenchDrive() {
    std::string pattern = (fs::temp_directory_path() / "tolvane-bench-XXXXXX").string();
    root = mkdtemp(pattern.data());
    fs::create_directories(root / "TOLVANE");
    fs::create_directories(root / "demo/sub/tools");
    for (int i = 0; i < 1000; ++i)
      std::ofstream(root / "demo/sub/tools" / ("file" + std::to_string(i) + ".exe")) << "x";
    tolvane::dos::ResetDrives((root / "TOLVANE").string());
  }
  ~TBenchDrive() { fs::remove_all(root); }
};

TBenchDrive& Drive() {
  static TBenchDrive drive;
  return drive;
}

void BM_ResolveExactCase(benchmark::State& state) {
  Drive();
  for (auto _ : state) benchmark::DoNotOptimize(tolvane::dos::HostPathOf("C:\\demo\\sub\\tools\\file500.exe"));
}
BENCHMARK(BM_ResolveExactCase);

void BM_ResolveCapitals(benchmark::State& state) {
  Drive();
  for (auto _ : state) benchmark::DoNotOptimize(tolvane::dos::HostPathOf("C:\\DEMO\\SUB\\TOOLS\\FILE500.EXE"));
}
BENCHMARK(BM_ResolveCapitals);

void BM_OpenReadClose(benchmark::State& state) {
  Drive();
  char byte;
  for (auto _ : state) {
    const auto h = tolvane::dos::FileOpen("C:\\DEMO\\SUB\\TOOLS\\FILE500.EXE", tolvane::dos::TOpenMode::Read);
    benchmark::DoNotOptimize(tolvane::dos::FileRead(h, &byte, 1));
    tolvane::dos::FileClose(h);
  }
}
BENCHMARK(BM_OpenReadClose);

void BM_FindFiles1000(benchmark::State& state) {
  Drive();
  for (auto _ : state)
    benchmark::DoNotOptimize(tolvane::dos::FindFiles("C:\\DEMO\\SUB\\TOOLS\\*.*", tolvane::dos::faAnyFile));
}
BENCHMARK(BM_FindFiles1000);

}  // namespace
